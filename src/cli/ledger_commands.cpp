// The commands of kelvaro-cli that read a ledger and print what the program shows of it:
// info, balances, records, export, delete-by-date, lottery, statement and chart.
#include "ledger_commands.h"

#include "accounts/balances.h"
#include "cli/chart_command.h"
#include "ledger/LedgerDocument.h"
#include "ledger/folder_claim.h"
#include "ledger/ledger_codec.h"
#include "ledger/ledger_folder.h"
#include "ledger/plist.h"
#include "online/invoice_list.h"
#include "online/lottery.h"
#include "records/delete_by_date.h"
#include "records/record_list.h"
#include "reports/chart_data.h"
#include "reports/export.h"
#include "reports/statement.h"

#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>

namespace {

// Carries one command's settings from readOptions to the run function that needs them. Options
// that were not given keep the defaults written here. For account, output, numbers, invoices,
// income, expense and png an empty string means not given, because readOptions refuses an empty
// value for each of them.
struct Options {
    QString command;
    QString file;
    // Set to the current time when the Options object is made; readScope receives it and may
    // replace it. The date filter, the export and the statement then all work from this one
    // moment.
    QDateTime now = QDateTime::currentDateTime();
    int scope = 0;
    bool future = false;
    QString account;
    QString search;
    bool searchScope = false;
    QString format;  // export
    QString output;
    bool write = false;
    // Optional because 0 is a real choice (before the date), so a plain int could not tell it from
    // a missing option. The same holds for period, where 0 is January–February.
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
    // Null when the ledger is not encrypted; runDecrypt relies on that to refuse such a file.
    std::shared_ptr<const LedgerKey> key;  // an encrypted ledger's, from its password
};

// Fills `options` from the parsed command line or returns why it is wrong.
QString readOptions(const CliCall& call, Options& options)
{
    const QCommandLineParser& p = call.parser;
    // Only what was given is asked for: the parser warns of options the command has not.
    const QStringList given = p.optionNames();
    // optionNames() holds the names as they were typed, so a user's -o appears as "o" and not as
    // "output". Without the second test the short form would count as missing.
    const auto has = [&given](const char16_t* name) {
        const QString key = QString::fromUtf16(name);
        return given.contains(key) || (key == u"output" && given.contains(QStringLiteral("o")));
    };
    // Gives an empty string for an option that is absent, so the plain assignments further down
    // need no test of their own. The parser resolves aliases itself, so value(u"output") also
    // finds what was given with -o.
    const auto value = [&p, &has](const char16_t* name) {
        return has(name) ? p.value(QString::fromUtf16(name)) : QString();
    };
    options.file = call.ledgerFile;
    options.key = call.key;
    // Refers to the name runCommand has already stored. It must be set before this function runs,
    // since the checks at the end depend on it.
    const QString& command = options.command;
    // Starts from the defaults in options and is copied back once readScope reports no problem.
    // This runs for each command, including those whose option list has no scopeOptions().
    CliScope scope{options.scope, options.now, options.future};
    if (const QString problem = readScope(p, scope); !problem.isEmpty())
        return problem;
    options.scope = scope.scope;
    options.now = scope.now;
    options.future = scope.future;
    options.write = has(u"write");
    // An empty name is refused here because later code reads an empty account as none given:
    // export would then write the whole ledger instead of one account's records.
    if (has(u"account")) {
        options.account = value(u"account");
        if (options.account.isEmpty())
            return QStringLiteral("--account needs a full account name such as A-現金");
    }
    // An empty search text is accepted, unlike an empty account or file, and is the same as giving
    // no search.
    if (has(u"search"))
        options.search = value(u"search");
    options.searchScope = has(u"search-scope");
    if (has(u"format")) {
        options.format = value(u"format");
        if (options.format != u"csv" && options.format != u"html" && options.format != u"transfer"
            && options.format != u"spreadsheet")
            return QStringLiteral("--format needs csv, html, transfer or spreadsheet");
    }
    if (has(u"output")) {
        options.output = value(u"output");
        if (options.output.isEmpty())
            return QStringLiteral("-o needs the file to write");
    }
    if (has(u"choice")) {
        bool ok = false;
        const int choice = value(u"choice").toInt(&ok);
        // The range is checked before the number is stored because runDeleteByDate casts it
        // straight to DeleteChoice.
        if (!ok || choice < 0 || choice >= kDeleteChoices)
            return QStringLiteral("--choice needs 0 to 4: before, after, on the date, inside, outside");
        options.choice = choice;
    }
    for (const char16_t* name : {u"date1", u"date2"}) {
        if (!has(name))
            continue;
        // A date that does not exist, such as 2024-02-30, gives an invalid QDate and is refused
        // like malformed text.
        const QDate day = QDate::fromString(value(name), Qt::ISODate);
        if (!day.isValid())
            return QStringLiteral("--%1 needs a date written YYYY-MM-DD").arg(QString::fromUtf16(name));
        (name == std::u16string_view(u"date1") ? options.date1 : options.date2) = day;
    }
    if (has(u"year")) {
        bool ok = false;
        // The number serves the range check alone; the text as typed is what is stored and later
        // handed to Lottery::check.
        const int year = value(u"year").toInt(&ok);
        if (!ok || year < 1 || year > 8000)
            return QStringLiteral("--year needs a year of the Republic of China era, such as 115");
        options.year = value(u"year");
    }
    if (has(u"period")) {
        bool ok = false;
        const int period = value(u"period").toInt(&ok);
        if (!ok || period < 0 || period >= Lottery::kPeriodCount)
            return QStringLiteral("--period needs 0 to 5: January–February to November–December");
        options.period = period;
    }
    // A given but empty file name is an error, so an empty string afterwards means the option was
    // left out. runLottery uses that to decide whether there is an invoice list to load.
    for (const char16_t* name : {u"numbers", u"invoices"}) {
        if (has(name) && value(name).isEmpty())
            return QStringLiteral("--%1 needs a file").arg(QString::fromUtf16(name));
    }
    options.numbers = value(u"numbers");
    options.invoices = value(u"invoices");
    // As with the files above, an empty name is refused so that empty can mean no choice of
    // account; runStatement skips its menu check for an empty name.
    for (const char16_t* name : {u"income", u"expense"}) {
        if (has(name) && value(name).isEmpty())
            return QStringLiteral("--%1 needs a full account name such as %2")
                .arg(QString::fromUtf16(name),
                     name == std::u16string_view(u"income") ? QStringLiteral("I-薪水") : QStringLiteral("E-食費"));
    }
    options.income = value(u"income");
    options.expense = value(u"expense");
    if (has(u"weekday")) {
        bool ok = false;
        const int weekday = value(u"weekday").toInt(&ok);
        if (!ok || weekday < 0 || weekday > 6)
            return QStringLiteral("--weekday needs 0 to 6: Sunday to Saturday");
        // Shifted by one to keep 0 for every day: --weekday 0 (Sunday) is stored as 1 and
        // --weekday 6 (Saturday) as 7.
        options.weekday = weekday + 1;
    }
    if (has(u"style")) {
        options.style = value(u"style");
        if (options.style != u"bar" && options.style != u"pie" && options.style != u"round")
            return QStringLiteral("--style needs bar, pie or round");
    }
    if (has(u"png")) {
        options.png = value(u"png");
        if (options.png.isEmpty())
            return QStringLiteral("--png needs the file to write");
    }
    if (has(u"size")) {
        // "800x400" splits into "800" and "400". With one part or with three, as in "800" or
        // "1x2x3", neither toInt runs, both flags stay false and the same message is returned as
        // for a number that cannot be read.
        const QStringList parts = value(u"size").split(u'x');
        bool wide = false;
        bool high = false;
        const int w = parts.size() == 2 ? parts.at(0).toInt(&wide) : 0;
        const int h = parts.size() == 2 ? parts.at(1).toInt(&high) : 0;
        if (!wide || !high || w < 1 || h < 1 || w > 8000 || h > 8000)
            return QStringLiteral("--size needs WIDTHxHEIGHT in points, each 1 to 8000, such as 800x400");
        options.size = QSize(w, h);
    }

    // From here on the checks are about combinations and options a command requires. They come
    // after all values are read, so the order of options on the command line does not matter.
    if (command == u"delete-by-date") {
        if (!options.choice)
            return QStringLiteral("delete-by-date needs --choice 0-4");
        if (!options.date1.isValid())
            return QStringLiteral("delete-by-date needs --date1 YYYY-MM-DD");
        // The choices that take a range need both ends; the others use date1 alone and may leave
        // date2 invalid.
        const bool range = *options.choice == int(DeleteChoice::Inside)
                        || *options.choice == int(DeleteChoice::Outside);
        if (range && !options.date2.isValid())
            return QStringLiteral("choices 3 and 4 need --date2 YYYY-MM-DD, the end of the range");
        // Equal dates pass: --date1 2024-05-01 --date2 2024-05-01 is a range of one day.
        if (range && options.date1 > options.date2)
            return QStringLiteral("the first date comes after the second; nothing is deleted");
    }
    // runLottery dereferences the period without a test, so this check has to stay ahead of it.
    if (command == u"lottery" && (options.year.isEmpty() || !options.period || options.numbers.isEmpty()))
        return QStringLiteral("lottery needs --year ROC, --period 0-5 and --numbers NUMBERS.plist");
    // Both commands build the record list of one account through accountRecords, which looks the
    // account up by its full name.
    if ((command == u"records" || command == u"chart") && options.account.isEmpty())
        return QStringLiteral("%1 needs --account FULLNAME").arg(command);
    if (command == u"chart" && options.png.isEmpty())
        return QStringLiteral("chart needs --png OUT.png");
    if (command == u"export" && options.format.isEmpty())
        return QStringLiteral("export needs --format csv, html, transfer or spreadsheet");
    // Giving an account turns the export into a record list in runExport, while the spreadsheet
    // format is for the ledger as a whole.
    if (command == u"export" && options.format == u"spreadsheet" && !options.account.isEmpty())
        return QStringLiteral("the spreadsheet export writes the ledger: leave out --account");
    if (command == u"export" && options.output.isEmpty())
        return QStringLiteral("export needs -o FILE");
    // An empty string means success; runCommand goes on to run() only then.
    return {};
}

// Turns one row of the accounts list into a JSON object whose "kind" tells a reader which other
// keys to expect. Optional values are left out when absent, not written as null.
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
        // Returns at once, so a separator has no Budget key even though the other two kinds share
        // the code for it below.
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
    // Reached by header and account rows; either may have a budget.
    if (row.budget)
        out.insert(QStringLiteral("Budget"), *row.budget);
    return out;
}

