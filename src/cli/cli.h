#pragma once

#include "ledger/LedgerDocument.h"
#include "ledger/LedgerKey.h"
#include "ledger/folder_claim.h"
#include "ledger/ledger_folder.h"
#include "online/down_rows.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What every command of kelvaro-cli shares: how a command is described, how it reports
// errors, the help texts and where a ledger named on the command line is.

// The exit status of a wrong command line and of a command that failed; 0 is success.
inline constexpr int kCliFailure = 2;

// A command as it was called.
struct CliCall {
    const QCommandLineParser& parser;  // the command's options, parsed
    QStringList arguments;  // what follows the command name apart from options: LEDGER first
    QString ledgerFile;  // LEDGER as a path (a ledger's name resolved in the ledger folder)
    // The key of an encrypted ledger, made from the password the user gave; none for a
    // ledger in the plain format. A ledger written back with it stays encrypted.
    std::shared_ptr<const LedgerKey> key;
};

// One command of the table in main.cpp.
struct CliCommand {
    QString name;
    QString arguments;  // as the usage line names them: "LEDGER FILE"
    QString summary;  // one line for the list of commands
    QString description;  // what `kelvaro-cli help NAME` says before the options
    QList<QCommandLineOption> options;
    int minArguments = 1;  // positional arguments after the name, LEDGER included
    int maxArguments = 1;
    bool draws = false;  // draws pictures: needs the GUI library, off screen
    std::function<int(const CliCall&)> run;
    bool readsLedger = true;  // the first argument is LEDGER; otherwise they are all files
};

// An option that takes a value, as the help names it: --NAME VALUE.
QCommandLineOption valued(const QString& name, const QString& value, const QString& description);
// The date-scope options of the commands that show a scope, as the window's pop-up and
// current/future selector choose it: --today, --scope and --future.
QList<QCommandLineOption> scopeOptions();
// --account FULLNAME.
QCommandLineOption accountOption();

// The date scope the scope options chose.
struct CliScope {
    int scope = 0;  // the position in the window's date-scope pop-up
    QDateTime now = QDateTime::currentDateTime();
    bool future = false;
};
// Reads the scope options given, or returns why one is wrong; `scope` keeps what was not given.
QString readScope(const QCommandLineParser& parser, CliScope& scope);

// "kelvaro-cli: MESSAGE" on standard error; returns kCliFailure.
int cliFail(const QString& message);
// The same, then where the help is: for a command line that is wrong.
int cliUsageError(const QString& message);

inline const QString kCliName = QStringLiteral("kelvaro-cli");

// --password-fd N, which every command takes: where an encrypted ledger's password is read
// (its first line); without it the password is asked for on the terminal.
QCommandLineOption cliPasswordFdOption();

// `kelvaro-cli --help`: the usage, the commands and the options every command takes.
QString cliHelp(const QList<CliCommand>& commands);
// `kelvaro-cli help NAME` and `kelvaro-cli NAME --help`.
QString cliCommandHelp(const CliCommand& command);

// The ledger folder the program uses, as its preferences set it.
QString cliLedgerFolder();
// LEDGER as given: an existing file, or the name of a ledger in the ledger folder ("我家帳本",
// or "家/我家帳本" in a sub-folder; ".plist" may be left out). Nothing, and why in `error`,
// when it is neither.
std::optional<QString> resolveLedger(const QString& ledger, const QString& folder, QString* error);

// One JSON object on a line of standard output.
void printJson(const QJsonObject& object);
// A row of the download list as the import prints it.
QJsonObject downRowJson(const DownRow& row);

// The ledger file named as the program names it: "<folder>/<name>.plist".
struct LedgerPlace {
    QString folder;
    QString name;
};
std::optional<LedgerPlace> ledgerPlace(const QString& file);
// How long a command waits for a folder that another command holds for a moment (looking,
// as heldByTheProgram does, or writing); the program holds its folder as long as it runs.
inline constexpr int kCliClaimWaitMs = 1000;
// Whether the program holds the folder or one that contains it (ledgers of sub-folders).
bool heldByTheProgram(const QString& folder);
// A ledger a command writes back: its folder claimed, so that neither the program nor
// another command writes there meanwhile, and the file read again under the claim by the
// program's own document, whose save checks the file on disk and keeps a backup.
struct WritableLedger {
    LedgerPlace place;
    std::unique_ptr<FolderClaim> claim;
    std::unique_ptr<LedgerFolder> folder;
    std::unique_ptr<LedgerDocument> document;
};
// Nothing, and why in `error`, when the file is not named as a ledger, the program holds
// its folder, or it cannot be read. A ledger encrypted with `key` stays encrypted.
std::optional<WritableLedger> openForWriting(const QString& file, std::shared_ptr<const LedgerKey> key, QString* error);

// The ledger list keeps each ledger's record count as of its last save.
void noteCount(const LedgerFolder& folder, const QString& name, qsizetype count);
