/*
 * Turns a bank's or card's statement into rows of the download list, works out which of them
 * become records of a ledger and, when asked, saves them there. importRequest checks the whole
 * command line before the ledger is read, and readRows then chooses a reader by the file's
 * extension, the options and the content. runImport passes the rows to addDownRows, writes under a
 * claim on the ledger's folder and prints the JSON last, so a failure prints no result. The
 * helpers hand their error text back, and runImport alone reports it.
 */
#include "import_command.h"

#include "accounts/balances.h"
#include "ledger/folder_claim.h"
#include "ledger/ledger_codec.h"
#include "online/bank_csv.h"
#include "online/bank_file.h"
#include "online/csv_import.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

// importCommand declares the options by these constants and importRequest asks the parser for them
// by the same ones, so the two can't drift apart.
const QString kAccountOption = QStringLiteral("account");
const QString kEncodingOption = QStringLiteral("encoding");
const QString kMapOption = QStringLiteral("map");
const QString kSkipOption = QStringLiteral("skip");
const QString kDateFormatOption = QStringLiteral("date-format");
const QString kRulesOption = QStringLiteral("rules");
const QString kDefaultOption = QStringLiteral("default");
const QString kWriteOption = QStringLiteral("write");

// A full account name: a type prefix and a name after it.
bool isFullName(const QString& name)
{
    // The prefix takes two characters, so "A-" alone is refused for its size of 2, while "A-現金"
    // with 4 passes.
    return typeIndex(name) >= 0 && name.size() > 2;
}

// The download list the file gives: a QIF or OFX file by its reader, a CSV file in the
// program's own layout by the plain import, and any other CSV file as the import assistant
// reads it, with what the options say in place of the assistant's guesses.
struct ReadRows {
    QList<DownRow> rows;
    QString error;  // empty when the file was read
};

// A line of 0 means that no line is known, and the message then leaves it out. The three texts are
// filled in by one arg call, so a "%1" inside a file name is not taken for a placeholder.
QString cannotImport(const QString& file, const QString& detail, int line = 0)
{
    const QString where = line > 0 ? QStringLiteral(" (line %1)").arg(line) : QString();
    return QStringLiteral("cannot import %1: %2%3").arg(file, detail, where);
}

// The assistant's date format that --date-format names; none when it names none of them.
std::optional<BankCsv::DateFormat> dateFormatNamed(const QString& name, const QList<QStringList>& lines,
                                                   const BankCsv::Layout& layout)
{
    using BankCsv::DateFormat;
    if (name == u"roc") {
        // yyy/MM/dd or yyy.MM.dd, as the file's dates are written.
        const int column = int(layout.roles.indexOf(BankCsv::Role::Date));
        // Without a Date column indexOf gives -1, the loop below takes nothing and the slash form
        // is returned; readBankCsv then refuses the layout for want of that column.
        QStringList dates;
        // The rows before the records are passed over, as their cells are titles. value() gives an
        // empty string for a row too short to have the column.
        for (qsizetype i = layout.skipRows; i < lines.size() && column >= 0; ++i)
            dates.append(lines.at(i).value(column));
        // The first date that parses with dots decides for the whole file. If none does, an empty
        // list included, slashes are assumed.
        for (const QString& date : dates) {
            if (BankCsv::parseDate(date, DateFormat::RocDot))
                return DateFormat::RocDot;
        }
        return DateFormat::RocSlash;
    }
    // Names are compared exactly, case included. A format such as dd/MM/yyyy gets past the looser
    // check in importRequest and is turned down here.
    const std::pair<const char16_t*, DateFormat> named[] = {
        {u"yyyy/MM/dd", DateFormat::YmdSlash}, {u"yyyy-MM-dd", DateFormat::YmdDash},
        {u"yyyyMMdd", DateFormat::YmdCompact}, {u"yyy/MM/dd", DateFormat::RocSlash},
        {u"yyy.MM.dd", DateFormat::RocDot},    {u"MM/dd/yyyy", DateFormat::MdySlash}};
    for (const auto& [text, format] : named) {
        if (name == QStringView(text))
            return format;
    }
    return std::nullopt;
}

