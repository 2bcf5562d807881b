// kelvaro-cli: prints what a ledger file holds, as JSON, for scripts and for checking
// results without the window.
//
//   kelvaro-cli info LEDGER.plist
//   kelvaro-cli decrypt LEDGER.plist
//   kelvaro-cli balances LEDGER.plist [--today YYYY-MM-DD] [--scope K] [--future]
//   kelvaro-cli records LEDGER.plist --account FULLNAME [--today YYYY-MM-DD] [--scope K]
//                       [--future] [--search TEXT] [--search-scope]
//   kelvaro-cli export LEDGER.plist --format csv|html|transfer [--account FULLNAME] [--scope K]
//                      [--today YYYY-MM-DD] [--future] -o FILE
//   kelvaro-cli import LEDGER.plist FILE.csv [--write]
//   kelvaro-cli delete-by-date LEDGER.plist --choice 0-4 --date1 YYYY-MM-DD [--date2 YYYY-MM-DD] [--write]
//   kelvaro-cli lottery LEDGER.plist --year ROC --period 0-5 --numbers NUMBERS.plist [--invoices PayNum.plist]
//   kelvaro-cli statement LEDGER.plist [--income FULLNAME] [--expense FULLNAME] [--weekday 0-6]
//                         [--search TEXT] [--today YYYY-MM-DD] [--scope K] [--future]
//   kelvaro-cli chart LEDGER.plist --account FULLNAME [--style bar|pie|round] --png OUT.png [--size WxH]
//                     [--today YYYY-MM-DD] [--scope K] [--future]
//
// export writes what the program's export commands write: without --account the ledger in
// the date scope (csv and transfer both give the transfer CSV), with it the record list of
// that account (csv or html), or its records in the transfer CSV (transfer).
// import prints the download list a CSV file gives, as checked for adding, and how many of
// its rows an add would take; --write adds them and saves the ledger as the program does,
// unless the program has the ledger's folder open.
// delete-by-date prints what the delete-by-date panel would delete (choices in the panel's
// order: before, after, on the first date, inside the range, outside it) and every
// account's initial amount after the fold; --write deletes and saves as the program does.
// lottery checks the invoices of a two-month period (0 January–February … 5 November–
// December of the year ROC of the Republic of China era) as the lottery window does: the
// ledger's records and, with --invoices, an invoice list; NUMBERS.plist is a dictionary of
// the winning numbers under "1-1" … "1-5" (特別獎, 特獎) and "2-1" … "2-8" (頭獎 or
// three-digit 六獎).
// statement prints the rows of the statement tab (all counted income and expense accounts
// unless one is named; --weekday 0 Sunday … 6 Saturday for a chosen scope); chart writes
// the chart pane's picture of the account at WxH points (800x400 unless told): its bars,
// the pie of its type, or the round pie beside it.
// Every command opens an encrypted ledger with its password, asked for on the terminal
// (nothing shown while it is typed) or read from --password-fd N; a ledger written back
// stays encrypted. decrypt writes it and its backups back as the format defines them, as
// the program's 解除帳本加密… does.
#include "accounts/balances.h"
#include "cli/chart_command.h"
#include "cli/password_input.h"
#include "ledger/LedgerDocument.h"
#include "ledger/encrypted_file.h"
#include "ledger/folder_claim.h"
#include "ledger/keys.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "ledger/plist.h"
#include "online/csv_import.h"
#include "online/invoice_list.h"
#include "online/lottery.h"
#include "records/delete_by_date.h"
#include "records/record_list.h"
#include "reports/chart_data.h"
#include "reports/export.h"
#include "reports/statement.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFailure = 2;

