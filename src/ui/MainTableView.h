#pragma once

#include "ui/DisplayTextDelegate.h"

#include <QTableView>

// The record list and the search results.
class MainTableView final : public QTableView {
    Q_OBJECT
public:
    explicit MainTableView(QWidget* parent = nullptr) : QTableView(parent)
    {
        setItemDelegate(new DisplayTextDelegate(this));
    }
};