// Guesses the layout first and then lays the options over it, in an order that matters: skipped
// rows, column roles, date format. Both guessLayout and the "roc" lookup need the rows to skip,
// and the lookup also needs the final roles.
ReadRows readBankCsv(const ImportRequest& request, const Ledger& ledger)
{
    // A pipe is as good as a file here (`<(iconv …)`); only its size is limited.
    QFile file(request.file);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, cannotImport(request.file, file.errorString())};
    // Asking for one byte more than the limit tells a file of just that size from a larger one,
    // without a size a pipe could not give and without reading an endless one to its end.
    const QByteArray bytes = file.read(CsvImport::kMaxFileSize + 1);
    if (bytes.size() > CsvImport::kMaxFileSize)
        return {{}, cannotImport(request.file, QStringLiteral("larger than %1 bytes").arg(CsvImport::kMaxFileSize))};
    // A named encoding is taken as it is, even if the bytes look otherwise; decode then fails on
    // text that does not fit. importRequest has already brought the name to one of these two
    // spellings.
    const BankCsv::Encoding encoding = request.encoding == u"big5"  ? BankCsv::Encoding::Big5
                                     : request.encoding == u"utf-8" ? BankCsv::Encoding::Utf8
                                                                    : BankCsv::guessEncoding(bytes);
    const BankCsv::Text text = BankCsv::decode(bytes, encoding);
    if (!text)
        return {{},
                cannotImport(request.file,
                             encoding == BankCsv::Encoding::Big5 ? QStringLiteral("the file is not Big5 text")
                                                                 : QStringLiteral("the file is not UTF-8 text"),
                             text.line)};
    const QChar delimiter = BankCsv::guessDelimiter(text.text);
    // These lines serve the guesses and the date lookup only; the rows returned at the end are
    // read from the whole text.
    const QList<QStringList> lines = BankCsv::splitLines(text.text, delimiter, 200);
    const int skip = request.skip > 0 ? request.skip : BankCsv::guessSkipRows(lines);
    BankCsv::Layout layout = BankCsv::guessLayout(lines, skip, delimiter);
    layout.encoding = encoding;
    layout.skipRows = skip;
    if (request.columns) {
        const ImportRequest::Columns& c = *request.columns;
        const std::pair<int, BankCsv::Role> mapped[] = {{c.date, BankCsv::Role::Date},
                                                        {c.amount, BankCsv::Role::Amount},
                                                        {c.withdrawal, BankCsv::Role::Withdrawal},
                                                        {c.deposit, BankCsv::Role::Deposit},
                                                        {c.note, BankCsv::Role::LineItem},
                                                        {c.remark, BankCsv::Role::Remark},
                                                        {c.invoice, BankCsv::Role::Invoice}};
        // A map replaces the guessed roles entirely. If they were kept, a guessed Amount column
        // could stand beside a mapped withdrawal and deposit.
        layout.roles.clear();
        for (const auto& [column, role] : mapped) {
            if (column <= 0)
                continue;
            // Columns count from 1 and roles from 0, with gaps filled by Ignore: date=1,amount=3
            // gives Date, Ignore, Amount. The fields may come in any column order, as a later one
            // either lengthens the list or replaces a filler.
            while (layout.roles.size() < column)
                layout.roles.append(BankCsv::Role::Ignore);
            layout.roles[column - 1] = role;
        }
    }
    if (!request.dateFormat.isEmpty()) {
        // This has to follow the column map, because "roc" looks at the cells of the Date column
        // in the layout.
        const std::optional<BankCsv::DateFormat> format = dateFormatNamed(request.dateFormat, lines, layout);
        if (!format)
            return {{},
                    QStringLiteral("--date-format: \"%1\" is none of roc, yyyy/MM/dd, yyyy-MM-dd, yyyyMMdd, "
                                   "yyy/MM/dd, yyy.MM.dd and MM/dd/yyyy")
                        .arg(request.dateFormat)};
        layout.dateFormat = *format;
    }
    layout.account = request.account;
    // The order of the rules file is kept, since the first rule that matches a row decides its
    // account.
    for (const ImportRequest::Rule& rule : request.rules)
        layout.rules.append({rule.text, rule.account});
    layout.defaultAccount = request.defaultAccount;
    // The account is checked here and not in importRequest because a file in the program's own
    // layout needs none. That also covers a file that came here by its content, with no option
    // given.
    if (layout.account.isEmpty())
        return {{},
                QStringLiteral("--account is needed for a bank's CSV file: the asset or liability account it "
                               "is the statement of")};
    // A date and at least one kind of amount column are the least a row needs. This catches a
    // failed guess; a map from parseColumnMap has both already.
    if (!layout.roles.contains(BankCsv::Role::Date)
        || (!layout.roles.contains(BankCsv::Role::Amount) && !layout.roles.contains(BankCsv::Role::Withdrawal)
            && !layout.roles.contains(BankCsv::Role::Deposit)))
        return {
            {},
            QStringLiteral("cannot tell the date and amount columns of %1: name them with --map").arg(request.file)};
    // The layout goes along with a pointer to the ledger's present records, so the ledger has to
    // outlive this call.
    return {BankCsv::readRows({text.text, layout, &ledger.mainData}).rows, {}};
}

