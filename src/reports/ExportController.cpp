/*
 * Carries an export from menu command to written file. The four menu methods differ only in the
 * arguments they pass to run(), which checks the account, shows the save panel, builds the text
 * and writes it. A missing account or a cancelled panel ends the command before any text is made.
 * The last type chosen in a panel that offers HTML is kept in m_fileType and preselected in the
 * next such panel.
 */
#include "ExportController.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QList<Dialogs::FileType> kFileTypes = {{QStringLiteral("CSV 檔案"), QStringLiteral("csv")},
                                             {QStringLiteral("HTML 檔案"), QStringLiteral("html")}};
const Dialogs::FileType kSpreadsheetType{QStringLiteral("試算表 CSV（含標題列）"), QStringLiteral("csv")};

}  // namespace

// The document, dialogs and clock are held by reference, so they must outlive this object.
ExportController::ExportController(QWidget* window, const LedgerDocument& document, Dialogs& dialogs,
                                   const Clock& clock, QObject* parent)
    : QObject(parent), m_window(window), m_document(document), m_dialogs(dialogs), m_clock(clock)
{
}

void ExportController::Menu_Export1(const Context& context)
{
    run(Export::Kind::RecordList, context, true);
}

void ExportController::Menu_Export2(const Context& context)
{
    run(Export::Kind::Ledger, context, true);
}

void ExportController::Menu_Export3(const Context& context)
{
    run(Export::Kind::RecordListTransfer, context, false);
}

void ExportController::Menu_Export4(const Context& context)
{
    // The last argument overrides the others in run(): it picks both the panel's only type and the
    // output format.
    run(Export::Kind::Ledger, context, false, true);
}

bool ExportController::chosenAccount(const Context& context)
{
    // A null row, or a row that is not an account, counts as no choice and brings up the alert.
    if (context.chosen && context.chosen->isAccount())
        return true;
    m_dialogs.alert(m_window, {QStringLiteral("沒有選擇科目。"),
                               QStringLiteral("請先在科目列表中選擇要匯出記錄的科目。"),
                               {QStringLiteral("好")}});
    return false;
}

void ExportController::run(Export::Kind kind, const Context& context, bool offerHtml, bool spreadsheet)
{
    const bool ledger = kind == Export::Kind::Ledger;
    // Ledger exports need no account. For the others this check must come before the title, which
    // dereferences context.chosen.
    if (!ledger && !chosenAccount(context))
        return;
    const QString title = ledger ? Export::scopeTitle(context.filter)
                                 : Export::recordListTitle(context.filter, context.chosen->account);
    Dialogs::SavePanel panel;
    panel.caption = QStringLiteral("匯出");
    panel.proposedName = Export::proposedFileName(title);
    panel.types = spreadsheet ? QList<Dialogs::FileType>{kSpreadsheetType}
                : offerHtml   ? kFileTypes
                              : kFileTypes.mid(0, 1);
    // A list of one type has only index 0, so a remembered 1 (HTML) must not be used there.
    panel.type = offerHtml ? m_fileType : 0;
    const std::optional<Dialogs::SaveChoice> choice = m_dialogs.saveFileOfType(m_window, panel);
    if (!choice || choice->path.isEmpty())
        return;
    // The type chosen in the panel decides, and is offered first the next time.
    const int type = std::clamp(choice->type, 0, int(panel.types.size()) - 1);
    // Panels without HTML leave the remembered type alone: after an HTML export, Menu_Export3
    // clamps its own type to 0 while m_fileType stays 1.
    if (offerHtml)
        m_fileType = type;

    // The spreadsheet flag is tested first because its single type also has index 0, which
    // otherwise means plain CSV.
    Export::Input input{kind,
                        spreadsheet ? Export::Format::Spreadsheet
                        : type == 1 ? Export::Format::Html
                                    : Export::Format::Csv,
                        m_document.records(),
                        m_document.accounts(),
                        &context.rows,
                        &context.filter,
                        title,
                        m_document.amountFormatSwitches()[0] != 0,
                        m_clock.now()};
    SaveError error;
    if (Export::writeFile(choice->path, Export::text(input), &error))
        return;
    // The file that was there, if any, is as it was.
    const QString reason = ErrorText::describe(error)
                         + (error.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(error.detail));
    m_dialogs.alert(
        m_window,
        {QStringLiteral("無法匯出到「%1」！").arg(QFileInfo(choice->path).fileName()), reason, {QStringLiteral("好")}});
}
