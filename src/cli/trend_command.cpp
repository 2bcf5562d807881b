/*
 * Prints a ledger's income, expense and net by period as a JSON array. The options are checked
 * before the file is opened, so a wrong command line is told as such even when the ledger cannot
 * be read. The accounts, the date filter and the options then go to buildTrend, and its rows
 * become the objects of the array.
 */
#include "trend_command.h"

#include "ledger/ledger_codec.h"
#include "reports/trend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// An empty type or account means the option was not given; a type is kept with its dash, as "A-".
struct TrendOptions {
    TrendPeriod by = TrendPeriod::Month;
    CliScope scope;
    QString type;
    QString account;
};

// Fills `options` from the parsed command line, or says what is wrong.
QString readOptions(const QCommandLineParser& parser, TrendOptions& options)
{
    // An empty answer means that all is well, here and in readOptions itself.
    if (const QString problem = readScope(parser, options.scope); !problem.isEmpty())
        return problem;
    // The names tell an option left out from one given an empty value: `--account ""` is an error,
    // not a request for no account.
    const QStringList given = parser.optionNames();
    if (given.contains(QStringLiteral("by"))) {
        const std::optional<TrendPeriod> by = trendPeriodNamed(parser.value(QStringLiteral("by")));
        if (!by)
            return QStringLiteral("--by needs month, week or year");
        options.by = *by;
    }
    if (given.contains(QStringLiteral("type"))) {
        const QString type = parser.value(QStringLiteral("type"));
        // The dash is added because type names are looked up with it: "A" is tried as "A-". The
        // length check comes first and turns down longer text such as "AL".
        if (type.size() != 1 || typeIndex(QString(type + u'-')) < 0)
            return QStringLiteral("--type needs A, L, I or E");
        options.type = type + u'-';
    }
    if (given.contains(QStringLiteral("account"))) {
        options.account = parser.value(QStringLiteral("account"));
        if (options.account.isEmpty())
            return QStringLiteral("--account needs a full account name such as A-現金");
    }
    // Both options may be given if they agree: A-現金 begins with "A-" and passes with type A, but
    // type L is refused.
    if (!options.account.isEmpty() && !options.type.isEmpty() && !options.account.startsWith(options.type))
        return QStringLiteral("the account \"%1\" is not of the type %2").arg(options.account, options.type.left(1));
    return {};
}

int runTrend(const CliCall& call)
{
    TrendOptions options;
    if (const QString problem = readOptions(call.parser, options); !problem.isEmpty())
        return cliUsageError(problem);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(call.ledgerFile, call.key.get());
    if (!read.ledger)
        return cliFail(QStringLiteral("cannot read %1: %2").arg(call.ledgerFile, read.error));
    const Ledger& ledger = *read.ledger;
    // As the program opens a ledger: an account without "State" counts.
    QList<Account> accounts = ledger.accounts;
    // The flags are filled in on a copy, as the ledger that was read is const here.
    for (Account& account : accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }
    // A mistyped name is reported as a failure, so a script does not take it for an account
    // without sums.
    if (!options.account.isEmpty()) {
        const bool known = std::any_of(accounts.cbegin(), accounts.cend(),
                                       [&](const Account& a) { return a.fullName() == options.account; });
        if (!known)
            return cliFail(QStringLiteral("the ledger has no account \"%1\"").arg(options.account));
    }
    const DateFilter filter(ledger.dateScope, options.scope.scope, options.scope.future, options.scope.now);
    const Trend trend = buildTrend(
        {ledger.mainData, accounts, filter, options.by, options.type, options.account, QString()});

    QJsonArray periods;
    for (const TrendRow& row : trend.rows) {
        // The array holds periods alone; a total among them would be counted twice by a script
        // that adds them up.
        if (row.kind == TrendRow::Kind::Total)
            continue;
        QJsonObject out{{QStringLiteral("period"), row.period},
                        {QStringLiteral("income"), row.income},
                        {QStringLiteral("expense"), row.expense},
                        {QStringLiteral("net"), row.net}};
        if (!trend.accounts.isEmpty()) {
            QJsonObject sums;
            // The sums of a row stand in the order of trend.accounts, so one position serves both
            // lists.
            for (qsizetype c = 0; c < trend.accounts.size(); ++c)
                sums.insert(trend.accounts.at(c), row.accounts.at(c));
            out.insert(QStringLiteral("accounts"), sums);
        }
        periods.append(out);
    }
    // With no periods this prints an empty array, which is still valid JSON.
    std::fputs(QJsonDocument(periods).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

}  // namespace

CliCommand trendCommand()
{
    // The values are given by position and must keep the order of CliCommand's members. The two 1s
    // are the least and the most arguments, so runCommand lets through exactly one ledger.
    return CliCommand{
        QStringLiteral("trend"),
        QStringLiteral("LEDGER"),
        QStringLiteral("趨勢：每月、每週或每年的收入、支出與淨額"),
        QStringLiteral("每個期間印出一個物件：period（yyyy-MM、yyyy-Www 或 yyyy）、income、expense、net；\n"
                       "指定類別或科目時另有 accounts，為各科目的金額。"),
        QList<QCommandLineOption>{
            valued(QStringLiteral("by"), QStringLiteral("month|week|year"), QStringLiteral("期間的長短（預設為每月）")),
            valued(QStringLiteral("type"), QStringLiteral("A|L|I|E"), QStringLiteral("列出這個類別的各科目")),
            accountOption()}
            + scopeOptions(),
        1,
        1,
        false,
        runTrend};
}
