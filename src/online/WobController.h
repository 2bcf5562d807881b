#pragma once

#include "online/WebServiceClient.h"

#include <QObject>

#include <functional>

class Dialogs;
class DownloadPage;
class QProgressBar;
class QPushButton;
class QWidget;
class ViewState;
struct WebSite;

// The download page's link with the web bookkeeping service: downloading the user's online
// records into the download list, and deleting them on the service. One request at a time:
// both buttons are greyed while it runs.
class WobController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WobController)

public:
    struct Login {
        QString user;
        QString password;
    };

    // What is downloaded goes to the download page through `view`.
    WobController(DownloadPage& page, QWidget* window, ViewState& view, WebServiceClient& client,
                  const WebSite& webSite, Dialogs& dialogs, std::function<Login()> login, QString replyFile,
                  QObject* parent = nullptr);

    // Whether a user name and a password are set; the buttons follow.
    void setLoginAvailable(bool available);
    bool isRunning() const { return m_running; }

    void MainDown_Connect();
    void MainDown_Clear();

signals:
    // A request's reply was handled (alerts included).
    void requestFinished();

private:
    enum class Request { Download, Clear };
    void send(Request request);
    void downloadDidFinish(Request request, const QByteArray& body);
    void didFailWithError(Request request, const WebServiceClient::Reply& reply);
    void setRunning(bool running);
    void updateButtons();
    void keepReply(const QByteArray& body) const;
    void alert(const QString& message, const QString& informative);

    QPushButton* m_connect;
    QPushButton* m_clear;
    QPushButton* m_add;
    QProgressBar* m_progress;
    QWidget* m_window;
    ViewState& m_view;
    WebServiceClient& m_client;
    const WebSite& m_webSite;
    Dialogs& m_dialogs;
    std::function<Login()> m_login;
    QString m_replyFile;
    bool m_loginAvailable = false;
    bool m_running = false;
};
