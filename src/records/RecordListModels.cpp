/*
 * Turns record rows and search rows into what table cells ask for: display text, raw values, check
 * states, tool tips and colours, each under its own role. Both models share the helpers below,
 * which cut long texts before they reach a cell. A record row holds a ledger index and reads its
 * account and notes through it, while a search row carries its own texts. The first and last row
 * of the record list may be edge rows, whose texts come from m_edges. Star clicks are passed to a
 * callback and change nothing here.
 */
#include "RecordListModels.h"

#include "ui/cell_values.h"
#include "ui/display_text.h"

namespace {

// A position in these lists is the column number, so names and titles must stay in step with each
// other and with the column enumerators used in data().
constexpr MainDataShowModel::ColumnNames kShowColumns{
    {u"Done", u"Img", u"Date", u"Account", u"Amount1", u"Amount2", u"Note1"},
    {u"★", u"", u"日期", u"科目", u"金額", u"累計", u"明細"}};
constexpr MainDataSearchModel::ColumnNames kSearchColumns{
    {u"Done", u"Date", u"Account1", u"Account2", u"Amount", u"Note1"},
    {u"★", u"日期", u"科目", u"付款", u"金額", u"明細"}};

const QString kDatePattern = QStringLiteral("yyyy/MM/dd");

// The star column: a check box, and the flag for sorting and painting.
QVariant starData(bool done, int role)
{
    // Other roles stay empty, so no text appears beside the check box.
    if (role == Qt::CheckStateRole)
        return done ? Qt::Checked : Qt::Unchecked;
    if (role == MainDataShowModel::RawRole)
        return done;
    return {};
}

QVariant dateData(qint64 time, int role)
{
    // The text shows the day in local time; the raw role hands over the date-time itself instead
    // of the formatted text.
    if (role == Qt::DisplayRole)
        return dateOfTime(time).toLocalTime().toString(kDatePattern);
    if (role == MainDataShowModel::RawRole)
        return dateOfTime(time);
    return {};
}

// The line item and the remark side by side, until rows draw them on two lines. Both
// are cut before they are joined, so a long text is never copied whole.
QString oneLine(const QString& note1, const QString& note2)
{
    const QString item = displayText(note1, DisplayLength::Cell);
    if (note2.isEmpty())
        return item;
    QString remark = displayText(note2, DisplayLength::Cell);
    // A line break in the remark would split the single line, so it becomes a space.
    remark.replace(u'\n', u' ');
    // Two texts that each just fit are too long once joined, so the result is cut again.
    return displayText(item + QStringLiteral("  ") + remark, DisplayLength::Cell);
}

// The line item and the first line of the remark, each cut for a note cell; only as much
// of a long remark as a cell can show is looked at.
QStringList noteLines(const QString& note1, const QString& note2)
{
    // The slice is longer than a cell shows, so a long first line is still over the limit when
    // displayText gets it. A line break beyond the slice does not matter, as that part would be
    // cut anyway.
    QStringView remark = QStringView(note2).left(DisplayLength::Cell + 2);
    // Only the first line is kept: "買米\n兩包" gives "買米". A remark that begins with a line break
    // gives an empty second line.
    if (const qsizetype end = remark.indexOf(u'\n'); end >= 0)
        remark = remark.left(end);
    return {displayText(note1, DisplayLength::Cell), displayText(remark.toString(), DisplayLength::Cell)};
}

QVariant optionalText(const std::optional<QString>& text)
{
    // A missing text gives an invalid value, which leaves the cell blank.
    return text ? cellData(*text, Qt::DisplayRole) : QVariant();
}

bool noteIsCut(const QString& note1, const QString& note2)
{
    // The 2 stands for the two spaces oneLine puts between the parts: notes of 5 and 8 characters
    // count as 15. Without a remark there is no gap to count.
    return note1.size() + (note2.isEmpty() ? 0 : 2 + note2.size()) > DisplayLength::Cell;
}

// "Note1" in full, as its tool tip shows it.
QString noteToolTip(const QString& note1, const QString& note2)
{
    const QString item = displayText(note1, DisplayLength::ToolTip);
    if (note2.isEmpty())
        return item;
    // Each part is cut before the join and the whole again after it, as in oneLine; here the line
    // breaks of the remark are kept.
    return displayText(item + u'\n' + displayText(note2, DisplayLength::ToolTip), DisplayLength::ToolTip);
}

// An account's name in a cell, and in full in its tool tip when the cell shows it cut.
QVariant accountData(const QString& account, int role)
{
    if (role == Qt::DisplayRole)
        return displayText(account, DisplayLength::Cell);
    if (role == Qt::ToolTipRole && isCutForDisplay(account, DisplayLength::Cell))
        return cellToolTip(account);
    return {};
}

}  // namespace

MainDataShowModel::MainDataShowModel(const AmountFormat* format, QObject* parent)
    : RowArrayModel(kShowColumns, format, parent)
{
}

// The name becomes the sort key when a header is clicked, so it has to match what the sorting of
// the rows understands.
QString MainDataShowModel::columnKey(int column)
{
    return kShowColumns.key(column);
}

QString MainDataShowModel::imageName(RecordRow::Image image)
{
    switch (image) {
    case RecordRow::Image::Lock:
        return QStringLiteral("lock");
    case RecordRow::Image::Photo:
        return QStringLiteral("photo");
    case RecordRow::Image::None:
        break;
    }
    return {};
}

