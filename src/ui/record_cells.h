#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;

// The cells of the lists of records (the record list, the search results, the download
// list), chosen by the identifier of the column they draw:
//   "Done"                              StarCell
//   "Img"                               RecordImageCell
//   "Date"                              MyDateCell
//   "Account", "Account1", "Account2"   MyAccountCell2
//   "Note1", "Note"                     MyNoteCell
//   "Amount", "Amount1", "Amount2"      MyNumberCell2
// Other columns keep the view's own delegate. One cell of each kind serves every column
// of its kind; the view owns them. The cells read the model's CellRole::Value (a date, a
// full account name, "line item\nremark"), Qt::CheckStateRole for the star and, for an
// amount, its display text and its foreground colour (the negative colour).
void installRecordCells(QAbstractItemView* view, const std::function<QString(int column)>& columnKey);
// The same with the identifiers the model gives in its header (CellRole::ColumnKey).
void installRecordCells(QAbstractItemView* view);
