#pragma once

#include <QTableView>

// The record list and the search results.
class MainTableView final : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};
