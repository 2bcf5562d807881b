// The reference server under load: its port is its own, clients that connect and say
// nothing hold up no one, and many clients at once all get their right answers.
#include "ledger/plist.h"
#include "support/wob_server.h"

#include <QElapsedTimer>

#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

const QString kUser = QStringLiteral("bob");
const QString kPassword = QStringLiteral("a&b=c+d %e 中文");
// Has no records file; clearing it is done all the same.
const QString kOtherUser = QStringLiteral("carol");

const QByteArray kRecords = Plist::write(
    QVariantList{QVariantMap{{QStringLiteral("Account1"), QStringLiteral("E-交通")},
                             {QStringLiteral("Account2"), QStringLiteral("A-現金")},
                             {QStringLiteral("Amount"), 35.0}}});

const char kDownload[] = "/wob/wob2_kelvaro_getdata2.php";
const char kClear[] = "/wob/wob2_kelvaro_clear.php";

// A client of the server that trusts the test's authority only.
std::unique_ptr<httplib::SSLClient> client(const WobServer& server, bool keepAlive)
{
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.base().port());
    client->set_ca_cert_path(QFile::encodeName(server.authorityFile()).toStdString());
    client->enable_server_certificate_verification(true);
    client->set_keep_alive(keepAlive);
    client->set_read_timeout(60);
    return client;
}

// The body of the answer, or a description of what went wrong.
std::string post(httplib::SSLClient& client, const char* path, const QString& user, const QString& password)
{
    const httplib::Params form{{"user", user.toStdString()}, {"pass", password.toStdString()}};
    const httplib::Result result = client.Post(path, form);
    if (!result)
        return "no answer: " + httplib::to_string(result.error());
    if (result->status != 200)
        return "status " + std::to_string(result->status);
    return result->body;
}

std::string records()
{
    return kRecords.toStdString();
}

// A TCP connection to the server that sends nothing; closed when it goes.
class IdleConnection {
public:
    explicit IdleConnection(int port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = m_socket >= 0
                   && ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~IdleConnection()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Q_DISABLE_COPY_MOVE(IdleConnection)

    bool isConnected() const { return m_connected; }
    int socket() const { return m_socket; }
    // Whether the server has closed its end (without waiting).
    bool closedByServer() const
    {
        char byte = 0;
        return recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

private:
    int m_socket;
    bool m_connected = false;
};

}  // namespace

class TestWobServer final : public QObject {
    Q_OBJECT

    WobServer server;

