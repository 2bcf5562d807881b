#pragma once

#include "ledger/model.h"

#include <QDialog>

// The window that changes chosen fields of several records at once. It works on the
// controller's records in place and reports whether it changed any.
class MultEditController final : public QDialog {
    Q_OBJECT

public:
    explicit MultEditController(QWidget* parent = nullptr);

    void setMainData(QList<Record>* records) { m_records = records; }
    void setSelection(const QList<int>& indices) { m_selection = indices; }
    void setAccounts(const QList<Account>* accounts) { m_accounts = accounts; }
    bool editState() const { return m_editState; }

private:
    QList<Record>* m_records = nullptr;
    QList<int> m_selection;
    const QList<Account>* m_accounts = nullptr;
    bool m_editState = false;
};
