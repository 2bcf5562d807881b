/*
 * Turns schedules into table rows whose texts are worked out once, when setSchedules is called,
 * and then served by data(). setSchedules compares the identities of old and new rows to choose
 * between changing rows in place, inserting or removing a single one, and a full reset. A change
 * in accounts or amount format therefore shows only after another call. The two label functions at
 * the top are also for use outside the model.
 */
#include "ScheduleListModel.h"

#include "accounts/amount_format.h"
#include "records/recurring.h"

#include <algorithm>

// The first two characters of a full name mark its type; they are replaced by the type's name and
// a space. A name without a known type is returned unchanged.
QString accountLabel(const QString& fullName)
{
    const int type = typeIndex(fullName);
    if (type < 0)
        return fullName;
    return QString::fromUtf16(kTypeNames.at(size_t(type))) + u' ' + fullName.mid(2);
}

// Drops two characters from both names without checking for a type, so a name of two characters or
// fewer comes out empty.
QString accountsLabel(const QString& account1, const QString& account2)
{
    return account1.mid(2) + QStringLiteral(" ← ") + account2.mid(2);
}

ScheduleListModel::ScheduleListModel(const AmountFormat& format, QObject* parent)
    : QAbstractTableModel(parent), m_format(format)
{
}

ScheduleListModel::Row ScheduleListModel::rowFor(const Schedule& schedule, const QList<Account>& accounts) const
{
    const std::optional<Occurrence> next = nextOccurrence(schedule);
    QString state;
    // The first case that fits wins: a problem hides the pause, and a pause hides that the
    // schedule has ended. A running schedule that does not add by itself has an empty state.
    if (const ScheduleProblem problem = scheduleProblem(schedule, accounts); problem != ScheduleProblem::None)
        state = problemText(problem);
    else if (schedule.paused)
        state = QStringLiteral("暫停");
    else if (!next)
        state = QStringLiteral("已結束");
    else if (schedule.autoAdd)
        state = QStringLiteral("自動加入");
    const QString item = schedule.note1.isEmpty() ? schedule.note2 : schedule.note1;
    // The texts must stand in the order of Column, since data() picks them by column number.
    return {schedule,
            {item, accountsLabel(schedule.account1, schedule.account2), m_format.text(schedule.amount),
             rhythmText(schedule), next ? dayText(next->date) : QString(), state}};
}

void ScheduleListModel::setSchedules(const QList<Schedule>& schedules, const QList<Account>& accounts)
{
    QList<Row> rows;
    rows.reserve(schedules.size());
    for (const Schedule& schedule : schedules)
        rows.append(rowFor(schedule, accounts));
    QStringList oldIds, newIds;
    for (const Row& row : std::as_const(m_rows))
        oldIds.append(row.schedule.id);
    for (const Row& row : std::as_const(rows))
        newIds.append(row.schedule.id);
    if (oldIds == newIds) {
        for (int i = 0; i < rows.size(); ++i) {
            const bool differs = !(rows.at(i) == m_rows.at(i));
            // Stored even if no text differs, because scheduleAt hands out the whole schedule and
            // a field without a text may have changed.
            m_rows[i] = rows.at(i);
            if (differs)
                emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
        }
        return;
    }
    // Where the two lists first part: one schedule added or removed there.
    qsizetype at = 0;
    // From a, b, c to a, x, b, c this stops at 1; taking x out of the new list gives the old one,
    // so a single insert is enough. For a row added at the end it stops at the old size, still a
    // valid place in the new list.
    while (at < oldIds.size() && at < newIds.size() && oldIds.at(at) == newIds.at(at))
        ++at;
    if (newIds.size() == oldIds.size() + 1) {
        QStringList without = newIds;
        without.removeAt(at);
        if (without == oldIds) {
            beginInsertRows({}, int(at), int(at));
            m_rows.insert(at, rows.at(at));
            endInsertRows();
            // The identities now match, so this second call takes the in-place branch and goes no
            // deeper.
            return setSchedules(schedules, accounts);  // the others may have changed too
        }
    }
    if (newIds.size() + 1 == oldIds.size()) {
        QStringList without = oldIds;
        without.removeAt(at);
        if (without == newIds) {
            beginRemoveRows({}, int(at), int(at));
            m_rows.removeAt(at);
            endRemoveRows();
            return setSchedules(schedules, accounts);
        }
    }
    // Other differences, such as two schedules added at once or a new order, end here, and views
    // lose their selection.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ScheduleListModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).schedule.id : QString();
}

// Null for a row outside the list, including -1 for no selection. The pointer reaches into m_rows,
// so it must not be kept across setSchedules.
const Schedule* ScheduleListModel::scheduleAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row).schedule : nullptr;
}

int ScheduleListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScheduleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.texts.value(index.column());
    case IdRole:
        return row.schedule.id;
    case Qt::TextAlignmentRole:
        if (index.column() == Amount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ScheduleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of Column; the section is checked against ColumnCount before it is used as an
    // index.
    static const char16_t* const titles[] = {u"明細", u"科目", u"金額", u"週期", u"下次日期", u"狀態"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf16(titles[section]);
}
