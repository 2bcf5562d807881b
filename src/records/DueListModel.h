#pragma once

#include "records/recurring.h"

#include <QAbstractTableModel>

class AmountFormat;

// The occurrences of recurring records that came due, one row each, with what the user
// chose to do with it. New occurrences join at the end and handled ones leave, row by row.
class DueListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Choice, Date, Item, Accounts, Amount, ColumnCount };
    enum class Action { Add, Skip, Postpone };
    struct Row {
        QString scheduleId;
        Occurrence occurrence;
        Record record;
        Action action = Action::Add;
    };

    DueListModel(const AmountFormat& format, QObject* parent = nullptr);

    // The occurrences due now: those already listed keep their place and choice.
    void setDue(const QList<Row>& due);
    void setAction(const QList<int>& rows, Action action);
    const QList<Row>& rows() const { return m_rows; }
    static QString actionText(Action action);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const AmountFormat& m_format;
    QList<Row> m_rows;
};
