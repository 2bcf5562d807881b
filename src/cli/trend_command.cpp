#include "trend_command.h"

#include "ledger/ledger_codec.h"
#include "reports/trend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

const char* const kTrendUsage =
    "       kelvaro-cli trend LEDGER.plist [--by month|week|year] [--scope K] [--today YYYY-MM-DD]\n"
    "                         [--type A|L|I|E] [--account FULLNAME] [--future]\n";

namespace {

constexpr int kFailure = 2;

struct TrendOptions {
    QString file;
    TrendPeriod by = TrendPeriod::Month;
    int scope = 0;
    QDateTime now = QDateTime::currentDateTime();
    QString type;
    QString account;
    bool future = false;
};

// Fills `options` from the arguments after "kelvaro-cli trend", or says what is wrong.
QString parse(const QStringList& args, TrendOptions& options)
{
    if (args.size() < 3 || args.at(2).startsWith(u"--"))
        return QStringLiteral("trend needs the ledger file");
    options.file = args.at(2);
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const std::optional<QString> value = i + 1 < args.size() ? std::optional(args.at(i + 1)) : std::nullopt;
        if (arg == u"--future") {
            options.future = true;
            continue;
        }
        ++i;
        if (arg == u"--by") {
            const std::optional<TrendPeriod> by = value ? trendPeriodNamed(*value) : std::nullopt;
            if (!by)
                return QStringLiteral("--by needs month, week or year");
            options.by = *by;
        } else if (arg == u"--scope") {
            bool ok = false;
            options.scope = value ? value->toInt(&ok) : 0;
            if (!ok || options.scope < 0)
                return QStringLiteral("--scope needs a position of the date-scope menu (0, or k + 2 for scope k)");
        } else if (arg == u"--today") {
            const QDate day = value ? QDate::fromString(*value, Qt::ISODate) : QDate();
            if (!day.isValid())
                return QStringLiteral("--today needs a date written YYYY-MM-DD");
            options.now = QDateTime(day, QTime(12, 0));
        } else if (arg == u"--type") {
            if (!value || value->size() != 1 || typeIndex(QString(*value + u'-')) < 0)
                return QStringLiteral("--type needs A, L, I or E");
            options.type = *value + u'-';
        } else if (arg == u"--account") {
            if (!value || value->isEmpty())
                return QStringLiteral("--account needs a full account name such as A-現金");
            options.account = *value;
        } else {
            return QStringLiteral("unknown option \"%1\"").arg(arg);
        }
    }
    if (!options.account.isEmpty() && !options.type.isEmpty() && !options.account.startsWith(options.type))
        return QStringLiteral("the account \"%1\" is not of the type %2").arg(options.account, options.type.left(1));
    return {};
}

int fail(const QString& message, bool usage = false)
{
    std::fprintf(stderr, "kelvaro-cli: %s\n", qPrintable(message));
    if (usage)
        std::fputs(kTrendUsage, stderr);
    return kFailure;
}

}  // namespace

int runTrendCommand(const QStringList& args)
{
    TrendOptions options;
    if (const QString problem = parse(args, options); !problem.isEmpty())
        return fail(problem, true);
    const LedgerCodec::FileResult read = LedgerCodec::readLedgerFile(options.file);
    if (!read.ledger)
        return fail(QStringLiteral("cannot read %1: %2").arg(options.file, read.error));
    const Ledger& ledger = *read.ledger;
    // As the program opens a ledger: an account without "State" counts.
    QList<Account> accounts = ledger.accounts;
    for (Account& account : accounts) {
        if (!account.state.isPresent())
            account.state = Flag::boolean(true);
    }
    if (!options.account.isEmpty()) {
        const bool known = std::any_of(accounts.cbegin(), accounts.cend(),
                                       [&](const Account& a) { return a.fullName() == options.account; });
        if (!known)
            return fail(QStringLiteral("the ledger has no account \"%1\"").arg(options.account));
    }
    const DateFilter filter(ledger.dateScope, options.scope, options.future, options.now);
    const Trend trend = buildTrend(
        {ledger.mainData, accounts, filter, options.by, options.type, options.account, QString()});

    QJsonArray periods;
    for (const TrendRow& row : trend.rows) {
        if (row.kind == TrendRow::Kind::Total)
            continue;
        QJsonObject out{{QStringLiteral("period"), row.period},
                        {QStringLiteral("income"), row.income},
                        {QStringLiteral("expense"), row.expense},
                        {QStringLiteral("net"), row.net}};
        if (!trend.accounts.isEmpty()) {
            QJsonObject sums;
            for (qsizetype c = 0; c < trend.accounts.size(); ++c)
                sums.insert(trend.accounts.at(c), row.accounts.at(c));
            out.insert(QStringLiteral("accounts"), sums);
        }
        periods.append(out);
    }
    std::fputs(QJsonDocument(periods).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
