// kelvaro-wob-server: a small stand-in for the maker's web server, for tests and for trying
// the program's online features on one computer. It serves, over HTTPS, from a folder of
// its own:
//
//   DIR/users.plist          a dictionary from user name to a password hash (Argon2id)
//   DIR/records/USER.plist   that user's online records: an array of record dictionaries
//   DIR/PayNumber.plist      the lottery's winning numbers, served as they are
//
//   POST wob/wob2_kelvaro_getdata2.php   user=…&pass=…  → the user's records, or "Error"
//   POST wob/wob2_kelvaro_clear.php      user=…&pass=…  → "Done" (the records file goes)
//   GET  update/PayNumber.plist
//
// With --stop both service paths answer "Stop"; --delay MS holds every answer back.
//
// Under load: the port is the server's alone (a second server on it fails to start); every
// connection gets a thread of its own, up to kMaxConnections at once, so that clients who
// connect and say nothing do not hold up the others, and each is closed after kIdleSeconds
// without a request. Password checks (Argon2id, 64 MiB each) run on helper processes, one
// per core, which bounds both the processor and the memory they take.
#include "PasswordCheckers.h"
#include "WorkerPool.h"
#include "ledger/plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <httplib.h>
#include <sodium.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const char kUsage[] =
    "usage: kelvaro-wob-server --root DIR --listen 127.0.0.1:PORT --cert CERT.pem --key KEY.pem [--stop] [--delay MS]\n"
    "       kelvaro-wob-server --root DIR --add-user NAME --password PW\n";

constexpr size_t kMaxRequestBytes = 64 * 1024;
constexpr size_t kMaxConnections = 512;
// How long a connection may wait for the TLS handshake, for the rest of a request, or
// for the next request on a kept-alive connection.
constexpr time_t kIdleSeconds = 4;
// Connections the kernel holds before the server accepts them: enough for a burst of
// clients, so that none waits for a second try of its connection.
constexpr int kListenBacklog = 256;

// Filled once by main and then only read. hasPassword turns true only when --password was followed
// by a value, and a delayMs of 0 means no waiting.
struct Options {
    QString root;
    QString listen;
    QString cert;
    QString key;
    QString addUser;
    QString password;
    bool hasPassword = false;
    bool stop = false;
    int delayMs = 0;
};

// Returns the exit code 2 for a wrong command line, so callers can write "return usage(...)";
// failures while running give 1.
int usage(const char* problem)
{
    std::fprintf(stderr, "kelvaro-wob-server: %s\n%s", problem, kUsage);
    return 2;
}

// A user name names a file of the records folder: letters, digits and "._@-" only, not
// starting with a dot, so that no name leads anywhere else.
bool isUserName(const QString& name)
{
    // The length counts UTF-16 units. Refusing a leading dot rules out "." and "..", and the loop
    // below refuses slashes.
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'_' && c != u'@' && c != u'-')
            return false;
    }
    return true;
}

QString usersFile(const QString& root)
{
    return root + QStringLiteral("/users.plist");
}

QString recordsFile(const QString& root, const QString& user)
{
    return root + QStringLiteral("/records/") + user + QStringLiteral(".plist");
}

// A failed read or a top level that is no dictionary gives an empty map, so login finds nobody and
// addUser can write the first entry.
QVariantMap readUsers(const QString& root)
{
    const Plist::ReadResult read = Plist::readFile(usersFile(root));
    return read && read.value->typeId() == QMetaType::QVariantMap ? read.value->toMap() : QVariantMap();
}

