/*
 * Supplies the cells of the journal table. Each row is just a position, and data looks up the
 * record when a cell is asked for, so a changed mark or amount format needs a repaint and no new
 * rows. Display and decoration roles give text and icons, while RawRole gives the value behind
 * them. The record list is borrowed by pointer and must outlive the model.
 */
#include "JournalModel.h"

#include "ui/cell_values.h"

#include <QIcon>

namespace {

const QString kDatePattern = QStringLiteral("yyyy/MM/dd");

// The header gives no identifiers: the journal draws its cells as plain table cells.
constexpr JournalModel::ColumnNames kColumns{
    {u"Date", u"Account1", u"Account2", u"Amount", u"Note1", u"Note2", u"PayNum", u"Done", u"Lock", u"Color"},
    {u"日期", u"科目", u"付款", u"金額", u"明細", u"備註", u"發票", u"★", u"鎖定", u"顏色"},
    false};

// The static is built at the first call, not during program start before the application object
// exists, and is then shared by the cells.
const QIcon& lockIcon()
{
    static const QIcon icon(QStringLiteral(":/images/lock.svg"));
    return icon;
}

const QIcon& colorIcon(qint64 color)
{
    static const QIcon icons[] = {
        QIcon(QStringLiteral(":/images/color1.svg")), QIcon(QStringLiteral(":/images/color2.svg")),
        QIcon(QStringLiteral(":/images/color3.svg")), QIcon(QStringLiteral(":/images/color4.svg")),
        QIcon(QStringLiteral(":/images/color5.svg")), QIcon(QStringLiteral(":/images/color6.svg")),
    };
    // color must be 1 to 6, which data checks before calling; colour 1 takes icons[0].
    return icons[color - 1];
}

}  // namespace

JournalModel::JournalModel(const QList<Record>* records, const AmountFormat* format, QObject* parent)
    : RowArrayModel(kColumns, format, parent), m_records(records)
{
}

QString JournalModel::columnKey(int column)
{
    return kColumns.key(column);
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    // An index without a row, or a position outside the ledger, gives an empty value instead of
    // reading past the list.
    const int* row = rowAt(index);
    if (!row || *row < 0 || *row >= m_records->size())
        return {};
    const Record& record = m_records->at(*row);
    switch (index.column()) {
    case Date:
        // The text is in local time, while RawRole keeps the record's own date and time. At UTC+8,
        // 18:00 UTC on 4 March is shown as 5 March.
        if (role == Qt::DisplayRole)
            return record.date().toLocalTime().toString(kDatePattern);
        if (role == RawRole)
            return record.date();
        return {};
    case Account1:
        return oneLineTextData(record.account1, role);
    case Account2:
        return oneLineTextData(record.account2, role);
    case Amount:
        return amountData(record.amount, *m_format, role);
    case Note1:
        return oneLineTextData(record.note1, role);
    case Note2:
        return oneLineTextData(record.note2, role);
    case PayNum:
        // A record without a number is shown like one with an empty number.
        return oneLineTextData(record.payNum.value_or(QString()), role);
    case Done:
        if (role == Qt::DisplayRole)
            return record.done.isOn() ? QStringLiteral("★") : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == RawRole)
            return record.done.isOn();
        return {};
    case Lock:
        if (role == Qt::DecorationRole && record.lock.isOn())
            return lockIcon();
        if (role == Qt::ToolTipRole && record.lock.isOn())
            return QStringLiteral("已鎖定");
        if (role == RawRole)
            return record.lock.isOn();
        return {};
    case Color:
        // A colour outside 1 to 6 gets no icon, but RawRole still returns its number.
        if (role == Qt::DecorationRole && record.color >= 1 && record.color <= 6)
            return colorIcon(record.color);
        if (role == RawRole)
            return record.color;
        return {};
    default:
        return {};
    }
}
