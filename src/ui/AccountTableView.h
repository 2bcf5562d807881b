#pragma once

#include "ui/DisplayTextDelegate.h"

#include <QTableView>

// The accounts list.
class AccountTableView final : public QTableView {
    Q_OBJECT
public:
    explicit AccountTableView(QWidget* parent = nullptr) : QTableView(parent)
    {
        setItemDelegate(new DisplayTextDelegate(this));
    }
};