const char* const kUsage =
    "usage: kelvaro-cli info LEDGER.plist\n"
    "       kelvaro-cli decrypt LEDGER.plist\n"
    "       kelvaro-cli balances LEDGER.plist [--today YYYY-MM-DD] [--scope K] [--future]\n"
    "       kelvaro-cli records LEDGER.plist --account FULLNAME [--today YYYY-MM-DD] [--scope K]\n"
    "                           [--future] [--search TEXT] [--search-scope]\n"
    "       kelvaro-cli export LEDGER.plist --format csv|html|transfer [--account FULLNAME] [--scope K]\n"
    "                          [--today YYYY-MM-DD] [--future] -o FILE\n"
    "       kelvaro-cli import LEDGER.plist FILE.csv [--write]\n"
    "       kelvaro-cli delete-by-date LEDGER.plist --choice 0-4 --date1 YYYY-MM-DD [--date2 YYYY-MM-DD]\n"
    "                                  [--write]\n"
    "       kelvaro-cli lottery LEDGER.plist --year ROC --period 0-5 --numbers NUMBERS.plist\n"
    "                           [--invoices PayNum.plist]\n"
    "       kelvaro-cli statement LEDGER.plist [--income FULLNAME] [--expense FULLNAME] [--weekday 0-6]\n"
    "                             [--search TEXT] [--today YYYY-MM-DD] [--scope K] [--future]\n"
    "       kelvaro-cli chart LEDGER.plist --account FULLNAME [--style bar|pie|round] --png OUT.png\n"
    "                         [--size WxH] [--today YYYY-MM-DD] [--scope K] [--future]\n"
    "An encrypted ledger's password is asked for on the terminal, or read from the first line of\n"
    "file descriptor N with --password-fd N (any command).\n";

int fail(const QString& message)
{
    std::fprintf(stderr, "kelvaro-cli: %s\n", qPrintable(message));
    return kFailure;
}

struct Options {
    QString command;
    QString file;
    QDateTime now = QDateTime::currentDateTime();
    int scope = 0;
    bool future = false;
    QString account;
    QString search;
    bool searchScope = false;
    QString format;  // export
    QString output;
    QString csv;  // import
    bool write = false;
    std::optional<int> choice;  // delete-by-date
    QDate date1;
    QDate date2;
    QString year;  // lottery
    std::optional<int> period;
    QString numbers;
    QString invoices;
    QString income;  // statement
    QString expense;
    int weekday = 0;  // 0 every day, k the weekday k - 1
    QString style = QStringLiteral("bar");  // chart
    QString png;
    QSize size{800, 400};
    int passwordFd = -1;  // where an encrypted ledger's password is read; the terminal when -1
    std::shared_ptr<const LedgerKey> key;  // that ledger's key, once made
};