ReadRows readRows(const ImportRequest& request, const Ledger& ledger)
{
    // This test must come before usesAssistant(), which is also true for QIF and OFX and would
    // send them to the CSV reader.
    if (request.source != ImportRequest::Source::Csv) {
        const BankFile::Result read = BankFile::readFile(request.file, ledger.accounts, ledger.mainData);
        if (!read)
            return {{}, cannotImport(request.file, read.detail, read.line)};
        return {read.rows, {}};
    }
    if (request.usesAssistant())
        return readBankCsv(request, ledger);
    // A file of the program's own layout needs no options; any other goes as the assistant
    // reads it. A pipe (`<(…)`) is read once, by the plain import: looking first would eat
    // its start.
    QFile file(request.file);
    // A pipe is not a regular file, so it skips the peek and goes to the plain import. readBankCsv
    // opens the file anew, so the bytes read here are not lost to it. A file that can't be opened
    // also falls through to the plain import.
    if (QFileInfo(request.file).isFile() && file.open(QIODevice::ReadOnly)
        && !BankCsv::isTransferCsv(file.read(64 * 1024)))
        return readBankCsv(request, ledger);
    const CsvImport::Result read = CsvImport::readFile(request.file);
    if (!read)
        return {{}, cannotImport(request.file, read.detail, read.line)};
    return {read.rows, {}};
}

// Without --write it goes through the same steps except the save, so `added` then tells how many
// records would be added.
int runImport(const CliCall& call)
{
    QString problem;
    const std::optional<ImportRequest> request = importRequest(call, &problem);
    if (!request)
        return cliUsageError(problem);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(call.ledgerFile, call.key.get());
    if (!read.ledger)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(call.ledgerFile, read.error));
    // A copy that can be changed: the new accounts and records go into it before it is saved.
    Ledger ledger = *read.ledger;

    const ReadRows source = readRows(*request, ledger);
    if (!source.error.isEmpty())
        return cliFail(source.error);
    QJsonArray rows;
    for (const DownRow& row : source.rows)
        rows.append(downRowJson(row));
    // addDownRows gets a copy, so the duplicates counted further down are those the reader marked.
    QList<DownRow> adding = source.rows;
    DownAddition addition = addDownRows(ledger.accounts, adding);

    if (request->write) {
        const std::optional<LedgerPlace> place = ledgerPlace(call.ledgerFile);
        if (!place)
            return cliFail(QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(call.ledgerFile));
        // The claim lives to the end of this block and so covers both the save and the record
        // count.
        FolderClaim claim(place->folder);
        if (heldByTheProgram(place->folder) || !claim.tryClaim(kCliClaimWaitMs))
            return cliFail(QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(call.ledgerFile));
        // As the program has the ledger once it is open.
        ledger.accounts = std::move(addition.accounts);
        // Only an account with no state gets one; a state that is present, false included, stays
        // as it is.
        for (Account& account : ledger.accounts) {
            if (!account.state.isPresent())
                account.state = Flag::boolean(true);
        }
        // New records go after the existing ones, whose order does not change.
        ledger.mainData.append(addition.records);
        LedgerFolder folder(place->folder);
        folder.setKey(call.key);
        LedgerFolder::SaveOptions save;
        save.key = call.key;  // an encrypted ledger stays encrypted
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(place->name, ledger, save);
        if (!outcome.saved)
            return cliFail(QStringLiteral("cannot write %1: %2").arg(call.ledgerFile, outcome.error.detail));
        // The count is taken after the new records were appended and only once the save succeeded,
        // so the ledger list matches the file.
        noteCount(folder, place->name, ledger.mainData.size());
    }
    const qsizetype duplicates = std::count_if(source.rows.cbegin(), source.rows.cend(), [](const DownRow& row) {
        return row.state == DownRow::State::Duplicate;
    });
    printJson({{QStringLiteral("rows"), rows},
               {QStringLiteral("added"), addition.added},
               {QStringLiteral("notAdded"), addition.notAdded},
               {QStringLiteral("duplicates"), duplicates}});
    return 0;
}

}  // namespace

