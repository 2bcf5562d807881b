#include "import_command.h"

#include "accounts/balances.h"
#include "ledger/folder_claim.h"
#include "ledger/ledger_codec.h"
#include "online/csv_import.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

namespace {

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
    return typeIndex(name) >= 0 && name.size() > 2;
}

// The download list the file gives. The program's own layout is read here; a bank's file
// (any assistant option, or a QIF or OFX file) needs the assistant's readers, which this
// build does not have yet.
struct ReadRows {
    QList<DownRow> rows;
    QString error;  // empty when the file was read
};
ReadRows readRows(const ImportRequest& request)
{
    if (request.usesAssistant()) {
        const QString what = request.source == ImportRequest::Source::Qif ? QStringLiteral("QIF files")
                           : request.source == ImportRequest::Source::Ofx
                               ? QStringLiteral("OFX files")
                               : QStringLiteral("the import assistant's options");
        return {{}, QStringLiteral("cannot import %1: %2 are not supported by this build").arg(request.file, what)};
    }
    const CsvImport::Result read = CsvImport::readFile(request.file);
    if (!read) {
        const QString where = read.line > 0 ? QStringLiteral(" (line %1)").arg(read.line) : QString();
        return {{}, QStringLiteral("cannot import %1: %2%3").arg(request.file, read.detail, where)};
    }
    return {read.rows, {}};
}

int runImport(const CliCall& call)
{
    QString problem;
    const std::optional<ImportRequest> request = importRequest(call, &problem);
    if (!request)
        return cliUsageError(problem);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(call.ledgerFile, call.key.get());
    if (!read.ledger)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(call.ledgerFile, read.error));
    Ledger ledger = *read.ledger;

    const ReadRows source = readRows(*request);
    if (!source.error.isEmpty())
        return cliFail(source.error);
    QJsonArray rows;
    for (const DownRow& row : source.rows)
        rows.append(downRowJson(row));
    QList<DownRow> adding = source.rows;
    DownAddition addition = addDownRows(ledger.accounts, adding);

    if (request->write) {
        const std::optional<LedgerPlace> place = ledgerPlace(call.ledgerFile);
        if (!place)
            return cliFail(QStringLiteral("%1 is not named as a ledger file (NAME.plist)").arg(call.ledgerFile));
        FolderClaim claim(place->folder);
        if (heldByTheProgram(place->folder) || !claim.tryClaim())
            return cliFail(QStringLiteral("Kelvaro has the folder of %1 open; close it first").arg(call.ledgerFile));
        // As the program has the ledger once it is open.
        ledger.accounts = std::move(addition.accounts);
        for (Account& account : ledger.accounts) {
            if (!account.state.isPresent())
                account.state = Flag::boolean(true);
        }
        ledger.mainData.append(addition.records);
        LedgerFolder folder(place->folder);
        folder.setKey(call.key);
        LedgerFolder::SaveOptions save;
        save.key = call.key;  // an encrypted ledger stays encrypted
        const LedgerFolder::SaveOutcome outcome = folder.saveLedger(place->name, ledger, save);
        if (!outcome.saved)
            return cliFail(QStringLiteral("cannot write %1: %2").arg(call.ledgerFile, outcome.error.detail));
        noteCount(folder, place->name, ledger.mainData.size());
    }
    printJson({{QStringLiteral("rows"), rows},
               {QStringLiteral("added"), addition.added},
               {QStringLiteral("notAdded"), addition.notAdded}});
    return 0;
}

}  // namespace

std::optional<ImportRequest::Columns> parseColumnMap(const QString& text, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<ImportRequest::Columns> {
        if (error)
            *error = QStringLiteral("--map: %1").arg(why);
        return std::nullopt;
    };
    ImportRequest::Columns columns;
    const std::pair<const char16_t*, int ImportRequest::Columns::*> fields[] = {
        {u"date", &ImportRequest::Columns::date},
        {u"amount", &ImportRequest::Columns::amount},
        {u"withdrawal", &ImportRequest::Columns::withdrawal},
        {u"deposit", &ImportRequest::Columns::deposit},
        {u"note", &ImportRequest::Columns::note},
        {u"remark", &ImportRequest::Columns::remark},
        {u"invoice", &ImportRequest::Columns::invoice}};
    QSet<int> used;
    for (const QString& part : text.split(u',')) {
        const qsizetype equals = part.indexOf(u'=');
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
    const bool split = columns.withdrawal != 0 || columns.deposit != 0;
    if (columns.amount != 0 && split)
        return fail(QStringLiteral("give amount, or withdrawal and deposit, not both"));
    if (columns.amount == 0 && (columns.withdrawal == 0 || columns.deposit == 0))
        return fail(QStringLiteral("amount=COLUMN, or both withdrawal=COLUMN and deposit=COLUMN, are needed"));
    return columns;
}

std::optional<QList<ImportRequest::Rule>> parseRules(const QString& text, QString* error)
{
    QList<ImportRequest::Rule> rules;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype comma = line.lastIndexOf(u',');
        const QString match = comma < 0 ? QString() : line.left(comma).trimmed();
        const QString account = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
        const QString why = comma < 0 || match.isEmpty() ? QStringLiteral("is no TEXT,FULLNAME")
                          : !isFullName(account)
                              ? QStringLiteral("names no account with a type (A-, L-, I-, E-): \"%1\"").arg(account)
                              : QString();
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1 %2").arg(i + 1).arg(why);
            return std::nullopt;
        }
        rules.append({match, account});
    }
    return rules;
}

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
    const QString suffix = QFileInfo(request.file).suffix().toLower();
    request.source = suffix == u"qif"                     ? ImportRequest::Source::Qif
                   : suffix == u"ofx" || suffix == u"qfx" ? ImportRequest::Source::Ofx
                                                          : ImportRequest::Source::Csv;
    request.write = parser.isSet(kWriteOption);

    if (parser.isSet(kAccountOption)) {
        request.account = parser.value(kAccountOption);
        const int type = typeIndex(request.account);
        if (!isFullName(request.account) || (type != 0 && type != 1))
            return fail(QStringLiteral("--account needs an asset or liability account, such as A-銀行存款"));
    }
    if (parser.isSet(kDefaultOption)) {
        request.defaultAccount = parser.value(kDefaultOption);
        if (!isFullName(request.defaultAccount))
            return fail(QStringLiteral("--default needs a full account name, such as E-雜支"));
    }
    if (parser.isSet(kEncodingOption)) {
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
        if (!ok || request.skip < 0)
            return fail(QStringLiteral("--skip needs the number of lines before the records: 0 or more"));
    }
    if (parser.isSet(kDateFormatOption)) {
        request.dateFormat = parser.value(kDateFormatOption);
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
    if (request.source != ImportRequest::Source::Csv
        && (request.columns || request.skip > 0 || !request.dateFormat.isEmpty() || !request.encoding.isEmpty()))
        return fail(QStringLiteral("--map, --skip, --date-format and --encoding are for CSV files only"));
    return request;
}

CliCommand importCommand()
{
    const auto option = [](const QString& name, const QString& value, const QString& description) {
        return QCommandLineOption(name, description, value);
    };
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