// Fills `options` or returns why the arguments are wrong.
QString parse(QStringList args, Options& options)
{
    // Taken by every command.
    if (const qsizetype at = args.indexOf(QStringLiteral("--password-fd")); at >= 0) {
        bool ok = false;
        options.passwordFd = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : -1;
        if (!ok || options.passwordFd < 0)
            return QStringLiteral("--password-fd needs the number of an open file descriptor");
        args.remove(at, 2);
    }
    if (args.size() < 3)
        return QStringLiteral("missing arguments");
    options.command = args.at(1);
    options.file = args.at(2);
    const bool records = options.command == u"records";
    const bool exporting = options.command == u"export";
    const bool importing = options.command == u"import";
    const bool deleting = options.command == u"delete-by-date";
    const bool lottery = options.command == u"lottery";
    const bool statement = options.command == u"statement";
    const bool chart = options.command == u"chart";
    if (options.command != u"info" && options.command != u"decrypt" && options.command != u"balances" && !records
        && !exporting && !importing && !deleting && !lottery && !statement && !chart)
        return QStringLiteral("unknown command \"%1\"").arg(options.command);
    qsizetype first = 3;
    if (importing) {
        if (args.size() < 4 || args.at(3).startsWith(u"--"))
            return QStringLiteral("import needs the CSV file after the ledger");
        options.csv = args.at(3);
        first = 4;
    }
    for (qsizetype i = first; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args.at(++i);
        };
        if (options.command == u"info" || options.command == u"decrypt")
            return QStringLiteral("%1 takes no options").arg(options.command);
        if (deleting) {
            if (arg == u"--write") {
                options.write = true;
            } else if (arg == u"--choice") {
                const std::optional<QString> text = value();
                bool ok = false;
                const int choice = text ? text->toInt(&ok) : -1;
                if (!ok || choice < 0 || choice >= kDeleteChoices)
                    return QStringLiteral("--choice needs 0 to 4: before, after, on the date, inside, outside");
                options.choice = choice;
            } else if (arg == u"--date1" || arg == u"--date2") {
                const std::optional<QString> text = value();
                const QDate day = text ? QDate::fromString(*text, Qt::ISODate) : QDate();
                if (!day.isValid())
                    return QStringLiteral("%1 needs a date written YYYY-MM-DD").arg(arg);
                (arg == u"--date1" ? options.date1 : options.date2) = day;
            } else {
                return QStringLiteral("unknown option \"%1\"").arg(arg);
            }
            continue;
        }
        if (lottery) {
            const std::optional<QString> text = value();
            if (arg == u"--year") {
                bool ok = false;
                const int year = text ? text->toInt(&ok) : 0;
                if (!ok || year < 1 || year > 8000)
                    return QStringLiteral("--year needs a year of the Republic of China era, such as 115");
                options.year = *text;
            } else if (arg == u"--period") {
                bool ok = false;
                const int period = text ? text->toInt(&ok) : -1;
                if (!ok || period < 0 || period >= Lottery::kPeriodCount)
                    return QStringLiteral("--period needs 0 to 5: January–February to November–December");
                options.period = period;
            } else if (arg == u"--numbers" || arg == u"--invoices") {
                if (!text || text->isEmpty())
                    return QStringLiteral("%1 needs a file").arg(arg);
                (arg == u"--numbers" ? options.numbers : options.invoices) = *text;
            } else {
                return QStringLiteral("unknown option \"%1\"").arg(arg);
            }
            continue;
        }
        if (importing) {
            if (arg != u"--write")
                return QStringLiteral("unknown option \"%1\"").arg(arg);
            options.write = true;
            continue;
        }
        if (arg == u"--future") {
            options.future = true;
        } else if (arg == u"--today") {
            const std::optional<QString> text = value();
            const QDate day = text ? QDate::fromString(*text, Qt::ISODate) : QDate();
            if (!day.isValid())
                return QStringLiteral("--today needs a date written YYYY-MM-DD");
            options.now = QDateTime(day, QTime(12, 0));
        } else if (arg == u"--scope") {
            const std::optional<QString> text = value();
            bool ok = false;
            options.scope = text ? text->toInt(&ok) : 0;
            if (!ok || options.scope < 0)
                return QStringLiteral("--scope needs a position of the date-scope menu (0, or k + 2 for scope k)");
        } else if (exporting && arg == u"--format") {
            const std::optional<QString> text = value();
            if (!text || (*text != u"csv" && *text != u"html" && *text != u"transfer"))
                return QStringLiteral("--format needs csv, html or transfer");
            options.format = *text;
        } else if (exporting && arg == u"-o") {
            const std::optional<QString> text = value();
            if (!text || text->isEmpty())
                return QStringLiteral("-o needs the file to write");
            options.output = *text;
        } else if (statement && (arg == u"--income" || arg == u"--expense")) {
            const std::optional<QString> text = value();
            if (!text || text->isEmpty())
                return QStringLiteral("%1 needs a full account name such as %2")
                    .arg(arg, arg == u"--income" ? QStringLiteral("I-薪水") : QStringLiteral("E-食費"));
            (arg == u"--income" ? options.income : options.expense) = *text;
        } else if (statement && arg == u"--weekday") {
            const std::optional<QString> text = value();
            bool ok = false;
            const int weekday = text ? text->toInt(&ok) : -1;
            if (!ok || weekday < 0 || weekday > 6)
                return QStringLiteral("--weekday needs 0 to 6: Sunday to Saturday");
            options.weekday = weekday + 1;
        } else if (chart && arg == u"--style") {
            const std::optional<QString> text = value();
            if (!text || (*text != u"bar" && *text != u"pie" && *text != u"round"))
                return QStringLiteral("--style needs bar, pie or round");
            options.style = *text;
        } else if (chart && arg == u"--png") {
            const std::optional<QString> text = value();
            if (!text || text->isEmpty())
                return QStringLiteral("--png needs the file to write");
            options.png = *text;
        } else if (chart && arg == u"--size") {
            const std::optional<QString> text = value();
            const QStringList parts = text ? text->split(u'x') : QStringList();
            bool wide = false;
            bool high = false;
            const int w = parts.size() == 2 ? parts.at(0).toInt(&wide) : 0;
            const int h = parts.size() == 2 ? parts.at(1).toInt(&high) : 0;
            if (!wide || !high || w < 1 || h < 1 || w > 8000 || h > 8000)
                return QStringLiteral("--size needs WIDTHxHEIGHT in points, each 1 to 8000, such as 800x400");
            options.size = QSize(w, h);
        } else if ((records || exporting || chart) && arg == u"--account") {
            const std::optional<QString> text = value();
            if (!text || text->isEmpty())
                return QStringLiteral("--account needs a full account name such as A-現金");
            options.account = *text;
        } else if ((records || statement) && arg == u"--search") {
            const std::optional<QString> text = value();
            if (!text)
                return QStringLiteral("--search needs a text");
            options.search = *text;
        } else if (records && arg == u"--search-scope") {
            options.searchScope = true;
        } else {
            return QStringLiteral("unknown option \"%1\"").arg(arg);
        }
    }
    if (deleting) {
        if (!options.choice)
            return QStringLiteral("delete-by-date needs --choice 0-4");
        if (!options.date1.isValid())
            return QStringLiteral("delete-by-date needs --date1 YYYY-MM-DD");
        const bool range = *options.choice == int(DeleteChoice::Inside)
                        || *options.choice == int(DeleteChoice::Outside);
        if (range && !options.date2.isValid())
            return QStringLiteral("choices 3 and 4 need --date2 YYYY-MM-DD, the end of the range");
        if (range && options.date1 > options.date2)
            return QStringLiteral("the first date comes after the second; nothing is deleted");
    }
    if (lottery && (options.year.isEmpty() || !options.period || options.numbers.isEmpty()))
        return QStringLiteral("lottery needs --year ROC, --period 0-5 and --numbers NUMBERS.plist");
    if (records && options.account.isEmpty())
        return QStringLiteral("records needs --account FULLNAME");
    if (chart && options.account.isEmpty())
        return QStringLiteral("chart needs --account FULLNAME");
    if (chart && options.png.isEmpty())
        return QStringLiteral("chart needs --png OUT.png");
    if (exporting && options.format.isEmpty())
        return QStringLiteral("export needs --format csv, html or transfer");
    if (exporting && options.output.isEmpty())
        return QStringLiteral("export needs -o FILE");
    return {};
}