// Reads the parts from left to right and stops at the first wrong one; whether the fields make a
// usable set is checked after the last. A result therefore has a date and either an amount alone
// or both withdrawal and deposit, with no column used twice.
std::optional<ImportRequest::Columns> parseColumnMap(const QString& text, QString* error)
{
    // `error` may be null for a caller that only wants to know whether the map is right.
    const auto fail = [error](const QString& why) -> std::optional<ImportRequest::Columns> {
        if (error)
            *error = QStringLiteral("--map: %1").arg(why);
        return std::nullopt;
    };
    ImportRequest::Columns columns;
    // Pairing each name with a pointer to its member lets one loop fill every field. A new field
    // needs an entry here, one in the role table of readBankCsv and its name in the message below.
    const std::pair<const char16_t*, int ImportRequest::Columns::*> fields[] = {
        {u"date", &ImportRequest::Columns::date},
        {u"amount", &ImportRequest::Columns::amount},
        {u"withdrawal", &ImportRequest::Columns::withdrawal},
        {u"deposit", &ImportRequest::Columns::deposit},
        {u"note", &ImportRequest::Columns::note},
        {u"remark", &ImportRequest::Columns::remark},
        {u"invoice", &ImportRequest::Columns::invoice}};
    QSet<int> used;
    // Empty parts are kept by split, so a comma at the end, as in "date=1,", is an error and not
    // passed over.
    for (const QString& part : text.split(u',')) {
        const qsizetype equals = part.indexOf(u'=');
        // Without "=" the position is -1 and left() gives the whole part; the next test refuses it
        // before the key is used.
        const QString key = part.left(equals).trimmed();
        if (equals < 0 || key.isEmpty())
            return fail(QStringLiteral("\"%1\" is no FIELD=COLUMN").arg(part));
        const auto field = std::find_if(std::begin(fields), std::end(fields),
                                        [&key](const auto& f) { return key == QStringView(f.first); });
        if (field == std::end(fields))
            return fail(
                QStringLiteral("unknown field \"%1\" (date, amount, withdrawal, deposit, note, remark, invoice)")
                    .arg(key));
        bool ok = false;
        const int column = part.mid(equals + 1).trimmed().toInt(&ok);
        // The lower bound keeps 0 free to mean "not mapped". The upper one limits how far
        // readBankCsv has to fill up its list of roles.
        if (!ok || column < 1 || column > 1000)
            return fail(QStringLiteral("the column of %1 is no number from 1").arg(key));
        if (columns.*(field->second) != 0)
            return fail(QStringLiteral("%1 is given twice").arg(key));
        if (used.contains(column))
            return fail(QStringLiteral("column %1 is given to two fields").arg(column));
        used.insert(column);
        columns.*(field->second) = column;
    }
    if (columns.date == 0)
        return fail(QStringLiteral("date=COLUMN is needed"));
    // One of the two is enough to count as split, so amount=3,deposit=4 is refused as a mixture,
    // and withdrawal=3 alone fails the last test for want of a deposit.
    const bool split = columns.withdrawal != 0 || columns.deposit != 0;
    if (columns.amount != 0 && split)
        return fail(QStringLiteral("give amount, or withdrawal and deposit, not both"));
    if (columns.amount == 0 && (columns.withdrawal == 0 || columns.deposit == 0))
        return fail(QStringLiteral("amount=COLUMN, or both withdrawal=COLUMN and deposit=COLUMN, are needed"));
    return columns;
}

