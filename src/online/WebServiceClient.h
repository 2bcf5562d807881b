#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// How the program talks to the maker's web server.
struct WebOptions {
    // The authorities whose certificates the server's may be signed by; the system's when
    // not set. Certificates are always verified.
    std::optional<QList<QSslCertificate>> trustedCertificates;
    // A request that has not finished by then is given up.
    std::chrono::milliseconds timeout{30000};
    // A longer reply is given up as soon as it is that long.
    qint64 maxReplyBytes = qint64(20) * 1024 * 1024;
};

// Requests to the maker's web server over HTTPS only. Each reply is collected on its own,
// never longer than the limit, and handed over once, on the main thread.
class WebServiceClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebServiceClient)

public:
    enum class Failure {
        None,
        Network,  // no connection, a certificate that does not verify, a broken transfer
        HttpStatus,  // the server answered with an error or a redirection
        TooLarge,
        TimedOut,
    };
    struct Reply {
        Failure failure = Failure::None;
        QByteArray body;  // the whole body, when nothing failed
        QString detail;  // in English, for a log; never holds what was sent
    };
    using Done = std::function<void(const Reply&)>;

    explicit WebServiceClient(WebOptions options, QObject* parent = nullptr);
    ~WebServiceClient() override;

    static bool isHttps(const QUrl& url);
    // "name=value&…" with both percent-encoded as UTF-8, as a form body is meant to be.
    static QByteArray formBody(const QList<std::pair<QString, QString>>& fields);

    // A form POST. False, and nothing sent, when the address is no valid https address;
    // otherwise `done` follows once.
    bool post(const QUrl& url, const QList<std::pair<QString, QString>>& fields, Done done);
    // A plain fetch, the same way.
    bool get(const QUrl& url, Done done);
    bool isBusy() const { return !m_pending.isEmpty(); }

    const WebOptions& options() const { return m_options; }

private:
    struct Pending;
    bool start(const QUrl& url, const QByteArray* body, Done done);
    void finish(Pending* pending);

    WebOptions m_options;
    QNetworkAccessManager* m_network;
    QList<Pending*> m_pending;
};