void print(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

QJsonObject accountsRowJson(const AccountsRow& row)
{
    QJsonObject out;
    switch (row.kind) {
    case AccountsRow::Kind::Header:
        out = {{QStringLiteral("kind"), QStringLiteral("header")},
               {QStringLiteral("Type"), row.type},
               {QStringLiteral("TypeName"), row.typeName},
               {QStringLiteral("TypeTotal"), row.typeTotal},
               {QStringLiteral("Amount"), row.amount}};
        break;
    case AccountsRow::Kind::Separator:
        return {{QStringLiteral("kind"), QStringLiteral("separator")}, {QStringLiteral("Type"), row.type}};
    case AccountsRow::Kind::Account:
        out = {{QStringLiteral("kind"), QStringLiteral("account")},
               {QStringLiteral("State"), row.state},
               {QStringLiteral("Type"), row.type},
               {QStringLiteral("Name"), row.name},
               {QStringLiteral("Account"), row.account},
               {QStringLiteral("Amount"), row.amount},
               {QStringLiteral("Idx"), row.idx}};
        if (row.note1)
            out.insert(QStringLiteral("Note1"), *row.note1);
        break;
    }
    if (row.budget)
        out.insert(QStringLiteral("Budget"), *row.budget);
    return out;
}

QJsonObject recordRowJson(const RecordRow& row, const QList<Record>& records)
{
    switch (row.kind) {
    case RecordRow::Kind::Previous: {
        QJsonObject out{{QStringLiteral("kind"), QStringLiteral("previous")},
                        {QStringLiteral("LastLabel"), row.lastLabel}};
        if (row.lastAmount)
            out.insert(QStringLiteral("LastAmount"), *row.lastAmount);
        if (row.lastNote)
            out.insert(QStringLiteral("LastNote"), *row.lastNote);
        return out;
    }
    case RecordRow::Kind::Budget:
        return {{QStringLiteral("kind"), QStringLiteral("budget")},
                {QStringLiteral("BudgetLabel"), row.budgetLabel},
                {QStringLiteral("BudgetAmount"), row.budgetAmount},
                {QStringLiteral("BudgetNote"), row.budgetNote}};
    case RecordRow::Kind::Record:
        break;
    }
    return {{QStringLiteral("kind"), QStringLiteral("record")},
            {QStringLiteral("Idx"), row.idx},
            {QStringLiteral("Done"), row.done.isOn()},
            {QStringLiteral("Date"), row.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
            {QStringLiteral("Account"), row.account(records)},
            {QStringLiteral("Amount1"), row.amount1},
            {QStringLiteral("Amount2"), row.amount2},
            {QStringLiteral("Note1"), row.noteText(records)},
            {QStringLiteral("Color"), row.color}};
}

QJsonObject searchRowJson(const SearchRow& row)
{
    return {{QStringLiteral("Idx"), row.idx},
            {QStringLiteral("Date"), row.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
            {QStringLiteral("Account1"), row.account1},
            {QStringLiteral("Account2"), row.account2},
            {QStringLiteral("Amount"), row.amount},
            {QStringLiteral("Note1"), row.noteText()}};
}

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
            {QStringLiteral("Selected"), row.selected}};
}

// The ledger file named as the program names it: "<folder>/<name>.plist".
struct LedgerPlace {
    QString folder;
    QString name;
};
std::optional<LedgerPlace> ledgerPlace(const QString& file)
{
    const QFileInfo info(file);
    if (!info.fileName().endsWith(LedgerFileName::Extension) || info.fileName() == LedgerFileName::Extension)
        return std::nullopt;
    return LedgerPlace{info.absolutePath(), info.fileName().chopped(LedgerFileName::Extension.size())};
}

// Whether the program holds the folder or one that contains it (ledgers of sub-folders).
bool heldByTheProgram(const QString& folder)
{
    for (const QString& start : {QDir::cleanPath(folder), QFileInfo(folder).canonicalFilePath()}) {
        if (start.isEmpty())
            continue;
        QDir dir(start);
        do {
            if (!FolderClaim(dir.absolutePath()).tryClaim())
                return true;
        } while (dir.cdUp());
    }
    return false;
}

// The ledger list keeps each ledger's record count as of its last save.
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
    entry->count = count;
    folder.writeLedgerList(list);
}