// One wrong line refuses the whole file, so an import never runs with part of its rules. A text
// with no rules in it gives an empty list, which is not an error.
std::optional<QList<ImportRequest::Rule>> parseRules(const QString& text, QString* error)
{
    QList<ImportRequest::Rule> rules;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Lines are split at the line feed alone, so a file with Windows line ends leaves a
        // carriage return here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte order mark that is still there would hide a "#" at the start of the first line or
        // become part of its text, which would then match nothing.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // "#" counts only as the very first character; after a space it is part of a rule's text.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // The last comma divides the line, so the text may have commas of its own: "A, B,E-雜支"
        // gives the text "A, B" and the account "E-雜支". An account name with a comma can't be
        // written here.
        const qsizetype comma = line.lastIndexOf(u',');
        const QString match = comma < 0 ? QString() : line.left(comma).trimmed();
        const QString account = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
        const QString why = comma < 0 || match.isEmpty() ? QStringLiteral("is no TEXT,FULLNAME")
                          : !isFullName(account)
                              ? QStringLiteral("names no account with a type (A-, L-, I-, E-): \"%1\"").arg(account)
                              : QString();
        if (!why.isEmpty()) {
            // The number counts every line from 1, comments and empty ones included, as an editor
            // shows it.
            if (error)
                *error = QStringLiteral("line %1 %2").arg(i + 1).arg(why);
            return std::nullopt;
        }
        rules.append({match, account});
    }
    return rules;
}

// Checks each option by itself first and the ones that depend on the kind of file last. It reads
// the rules file but never opens FILE, so a wrong command line is reported before a pipe is
// touched.
std::optional<ImportRequest> importRequest(const CliCall& call, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<ImportRequest> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QCommandLineParser& parser = call.parser;
    ImportRequest request;
    if (call.arguments.size() < 2)
        return fail(QStringLiteral("import needs the file to import after the ledger"));
    request.file = call.arguments.at(1);
    // Only the name decides, in either case: "May.QFX" is OFX. A name without an extension, as a
    // pipe has, is taken for CSV.
    const QString suffix = QFileInfo(request.file).suffix().toLower();
    request.source = suffix == u"qif"                     ? ImportRequest::Source::Qif
                   : suffix == u"ofx" || suffix == u"qfx" ? ImportRequest::Source::Ofx
                                                          : ImportRequest::Source::Csv;
    request.write = parser.isSet(kWriteOption);

    if (parser.isSet(kAccountOption)) {
        request.account = parser.value(kAccountOption);
        const int type = typeIndex(request.account);
        // Types 0 and 1 are assets and liabilities, the two kinds a statement can belong to.
        // --default below takes a name of any type, as the other side of a row may be income or
        // expense.
        if (!isFullName(request.account) || (type != 0 && type != 1))
            return fail(QStringLiteral("--account needs an asset or liability account, such as A-銀行存款"));
    }
    if (parser.isSet(kDefaultOption)) {
        request.defaultAccount = parser.value(kDefaultOption);
        if (!isFullName(request.defaultAccount))
            return fail(QStringLiteral("--default needs a full account name, such as E-雜支"));
    }
    if (parser.isSet(kEncodingOption)) {
        // Brought to one spelling here because readBankCsv compares exactly: "UTF8" becomes "utf8"
        // and then "utf-8".
        request.encoding = parser.value(kEncodingOption).toLower();
        if (request.encoding == u"utf8")
            request.encoding = QStringLiteral("utf-8");
        if (request.encoding != u"utf-8" && request.encoding != u"big5")
            return fail(QStringLiteral("--encoding needs utf-8 or big5"));
    }
    if (parser.isSet(kMapOption)) {
        QString why;
        request.columns = parseColumnMap(parser.value(kMapOption), &why);
        if (!request.columns)
            return fail(why);
    }
    if (parser.isSet(kSkipOption)) {
        bool ok = false;
        request.skip = parser.value(kSkipOption).toInt(&ok);
        // toInt gives 0 for text that is no number, so `ok` is needed to tell that from a real 0.
        if (!ok || request.skip < 0)
            return fail(QStringLiteral("--skip needs the number of lines before the records: 0 or more"));
    }
    if (parser.isSet(kDateFormatOption)) {
        request.dateFormat = parser.value(kDateFormatOption);
        // Only "roc" is taken in any case. In the other formats case carries meaning, M being the
        // month, so they are kept as typed; dateFormatNamed later holds them against its list.
        const bool roc = request.dateFormat.compare(QStringLiteral("roc"), Qt::CaseInsensitive) == 0;
        if (roc)
            request.dateFormat = QStringLiteral("roc");
        else if (!request.dateFormat.contains(u'y') || !request.dateFormat.contains(u'M')
                 || !request.dateFormat.contains(u'd'))
            return fail(QStringLiteral("--date-format needs roc or a format with y, M and d, such as yyyy/MM/dd"));
    }
    if (parser.isSet(kRulesOption)) {
        const QString path = parser.value(kRulesOption);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the rules %1: %2").arg(path, file.errorString()));
        QString why;
        const std::optional<QList<ImportRequest::Rule>> rules = parseRules(QString::fromUtf8(file.readAll()), &why);
        if (!rules)
            return fail(QStringLiteral("the rules %1: %2").arg(path, why));
        request.rules = *rules;
    }
    // This comes after all the options are read, so it does not matter in which order they were
    // given. A skip of 0 is the default and does no harm with QIF or OFX.
    if (request.source != ImportRequest::Source::Csv
        && (request.columns || request.skip > 0 || !request.dateFormat.isEmpty() || !request.encoding.isEmpty()))
        return fail(QStringLiteral("--map, --skip, --date-format and --encoding are for CSV files only"));
    return request;
}

