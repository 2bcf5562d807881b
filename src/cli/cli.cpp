/*
 * Holds what the commands of kelvaro-cli share: option lists and help texts, reading the date
 * scope, finding and opening a ledger, and printing results. A LEDGER argument is turned into a
 * path by resolveLedger; a command that changes the ledger gives such a path to openForWriting,
 * which claims the folder before it loads, and can record the new number of records with
 * noteCount. Helpers hand their errors back as text, which cliFail prints on standard error while
 * returning the exit status. JSON goes to standard output, so the two do not mix.
 */
#include "cli.h"

#include "ledger/folder_claim.h"
#include "ledger/keys.h"
#include "ledger/ledger_codec.h"
#include "ledger/plist.h"
#include "shell/Preferences.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>
#include <cstdio>

namespace {

// The options column of a help text: names and value, then the description.
QString optionLines(const QList<QCommandLineOption>& options)
{
    // Two passes are needed: the left column of all options must be known before the first line
    // can be padded to the widest.
    QList<std::pair<QString, QString>> lines;
    for (const QCommandLineOption& option : options) {
        QStringList names;
        // One-letter names get one dash and longer ones two, so h and help become "-h, --help".
        for (const QString& name : option.names())
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += u' ' + option.valueName();
        lines.append({left, option.description()});
    }
    // For the common options the widest left part is "--password-fd N" with 15 characters, so
    // descriptions begin after 19: two spaces of indent, 15, and two more.
    qsizetype width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.first.size());
    QString out;
    for (const auto& [left, description] : lines) {
        const QStringList parts = description.split(u'\n');
        out += QStringLiteral("  ") + left.leftJustified(width + 2) + parts.first() + u'\n';
        // Further lines of a description are indented by width + 4, the same 19 in that example,
        // to stand under the first.
        for (qsizetype i = 1; i < parts.size(); ++i)
            out += QString(width + 4, u' ') + parts.at(i) + u'\n';
    }
    return out;
}

const QString kLedgerNote = QStringLiteral(
    "LEDGER 是帳本檔案的路徑，或帳本資料夾中帳本的名稱（例如「我家帳本」，不必加 .plist）。\n");

QString commonOptions()
{
    return optionLines(
        {QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("顯示說明後結束")),
         QCommandLineOption(QStringLiteral("version"), QStringLiteral("顯示版本後結束")), cliPasswordFdOption()});
}

}  // namespace

// Takes the value name before the description, the reverse of the QCommandLineOption constructor.
// A value name that is not empty is what makes the parser expect a value.
QCommandLineOption valued(const QString& name, const QString& value, const QString& description)
{
    return QCommandLineOption(name, description, value);
}

QCommandLineOption cliPasswordFdOption()
{
    return valued(QStringLiteral("password-fd"), QStringLiteral("N"),
                  QStringLiteral("加密帳本的密碼從檔案描述子 N 的第一行讀取（預設在終端機上詢問）"));
}

// The date-scope options of the commands that show a scope, as the window's pop-up and
// current/future selector choose it.
QList<QCommandLineOption> scopeOptions()
{
    // readScope looks these up by the same names, so a rename has to be made in both.
    return {
        valued(QStringLiteral("today"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("當作今天的日期（預設為今天）")),
        valued(QStringLiteral("scope"), QStringLiteral("K"),
               QStringLiteral("日期範圍選單的位置：0 為所有日期，k + 2 為第 k 個日期範圍")),
        QCommandLineOption(QStringLiteral("future"), QStringLiteral("顯示未來的記錄"))};
}

QCommandLineOption accountOption()
{
    return valued(QStringLiteral("account"), QStringLiteral("FULLNAME"), QStringLiteral("科目全名，例如 A-現金"));
}

// Returns an empty string on success and the error text otherwise. Fields whose option was not
// given keep what the caller put there. After an error, scope may be partly filled and should not
// be used.
QString readScope(const QCommandLineParser& parser, CliScope& scope)
{
    // Only what was given is asked for: the parser warns of options the command has not.
    const QStringList given = parser.optionNames();
    if (given.contains(QStringLiteral("today"))) {
        const QDate day = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!day.isValid())
            return QStringLiteral("--today needs a date written YYYY-MM-DD");
        // Noon keeps the time well inside the day, so a clock change around midnight cannot move
        // it to a neighbouring date.
        scope.now = QDateTime(day, QTime(12, 0));
    }
    if (given.contains(QStringLiteral("scope"))) {
        bool ok = false;
        // ok is needed because toInt gives 0 for text that is no number, and 0 means all dates.
        // "--scope 3" stands for date scope 1, by k + 2. How many scopes the ledger has is not
        // known here, so only the lower end is checked.
        scope.scope = parser.value(QStringLiteral("scope")).toInt(&ok);
        if (!ok || scope.scope < 0)
            return QStringLiteral("--scope needs a position of the date-scope menu (0, or k + 2 for scope k)");
    }
    if (given.contains(QStringLiteral("future")))
        scope.future = true;
    return {};
}

