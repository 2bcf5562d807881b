#pragma once

#include "accounts/balances.h"
#include "accounts/date_filter.h"
#include "records/record_list.h"
#include "reports/export.h"

#include <QObject>

class Clock;
class Dialogs;
class LedgerDocument;
class QWidget;

// The export commands: the save panel with its choice of file type, the text and the file.
class ExportController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportController)

public:
    ExportController(QWidget* window, const LedgerDocument& document, Dialogs& dialogs, const Clock& clock,
                     QObject* parent = nullptr);

    // What the exports read besides the ledger: the record list as shown, the chosen
    // account's row and the date-scope pop-up's choice.
    struct Context {
        const QList<RecordRow>& rows;
        const AccountsRow* chosen;
        const DateFilter& filter;
    };
    // The record list as CSV or HTML.
    void Menu_Export1(const Context& context);
    // The ledger in the chosen scope as transfer CSV or HTML.
    void Menu_Export2(const Context& context);
    // The records of the record list as transfer CSV.
    void Menu_Export3(const Context& context);
    // The ledger in the chosen scope for a spreadsheet: a header row, in date order.
    void Menu_Export4(const Context& context);

    // The file type the panel offers first: the one chosen last (0 CSV, 1 HTML).
    int ExportView_FileType() const { return m_fileType; }

private:
    void run(Export::Kind kind, const Context& context, bool offerHtml, bool spreadsheet = false);
    bool chosenAccount(const Context& context);

    QWidget* m_window;
    const LedgerDocument& m_document;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    int m_fileType = 0;
};