CliCommand importCommand()
{
    // QCommandLineOption takes the description before the value's name; this helper lets the list
    // below give them in the order the help shows. --write has no value and is made directly.
    const auto option = [](const QString& name, const QString& value, const QString& description) {
        return QCommandLineOption(name, description, value);
    };
    // Both argument limits are 2, LEDGER and FILE. importRequest still checks the count itself, as
    // it is declared in the header and can be called without the command table.
    return {QStringLiteral("import"),
            QStringLiteral("LEDGER FILE"),
            QStringLiteral("匯入銀行或信用卡的 CSV、QIF、OFX 檔案，印出下載列表與加入的筆數"),
            QStringLiteral("FILE 依副檔名讀取：.qif 為 QIF，.ofx 與 .qfx 為 OFX，其餘為 CSV。\n"
                           "沒有匯入助理的選項時，CSV 為本程式的格式（日期,科目1,科目2,金額,明細,備註,發票）。\n"
                           "印出每一列與其狀態、原因，以及 added、notAdded；加上 --write 才寫入帳本，\n"
                           "寫入前會確認 Kelvaro 沒有開啟這個帳本資料夾。"),
            {option(kAccountOption, QStringLiteral("A-…"), QStringLiteral("檔案所屬的資產或負債科目，例如 A-銀行存款")),
             option(kEncodingOption, QStringLiteral("utf-8|big5"), QStringLiteral("CSV 的文字編碼")),
             option(kMapOption, QStringLiteral("MAP"),
                    QStringLiteral("各欄位所在的欄（由 1 起算）：date=1,amount=3 或\n"
                                   "date=1,withdrawal=3,deposit=4；另可加 note=、remark=、invoice=")),
             option(kSkipOption, QStringLiteral("N"), QStringLiteral("跳過開頭的 N 行（標題等）")),
             option(kDateFormatOption, QStringLiteral("FORMAT"),
                    QStringLiteral("日期的寫法：roc（民國年，例如 115/01/05）或 yyyy/MM/dd 等")),
             option(kRulesOption, QStringLiteral("RULES.csv"),
                    QStringLiteral("對應規則：每行「文字,科目全名」，明細含該文字的列以該科目\n"
                                   "為另一科目；第一條符合的規則為準")),
             option(kDefaultOption, QStringLiteral("FULLNAME"), QStringLiteral("沒有規則符合的列的另一科目")),
             QCommandLineOption(kWriteOption, QStringLiteral("加入帳本並儲存"))},
            2,
            2,
            false,
            &runImport};
}