// Returns the exit status so that a command can report and end in one statement.
int cliFail(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kCliName), qPrintable(message));
    return kCliFailure;
}

// For a wrong command line: the same status as cliFail, with a pointer to the help after the
// message.
int cliUsageError(const QString& message)
{
    cliFail(message);
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("請執行 kelvaro-cli --help")));
    return kCliFailure;
}

QString cliHelp(const QList<CliCommand>& commands)
{
    QString out = QStringLiteral("用法：kelvaro-cli 命令 LEDGER [參數…] [選項…]\n"
                                 "      kelvaro-cli help 命令\n"
                                 "凱瓦帳簿的命令列工具：讀取帳本，以 JSON 印出餘額、記錄、收支表等，\n"
                                 "也可匯出、匯入與依日期刪除記錄。\n\n")
                + kLedgerNote + QStringLiteral("\n命令：\n");
    // Names are padded to the longest one plus two, so the summaries line up.
    qsizetype width = 0;
    for (const CliCommand& command : commands)
        width = std::max(width, command.name.size());
    for (const CliCommand& command : commands)
        out += QStringLiteral("  ") + command.name.leftJustified(width + 2) + command.summary + u'\n';
    out += QStringLiteral("\n選項：\n") + commonOptions();
    out += QStringLiteral("\n各命令的選項請見 kelvaro-cli help 命令，或 man kelvaro-cli。\n"
                          "結束狀態：0 成功；2 命令列有誤或無法完成（原因印在標準錯誤）。\n");
    return out;
}

QString cliCommandHelp(const CliCommand& command)
{
    // The three texts go in through a single arg call, so a percent sign with a digit inside one
    // of them is not taken for a placeholder.
    QString out = QStringLiteral("用法：kelvaro-cli %1 %2%3\n")
                      .arg(command.name, command.arguments,
                           command.options.isEmpty() ? QString() : QStringLiteral(" [選項…]"));
    out += command.summary + u'\n';
    if (!command.description.isEmpty())
        out += u'\n' + command.description + u'\n';
    out += u'\n' + kLedgerNote;
    out += QStringLiteral("\n選項：\n")
         + optionLines(command.options
                       + QList<QCommandLineOption>{QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                                                      QStringLiteral("顯示說明後結束")),
                                                   cliPasswordFdOption()});
    return out;
}

// Uses the same setting and the same pathFor as MyController::init, so a bare ledger name is
// sought where the window keeps its ledgers. The QSettings made here depends on the organization
// and application names set beforehand.
QString cliLedgerFolder()
{
    const QSettings settings;
    return LedgerFolder::pathFor(settings.value(PrefKey::Dropbox).toString());
}

// An existing path wins over a ledger of the same name in the folder. Otherwise 我家帳本 is tried as
// 我家帳本.plist inside folder. error may be null when the reason is not wanted.
std::optional<QString> resolveLedger(const QString& ledger, const QString& folder, QString* error)
{
    const QFileInfo given(ledger);
    // Something there that is no folder is the ledger meant: the reader refuses a FIFO, a
    // socket or a device with its reason, without opening it.
    if (given.exists() && !given.isDir())
        return ledger;
    // An absolute path or one beginning with a dot can only be meant as a path, so it is not
    // sought in the folder. A directory in the current place does not stop the search: with a
    // directory named Home, the ledger Home.plist is still found.
    if (!ledger.isEmpty() && !given.isAbsolute() && !ledger.startsWith(u'.')) {
        const QString name = ledger.endsWith(LedgerFileName::Extension) ? ledger : ledger + LedgerFileName::Extension;
        const QString inFolder = QDir(folder).filePath(name);
        if (QFileInfo(inFolder).isFile())
            return inFolder;
    }
    // Whatever exists and is no directory was returned above, so exists() here means a directory.
    if (error) {
        *error = given.exists()
                   ? QStringLiteral("%1 is no file").arg(ledger)
                   : QStringLiteral("cannot read %1: there is no such file, nor a ledger of that name in %2")
                         .arg(ledger, folder);
    }
    return std::nullopt;
}

