/*
 * Opens the maker's pages in the browser and puts two texts made from the ledger's accounts on the
 * clipboard. The page methods only hand an address to the dialogs object and keep no state. The
 * clipboard methods read the accounts at the moment of the call, so later edits need a new copy,
 * and both end in one shared alert.
 */
#include "WebLinksController.h"

#include "ledger/LedgerDocument.h"
#include "online/web_texts.h"
#include "shell/Dialogs.h"
#include "shell/WebSite.h"

#include <QClipboard>
#include <QGuiApplication>

WebLinksController::WebLinksController(QWidget* prefWindow, const LedgerDocument& document, const WebSite& webSite,
                                       Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_prefWindow(prefWindow), m_document(document), m_webSite(webSite), m_dialogs(dialogs)
{
}

void WebLinksController::Menu_Help()
{
    m_dialogs.openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_00")));
}

void WebLinksController::Menu_Web()
{
    m_dialogs.openUrl(m_webSite.address(QStringLiteral("display.php?file=k07")));
}

void WebLinksController::Menu_Forum()
{
    m_dialogs.openUrl(m_webSite.communityPage);
}

void WebLinksController::PrefWob_Reg()
{
    m_dialogs.openUrl(m_webSite.address(QStringLiteral("wob/")));
}

void WebLinksController::PrefWob_SetAccounts()
{
    // Replaces whatever the clipboard held, offered as plain text only.
    QGuiApplication::clipboard()->setText(WebTexts::accountsText(m_document.accounts()));
    copied(QStringLiteral("科目資料已複製到剪貼簿"));
}

void WebLinksController::PrefWob_SetNotes()
{
    QGuiApplication::clipboard()->setText(WebTexts::notesText(m_document.accounts()));
    copied(QStringLiteral("明細資料已複製到剪貼簿"));
}

// Picks the page named in the instructions from the start of the message: 科目 gives 科目設定, anything
// else gives 明細設定. A reworded accounts message must therefore still begin with 科目.
void WebLinksController::copied(const QString& message)
{
    const QString where = message.startsWith(u"科目") ? QStringLiteral("科目設定") : QStringLiteral("明細設定");
    m_dialogs.alert(m_prefWindow,
                    {.message = message,
                     .informativeText = QStringLiteral("請登入到網路記帳網頁中點選%1貼上即可。").arg(where),
                     .buttons = {QStringLiteral("好")},
                     .kind = Dialogs::Alert::Kind::Information});
}
