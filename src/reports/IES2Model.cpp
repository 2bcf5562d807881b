/*
 * Answers the statement window's table from its array of rows. data() finds the row, picks the
 * field by column and leaves texts to textData and amounts to amountData. Display roles give
 * shortened or formatted text, while CellRole::Value gives the field itself, uncut and with its
 * own type.
 */
#include "IES2Model.h"

#include "ui/cell_roles.h"
#include "ui/display_text.h"

#include <QBrush>

namespace {

// A text in a cell on one line, in full in its tool tip when the cell cannot show it so.
QVariant textData(const QString& text, int role)
{
    switch (role) {
    case Qt::DisplayRole: {
        QString shown = displayText(text, DisplayLength::Cell);
        // Each line break becomes one space, so "a\nb" shows as "a b"; CellRole::Value still
        // returns the break.
        shown.replace(u'\n', u' ');
        return shown;
    }
    case Qt::ToolTipRole:
        // A text that fits on one line gets no tool tip, since it would only repeat the cell.
        if (isCutForDisplay(text, DisplayLength::Cell) || text.contains(u'\n'))
            return displayText(text, DisplayLength::ToolTip);
        return {};
    case CellRole::Value:
        return text;
    default:
        return {};
    }
}

QVariant amountData(const std::optional<double>& value, const AmountFormat& format, int role)
{
    // A missing amount leaves the cell blank for each role, which keeps it apart from an amount of
    // zero.
    if (!value)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return format.text(*value);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return format.isRed(*value) ? QVariant(QBrush(Qt::red)) : QVariant();
    case CellRole::Value:
        return *value;
    default:
        return {};
    }
}

}  // namespace

QString IES2Model::columnKey(int column)
{
    // The column number is the index here, so the keys must stand in the order of the Column enum:
    // 6 gives "Amount1". A column out of range gives a null string.
    static const char16_t* const kKeys[] = {u"Done",  u"Date",  u"Account1", u"Account2",
                                            u"Note1", u"Note2", u"Amount1",  u"Amount2"};
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kKeys[column]) : QString();
}

QVariant IES2Model::data(const QModelIndex& index, int role) const
{
    const IES2Row* row = rowAt(index);
    if (!row)
        return {};
    if (role == CellRole::Row)
        return int(RowKind::Record);
    switch (index.column()) {
    case Done:
        if (role == Qt::CheckStateRole)
            return row->done ? Qt::Checked : Qt::Unchecked;
        if (role == CellRole::Value)
            return row->done;
        return {};
    case Date: {
        // A row without a time gets an invalid date, whose text is empty, so the cell stays blank
        // instead of showing 1970.
        const QDateTime date = row->time == kNoTime ? QDateTime() : QDateTime::fromMSecsSinceEpoch(row->time);
        if (role == Qt::DisplayRole)
            return date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
        if (role == CellRole::Value)
            return date;
        return {};
    }
    case Account1:
        return textData(row->account1, role);
    case Account2:
        return textData(row->account2, role);
    case Note1:
        return textData(row->note1, role);
    case Note2:
        return textData(row->note2, role);
    case Amount1:
        return amountData(row->amount1, *m_format, role);
    case Amount2:
        return amountData(row->amount2, *m_format, role);
    default:
        return {};
    }
}

Qt::ItemFlags IES2Model::flags(const QModelIndex& index) const
{
    // Without the user-checkable and editable flags, the check mark in the Done column is shown
    // but cannot be toggled.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant IES2Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == CellRole::ColumnKey)
        return columnKey(section);
    if (role != Qt::DisplayRole)
        return {};
    // Same order as the Column enum, and to be changed together with kKeys.
    static const char16_t* const kTitles[] = {u"★", u"日期", u"科目1", u"科目2", u"明細", u"備註", u"金額", u"累計"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(kTitles[section]) : QVariant();
}
