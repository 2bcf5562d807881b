#pragma once

#include <QObject>

class Dialogs;
class LedgerDocument;
class QWidget;
struct WebSite;

// The maker's pages in the browser (help, web site, community page, the web service's sign-up)
// and the texts the web service's settings take from the clipboard: the chart of accounts and
// the line items.
class WebLinksController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebLinksController)

public:
    // `prefWindow` is the preferences panel, over which the clipboard alerts show.
    WebLinksController(QWidget* prefWindow, const LedgerDocument& document, const WebSite& webSite, Dialogs& dialogs,
                       QObject* parent = nullptr);

    void Menu_Help();
    void Menu_Web();
    void Menu_Forum();
    void PrefWob_Reg();
    void PrefWob_SetAccounts();
    void PrefWob_SetNotes();

private:
    void copied(const QString& message);

    QWidget* m_prefWindow;
    const LedgerDocument& m_document;
    const WebSite& m_webSite;
    Dialogs& m_dialogs;
};
