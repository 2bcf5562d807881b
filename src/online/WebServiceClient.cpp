/*
 * Sends GET and form POST requests over https, collects each reply within a size and a time limit,
 * and reports the result once through a callback. start() creates a Pending record and ties the
 * reply's signals and a deadline timer to it. A limit that is passed only notes its reason and
 * aborts. Normal and aborted requests alike then reach finish(), which settles the result, frees
 * the record and calls back. m_pending holds the running requests so that the destructor can
 * cancel them without a callback.
 */
#include "WebServiceClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

// State of one request, deleted in finish() or in the client's destructor. A failure other than
// None means the client itself gave up.
struct WebServiceClient::Pending {
    QNetworkReply* reply = nullptr;
    QTimer* deadline = nullptr;
    QByteArray body;
    Failure failure = Failure::None;
    QString detail;
    Done done;
    bool finished = false;
};

WebServiceClient::WebServiceClient(WebOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_network(new QNetworkAccessManager(this))
{
    // Nothing of a reply is kept for later: no cache, no cookies.
    m_network->setCookieJar(nullptr);
}

WebServiceClient::~WebServiceClient()
{
    // Requests still running end unheard.
    for (Pending* pending : std::exchange(m_pending, {})) {
        // Disconnected first, because abort() emits finished() at once; finish() would then delete
        // the record this loop still uses and call the callback.
        pending->reply->disconnect(this);
        pending->reply->abort();
        pending->reply->deleteLater();
        delete pending;
    }
}

bool WebServiceClient::isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

QByteArray WebServiceClient::formBody(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Encoding keeps separators inside a value apart from the real ones: user with "a b&c"
        // becomes user=a%20b%26c.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool WebServiceClient::post(const QUrl& url, const QList<std::pair<QString, QString>>& fields, Done done)
{
    const QByteArray body = formBody(fields);
    return start(url, &body, std::move(done));
}

bool WebServiceClient::get(const QUrl& url, Done done)
{
    return start(url, nullptr, std::move(done));
}

bool WebServiceClient::start(const QUrl& url, const QByteArray* body, Done done)
{
    // The refusal is told by the return value alone; the callback is not called.
    if (!isHttps(url)) {
        qWarning("Download Failure!");
        return false;
    }
    QNetworkRequest request(url);
    // A redirection is an answer like any other that is not the service's: the form is
    // never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // This timeout ends a transfer that stalls, while the deadline timer below limits the whole
    // request, even one that keeps trickling.
    request.setTransferTimeout(int(m_options.timeout.count()));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The given authorities replace the default ones, they are not added to them.
    if (m_options.trustedCertificates)
        ssl.setCaCertificates(*m_options.trustedCertificates);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);

    auto* pending = new Pending;
    pending->done = std::move(done);
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        pending->reply = m_network->post(request, *body);
    } else {
        pending->reply = m_network->get(request);
    }
    m_pending.append(pending);
    QNetworkReply* reply = pending->reply;
    const qint64 limit = m_options.maxReplyBytes;
    // Each of these may end the request (abort() finishes it at once): nothing of `pending`
    // is touched after it.
    const auto giveUp = [reply, pending](Failure failure, const QString& detail) {
        // The first reason stands; a later limit cannot overwrite it.
        if (pending->finished || pending->failure != Failure::None)
            return;
        // Must be set before abort(), as finish() runs inside that call and reads it. Without it
        // the cancelled reply would be reported as TimedOut.
        pending->failure = failure;
        pending->detail = detail;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, limit, giveUp] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length over the limit ends the request before the body is collected.
        if (length.isValid() && length.toLongLong() > limit)
            giveUp(Failure::TooLarge, QStringLiteral("the reply announces %1 bytes").arg(length.toLongLong()));
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, pending, limit, giveUp] {
        if (pending->failure != Failure::None)
            return;
        // Reads at most one byte past the limit, enough to tell full from too long: with a limit
        // of 10 and 8 bytes held it asks for 3, and an 11th byte means TooLarge.
        pending->body += reply->read(limit + 1 - pending->body.size());
        if (pending->body.size() > limit)
            giveUp(Failure::TooLarge, QStringLiteral("the reply is longer than %1 bytes").arg(limit));
    });
    connect(reply, &QNetworkReply::finished, this, [this, pending] { finish(pending); });
    // The timer is the reply's child and is deleted along with it.
    pending->deadline = new QTimer(reply);
    pending->deadline->setSingleShot(true);
    connect(pending->deadline, &QTimer::timeout, this, [giveUp, this] {
        giveUp(Failure::TimedOut, QStringLiteral("no reply within %1 ms").arg(m_options.timeout.count()));
    });
    pending->deadline->start(m_options.timeout);
    return true;
}

void WebServiceClient::finish(Pending* pending)
{
    if (pending->finished)
        return;
    pending->finished = true;
    m_pending.removeOne(pending);
    QNetworkReply* reply = pending->reply;
    pending->deadline->stop();
    Reply result;
    result.failure = pending->failure;
    result.detail = pending->detail;
    if (result.failure == Failure::None) {
        // Takes bytes that are still buffered, again up to one past the limit so that the size
        // check below works.
        pending->body += reply->read(m_options.maxReplyBytes + 1 - pending->body.size());
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No limit of the client's own was noted here, so a cancelled reply stems from the
        // transfer timeout.
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            result.failure = Failure::TimedOut;
            result.detail = reply->errorString();
        } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            result.failure = Failure::HttpStatus;
            result.detail = QStringLiteral("HTTP status %1").arg(status.toInt());
        } else if (reply->error() != QNetworkReply::NoError) {
            result.failure = Failure::Network;
            result.detail = reply->errorString();
        } else if (pending->body.size() > m_options.maxReplyBytes) {
            result.failure = Failure::TooLarge;
            result.detail = QStringLiteral("the reply is longer than %1 bytes").arg(m_options.maxReplyBytes);
        } else {
            result.body = std::move(pending->body);
        }
    }
    // The slots hold the bare pending pointer, so both senders are disconnected before it is
    // deleted.
    reply->disconnect(this);
    pending->deadline->disconnect(this);
    reply->deleteLater();
    // The callback is moved out because the record goes before the call; by then the request has
    // also left m_pending, so isBusy() no longer counts it.
    Done done = std::move(pending->done);
    delete pending;
    // Last: the caller may show an alert and run an event loop of its own.
    done(result);
}