// Stores one user and ends without starting the server. Adding a name that exists replaces its
// hash, which changes the password.
int addUser(const Options& options)
{
    if (!isUserName(options.addUser))
        return usage("a user name takes letters, digits and \"._@-\", and does not start with a dot");
    if (!options.hasPassword || options.password.isEmpty())
        return usage("--add-user needs --password");
    const QByteArray password = options.password.toUtf8();
    // The result is a zero-terminated ASCII string that carries its own salt and cost settings, so
    // login needs nothing else to verify a password, and Latin-1 keeps it unchanged.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), quint64(password.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        std::fprintf(stderr, "kelvaro-wob-server: the password could not be hashed (out of memory)\n");
        return 1;
    }
    // Creates the root folder too when it is missing, which is why main comes here before it
    // checks that the root is a folder.
    QDir().mkpath(options.root + QStringLiteral("/records"));
    QVariantMap users = readUsers(options.root);
    users.insert(options.addUser, QString::fromLatin1(hash));
    QString error;
    if (!Plist::writeFile(usersFile(options.root), users, &error)) {
        std::fprintf(stderr, "kelvaro-wob-server: %s: %s\n", qUtf8Printable(usersFile(options.root)),
                     qUtf8Printable(error));
        return 1;
    }
    return 0;
}

// Empty optional when the file cannot be opened, which keeps a missing file apart from an empty
// one.
std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Connections of the server, each on a thread of its own while there are fewer than the
// limit; beyond it they wait their turn.
class ConnectionQueue final : public httplib::TaskQueue {
public:
    ConnectionQueue() : m_pool(kMaxConnections) {}
    void enqueue(std::function<void()> connection) override { m_pool.post(std::move(connection)); }
    void shutdown() override { m_pool.finish(); }

private:
    WorkerPool m_pool;
};

class Service {
public:
    Service(const Options& options, PasswordCheckers& checkers) : m_options(options), m_checkers(checkers) {}

    void install(httplib::Server& server)
    {
        server.Post("/wob/wob2_kelvaro_getdata2.php",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        answer(response, [&] { return download(request); });
                    });
        server.Post("/wob/wob2_kelvaro_clear.php",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        answer(response, [&] { return clear(request); });
                    });
        // Does not go through answer, so it waits by itself and --stop leaves it unchanged. The
        // file is read for each request, so an edited one is served without a restart.
        server.Get("/update/PayNumber.plist", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            const std::optional<QByteArray> file = readWhole(m_options.root + QStringLiteral("/PayNumber.plist"));
            if (!file) {
                response.status = 404;
                response.set_content("Not Found", "text/plain");
                return;
            }
            response.set_content(file->toStdString(), "application/xml");
        });
    }

private:
    template <typename Make>
    void answer(httplib::Response& response, Make make)
    {
        // Waits before make takes m_files, so a delayed request does not keep others from the
        // lock.
        hold();
        // With --stop, make is not called: no password is checked and no records are removed.
        // Refusals are plain body text too, as no error status is set here.
        const QByteArray body = m_options.stop ? QByteArrayLiteral("Stop") : make();
        response.set_content(body.toStdString(), "text/plain; charset=utf-8");
    }

    void hold() const
    {
        if (m_options.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.delayMs));
    }

    // The user named in the request when the password is the one stored for them.
    std::optional<QString> login(const httplib::Request& request) const
    {
        if (!request.has_param("user") || !request.has_param("pass"))
            return std::nullopt;
        const QString user = QString::fromStdString(request.get_param_value("user"));
        const std::string password = request.get_param_value("pass");
        if (!isUserName(user))
            return std::nullopt;
        const QByteArray hash = readUsers(m_options.root).value(user).toString().toLatin1();
        if (hash.isEmpty())
            return std::nullopt;
        return m_checkers.check(hash, password) ? std::optional(user) : std::nullopt;
    }

    // Neither answer needs a lock: the server only reads and removes records files, and a
    // file removed while it is read stays whole for the reader.
    QByteArray download(const httplib::Request& request)
    {
        const std::optional<QString> user = login(request);
        if (!user)
            return QByteArrayLiteral("Error");
        if (const std::optional<QByteArray> records = readWhole(recordsFile(m_options.root, *user)))
            return *records;
        return Plist::write(QVariantList());
    }

    QByteArray clear(const httplib::Request& request)
    {
        const std::optional<QString> user = login(request);
        if (!user)
            return QByteArrayLiteral("Error");
        const QString file = recordsFile(m_options.root, *user);
        if (QFileInfo::exists(file) && !QFile::remove(file))
            return QByteArrayLiteral("Error");
        return QByteArrayLiteral("Done");
    }

    const Options& m_options;
    PasswordCheckers& m_checkers;
};

