/*
 * Runs the download and clear requests of the web bookkeeping service and turns each reply into
 * rows for the download page or an alert. A button leads to send(), which posts the login and
 * marks the controller as running; the reply callback ends that state, sorts success from failure
 * and emits requestFinished() last. The running flag and the login flag together decide whether
 * the two buttons can be pressed. A reply without a transport failure may still be a refusal, so
 * its body is always parsed before it counts as success.
 */
#include "WobController.h"

#include "ledger/private_files.h"
#include "online/DownloadController.h"
#include "online/DownloadPage.h"
#include "online/wob_reply.h"
#include "shell/Dialogs.h"
#include "shell/ViewState.h"
#include "shell/WebSite.h"
#include "ui_DownloadPage.h"

#include <QSaveFile>

namespace {

const QString kOk = QStringLiteral("好");
const QString kCheckLogin = QStringLiteral("請檢查網路或帳號密碼是否正確。");

}  // namespace

WobController::WobController(DownloadPage& page, QWidget* window, ViewState& view, WebServiceClient& client,
                             const WebSite& webSite, Dialogs& dialogs, std::function<Login()> login, QString replyFile,
                             QObject* parent)
    : QObject(parent), m_connect(page.ui().MainDown_Connect), m_clear(page.ui().MainDown_Clear),
      m_add(page.ui().MainDown_Add), m_progress(page.ui().MainDown_Running), m_window(window), m_view(view),
      m_client(client), m_webSite(webSite), m_dialogs(dialogs), m_login(std::move(login)),
      m_replyFile(std::move(replyFile))
{
    connect(m_connect, &QPushButton::clicked, this, &WobController::MainDown_Connect);
    connect(m_clear, &QPushButton::clicked, this, &WobController::MainDown_Clear);
    updateButtons();
}

void WobController::setLoginAvailable(bool available)
{
    m_loginAvailable = available;
    updateButtons();
}

// Both flags feed both buttons, so a change of either one has to come through here. A login that
// becomes available during a request does not enable them early.
void WobController::updateButtons()
{
    m_connect->setEnabled(m_loginAvailable && !m_running);
    m_clear->setEnabled(m_loginAvailable && !m_running);
}

void WobController::setRunning(bool running)
{
    m_running = running;
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setVisible(running);
    updateButtons();
}

void WobController::alert(const QString& message, const QString& informative)
{
    m_dialogs.alert(m_window, {message, informative, {kOk}});
}

void WobController::MainDown_Connect()
{
    // The greyed button stops clicks, but this method is public and can also be called directly.
    if (m_running)
        return;
    m_add->setEnabled(false);
    send(Request::Download);
}

void WobController::MainDown_Clear()
{
    if (m_running)
        return;
    const int answer = m_dialogs.alert(
        m_window,
        {QStringLiteral("確定要清除線上的資料嗎？"), QString(), {QStringLiteral("清除"), QStringLiteral("取消")}});
    // Only answer 0, the first button 清除, goes on to delete the online records.
    if (answer != 0)
        return;
    send(Request::Clear);
}

// Checks the address before it asks for the login, so a refused address means the password is not
// even read. The caller learns the outcome through requestFinished(), which is not emitted when
// nothing was sent.
void WobController::send(Request request)
{
    const QUrl url = m_webSite.address(request == Request::Clear ? WobReply::kClearPath : WobReply::kDownloadPath);
    if (!WebServiceClient::isHttps(url)) {
        // The password goes over an encrypted connection or not at all.
        alert(QStringLiteral("無法連線到網路記帳服務。"),
              QStringLiteral("網站位址「%1」不是 https 位址。為了保護您的帳號密碼，Kelvaro "
                             "只經由加密的連線使用網路記帳服務，這次沒有送出任何資料。")
                  .arg(m_webSite.base.toString()));
        return;
    }
    // The fields as they are now, edits not yet stored included.
    const Login login = m_login();
    const bool sent = m_client.post(url,
                                    {{QStringLiteral("user"), login.user}, {QStringLiteral("pass"), login.password}},
                                    [this, request](const WebServiceClient::Reply& reply) {
                                        // Running ends before the reply is handled, so the buttons
                                        // are already usable while an alert is open.
                                        // requestFinished() comes after the alerts.
                                        setRunning(false);
                                        if (reply.failure == WebServiceClient::Failure::None)
                                            downloadDidFinish(request, reply.body);
                                        else
                                            didFailWithError(request, reply);
                                        emit requestFinished();
                                    });
    // post() returns false when it sent nothing. No callback would then come to end the running
    // state, so it is not entered.
    if (sent)
        setRunning(true);
}

void WobController::keepReply(const QByteArray& body) const
{
    // The last reply stays beside the ledgers until the program ends; it is read from memory.
    QSaveFile file(m_replyFile);
    // QSaveFile replaces the old file only on commit(), so a failed or short write leaves the
    // previous reply in place. A failure here does not stop the handling of the reply.
    if (PrivateFiles::open(file, QIODevice::WriteOnly) && file.write(body) == body.size())
        file.commit();
}

// The body is kept first, whatever it turns out to hold. A paused service leaves the download list
// as it was, for both kinds of request.
void WobController::downloadDidFinish(Request request, const QByteArray& body)
{
    keepReply(body);
    if (request == Request::Clear) {
        switch (WobReply::readClear(body)) {
        case WobReply::Kind::Stop:
            alert(QStringLiteral("網路記帳服務暫停中.."), QStringLiteral("請稍後再試。"));
            break;
        case WobReply::Kind::Done:
            m_dialogs.alert(m_window, {.message = QStringLiteral("清除完成。"),
                                       .informativeText = QString(),
                                       .buttons = {kOk},
                                       .kind = Dialogs::Alert::Kind::Information});
            // The online records are gone, so the download list is emptied too. The second
            // argument is false only here; a download passes true or no value.
            m_view.handDownloadRows({}, false);
            break;
        default:
            alert(QStringLiteral("清除失敗！"), kCheckLogin);
            break;
        }
        return;
    }
    WobReply::Download read = WobReply::readDownload(body);
    switch (read.kind) {
    case WobReply::Kind::Stop:
        alert(QStringLiteral("網路記帳服務暫停中.."), QStringLiteral("請稍後再試。"));
        return;
    case WobReply::Kind::Records:
        break;
    // A reply that is neither a pause nor records empties the list, so rows of an earlier download
    // do not remain beside the failure alert.
    default:
        qWarning("web service: download refused: %s", qUtf8Printable(read.detail));
        m_view.handDownloadRows({}, std::nullopt);
        alert(QStringLiteral("下載失敗！"), kCheckLogin);
        return;
    }
    const bool any = !read.rows.isEmpty();
    // True goes along only when there are rows. An empty but valid download still replaces the
    // list, and then tells the user to add records online.
    m_view.handDownloadRows(read.rows, any ? std::optional(true) : std::nullopt);
    if (!any)
        alert(QStringLiteral("沒有記錄可以下載！"), QStringLiteral("請登入網路記帳服務增加記錄。"));
}

// Reached when the transfer itself failed. The download list is not touched, unlike after a reply
// that was refused.
void WobController::didFailWithError(Request request, const WebServiceClient::Reply& reply)
{
    qWarning("web service: %s", qUtf8Printable(reply.detail));
    alert(request == Request::Clear ? QStringLiteral("清除失敗！") : QStringLiteral("下載失敗！"), kCheckLogin);
}
