// kelvaro-cli: prints what a ledger file holds, as JSON, for scripts and for checking
// results without the window. `kelvaro-cli --help` lists the commands, `kelvaro-cli help
// COMMAND` (or `kelvaro-cli COMMAND --help`) explains one, and docs/kelvaro-cli.1 is the
// manual page. Every command names its ledger first: a path, or a ledger's name in the
// ledger folder.
//
// The command line follows the conventions of Debian's tools: help and the version go to
// standard output with exit status 0; a wrong command line prints one line saying what is
// wrong and where the help is, on standard error, with exit status 2; so does a command
// that cannot do its work. Results are JSON on standard output.
#include "cli/cli.h"
#include "cli/due_command.h"
#include "cli/import_command.h"
#include "cli/ledger_commands.h"
#include "cli/password_input.h"
#include "cli/scan_invoice_command.h"
#include "cli/trend_command.h"
#include "ledger/encrypted_file.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

namespace {

// Every command, in the order the help lists them. A new command adds its entry here.
const QList<CliCommand>& commands()
{
    static const QList<CliCommand> table = [] {
        QList<CliCommand> all = ledgerCommands();
        all.append(importCommand());
        all.append(trendCommand());
        all.append(dueCommand());
        all.append(scanInvoiceCommand());
        return all;
    }();
    return table;
}

const CliCommand* findCommand(const QString& name)
{
    for (const CliCommand& command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

int printOut(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

QString version()
{
    return QStringLiteral("kelvaro-cli %1\n").arg(QStringLiteral(KELVARO_VERSION));
}

bool isHelp(const QString& arg)
{
    return arg == u"--help" || arg == u"-h";
}

// The command named first and its arguments, parsed and run.
int runCommand(const CliCommand& command, const QStringList& arguments, char* argv0)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(command.options);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOption(help);
    const QCommandLineOption versionOption(QStringLiteral("version"), QString());
    parser.addOption(versionOption);
    const QCommandLineOption passwordFd = cliPasswordFdOption();
    parser.addOption(passwordFd);
    // The program name, then what follows the command's name.
    if (!parser.parse(QStringList{kCliName} + arguments.mid(2)))
        return cliUsageError(QStringLiteral("%1: %2").arg(command.name, parser.errorText()));
    if (parser.isSet(help))
        return printOut(cliCommandHelp(command));
    if (parser.isSet(versionOption))
        return printOut(version());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < command.minArguments)
        return cliUsageError(QStringLiteral("%1 needs %2").arg(command.name, command.arguments));
    if (positional.size() > command.maxArguments)
        return cliUsageError(
            QStringLiteral("%1: unexpected argument \"%2\"").arg(command.name, positional.at(command.maxArguments)));

    // Only the chart draws; it does so off screen, with the program's fonts.
    static int appArgc = 1;
    static char* appArgv[] = {argv0, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (command.draws) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* gui = new QApplication(appArgc, appArgv);
        installTraditionalChineseFonts(*gui);
        app.reset(gui);
    } else {
        app = std::make_unique<QCoreApplication>(appArgc, appArgv);
    }
    // The program's own preferences tell where its ledger folder is.
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvaro"));

    if (!command.readsLedger)
        return command.run(CliCall{parser, positional, QString(), nullptr});
    QString problem;
    const std::optional<QString> ledger = resolveLedger(positional.first(), cliLedgerFolder(), &problem);
    if (!ledger)
        return cliFail(problem);
    CliCall call{parser, positional, *ledger, nullptr};
    if (EncryptedFile::isEncryptedFile(*ledger)) {
        int fd = -1;
        if (parser.isSet(passwordFd)) {
            bool ok = false;
            fd = parser.value(passwordFd).toInt(&ok);
            if (!ok || fd < 0)
                return cliUsageError(QStringLiteral("--password-fd needs the number of an open file descriptor"));
        }
        call.key = PasswordInput::keyFor(*ledger, fd, &problem);
        if (!call.key)
            return cliFail(problem);
    }
    return command.run(call);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The arguments are read here: Qt's own options (such as --style) would take some.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString first = arguments.value(1);
    if (first.isEmpty())
        return cliUsageError(QStringLiteral("no command given"));
    if (isHelp(first))
        return printOut(cliHelp(commands()));
    if (first == u"--version")
        return printOut(version());
    if (first == u"help") {
        if (arguments.size() == 2)
            return printOut(cliHelp(commands()));
        const CliCommand* command = findCommand(arguments.at(2));
        if (!command || arguments.size() > 3)
            return cliUsageError(command ? QStringLiteral("help takes one command")
                                         : QStringLiteral("unknown command \"%1\"").arg(arguments.at(2)));
        return printOut(cliCommandHelp(*command));
    }
    if (first.startsWith(u'-'))
        return cliUsageError(QStringLiteral("unknown option \"%1\"; the command comes first").arg(first));
    const CliCommand* command = findCommand(first);
    if (!command)
        return cliUsageError(QStringLiteral("unknown command \"%1\"").arg(first));
    return runCommand(*command, arguments, argv[0]);
}