int runImport(const Options& options, Ledger ledger)
{
    const CsvImport::Result read = CsvImport::readFile(options.csv);
    if (!read) {
        const QString where = read.line > 0 ? QStringLiteral(" (line %1)").arg(read.line) : QString();
        return fail(QStringLiteral("cannot import %1: %2%3").arg(options.csv, read.detail, where));
    }
    QJsonArray rows;
    for (const DownRow& row : read.rows)
        rows.append(downRowJson(row));
    QList<DownRow> adding = read.rows;
    DownAddition addition = addDownRows(ledger.accounts, adding);

    if (options.write) {
        const std::optional<LedgerPlace> place = ledgerPlace(options.file);
        if (!place)
            return fail(QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(options.file));
        FolderClaim claim(place->folder);
        if (heldByTheProgram(place->folder) || !claim.tryClaim())
            return fail(QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(options.file));
        // As the program has the ledger once it is open.
        ledger.accounts = std::move(addition.accounts);
        for (Account& account : ledger.accounts) {
            if (!account.state.isPresent())
                account.state = Flag::boolean(true);
        }
        ledger.mainData.append(addition.records);
        LedgerFolder folder(place->folder);
        folder.setKey(options.key);
        LedgerFolder::SaveOptions save;
        save.key = options.key;  // an encrypted ledger stays encrypted
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(place->name, ledger, save);
        if (!outcome.saved)
            return fail(QStringLiteral("cannot write %1: %2").arg(options.file, outcome.error.detail));
        noteCount(folder, place->name, ledger.mainData.size());
    }
    print({{QStringLiteral("rows"), rows},
           {QStringLiteral("added"), addition.added},
           {QStringLiteral("notAdded"), addition.notAdded}});
    return 0;
}

int runDeleteByDate(const Options& options, const Ledger& ledger)
{
    const DeleteChoice choice = DeleteChoice(*options.choice);
    const int first = dayNumberOf(options.date1);
    const int second = dayNumberOf(options.date2);
    DeleteByDatePlan plan = planDeleteByDate({ledger.mainData, ledger.accounts, choice, first, second});
    QList<double> amounts = initialAmountsAfter(ledger.accounts, plan);
    qsizetype kept = ledger.mainData.size() - plan.deleted.size();

    if (options.write && !plan.deleted.isEmpty()) {
        const std::optional<LedgerPlace> place = ledgerPlace(options.file);
        if (!place)
            return fail(QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(options.file));
        FolderClaim claim(place->folder);
        if (heldByTheProgram(place->folder) || !claim.tryClaim())
            return fail(QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(options.file));
        // The deletion the panel makes, saved by the program's own save, which checks the
        // file on disk and keeps the one it replaces among the backups.
        LedgerFolder folder(place->folder);
        folder.setKey(options.key);
        LedgerDocument document;
        document.setFolder(&folder);
        const LedgerFolder::LoadResult loaded = document.load(place->name, std::nullopt);
        if (loaded.source != LedgerFolder::LoadResult::Source::File || !loaded.writable)
            return fail(QStringLiteral("cannot read %1: %2").arg(options.file, loaded.unreadableError));
        plan = planDeleteByDate({document.records(), document.accounts(), choice, first, second});
        QString backupError;
        if (!document.keepBackup(&backupError))
            return fail(
                QStringLiteral("cannot keep a backup of %1 before deleting: %2").arg(options.file, backupError));
        QList<RecordId> ids;
        ids.reserve(plan.deleted.size());
        for (const int index : plan.deleted)
            ids.append(document.idAt(index));
        QList<LedgerDocument::InitialAmount> changed;
        for (const auto& [row, amount] : plan.amounts)
            changed.append({row, amount});
        document.takeRecords(ids, changed);
        SaveError error;
        if (!document.save(&error))
            return fail(QStringLiteral("cannot write %1: %2").arg(options.file, error.detail));
        noteCount(folder, place->name, document.records().size());
        amounts.clear();
        for (const Account& account : document.accounts())
            amounts.append(account.initialAmount());
        kept = document.records().size();
    }
    QJsonArray accounts;
    for (qsizetype k = 0; k < ledger.accounts.size() && k < amounts.size(); ++k) {
        accounts.append(QJsonObject{{QStringLiteral("Account"), ledger.accounts.at(k).fullName()},
                                    {QStringLiteral("Amount"), amounts.at(k)}});
    }
    print({{QStringLiteral("deleted"), plan.deleted.size()},
           {QStringLiteral("kept"), kept},
           {QStringLiteral("accounts"), accounts}});
    return 0;
}

