// The web bookkeeping service, the invoice lottery with the invoice list, and the maker's
// pages: how the controller reaches them.
#include "app/MyController.h"

#include "app/MainWindowFrame.h"
#include "app/PreferencesPanel.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "online/InvoiceListController.h"
#include "online/PayNumberController.h"
#include "online/WobController.h"
#include "online/web_texts.h"
#include "shell/Dialogs.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Replaces whatever the clipboard held with the text, offered as plain text only.
void copyPlainText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

// Builds the web-service and invoice-list controllers, then adds their menus and connects the
// preferences buttons. The main window, the download controller, the folder and the preferences
// panel must exist already. The lottery controller is left to payNumber, which makes it on first
// use.
void MyController::createOnlineControllers()
{
    QWidget* window = MainWindow.get();
    Dialogs& dialogs = *m_services.dialogs;
    // Must come before the next controller, which is given a reference to this client.
    m_web = new WebServiceClient(m_services.web, this);
    m_wob = new WobController(
        *ui, window, *m_download, *m_web, m_webSite, dialogs,
        [this] {
            // The login is handed over as a function, so each call reads what the panel's fields
            // hold at that moment. A user name typed after start-up is therefore used without any
            // further notice.
            auto [user, password] = m_preferencesPanel->webServiceLogin();
            return WobController::Login{std::move(user), std::move(password)};
        },
        m_folder->downloadBuffer(), this);
    m_invoiceListPanel = new InvoiceListController(window, PayNum, m_folder->invoiceListFile(), *m_services.clock,
                                                   dialogs, this);

    // The lottery and the invoice list, and the maker's pages.
    struct Item {
        // The name becomes the action's object name, the title is what the user sees, and the
        // command is run on this controller.
        const char16_t* name;
        const char16_t* title;
        void (MyController::*command)();
    };
    // An initializer_list does not own its items: they live in a hidden array tied to the local
    // table below. A Menu copied out of this method would point at items that are gone.
    struct Menu {
        const char16_t* name;
        const char16_t* title;
        std::initializer_list<Item> items;
    };
    const Menu menus[] = {
        {u"menuTools",
         u"工具",
         {{u"actionLottery", u"統一發票對獎…", &MyController::Menu_OpenPayNumber1},
          {u"actionInvoiceList", u"發票清單…", &MyController::Menu_OpenPayNumber2}}},
        {u"menuHelp",
         u"說明",
         {{u"actionHelp", u"Kelvaro 使用說明", &MyController::Menu_Help},
          {u"actionWeb", u"Kelvaro 網站", &MyController::Menu_Web},
          {u"actionForum", u"Kelvaro 社群專頁", &MyController::Menu_Forum}}},
    };
    // Menus and actions get object names, so they can be found without relying on the shown
    // titles.
    for (const Menu& menu : menus) {
        QMenu* added = ui->menubar->addMenu(QString::fromUtf16(menu.title));
        added->setObjectName(QString::fromUtf16(menu.name));
        for (const Item& item : menu.items) {
            QAction* action = added->addAction(QString::fromUtf16(item.title));
            action->setObjectName(QString::fromUtf16(item.name));
            connect(action, &QAction::triggered, this, item.command);
        }
    }

    // The web-service page of the preferences panel.
    QDialog* pref = m_preferencesPanel->prefWindow();
    const std::pair<const char*, void (MyController::*)()> buttons[] = {
        {"PrefWob_Reg", &MyController::PrefWob_Reg},
        {"PrefWob_SetAccounts", &MyController::PrefWob_SetAccounts},
        {"PrefWob_SetNotes", &MyController::PrefWob_SetNotes},
    };
    for (const auto& [name, command] : buttons) {
        // A button missing from the dialog gives null and is skipped, so the others are still
        // connected.
        if (auto* button = pref->findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, command);
    }
}

// Makes the lottery controller on the first call and returns the same one afterwards. It
// dereferences m_web, so createOnlineControllers must have run before.
PayNumberController& MyController::payNumber()
{
    if (!paynumberController) {
        paynumberController = new PayNumberController(MainWindow.get(), *m_web, m_webSite, *m_services.settings,
                                                      *m_services.clock, *m_services.dialogs, this);
    }
    return *paynumberController;
}

// Passes the command on to the web-service controller, as MainDown_Clear does; both need
// createOnlineControllers to have run.
void MyController::MainDown_Connect()
{
    m_wob->MainDown_Connect();
}

void MyController::MainDown_Clear()
{
    m_wob->MainDown_Clear();
}

// The controller is reused between runs, so the current records and invoice list are set again
// before the modal run starts.
void MyController::Menu_OpenPayNumber1()
{
    PayNumberController& lottery = payNumber();
    lottery.setMainData(&m_document->records());
    lottery.setPayNum(&PayNum);
    lottery.runModal();
}

// Passes on to the invoice-list panel, like the three PayNum methods below, so the work on the
// list stays in one controller.
void MyController::Menu_OpenPayNumber2()
{
    m_invoiceListPanel->Menu_OpenPayNumber2();
}

void MyController::PayNum_New()
{
    m_invoiceListPanel->PayNum_New();
}

void MyController::PayNum_Delete()
{
    m_invoiceListPanel->PayNum_Delete();
}

void MyController::PayNum_Close()
{
    m_invoiceListPanel->PayNum_Close();
}

// address() is given a path relative to the web site, so a change of site is made in m_webSite and
// not here.
void MyController::Menu_Help()
{
    m_services.dialogs->openUrl(m_webSite.address(QStringLiteral("display.php?file=k07_00")));
}

void MyController::Menu_Web()
{
    m_services.dialogs->openUrl(m_webSite.address(QStringLiteral("display.php?file=k07")));
}

// The community page is a complete address of its own and does not go through address().
void MyController::Menu_Forum()
{
    m_services.dialogs->openUrl(m_webSite.communityPage);
}

void MyController::PrefWob_Reg()
{
    m_services.dialogs->openUrl(m_webSite.address(QStringLiteral("wob/")));
}

// The text is built from the accounts in memory, so edits not yet saved are included. The
// clipboard is filled before the alert, which tells the user to paste it into the web page.
void MyController::PrefWob_SetAccounts()
{
    copyPlainText(WebTexts::accountsText(m_document->accounts()));
    m_services.dialogs->alert(m_preferencesPanel->prefWindow(),
                              {QStringLiteral("科目資料已複製到剪貼簿"),
                               QStringLiteral("請登入到網路記帳網頁中點選科目設定貼上即可。"),
                               {QStringLiteral("好")}});
}

// The notes come from the same accounts as the text above, only laid out by another function. Each
// of the two commands replaces the clipboard, so one text has to be pasted before the other is
// copied.
void MyController::PrefWob_SetNotes()
{
    copyPlainText(WebTexts::notesText(m_document->accounts()));
    m_services.dialogs->alert(m_preferencesPanel->prefWindow(),
                              {QStringLiteral("明細資料已複製到剪貼簿"),
                               QStringLiteral("請登入到網路記帳網頁中點選明細設定貼上即可。"),
                               {QStringLiteral("好")}});
}
