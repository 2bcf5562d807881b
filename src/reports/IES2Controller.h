#pragma once

#include "accounts/amount_format.h"
#include "ledger/LedgerDocument.h"
#include "records/record_list.h"
#include "reports/statement_window.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Clock;
class Dialogs;
class IES2Model;
class QSettings;
class QWidget;

namespace Ui {
class IES2;
}

// The statement window: the records of one kind (all, transfers, income, expenses) in one
// date scope, their sum, and their export as CSV (with or without running totals) or HTML.
// It reads the open ledger and never changes it; it follows the ledger while it is open,
// also when another ledger is opened.
class IES2Controller final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IES2Controller)

public:
    IES2Controller(QWidget* parent, const LedgerDocument& document, const AmountFormat& format, Dialogs& dialogs,
                   const Clock& clock, QSettings& settings, QObject* owner = nullptr);
    ~IES2Controller() override;

    // Shows the window in front and up to date.
    void Menu_OpenIES2();
    // The date-scope pop-up from the ledger's scopes, then the rows.
    void initIES2();
    void showIES2();
    // The pop-up's and the segments' action.
    void IES2_Choose();
    void IES2_Export();

    QWidget* window() const { return m_window; }
    const QList<IES2Row>& IES2() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged(LedgerDocument::Changes changes);
    void sortChanged(int column, Qt::SortOrder order);
    IES2Kind kind() const;
    DateFilter filter() const;

    const LedgerDocument& m_document;
    const AmountFormat& m_format;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QSettings& m_settings;
    std::unique_ptr<Ui::IES2> ui;
    QPointer<QWidget> m_window;  // goes with the main window, which may go first
    IES2Model* m_model;
    QList<SortKey> m_sort = kDateOrder;
    int m_fileType = 0;
};
