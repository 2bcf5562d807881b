/*
 * Answers the table view's questions about journal cells, reading the record anew on each call.
 * data() resolves the index to a row entry, takes that entry as a position in the shared record
 * list, and then chooses by column and role. Text columns share textData(), the amount goes
 * through the format, and marks become a star or an icon. RawRole gives the unformatted value
 * beside the display text. The key and title tables are indexed by the Column enum, so their order
 * has to match it.
 */
#include "JournalModel.h"

#include "ui/display_text.h"

#include <QBrush>
#include <QIcon>

namespace {

const QString kDatePattern = QStringLiteral("yyyy/MM/dd");

// A text of the record in a cell: cut to what a cell can show, with the whole text (up
// to a tool tip's length) in its tool tip when the cell shows it cut or on one line.
QVariant textData(const QString& text, int role)
{
    switch (role) {
    case Qt::DisplayRole: {
        // Line breaks are replaced after the cut, one character for one, so the text keeps the
        // length that displayText() gave it.
        QString shown = displayText(text, DisplayLength::Cell);
        shown.replace(u'\n', u' ');
        return shown;
    }
    case Qt::ToolTipRole:
        if (isCutForDisplay(text, DisplayLength::Cell) || text.contains(u'\n'))
            return displayText(text, DisplayLength::ToolTip);
        return {};
    case JournalModel::RawRole:
        return text;
    default:
        return {};
    }
}

const QIcon& lockIcon()
{
    // Built at the first call and then shared, so drawing many locked rows does not create the
    // icon again.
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
    // The caller must pass 1 to 6, as data() checks: 1 gives icons[0] and 6 gives icons[5].
    return icons[color - 1];
}

}  // namespace

QString JournalModel::columnKey(int column)
{
    static const char16_t* const kKeys[] = {u"Date",  u"Account1", u"Account2", u"Amount", u"Note1",
                                            u"Note2", u"PayNum",   u"Done",     u"Lock",   u"Color"};
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kKeys[column]) : QString();
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    const int* row = rowAt(index);
    // A row holds only a position, so it is checked against the list as it is now: with 5 records,
    // position 5 gives an empty cell instead of a read past the end.
    if (!row || *row < 0 || *row >= m_records->size())
        return {};
    const Record& record = m_records->at(*row);
    switch (index.column()) {
    case Date:
        if (role == Qt::DisplayRole)
            return record.date().toLocalTime().toString(kDatePattern);
        // The date goes out unconverted here, with its time; only the displayed text is turned
        // into local time and cut to the day.
        if (role == RawRole)
            return record.date();
        return {};
    case Account1:
        return textData(record.account1, role);
    case Account2:
        return textData(record.account2, role);
    case Amount:
        switch (role) {
        case Qt::DisplayRole:
            return m_format->text(record.amount);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return m_format->isRed(record.amount) ? QVariant(QBrush(Qt::red)) : QVariant();
        case RawRole:
            return record.amount;
        default:
            return {};
        }
    case Note1:
        return textData(record.note1, role);
    case Note2:
        return textData(record.note2, role);
    case PayNum:
        // A record without a number gives the same empty text as one whose number is empty, for
        // RawRole too.
        return textData(record.payNum.value_or(QString()), role);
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
        // A colour outside 1 to 6 shows no icon, but RawRole still returns its number.
        if (role == Qt::DecorationRole && record.color >= 1 && record.color <= 6)
            return colorIcon(record.color);
        if (role == RawRole)
            return record.color;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags JournalModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t* const kTitles[] = {u"日期", u"科目", u"付款", u"金額", u"明細",
                                              u"備註", u"發票", u"★",    u"鎖定", u"顏色"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(kTitles[section]) : QVariant();
}
