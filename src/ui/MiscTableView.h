#pragma once

#include "ui/KVTableView.h"

// The secondary lists (statement, downloads): the selection image under the selected row,
// the cells in their normal look on it.
class MiscTableView final : public KVTableView {
    Q_OBJECT

public:
    using KVTableView::KVTableView;
};
