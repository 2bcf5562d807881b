#pragma once

#include "online/down_rows.h"
#include "ui/RowArrayModel.h"

// One row of the import assistant's preview: a line of the file as it would go into the
// download list.
struct CsvPreviewRow {
    int line = 0;  // counting from 1
    DownRow row;
};

// The import assistant's preview: each line's record, or why it cannot be imported.
class CsvPreviewModel final : public RowArrayModel<CsvPreviewRow, 9> {
    Q_OBJECT

public:
    enum Column { Line, Date, Account1, Account2, Amount, Note1, Note2, PayNum, State, ColumnCount };

    CsvPreviewModel(const AmountFormat* format, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

static_assert(CsvPreviewModel::ColumnCount == 9);
