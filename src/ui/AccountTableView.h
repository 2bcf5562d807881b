#pragma once

#include <QTableView>

// The accounts list.
class AccountTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};