// SO_REUSEADDR only: the server starts again at once on a port whose last connections
// linger, while a second server on a port one listens on is refused (SO_REUSEPORT would
// let it in and share the connections out between the two).
void exclusivePort(socket_t socket)
{
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

int serve(const Options& options)
{
    const qsizetype colon = options.listen.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? options.listen.mid(colon + 1).toInt(&portOk) : 0;
    if (!portOk || port < 0 || port > 65535)
        return usage("--listen takes HOST:PORT (port 0 picks a free one)");
    const std::string host = options.listen.left(colon).toStdString();
    if (options.cert.isEmpty() || options.key.isEmpty())
        return usage("--cert and --key are needed: the server speaks HTTPS only");

    httplib::SSLServer server(QFile::encodeName(options.cert).constData(), QFile::encodeName(options.key).constData());
    if (!server.is_valid()) {
        std::fprintf(stderr, "kelvaro-wob-server: the certificate or key could not be read\n");
        return 1;
    }
    server.set_payload_max_length(kMaxRequestBytes);
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t socket) {
        exclusivePort(socket);
        listening = socket;
    });
    server.set_read_timeout(kIdleSeconds);
    server.set_write_timeout(kIdleSeconds);
    server.set_keep_alive_timeout(kIdleSeconds);
    server.new_task_queue = [] { return new ConnectionQueue; };
    errno = 0;
    const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        const int error = errno;
        std::fprintf(stderr, "kelvaro-wob-server: cannot listen on %s: %s\n", qUtf8Printable(options.listen),
                     error == EADDRINUSE ? "the port is in use (is another server running on it?)"
                     : error != 0        ? std::strerror(error)
                                         : "no such address");
        return 1;
    }
    // The library listens with a short queue; a longer one takes bursts of connections.
    ::listen(listening, kListenBacklog);
    PasswordCheckers checkers(QCoreApplication::applicationFilePath(),
                              std::max(1U, std::thread::hardware_concurrency()));
    if (!checkers.isValid()) {
        std::fprintf(stderr, "kelvaro-wob-server: the password checkers could not be started\n");
        return 1;
    }
    Service service(options, checkers);
    service.install(server);
    // Whoever started the server reads the port from here.
    std::printf("listening on https://%s:%d/\n", host.c_str(), bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // One of the server's own password checkers (see PasswordCheckers).
    if (argc == 2 && std::strcmp(argv[1], PasswordCheckers::kCheckerArgument) == 0)
        return PasswordCheckers::serveChecks();
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0) {
        std::fprintf(stderr, "kelvaro-wob-server: libsodium could not start\n");
        return 1;
    }
    Options options;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        QString delay;
        bool ok = true;
        if (arg == u"--root")
            ok = value(options.root);
        else if (arg == u"--listen")
            ok = value(options.listen);
        else if (arg == u"--cert")
            ok = value(options.cert);
        else if (arg == u"--key")
            ok = value(options.key);
        else if (arg == u"--add-user")
            ok = value(options.addUser);
        else if (arg == u"--password")
            ok = options.hasPassword = value(options.password);
        else if (arg == u"--stop")
            options.stop = true;
        else if (arg == u"--delay")
            ok = value(delay) && (options.delayMs = delay.toInt(&ok), ok && options.delayMs >= 0);
        else
            return usage("unknown argument");
        if (!ok)
            return usage("an option lacks its value");
    }
    if (options.root.isEmpty())
        return usage("--root is needed");
    if (!options.addUser.isEmpty())
        return addUser(options);
    if (!QFileInfo(options.root).isDir())
        return usage("--root must be a folder");
    return serve(options);
}