// The record list of the account the options name, as the window shows it; nothing,
// after saying why, when the accounts list has no such account.
std::optional<RecordList> accountRecords(const Options& options, const Ledger& ledger, const QList<Account>& accounts,
                                         const AccountsList& list, const DateFilter& filter, const AmountFormat& format,
                                         const QString& search = QString(), bool searchScope = false)
{
    const int row = rowForAccount(list.rows, options.account);
    if (row < 0) {
        fail(QStringLiteral("the accounts list has no account \"%1\"").arg(options.account));
        return std::nullopt;
    }
    return buildRecordList({ledger.mainData, accounts, list.rows, &list.rows.at(row), filter, search, searchScope,
                            format, QFileInfo(options.file).completeBaseName()});
}

int runExport(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
              const DateFilter& filter, const AmountFormat& format)
{
    const bool decimals = ledger.amountFormat1 != 0;
    std::optional<RecordList> records;
    Export::Input input{Export::Kind::Ledger,
                        Export::Format::Csv,
                        ledger.mainData,
                        accounts,
                        nullptr,
                        &filter,
                        Export::scopeTitle(filter),
                        decimals,
                        options.now};
    if (!options.account.isEmpty()) {
        records = accountRecords(options, ledger, accounts, list, filter, format);
        if (!records)
            return kFailure;
        input.kind = options.format == u"transfer" ? Export::Kind::RecordListTransfer : Export::Kind::RecordList;
        input.rows = &records->rows;
        input.title = Export::recordListTitle(filter, options.account);
    }
    if (options.format == u"html")
        input.format = Export::Format::Html;
    const QByteArray text = Export::text(input);
    SaveError error;
    if (!Export::writeFile(options.output, text, &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.output, error.detail));
    print({{QStringLiteral("file"), options.output}, {QStringLiteral("bytes"), text.size()}});
    return 0;
}

