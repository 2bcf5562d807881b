#pragma once

#include "ledger/model.h"

#include <QAbstractTableModel>

class AmountFormat;

// The rows of the 定期記錄 window: one per schedule, in the ledger's order, with its next
// date and what keeps it from adding. It follows the schedules with row inserts, removals
// and changed rows; only another ledger resets it.
class ScheduleListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Item, Accounts, Amount, Rhythm, Next, State, ColumnCount };
    // The schedule's identity, for every cell.
    static constexpr int IdRole = Qt::UserRole + 1;

    ScheduleListModel(const AmountFormat& format, QObject* parent = nullptr);

    // The schedules as they are now: rows come and go one by one when only some changed.
    void setSchedules(const QList<Schedule>& schedules, const QList<Account>& accounts);
    QString idAt(int row) const;
    const Schedule* scheduleAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        Schedule schedule;
        QStringList texts;
        bool operator==(const Row& other) const { return schedule.id == other.schedule.id && texts == other.texts; }
    };
    Row rowFor(const Schedule& schedule, const QList<Account>& accounts) const;

    const AmountFormat& m_format;
    QList<Row> m_rows;
};

// The name of an account as the lists show it: its type's name and its own ("支出 房租").
QString accountLabel(const QString& fullName);
// "房租 ← 銀行": where the amount goes and where it comes from, by their names.
QString accountsLabel(const QString& account1, const QString& account2);