    // The server's children that are running (each thread has children of its own).
    QList<QByteArray> checkerProcesses() const
    {
        QList<QByteArray> running;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(server.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + u'/' + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& child : children.readAll().split(' ')) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(child)));
                // "PID (NAME) STATE …"; a killed helper not yet replaced is a zombie.
                if (!child.isEmpty() && stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
                    running.append(child);
            }
        }
        return running;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.makeCertificates());
        QVERIFY(server.addUser(kUser, kPassword));
        QVERIFY(server.addUser(kOtherUser, kPassword));
        QVERIFY(server.writeFile(server.recordsFile(kUser), kRecords));
    }
    void init() { QVERIFY(server.start()); }

    // A second server on the port fails with a clear message, and takes none of the first
    // one's connections; once the first has gone, a server starts on the port at once,
    // though the connections it closed still linger.
    void portIsExclusive()
    {
        const int port = server.base().port();
        QProcess second;
        second.start(QStringLiteral(KELVARO_WOB_SERVER), server.serveArguments(port));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString message = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(port)) && message.contains(u"in use"),
                 qPrintable(message));

        for (int i = 0; i < 10; ++i) {
            const auto fresh = client(server, false);
            QCOMPARE(post(*fresh, kDownload, kUser, kPassword), records());
        }

        server.stop();
        QVERIFY(server.start({}, QStringLiteral("trusted"), port));
        QCOMPARE(server.base().port(), port);
        QCOMPARE(post(*client(server, false), kDownload, kUser, kPassword), records());
    }

    // Clients that connect and send nothing neither hold up a real request nor stay
    // connected for long.
    void idleConnectionsHoldUpNobody()
    {
        std::vector<std::unique_ptr<IdleConnection>> idle;
        for (int i = 0; i < 100; ++i) {
            idle.push_back(std::make_unique<IdleConnection>(server.base().port()));
            QVERIFY(idle.back()->isConnected());
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(post(*client(server, false), kDownload, kUser, kPassword), records());
        const qint64 answered = clock.elapsed();
        // Answered while every idle connection was still open: the request did not wait
        // for any of them to be given up.
        for (const auto& connection : idle)
            QVERIFY(!connection->closedByServer());

        std::vector<pollfd> waiting;
        for (const auto& connection : idle)
            waiting.push_back({connection->socket(), POLLIN | POLLRDHUP, 0});
        qint64 lastClosed = 0;
        while (!waiting.empty() && clock.elapsed() < 30000) {
            QVERIFY(poll(waiting.data(), waiting.size(), 1000) >= 0);
            std::erase_if(waiting, [&](const pollfd& entry) {
                if (entry.revents == 0)
                    return false;
                lastClosed = clock.elapsed();
                return true;
            });
        }
        for (const auto& connection : idle)
            QVERIFY(connection->closedByServer());
        qInfo("with 100 idle connections: answered in %lld ms; the idle ones closed by %lld ms", answered, lastClosed);
        // 4 s in the server; room for a busy machine.
        QVERIFY2(lastClosed < 8000, "idle connections are closed within a few seconds");
    }

    // The password checkers are processes of their own: one that is killed (by the
    // kernel for want of memory, say) gives way to a new one, and no login fails for it.
    // None holds a descriptor of the server: a client's connection would stay open in it.
    void checkerKilled()
    {
        const QList<QByteArray> checkers = checkerProcesses();
        QVERIFY(!checkers.isEmpty());
        for (const QByteArray& checker : checkers)
            QCOMPARE(kill(pid_t(checker.toLongLong()), SIGKILL), 0);
        const auto connection = client(server, true);
        for (qsizetype i = 0; i <= checkers.size(); ++i)
            QCOMPARE(post(*connection, kDownload, kUser, i % 2 ? kPassword : QString()), i % 2 ? records() : "Error");

        const QList<QByteArray> now = checkerProcesses();
        QVERIFY(!now.isEmpty());
        for (const QByteArray& checker : now) {
            QVERIFY(!checkers.contains(checker));
            const QStringList open = QDir(QStringLiteral("/proc/%1/fd").arg(QString::fromLatin1(checker)))
                                         .entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
            QCOMPARE(open, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        }
    }

    // 2,000 requests, 50 at a time, on kept-alive and fresh connections: each gets its
    // own answer.
    void manyClientsAtOnce()
    {
        constexpr int kClients = 50;
        constexpr int kRequestsEach = 40;
        std::atomic<int> right = 0;
        std::mutex wrongMutex;
        QStringList wrong;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                const auto connection = client(server, c % 2 == 0);
                for (int i = 0; i < kRequestsEach; ++i) {
                    const int n = c * kRequestsEach + i;
                    std::string answer, expected;
                    switch (n % 5) {
                    case 0:
                        answer = post(*connection, kDownload, kUser, kPassword + u'x');
                        expected = "Error";
                        break;
                    case 1:
                        answer = post(*connection, kClear, kOtherUser, kPassword);
                        expected = "Done";
                        break;
                    default:
                        answer = post(*connection, kDownload, kUser, kPassword);
                        expected = records();
                    }
                    if (answer == expected) {
                        ++right;
                    } else {
                        const std::lock_guard lock(wrongMutex);
                        wrong.append(QStringLiteral("request %1: %2").arg(n).arg(QString::fromStdString(answer)));
                    }
                }
            });
        }
        for (std::thread& thread : clients)
            thread.join();
        const double seconds = double(clock.elapsed()) / 1000;
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(u'\n')));
        QCOMPARE(right.load(), kClients * kRequestsEach);
        qInfo("%d requests, %d at a time, on %u cores: %.1f s, %.0f requests/s", kClients * kRequestsEach, kClients,
              std::thread::hardware_concurrency(), seconds, kClients * kRequestsEach / seconds);
    }
};

QTEST_GUILESS_MAIN(TestWobServer)
#include "tst_wob_server.moc"