int runLottery(const Options& options, const Ledger& ledger)
{
    const Plist::ReadResult read = Plist::readFile(options.numbers);
    if (!read)
        return fail(QStringLiteral("cannot read %1: %2").arg(options.numbers, read.error));
    if (read.value->typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("%1 holds no dictionary of winning numbers").arg(options.numbers));
    const QVariantMap file = read.value->toMap();
    Lottery::WinningNumbers numbers;
    for (int i = 0; i < Lottery::kFieldCount; ++i) {
        const QString key = Lottery::fileKey(i);
        const QVariant value = file.value(key);
        if (value.isValid() && value.typeId() != QMetaType::QString)
            return fail(QStringLiteral("%1: the number under \"%2\" is no text").arg(options.numbers, key));
        (i < 5 ? numbers.special[size_t(i)] : numbers.regular[size_t(i - 5)]) = value.toString();
    }
    QList<InvoiceEntry> invoices;
    if (!options.invoices.isEmpty()) {
        QString error;
        const std::optional<QList<InvoiceEntry>> list = InvoiceList::load(options.invoices, &error);
        if (!list)
            return fail(QStringLiteral("cannot read %1: %2").arg(options.invoices, error));
        invoices = *list;
    }
    const Lottery::CheckResult result = Lottery::check(
        {options.year, *options.period, numbers, &ledger.mainData, &invoices});
    QJsonArray rows;
    for (const Lottery::ResultRow& row : result.rows) {
        QJsonObject out{{QStringLiteral("Date"), row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"))},
                        {QStringLiteral("PayNum"), row.payNum}};
        if (row.prize) {
            out.insert(QStringLiteral("Prize"), row.prize->name);
            out.insert(QStringLiteral("Amount"), row.prize->amount);
        }
        rows.append(out);
    }
    print({{QStringLiteral("rows"), rows},
           {QStringLiteral("winners"), result.winners},
           {QStringLiteral("total"), result.total},
           {QStringLiteral("stateLine"), result.stateLine}});
    return 0;
}

int runStatement(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
                 const DateFilter& filter)
{
    const StatementMenus menus = statementMenus(accounts);
    if (!options.income.isEmpty() && !menus.income.contains(options.income))
        return fail(QStringLiteral("the income pop-up offers no account \"%1\"").arg(options.income));
    if (!options.expense.isEmpty() && !menus.expend.contains(options.expense))
        return fail(QStringLiteral("the expense pop-up offers no account \"%1\"").arg(options.expense));
    const Statement statement = buildStatement({ledger.mainData, accounts, ledger.dateScope, list.rows, filter,
                                                options.now, options.income, options.expense, options.weekday,
                                                normalizedSearch(options.search)});
    QJsonArray rows;
    for (const StatementRow& row : statement.rows) {
        QJsonObject out{{QStringLiteral("DateScope"), row.label},
                        {QStringLiteral("Income"), row.income},
                        {QStringLiteral("Expend"), row.expend},
                        {QStringLiteral("Gains"), row.gains}};
        if (row.date1)
            out.insert(QStringLiteral("Date1"), *row.date1);
        if (row.date2)
            out.insert(QStringLiteral("Date2"), *row.date2);
        if (row.day)
            out.insert(QStringLiteral("Day"), *row.day);
        rows.append(out);
    }
    print({{QStringLiteral("rows"), rows}});
    return 0;
}

int runChart(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
             const DateFilter& filter, const AmountFormat& format)
{
    const std::optional<RecordList> records = accountRecords(options, ledger, accounts, list, filter, format);
    if (!records)
        return kFailure;
    const ChartData data = buildChartData(
        {options.account, list.rows, accounts, records->rows, ledger.mainData, records->total, filter, QString()});
    const CliChartStyle style = options.style == u"pie"   ? CliChartStyle::Pie
                              : options.style == u"round" ? CliChartStyle::Round
                                                          : CliChartStyle::Bar;
    const QByteArray png = chartPng(data, style, options.size, format);
    if (png.isEmpty())
        return fail(QStringLiteral("cannot draw the chart"));
    SaveError error;
    if (!Export::writeFile(options.png, png, &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.png, error.detail));
    print({{QStringLiteral("file"), options.png},
           {QStringLiteral("width"), options.size.width()},
           {QStringLiteral("height"), options.size.height()},
           {QStringLiteral("days"), data.series.size()}});
    return 0;
}

// Writes an encrypted ledger back as the format defines it, with its backups, the way the
// program's own command does.
int runDecrypt(const Options& options)
{
    if (!options.key)
        return fail(QStringLiteral("%1 is not encrypted").arg(options.file));
    const std::optional<LedgerPlace> place = ledgerPlace(options.file);
    if (!place)
        return fail(QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(options.file));
    FolderClaim claim(place->folder);
    if (heldByTheProgram(place->folder) || !claim.tryClaim())
        return fail(QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(options.file));
    LedgerFolder folder(place->folder);
    folder.setKey(options.key);
    LedgerDocument document;
    document.setFolder(&folder);
    const LedgerFolder::LoadResult loaded = document.load(place->name, std::nullopt);
    if (loaded.source != LedgerFolder::LoadResult::Source::File || !loaded.writable)
        return fail(QStringLiteral("cannot read %1: %2").arg(options.file, loaded.unreadableError));
    SaveError error;
    QString backupError;
    if (!document.setEncrypted(false, &error, &backupError))
        return fail(QStringLiteral("cannot write %1: %2").arg(options.file, error.detail));
    if (!backupError.isEmpty())
        fail(QStringLiteral("some backups of %1 stay encrypted: %2").arg(options.file, backupError));
    print({{QStringLiteral("file"), options.file},
           {QStringLiteral("decrypted"), true},
           {QStringLiteral("records"), document.records().size()}});
    return 0;
}

int run(const Options& options)
{
    if (options.command == u"decrypt")
        return runDecrypt(options);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(options.file, options.key.get());
    if (!read.ledger)
        return fail(QStringLiteral("cannot read %1: %2").arg(options.file, read.error));
    const Ledger& ledger = *read.ledger;
    if (options.command == u"info") {
        std::printf("{\"records\": %lld, \"accounts\": %lld, \"scopes\": %lld}\n",
                    static_cast<long long>(ledger.mainData.size()), static_cast<long long>(ledger.accounts.size()),
                    static_cast<long long>(ledger.dateScope.size()));
        return 0;
    }

    if (options.command == u"import")
        return runImport(options, ledger);
    if (options.command == u"delete-by-date")
        return runDeleteByDate(options, ledger);
    if (options.command == u"lottery")
        return runLottery(options, ledger);

    QList<Account> accounts = ledger.accounts;
    for (Account& account : accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }
    const AmountFormat format(ledger.amountFormat1 != 0, ledger.amountFormat2 != 0, ledger.amountFormat3 != 0);
    const DateFilter filter(ledger.dateScope, options.scope, options.future, options.now);
    const AccountsList list = buildAccountsList(accounts, ledger.mainData, filter, format);
    if (options.command == u"export")
        return runExport(options, ledger, accounts, list, filter, format);
    if (options.command == u"statement")
        return runStatement(options, ledger, accounts, list, filter);
    if (options.command == u"chart")
        return runChart(options, ledger, accounts, list, filter, format);

    if (options.command == u"balances") {
        QJsonArray rows;
        for (const AccountsRow& row : list.rows)
            rows.append(accountsRowJson(row));
        const std::array<double, 4> t = list.totals.value_or(std::array<double, 4>{});
        const auto budget = [&](int i) {
            return list.typeBudgets[i] ? format.text(*list.typeBudgets[i]) : QStringLiteral("--");
        };
        print({{QStringLiteral("rows"), rows},
               {QStringLiteral("totals"), QJsonObject{{QStringLiteral("A"), t[0]},
                                                      {QStringLiteral("L"), t[1]},
                                                      {QStringLiteral("AL"), t[0] - t[1]},
                                                      {QStringLiteral("I"), t[2]},
                                                      {QStringLiteral("E"), t[3]},
                                                      {QStringLiteral("IE"), t[2] - t[3]}}},
               {QStringLiteral("typeBudgets"), QJsonObject{{QStringLiteral("A"), budget(0)},
                                                           {QStringLiteral("L"), budget(1)},
                                                           {QStringLiteral("I"), budget(2)},
                                                           {QStringLiteral("E"), budget(3)}}},
               {QStringLiteral("stateLine"), list.stateLine.value_or(QString())}});
        return 0;
    }

    const std::optional<RecordList> records = accountRecords(options, ledger, accounts, list, filter, format,
                                                             normalizedSearch(options.search), options.searchScope);
    if (!records)
        return kFailure;
    QJsonArray rows;
    for (const RecordRow& r : records->rows)
        rows.append(recordRowJson(r, ledger.mainData));
    QJsonArray search;
    for (const SearchRow& r : records->search)
        search.append(searchRowJson(r));
    print({{QStringLiteral("rows"), rows},
           {QStringLiteral("search"), search},
           {QStringLiteral("total"), records->total},
           {QStringLiteral("stateLine"), records->stateLine},
           {QStringLiteral("toolbarLabel"), records->toolbarLabel},
           {QStringLiteral("info"), records->info}});
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The arguments are read here: Qt's own options (such as --style) would take some.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Options options;
    const QString problem = parse(arguments, options);
    if (!problem.isEmpty()) {
        fail(problem);
        std::fputs(kUsage, stderr);
        return kFailure;
    }
    // Only the chart draws; it does so off screen, with the program's fonts.
    static int appArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (options.command == u"chart") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* gui = new QApplication(appArgc, argv);
        installTraditionalChineseFonts(*gui);
        app.reset(gui);
    } else {
        app = std::make_unique<QCoreApplication>(appArgc, argv);
    }
    if (EncryptedFile::isEncryptedFile(options.file)) {
        QString error;
        options.key = PasswordInput::keyFor(options.file, options.passwordFd, &error);
        if (!options.key)
            return fail(error);
    }
    return run(options);
}
