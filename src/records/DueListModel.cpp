/*
 * Holds the due occurrences as table rows and serves them to Qt views. setDue matches the held
 * rows against a fresh list by schedule id and occurrence index, so views hear of single rows
 * coming, changing or going and not of a reset. setAction changes the choice kept in a row, and
 * data turns rows into text on each request. The amount format is held by reference, so it must
 * outlive the model.
 */
#include "DueListModel.h"

#include "accounts/amount_format.h"
#include "records/ScheduleListModel.h"

namespace {

bool sameOccurrence(const DueListModel::Row& a, const DueListModel::Row& b)
{
    return a.scheduleId == b.scheduleId && a.occurrence.index == b.occurrence.index;
}

}  // namespace

DueListModel::DueListModel(const AmountFormat& format, QObject* parent) : QAbstractTableModel(parent), m_format(format)
{
}

QString DueListModel::actionText(Action action)
{
    switch (action) {
    case Action::Add:
        return QStringLiteral("加入");
    case Action::Skip:
        return QStringLiteral("略過");
    case Action::Postpone:
        return QStringLiteral("延後");
    }
    return {};
}

void DueListModel::setDue(const QList<Row>& due)
{
    // Goes from the last row to the first, so a removal does not shift the rows still to be
    // visited: with A, B, C held and only B due, C goes at 2 and then A at 0.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const bool stillDue = std::any_of(due.cbegin(), due.cend(),
                                          [&](const Row& row) { return sameOccurrence(row, m_rows.at(i)); });
        if (!stillDue) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    for (const Row& row : due) {
        // The search covers rows appended earlier in this loop too, so an occurrence given twice
        // updates its row instead of getting a second one.
        const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&](const Row& r) { return sameOccurrence(r, row); });
        if (it != m_rows.end()) {
            // The incoming row brings an action of its own, Add by default, which would overwrite
            // the user's choice.
            const Action kept = it->action;
            *it = row;
            it->action = kept;
            const int i = int(it - m_rows.begin());
            emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
            continue;
        }
        const int at = int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.append(row);
        endInsertRows();
    }
}

void DueListModel::setAction(const QList<int>& rows, Action action)
{
    for (const int row : rows) {
        if (row < 0 || row >= m_rows.size() || m_rows.at(row).action == action)
            continue;
        m_rows[row].action = action;
        emit dataChanged(index(row, Choice), index(row, Choice));
    }
}

int DueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DueListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Choice:
        return actionText(row.action);
    case Date:
        return dayText(row.occurrence.date);
    case Item:
        // The second note stands in only when the first is empty.
        return row.record.note1.isEmpty() ? row.record.note2 : row.record.note1;
    case Accounts:
        return accountsLabel(row.record.account1, row.record.account2);
    case Amount:
        return m_format.text(row.record.amount);
    default:
        return {};
    }
}

QVariant DueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the order of the Column enum, and section indexes them directly: a new
    // column needs its title here at the same position.
    static const char16_t* const titles[] = {u"處理", u"日期", u"明細", u"科目", u"金額"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf16(titles[section]);
}
