#pragma once

#include "ui/DisplayTextDelegate.h"

#include <QTableView>

// The secondary lists (statement, downloads, settings lists).
class MiscTableView final : public QTableView {
    Q_OBJECT
public:
    explicit MiscTableView(QWidget* parent = nullptr) : QTableView(parent)
    {
        setItemDelegate(new DisplayTextDelegate(this));
    }
};