// The compact form has no line breaks of its own, so each object takes exactly one line.
void printJson(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

// The date is written as the day in local time. A missing invoice number becomes an empty string,
// so the key is present in every row.
QJsonObject downRowJson(const DownRow& row)
{
    return {{QStringLiteral("Date"), row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"))},
            {QStringLiteral("Account1"), row.account1},
            {QStringLiteral("Account2"), row.account2},
            {QStringLiteral("Amount"), row.amount},
            {QStringLiteral("Note1"), row.note1},
            {QStringLiteral("Note2"), row.note2},
            {QStringLiteral("PayNum"), row.payNum.value_or(QString())},
            {QStringLiteral("State"), stateText(row.state)},
            {QStringLiteral("Reason"), row.reason},
            {QStringLiteral("Selected"), row.selected}};
}

// Splits a path into folder and ledger name: /d/Home.plist gives /d and Home. A relative path is
// completed from the current directory.
std::optional<LedgerPlace> ledgerPlace(const QString& file)
{
    const QFileInfo info(file);
    // A file called just .plist is refused too, since its ledger name would be empty.
    if (!info.fileName().endsWith(LedgerFileName::Extension) || info.fileName() == LedgerFileName::Extension)
        return std::nullopt;
    return LedgerPlace{info.absolutePath(), info.fileName().chopped(LedgerFileName::Extension.size())};
}

// Looks at the folder and all its parents, because the program may have claimed a folder further
// up. Both the path as given and the one with symbolic links resolved are walked, as their parents
// can differ: a link /a/b to /x/y leads to /a as well as /x. Claims taken while looking are
// temporaries and are not kept.
bool heldByTheProgram(const QString& folder)
{
    for (const QString& start : {QDir::cleanPath(folder), QFileInfo(folder).canonicalFilePath()}) {
        // canonicalFilePath is empty for a folder that does not exist.
        if (start.isEmpty())
            continue;
        QDir dir(start);
        do {
            // Without a lock file nobody holds the folder; looking then takes no lock that
            // another command, looking at the same parent folders, could trip on.
            const QString path = dir.absolutePath();
            // In a do-while loop continue goes to the condition, so cdUp still runs and the walk
            // goes on with the parent.
            if (!QFileInfo::exists(FolderClaim::lockPath(path)))
                continue;
            // Another command looking holds a folder for a moment only; the program holds it
            // for as long as it runs.
            if (!FolderClaim(path).tryClaim(kCliClaimWaitMs))
                return true;
        } while (dir.cdUp());
    }
    return false;
}

// Checks the name, claims the folder, and only then loads, so that nobody else changes the file
// between reading and writing. The claim travels with the returned ledger, which the caller must
// keep until it has finished writing. error must not be null here, unlike in resolveLedger.
std::optional<WritableLedger> openForWriting(const QString& file, std::shared_ptr<const LedgerKey> key, QString* error)
{
    const std::optional<LedgerPlace> place = ledgerPlace(file);
    if (!place) {
        *error = QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(file);
        return std::nullopt;
    }
    WritableLedger ledger{*place, std::make_unique<FolderClaim>(place->folder),
                          std::make_unique<LedgerFolder>(place->folder), std::make_unique<LedgerDocument>()};
    // The look at the parents comes before the own claim; the other way round it would come upon
    // the lock this command holds itself.
    if (heldByTheProgram(place->folder) || !ledger.claim->tryClaim(kCliClaimWaitMs)) {
        *error = QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(file);
        return std::nullopt;
    }
    // Set before load, which needs it to read an encrypted ledger.
    ledger.folder->setKey(std::move(key));
    ledger.document->setFolder(ledger.folder.get());
    const LedgerFolder::LoadResult loaded = ledger.document->load(place->name, std::nullopt);
    // Anything but a writable ledger read from the file itself is refused, so that a substitute
    // for an unreadable file is not later saved over it.
    if (loaded.source != LedgerFolder::LoadResult::Source::File || !loaded.writable) {
        *error = QStringLiteral("cannot read %1: %2").arg(file, loaded.unreadableError);
        return std::nullopt;
    }
    // The document keeps a plain pointer to the folder. Moving the unique_ptr does not move the
    // folder itself, so that pointer stays valid.
    return ledger;
}

// Brings the record count in the folder's ledger list up to date. A list that is missing,
// unreadable or of another shape is left as it is, and a ledger not listed is not added.
void noteCount(const LedgerFolder& folder, const QString& name, qsizetype count)
{
    const Plist::ReadResult stored = Plist::readFile(folder.ledgerListFile());
    if (!stored || stored.value->typeId() != QMetaType::QVariantList)
        return;
    QList<LedgerListEntry> list = LedgerCodec::ledgerListFromVariant(*stored.value);
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [&name](const LedgerListEntry& e) { return e.name == name; });
    if (entry == list.end())
        return;
    // Only this entry changes, but the file is written anew with the whole list.
    entry->count = count;
    folder.writeLedgerList(list);
}
