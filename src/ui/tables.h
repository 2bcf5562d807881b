#pragma once

#include <QTableView>

// The accounts list.
class AccountTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// The record list and the search results.
class MainTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// The secondary lists (statement, downloads, settings lists).
class MiscTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};
