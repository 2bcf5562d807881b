#pragma once

#include <QTableView>

// The secondary lists (statement, downloads, settings lists).
class MiscTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};