// Turns one row of a record list into JSON. The row gets its account and note texts by looking
// into records, so this must be the list the rows were built from: run() passes ledger.mainData to
// both. The edges hold the texts of the previous and budget rows, which the row itself does not
// carry.
QJsonObject recordRowJson(const RecordRow& row, const EdgeRowTexts& edges, const QList<Record>& records)
{
    switch (row.kind) {
    case RecordRow::Kind::Previous: {
        QJsonObject out{{QStringLiteral("kind"), QStringLiteral("previous")},
                        {QStringLiteral("LastLabel"), edges.lastLabel}};
        // The previous row has its label in each case, but an amount and a note only where the
        // edges have them.
        if (edges.lastAmount)
            out.insert(QStringLiteral("LastAmount"), *edges.lastAmount);
        if (edges.lastNote)
            out.insert(QStringLiteral("LastNote"), *edges.lastNote);
        return out;
    }
    case RecordRow::Kind::Budget:
        return {{QStringLiteral("kind"), QStringLiteral("budget")},
                {QStringLiteral("BudgetLabel"), edges.budgetLabel},
                {QStringLiteral("BudgetAmount"), edges.budgetAmount},
                {QStringLiteral("BudgetNote"), edges.budgetNote}};
    case RecordRow::Kind::Record:
        break;
    }
    // Dates are converted to local time, so the same ledger prints different text on machines in
    // different time zones.
    return {{QStringLiteral("kind"), QStringLiteral("record")},
            {QStringLiteral("Idx"), row.idx},
            {QStringLiteral("Done"), row.done},
            {QStringLiteral("Date"), row.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
            {QStringLiteral("Account"), row.account(records)},
            {QStringLiteral("Amount1"), row.amount1},
            {QStringLiteral("Amount2"), row.amount2},
            {QStringLiteral("Note1"), row.noteText(records)},
            {QStringLiteral("Color"), row.color}};
}

// Search hits name both accounts of a record and have no "kind", since they are all of one sort.
// The date is written as in recordRowJson, so the two arrays can be compared.
QJsonObject searchRowJson(const SearchRow& row)
{
    return {{QStringLiteral("Idx"), row.idx},
            {QStringLiteral("Date"), row.date().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
            {QStringLiteral("Account1"), row.account1},
            {QStringLiteral("Account2"), row.account2},
            {QStringLiteral("Amount"), row.amount},
            {QStringLiteral("Note1"), row.noteText()}};
}

// Without --write this is a dry run: it prints what the plan would delete and the initial amounts
// that would follow. With --write the deletion is planned again on the opened document, carried
// out and saved, and the printed figures come from that document.
int runDeleteByDate(const Options& options, const Ledger& ledger)
{
    const DeleteChoice choice = DeleteChoice(*options.choice);
    const int first = dayNumberOf(options.date1);
    const int second = dayNumberOf(options.date2);
    DeleteByDatePlan plan = planDeleteByDate({ledger.mainData, ledger.accounts, choice, first, second});
    QList<double> amounts = initialAmountsAfter(ledger.accounts, plan);
    qsizetype kept = ledger.mainData.size() - plan.deleted.size();

    // When the plan deletes nothing, --write does not open the file for writing: no backup is made
    // and nothing is saved, and the dry-run figures are printed.
    if (options.write && !plan.deleted.isEmpty()) {
        QString problem;
        // Lives until the end of this block, and the document reference below points into it, so
        // nothing that uses the document may move outside the block.
        std::optional<WritableLedger> writable = openForWriting(options.file, options.key, &problem);
        if (!writable)
            return cliFail(problem);
        LedgerDocument& document = *writable->document;
        // The first plan's indexes are positions in the ledger that run() read. idAt below needs
        // positions in this document, so the plan is made afresh from the document's own records
        // and accounts.
        plan = planDeleteByDate({document.records(), document.accounts(), choice, first, second});
        QString backupError;
        // The backup comes before any change; if it fails, the command ends with the document and
        // the file as they were.
        if (!document.keepBackup(&backupError))
            return cliFail(
                QStringLiteral("cannot keep a backup of %1 before deleting: %2").arg(options.file, backupError));
        // All positions are turned into ids before anything is removed. Removing by position would
        // go wrong: with 0 and 2 to delete, taking out 0 first makes the old 2 into 1.
        QList<RecordId> ids;
        ids.reserve(plan.deleted.size());
        for (const int index : plan.deleted)
            ids.append(document.idAt(index));
        QList<LedgerDocument::InitialAmount> changed;
        for (const auto& [row, amount] : plan.amounts)
            changed.append({row, amount});
        // The records and the new initial amounts go in with one call, because the amounts make up
        // for the deleted records; applying one without the other would change the balances.
        document.takeRecords(ids, changed);
        SaveError error;
        if (!document.save(&error))
            return cliFail(QStringLiteral("cannot write %1: %2").arg(options.file, error.detail));
        // Comes after the save has succeeded, so the count noted for the folder matches what the
        // file holds.
        noteCount(*writable->folder, writable->place.name, document.records().size());
        // The amounts are now read back from the saved document and replace those worked out for
        // the dry run.
        amounts.clear();
        for (const Account& account : document.accounts())
            amounts.append(account.initialAmount());
        kept = document.records().size();
    }
    QJsonArray accounts;
    // Names and amounts are paired by position, and the second bound keeps the loop inside the
    // shorter list.
    for (qsizetype k = 0; k < ledger.accounts.size() && k < amounts.size(); ++k) {
        accounts.append(QJsonObject{{QStringLiteral("Account"), ledger.accounts.at(k).fullName()},
                                    {QStringLiteral("Amount"), amounts.at(k)}});
    }
    // For a ledger of 10 records of which 3 fall under the choice, this prints deleted 3 and kept
    // 7, with or without --write.
    printJson({{QStringLiteral("deleted"), plan.deleted.size()},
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
    // A negative row means no such account. cliFail is called for its message, its result being of
    // no use here; callers return kCliFailure when they get nothing.
    const int row = rowForAccount(list.rows, options.account);
    if (row < 0) {
        cliFail(QStringLiteral("the accounts list has no account \"%1\"").arg(options.account));
        return std::nullopt;
    }
    // The chosen row is passed as a pointer into list.rows, so the list must not be changed during
    // the call. The base name drops the last suffix only: "home.2024.plist" gives "home.2024".
    return buildRecordList({ledger.mainData, accounts, list.rows, &list.rows.at(row), filter, search, searchScope,
                            format, QFileInfo(options.file).completeBaseName()});
}

// Writes either the whole ledger within the date filter or one account's record list. The input
// starts out as a ledger in CSV, and the account and the format then change the parts that differ.
int runExport(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
              const DateFilter& filter, const AmountFormat& format)
{
    const bool decimals = ledger.amountFormat1 != 0;
    // Declared outside the block below because input.rows points into it until Export::text has
    // run.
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
            return kCliFailure;
        // transfer differs from csv only when an account is given. Without one, both leave the
        // input at Ledger and Csv and produce the same output.
        input.kind = options.format == u"transfer" ? Export::Kind::RecordListTransfer : Export::Kind::RecordList;
        input.rows = &records->rows;
        input.title = Export::recordListTitle(filter, options.account);
    }
    // csv and transfer have no branch because Csv is already set. readOptions has let no other
    // format through.
    if (options.format == u"html")
        input.format = Export::Format::Html;
    else if (options.format == u"spreadsheet")
        input.format = Export::Format::Spreadsheet;
    // The text is complete in memory before the output file is touched, and its size is the byte
    // count reported below.
    const QByteArray text = Export::text(input);
    SaveError error;
    if (!Export::writeFile(options.output, text, &error))
        return cliFail(QStringLiteral("cannot write %1: %2").arg(options.output, error.detail));
    printJson({{QStringLiteral("file"), options.output}, {QStringLiteral("bytes"), text.size()}});
    return 0;
}

// Checks the invoices of one two-month period against the winning numbers in a plist. The period
// comes from the options, so the whole of mainData is passed without a date filter, along with any
// invoices from a separate list.
int runLottery(const Options& options, const Ledger& ledger)
{
    const Plist::ReadResult read = Plist::readFile(options.numbers);
    if (!read)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(options.numbers, read.error));
    // The root of the plist has to be a dictionary, since the numbers are looked up by key.
    if (read.value->typeId() != QMetaType::QVariantMap)
        return cliFail(QStringLiteral("%1 holds no dictionary of winning numbers").arg(options.numbers));
    const QVariantMap file = read.value->toMap();
    Lottery::WinningNumbers numbers;
    // Fields 0 to 4 fill special and those from 5 on fill regular: field 4 goes to special[4],
    // field 5 to regular[0] and field 7 to regular[2].
    for (int i = 0; i < Lottery::kFieldCount; ++i) {
        const QString key = Lottery::fileKey(i);
        const QVariant value = file.value(key);
        // A missing key gives an invalid QVariant and becomes an empty number, so a file with some
        // of the numbers is accepted. A value that is present but not text stops the command.
        if (value.isValid() && value.typeId() != QMetaType::QString)
            return cliFail(QStringLiteral("%1: the number under \"%2\" is no text").arg(options.numbers, key));
        (i < 5 ? numbers.special[size_t(i)] : numbers.regular[size_t(i - 5)]) = value.toString();
    }
    // Stays empty when --invoices is not given; the check below is handed a pointer to a real list
    // either way.
    QList<InvoiceEntry> invoices;
    if (!options.invoices.isEmpty()) {
        QString error;
        const std::optional<QList<InvoiceEntry>> list = InvoiceList::load(options.invoices, &error);
        if (!list)
            return cliFail(QStringLiteral("cannot read %1: %2").arg(options.invoices, error));
        invoices = *list;
    }
    const Lottery::CheckResult result = Lottery::check(
        {options.year, *options.period, numbers, &ledger.mainData, &invoices});
    QJsonArray rows;
    for (const Lottery::ResultRow& row : result.rows) {
        QJsonObject out{{QStringLiteral("Date"), row.date.toLocalTime().toString(QStringLiteral("yyyy/MM/dd"))},
                        {QStringLiteral("PayNum"), row.payNum}};
        // Rows without a prize are printed too; a reader tells them apart by the missing Prize and
        // Amount keys.
        if (row.prize) {
            out.insert(QStringLiteral("Prize"), row.prize->name);
            out.insert(QStringLiteral("Amount"), row.prize->amount);
        }
        rows.append(out);
    }
    printJson({{QStringLiteral("rows"), rows},
               {QStringLiteral("winners"), result.winners},
               {QStringLiteral("total"), result.total},
               {QStringLiteral("stateLine"), result.stateLine}});
    return 0;
}

// Prints income, expenditure and gains row by row, optionally narrowed to one income account, one
// expense account, a weekday or a search text.
int runStatement(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
                 const DateFilter& filter)
{
    // The accounts are checked against the same menus the window offers, so a misspelt name, or an
    // expense account given as --income, ends in a message and not in a statement of zeros.
    const StatementMenus menus = statementMenus(accounts);
    if (!options.income.isEmpty() && !menus.income.contains(options.income))
        return cliFail(QStringLiteral("the income pop-up offers no account \"%1\"").arg(options.income));
    if (!options.expense.isEmpty() && !menus.expend.contains(options.expense))
        return cliFail(QStringLiteral("the expense pop-up offers no account \"%1\"").arg(options.expense));
    const Statement statement = buildStatement({ledger.mainData, accounts, ledger.dateScope, list.rows, filter,
                                                options.now, options.income, options.expense, options.weekday,
                                                normalizedSearch(options.search)});
    QJsonArray rows;
    for (const StatementRow& row : statement.rows) {
        QJsonObject out{{QStringLiteral("DateScope"), row.label},
                        {QStringLiteral("Income"), row.income},
                        {QStringLiteral("Expend"), row.expend},
                        {QStringLiteral("Gains"), row.gains}};
        // Date1, Date2 and Day are each written only if the row has them, so readers must not
        // expect all three.
        if (row.date1)
            out.insert(QStringLiteral("Date1"), *row.date1);
        if (row.date2)
            out.insert(QStringLiteral("Date2"), *row.date2);
        if (row.day)
            out.insert(QStringLiteral("Day"), *row.day);
        rows.append(out);
    }
    printJson({{QStringLiteral("rows"), rows}});
    return 0;
}

// Builds the account's record list, derives the chart data from it, draws that as PNG and writes
// the file. The list is built without a search, so the chart covers what the date filter lets
// through.
int runChart(const Options& options, const Ledger& ledger, const QList<Account>& accounts, const AccountsList& list,
             const DateFilter& filter, const AmountFormat& format)
{
    const std::optional<RecordList> records = accountRecords(options, ledger, accounts, list, filter, format);
    if (!records)
        return kCliFailure;
    const ChartData data = buildChartData(
        {options.account, list.rows, accounts, records->rows, ledger.mainData, records->total, filter, QString()});
    // Bar is the fallback here, but the only style that reaches it is "bar", as readOptions
    // refuses unknown names.
    const CliChartStyle style = options.style == u"pie"   ? CliChartStyle::Pie
                              : options.style == u"round" ? CliChartStyle::Round
                                                          : CliChartStyle::Bar;
    const QByteArray png = chartPng(data, style, options.size, format);
    // An empty result means that drawing failed. Testing it before the write keeps an existing
    // file from being replaced with nothing.
    if (png.isEmpty())
        return cliFail(QStringLiteral("cannot draw the chart"));
    SaveError error;
    if (!Export::writeFile(options.png, png, &error))
        return cliFail(QStringLiteral("cannot write %1: %2").arg(options.png, error.detail));
    printJson({{QStringLiteral("file"), options.png},
               {QStringLiteral("width"), options.size.width()},
               {QStringLiteral("height"), options.size.height()},
               {QStringLiteral("days"), data.series.size()}});
    return 0;
}

// Writes an encrypted ledger back as the format defines it, with its backups, the way the
// program's own command does.
int runDecrypt(const Options& options)
{
    // The key exists only for an encrypted ledger, so without one there is nothing to undo.
    if (!options.key)
        return cliFail(QStringLiteral("%1 is not encrypted").arg(options.file));
    QString problem;
    std::optional<WritableLedger> writable = openForWriting(options.file, options.key, &problem);
    if (!writable)
        return cliFail(problem);
    LedgerDocument& document = *writable->document;
    SaveError error;
    QString backupError;
    // Two outcomes are reported apart: a false result means the ledger itself was not written,
    // while backupError can be filled even when the ledger was.
    if (!document.setEncrypted(false, &error, &backupError))
        return cliFail(QStringLiteral("cannot write %1: %2").arg(options.file, error.detail));
    // The result of cliFail is dropped on purpose of the flow: the ledger is already decrypted, so
    // the message is a warning and the command still prints its result and returns 0.
    if (!backupError.isEmpty())
        cliFail(QStringLiteral("some backups of %1 stay encrypted: %2").arg(options.file, backupError));
    printJson({{QStringLiteral("file"), options.file},
               {QStringLiteral("decrypted"), true},
               {QStringLiteral("records"), document.records().size()}});
    return 0;
}

// Sends the command to its function in the order of what each needs: decrypt opens the file
// itself, info, delete-by-date and lottery take the ledger as read, and the rest share the
// accounts, filter and accounts list built midway.
int run(const Options& options)
{
    if (options.command == u"decrypt")
        return runDecrypt(options);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(options.file, options.key.get());
    if (!read.ledger)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(options.file, read.error));
    // Refers into read, which must therefore live until the command has finished.
    const Ledger& ledger = *read.ledger;
    if (options.command == u"info") {
        // The casts make the Qt sizes match %lld on platforms where qsizetype is not long long.
        std::printf("{\"records\": %lld, \"accounts\": %lld, \"scopes\": %lld}\n",
                    static_cast<long long>(ledger.mainData.size()), static_cast<long long>(ledger.accounts.size()),
                    static_cast<long long>(ledger.dateScope.size()));
        return 0;
    }

    if (options.command == u"delete-by-date")
        return runDeleteByDate(options, ledger);
    if (options.command == u"lottery")
        return runLottery(options, ledger);

    // Works on a copy because the ledger is const. An account whose state is absent gets true, and
    // the list and the commands below see that value; delete-by-date has already left with the
    // accounts as stored.
    QList<Account> accounts = ledger.accounts;
    for (Account& account : accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }
    const AmountFormat format(ledger.amountFormat1 != 0, ledger.amountFormat2 != 0, ledger.amountFormat3 != 0);
    const DateFilter filter(ledger.dateScope, options.scope, options.future, options.now);
    // Must come before the commands below: they look up accounts in its rows or print them.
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
        // The order is A, L, I, E, with zeros when the list has no totals. AL and IE are
        // differences: with A 500 and L 120, AL is 380.
        const std::array<double, 4> t = list.totals.value_or(std::array<double, 4>{});
        // Budgets are printed as formatted text, unlike the totals, so that "--" can stand for a
        // type without one.
        const auto budget = [&](int i) {
            return list.typeBudgets[i] ? format.text(*list.typeBudgets[i]) : QStringLiteral("--");
        };
        printJson({{QStringLiteral("rows"), rows},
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

    // What remains is the records command, reached without a test of its name. A new command
    // therefore needs its own branch above, or it would run as records.
    const std::optional<RecordList> records = accountRecords(options, ledger, accounts, list, filter, format,
                                                             normalizedSearch(options.search), options.searchScope);
    if (!records)
        return kCliFailure;
    QJsonArray rows;
    for (const RecordRow& r : records->rows)
        rows.append(recordRowJson(r, records->edges, ledger.mainData));
    QJsonArray search;
    for (const SearchRow& r : records->search)
        search.append(searchRowJson(r));
    printJson({{QStringLiteral("rows"), rows},
               {QStringLiteral("search"), search},
               {QStringLiteral("total"), records->total},
               {QStringLiteral("stateLine"), records->stateLine},
               {QStringLiteral("toolbarLabel"), records->toolbarLabel},
               {QStringLiteral("info"), records->info}});
    return 0;
}

// The name is stored before readOptions because the required options depend on it. Wrong options
// end as a usage error before the ledger is read; failures after that go through cliFail.
int runCommand(const QString& name, const CliCall& call)
{
    Options options;
    options.command = name;
    const QString problem = readOptions(call, options);
    if (!problem.isEmpty())
        return cliUsageError(problem);
    return run(options);
}

}  // namespace

// Builds the table that ties each command's name, help texts and accepted options to runCommand.
// Names here must match those compared in readOptions and run(), and an option has to be listed
// for a command before its user can give it.
QList<CliCommand> ledgerCommands()
{
    const auto command = [](const QString& name, const QString& arguments, const QString& summary,
                            const QString& description, const QList<QCommandLineOption>& options, bool draws = false) {
        // The handler captures name by value because it is called after this function has
        // returned. Passing the name on lets one handler serve all commands.
        return CliCommand{name,        arguments, summary,
                          description, options,   1,
                          1,           draws,     [name](const CliCall& call) { return runCommand(name, call); }};
    };
    const QString ledger = QStringLiteral("LEDGER");
    // Used by delete-by-date, the one command here that changes the ledger's records; leaving it
    // out gives the dry run.
    const QCommandLineOption write(QStringLiteral("write"), QStringLiteral("照做並儲存帳本（預設只印出結果）"));
    return {
        command(QStringLiteral("info"), ledger, QStringLiteral("帳本的記錄、科目與日期範圍數量"),
                QStringLiteral("印出 {\"records\": N, \"accounts\": N, \"scopes\": N}。"), {}),
        command(QStringLiteral("decrypt"), ledger, QStringLiteral("把加密的帳本與它的備份寫回一般的格式"),
                QStringLiteral("如同程式的「解除帳本加密…」；程式開著帳本的資料夾時不做。"), {}),
        command(QStringLiteral("balances"), ledger, QStringLiteral("科目列表：各科目在日期範圍中的餘額與合計"), {},
                scopeOptions()),
        command(QStringLiteral("records"), ledger, QStringLiteral("一個科目的記錄列表與搜尋結果"), {},
                QList<QCommandLineOption>{
                    accountOption(),
                    valued(QStringLiteral("search"), QStringLiteral("TEXT"),
                           QStringLiteral("搜尋明細、備註、發票號碼與金額")),
                    QCommandLineOption(QStringLiteral("search-scope"), QStringLiteral("只在日期範圍中搜尋"))}
                    + scopeOptions()),
        command(
            QStringLiteral("export"), ledger, QStringLiteral("匯出帳本或記錄列表，如同程式的匯出命令"),
            QStringLiteral("不加 --account 時匯出日期範圍中的帳本（csv 與 transfer 都是可再匯入的 CSV，\n"
                           "spreadsheet 是含標題列、依日期排序的試算表 CSV）；加上時匯出該科目的記錄列表。"),
            QList<QCommandLineOption>{valued(QStringLiteral("format"), QStringLiteral("csv|html|transfer|spreadsheet"),
                                             QStringLiteral("檔案格式")),
                                      accountOption(),
                                      QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                                         QStringLiteral("要寫入的檔案"), QStringLiteral("FILE"))}
                + scopeOptions()),
        command(QStringLiteral("delete-by-date"), ledger, QStringLiteral("依日期刪除記錄，並把餘額併入初始金額"),
                QStringLiteral("選擇依面板的順序：0 之前、1 之後、2 當天、3 範圍內、4 範圍外。"),
                {valued(QStringLiteral("choice"), QStringLiteral("0-4"), QStringLiteral("刪除哪些記錄")),
                 valued(QStringLiteral("date1"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("日期，或範圍的開始")),
                 valued(QStringLiteral("date2"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("範圍的結束")), write}),
        command(
            QStringLiteral("lottery"), ledger, QStringLiteral("統一發票對獎：一期兩個月的發票"),
            QStringLiteral("NUMBERS.plist 是中獎號碼的字典：\"1-1\" … \"1-5\"（特別獎、特獎）與\n"
                           "\"2-1\" … \"2-8\"（頭獎或增開六獎）。"),
            {valued(QStringLiteral("year"), QStringLiteral("ROC"), QStringLiteral("民國年，例如 115")),
             valued(QStringLiteral("period"), QStringLiteral("0-5"), QStringLiteral("0 為 1-2 月 … 5 為 11-12 月")),
             valued(QStringLiteral("numbers"), QStringLiteral("NUMBERS.plist"), QStringLiteral("中獎號碼")),
             valued(QStringLiteral("invoices"), QStringLiteral("PayNum.plist"), QStringLiteral("一併對獎的發票清單"))}),
        command(
            QStringLiteral("statement"), ledger, QStringLiteral("收支表：各日期範圍或各天的收入與支出"), {},
            QList<QCommandLineOption>{
                valued(QStringLiteral("income"), QStringLiteral("FULLNAME"), QStringLiteral("只算這個收入科目")),
                valued(QStringLiteral("expense"), QStringLiteral("FULLNAME"), QStringLiteral("只算這個支出科目")),
                valued(QStringLiteral("weekday"), QStringLiteral("0-6"), QStringLiteral("只算星期幾（0 為星期日）")),
                valued(QStringLiteral("search"), QStringLiteral("TEXT"), QStringLiteral("只算符合搜尋的記錄"))}
                + scopeOptions()),
        command(
            QStringLiteral("chart"), ledger, QStringLiteral("把科目的圖表畫成 PNG"), {},
            QList<QCommandLineOption>{
                accountOption(),
                valued(QStringLiteral("style"), QStringLiteral("bar|pie|round"),
                       QStringLiteral("長條圖、類別圓餅圖或對照圓餅圖")),
                valued(QStringLiteral("png"), QStringLiteral("OUT.png"), QStringLiteral("要寫入的圖檔")),
                valued(QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("圖的大小（點），預設 800x400"))}
                + scopeOptions(),
            true),
    };
}
