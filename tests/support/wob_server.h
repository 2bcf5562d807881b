/*
 * Runs the server program as a child process over a temporary folder that holds its records,
 * users, keys and certificates, and hands tests the address and trust settings a client needs.
 * makeCertificates() has to succeed before start(), which passes the server files it wrote, and
 * before options(), which loads its authority. start() learns the address from the server's own
 * output and keeps it for base(). addUser() runs the same program separately on the same root, so
 * it needs no running server.
 */
#pragma once

// The reference server (tools/wob-server) on 127.0.0.1 with certificates made for the test:
// the program trusts the test's own authority only.
#include "online/WebServiceClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#ifndef KELVARO_WOB_SERVER
#error "KELVARO_WOB_SERVER names the server program"
#endif

class WobServer {
public:
    QTemporaryDir dir;
    // Built from `dir`, so it must stay declared after it.
    QString root = dir.filePath(QStringLiteral("root"));

    // QFile creates no missing folders, so this lets writeFile() place a records file before the
    // server has ever run.
    WobServer() { QDir().mkpath(root + QStringLiteral("/records")); }
    ~WobServer() { stop(); }
    Q_DISABLE_COPY_MOVE(WobServer)

    // Two authorities, each with a certificate for 127.0.0.1: "trusted" and "other".
    bool makeCertificates()
    {
        return makeAuthority(QStringLiteral("trusted")) && makeAuthority(QStringLiteral("other"));
    }

    // Leaves out the "other" authority, so a server started with that one fails verification here.
    // Empty until makeCertificates() has run.
    QList<QSslCertificate> trustedCertificates() const
    {
        return QSslCertificate::fromPath(dir.filePath(QStringLiteral("trusted-ca.pem")));
    }

    WebOptions options() const
    {
        WebOptions options;
        options.trustedCertificates = trustedCertificates();
        return options;
    }

    // The authority's own certificate, for clients that trust it.
    QString authorityFile(const QString& authority = QStringLiteral("trusted")) const
    {
        return dir.filePath(authority + QStringLiteral("-ca.pem"));
    }

    // The arguments that serve `root` on 127.0.0.1:`port` (0: any free one) with the
    // certificate of `authority`.
    QStringList serveArguments(int port = 0, const QString& authority = QStringLiteral("trusted")) const
    {
        return {QStringLiteral("--root"),   root,
                QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                QStringLiteral("--cert"),   dir.filePath(authority + QStringLiteral("-server.pem")),
                QStringLiteral("--key"),    dir.filePath(authority + QStringLiteral("-server.key"))};
    }

    // Starts the server with the certificate of `authority`; extra arguments as given.
    bool start(const QStringList& extra = {}, const QString& authority = QStringLiteral("trusted"), int port = 0)
    {
        // A QProcess runs one program at a time, so a restart must end the previous one first.
        stop();
        m_process.setProgram(QStringLiteral(KELVARO_WOB_SERVER));
        m_process.setArguments(serveArguments(port, authority) + extra);
        // Errors go straight to the test's own stderr, leaving only standard output to be searched
        // for the address line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        // "listening on https://127.0.0.1:PORT/"
        while (!m_process.canReadLine()) {
            // False on a timeout or when the server exits early; a process still running then is
            // ended by the next stop().
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        m_base = QUrl(line.section(u' ', 2));
        // port() is -1 when the address names none, so an unexpected line counts as a failed
        // start.
        return m_base.isValid() && m_base.port() > 0;
    }

    // Does nothing when no server runs, so repeated calls are harmless. base() keeps the old
    // address afterwards.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The base address, ending in "/".
    QUrl base() const { return m_base; }
    qint64 processId() const { return m_process.processId(); }

    bool addUser(const QString& user, const QString& password)
    {
        QProcess add;
        add.start(QStringLiteral(KELVARO_WOB_SERVER), {QStringLiteral("--root"), root, QStringLiteral("--add-user"),
                                                       user, QStringLiteral("--password"), password});
        // The exit code means something only after a normal exit, hence both checks.
        return add.waitForFinished(20000) && add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0;
    }

    QString recordsFile(const QString& user) const
    {
        return root + QStringLiteral("/records/") + user + QStringLiteral(".plist");
    }

    // Replaces what the file held; its folder must exist.
    bool writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    // Runs in `dir`, so the bare file names in the arguments land there. Error output is merged in
    // so that the warning can show it.
    bool openssl(const QStringList& args) const
    {
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("openssl"), args);
        if (!run.waitForFinished(20000) || run.exitCode() != 0) {
            qWarning("openssl %s: %s", qPrintable(args.join(u' ')), run.readAll().constData());
            return false;
        }
        return true;
    }

    // Makes a self-signed authority, then a key and signing request for the server, then signs
    // that request with the authority. Each step reads files of the earlier ones, so the chain
    // stops at the first failure.
    bool makeAuthority(const QString& name)
    {
        const QString ca = name + QStringLiteral("-ca");
        const QString server = name + QStringLiteral("-server");
        // Clients that connect by IP address look for it in subjectAltName, so the common name
        // alone would not do.
        QFile extensions(dir.filePath(QStringLiteral("server.ext")));
        if (!extensions.open(QIODevice::WriteOnly)
            || extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                "extendedKeyUsage=serverAuth\n")
                   < 0)
            return false;
        // Flushes the buffered text before openssl reads the file.
        extensions.close();
        // -nodes leaves the keys unencrypted, so nothing prompts for a passphrase.
        const QStringList key = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                       + QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                                     ca + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=Kelvaro test ") + name})
            && openssl(QStringList{QStringLiteral("req")} + key
                       + QStringList{QStringLiteral("-keyout"), server + QStringLiteral(".key"), QStringLiteral("-out"),
                                     server + QStringLiteral(".csr"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=127.0.0.1")})
            && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        server + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                        QStringLiteral("-CAkey"), ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-out"), server + QStringLiteral(".pem"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    }

    QProcess m_process;
    QUrl m_base;
};