// Answers in a fixed order: the row kind first, then the edge rows, which return before any ledger
// access, then the colour, and last the columns of a real record.
QVariant MainDataShowModel::data(const QModelIndex& index, int role) const
{
    const RecordRow* shown = rowAt(index);
    if (!shown)
        return {};
    const RecordRow& row = *shown;
    // Answered for every column, so a cell can be recognised as part of an edge row whichever
    // column it is in.
    if (role == CellRole::Row) {
        switch (row.kind) {
        case RecordRow::Kind::Previous:
            return int(RowKind::Previous);
        case RecordRow::Kind::Budget:
            return int(RowKind::Budget);
        case RecordRow::Kind::Record:
            return int(RowKind::Record);
        }
    }
    // The balance brought forward and the budget show their label and amount in the two
    // amount columns and their note in the note column. A part the row lacks is no text.
    if (row.kind == RecordRow::Kind::Previous) {
        // A negative balance brought forward is red like every other negative amount.
        if (role == Qt::ForegroundRole && index.column() == Amount2 && m_edges.lastAmount)
            return amountData(row.amount2, *m_format, role);
        // Apart from the red of a negative amount, the edge row has text only: no check box, tool
        // tip or raw value.
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == Amount1)
            return cellData(m_edges.lastLabel, role);
        if (index.column() == Amount2)
            return optionalText(m_edges.lastAmount);
        if (index.column() == Note1)
            return optionalText(m_edges.lastNote);
        return {};
    }
    if (row.kind == RecordRow::Kind::Budget) {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == Amount1)
            return cellData(m_edges.budgetLabel, role);
        if (index.column() == Amount2)
            return cellData(m_edges.budgetAmount, role);
        if (index.column() == Note1)
            return cellData(m_edges.budgetNote, role);
        return {};
    }
    // The colour applies to all cells of the row and is kept in the row itself, so it needs no
    // ledger lookup.
    if (role == CellRole::TagColor)
        return row.color;
    // Account and notes are read from the ledger by index. Should the row's index no longer fit
    // the ledger, the cells stay empty instead of reading past its end.
    if (!m_records || row.idx < 0 || row.idx >= m_records->size())
        return {};
    const QList<Record>& records = *m_records;
    switch (index.column()) {
    case Done:
        return starData(row.done, role);
    case Img:
        // Without an image the cell answers no role at all. With one it gives the image's name as
        // raw value and a tool tip, but no display text.
        if (row.img == RecordRow::Image::None)
            return {};
        if (role == RawRole)
            return imageName(row.img);
        if (role == Qt::ToolTipRole)
            return row.img == RecordRow::Image::Lock ? QStringLiteral("已鎖定") : QStringLiteral("有照片");
        return {};
    case Date:
        return dateData(row.time, role);
    case Account:
        // The raw name is uncut, unlike the display text, so names that differ only past the cut
        // still differ here.
        if (role == RawRole)
            return row.account(records);
        return accountData(row.account(records), role);
    case Amount1:
        return amountData(row.amount1, *m_format, role);
    case Amount2:
        return amountData(row.amount2, *m_format, role);
    case Note1:
        if (role == Qt::DisplayRole)
            return oneLine(row.note1(records), row.note2(records));
        if (role == RawRole)
            return row.noteText(records);
        if (role == CellRole::NoteLines)
            return noteLines(row.note1(records), row.note2(records));
        // Any remark brings a tool tip, even one that fits the cell; a line item alone gets one
        // only when it is cut.
        if (role == Qt::ToolTipRole
            && (!row.note2(records).isEmpty() || noteIsCut(row.note1(records), row.note2(records))))
            return noteToolTip(row.note1(records), row.note2(records));
        break;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags MainDataShowModel::flags(const QModelIndex& index) const
{
    const RecordRow* row = rowAt(index);
    // An invalid index has no row and counts as no record, like the edge rows; the second argument
    // marks the star column.
    return rowFlags(row && row->isRecord(), index.column() == Done);
}

// Accepts a new check state in the star column of a record row and refuses everything else. True
// means the click was passed on, not that the star changed: the callback may still turn it down,
// and the row is updated later through updateRows.
bool MainDataShowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const RecordRow* row = rowAt(index);
    if (role != Qt::CheckStateRole || index.column() != Done || !row || !row->isRecord() || !m_starToggled
        || !value.isValid())
        return false;
    m_starToggled(index.row(), value.toInt() == Qt::Checked);
    return true;
}

MainDataSearchModel::MainDataSearchModel(const AmountFormat* format, QObject* parent)
    : RowArrayModel(kSearchColumns, format, parent)
{
}

QString MainDataSearchModel::columnKey(int column)
{
    return kSearchColumns.key(column);
}

// Simpler than the record list: each row is a record and brings its own texts, so neither edge
// rows nor ledger indices have to be checked.
QVariant MainDataSearchModel::data(const QModelIndex& index, int role) const
{
    const SearchRow* found = rowAt(index);
    if (!found)
        return {};
    const SearchRow& row = *found;
    if (role == CellRole::Row)
        return int(RowKind::Record);
    switch (index.column()) {
    case Done:
        return starData(row.done.isOn(), role);
    case Date:
        return dateData(row.time, role);
    case Account1:
        // Raw values are the full names, while display and tool tip go through the cutting in
        // accountData.
        return role == RawRole ? QVariant(row.account1) : accountData(row.account1, role);
    case Account2:
        return role == RawRole ? QVariant(row.account2) : accountData(row.account2, role);
    case Amount:
        return amountData(row.amount, *m_format, role);
    case Note1:
        if (role == Qt::DisplayRole)
            return oneLine(row.note1, row.note2);
        if (role == RawRole)
            return row.noteText();
        if (role == CellRole::NoteLines)
            return noteLines(row.note1, row.note2);
        // Here a tool tip appears only when the cell cuts the text; a remark that fits gets none,
        // unlike in the record list.
        if (role == Qt::ToolTipRole && noteIsCut(row.note1, row.note2))
            return noteToolTip(row.note1, row.note2);
        break;
    default:
        break;
    }
    return {};
}
