/*
 * Answers the settings panel's questions about accounts, date scopes and budgets, and builds the
 * lists and texts it offers. The functions keep no state and leave their arguments unchanged, so
 * they can be called in any order. Budget entries are matched by name, either an account's full
 * name or a type's name.
 */
#include "settings.h"

#include "accounts/balances.h"

#include <QSet>

bool canHideAnother(const QList<Account>& accounts)
{
    const auto hidden = std::count_if(accounts.cbegin(), accounts.cend(),
                                      [](const Account& a) { return a.hide.isOn(); });
    // With 5 accounts and 4 hidden, 4 + 1 equals 5 and the last shown one must stay; with 3
    // hidden, another may go.
    return hidden + 1 != accounts.size();
}

qint64 relativeScopeDays(int position)
{
    static constexpr qint64 kDays[] = {2, 7, 15, 30, 90, 180, 365};
    // Positions 2 to 8 index the table from 0, so position 4 gives 15 days; any other position
    // gives 1.
    return position >= 2 && position <= 8 ? kDays[position - 2] : 1;
}

QList<DateScope> generatedScopes(int position, const QDateTime& now)
{
    // The moment is converted to local time before its date is taken, so near midnight the month
    // and year are those of the user's day.
    const QDate today = now.toLocalTime().date();
    const int year = today.year();
    const auto midnight = [](QDate day) { return QDateTime(day, QTime(0, 0)); };
    // Calendar arithmetic settles month lengths: for February 2024 it steps to March 1 and back to
    // the 29th, and for December into the next year and back to the 31st.
    const auto month = [&](int m) {
        DateScope scope;
        scope.name = QStringLiteral("%1年%2月").arg(year).arg(m);
        scope.date1 = midnight(QDate(year, m, 1));
        // The day before the first of the next month.
        scope.date2 = midnight(QDate(year, m, 1).addMonths(1).addDays(-1));
        return scope;
    };
    switch (position) {
    case 1:
        return {month(today.month())};
    case 2: {
        DateScope scope;
        scope.name = QStringLiteral("%1年").arg(year);
        scope.date1 = midnight(QDate(year, 1, 1));
        scope.date2 = midnight(QDate(year, 12, 31));
        return {scope};
    }
    case 3: {
        QList<DateScope> months;
        for (int m = 1; m <= 12; ++m)
            months.append(month(m));
        return months;
    }
    default:
        return {};
    }
}

bool canEditScope(const DateScope& scope, const QString& key, const QVariant& value)
{
    if (key == u"Name")
        return !value.toString().isEmpty() && scope.kind() != DateScope::Kind::Separator;
    // A date can be changed only where the scope already has one; it cannot be added this way.
    if (key == u"Date1")
        return scope.date1.has_value();
    if (key == u"Date2")
        return scope.date2.has_value();
    return false;
}

QList<BudgetMenuItem> budgetMenu(const QList<Account>& accounts, const QList<BudgetEntry>& budget)
{
    const auto has = [&budget](const QString& name) {
        return std::any_of(budget.cbegin(), budget.cend(), [&name](const BudgetEntry& e) { return e.account == name; });
    };
    QList<BudgetMenuItem> menu{{QString(), QStringLiteral("new"), false}};
    struct Group {
        const char16_t* prefix;
        const char16_t* typeName;
        const char16_t* image;
    };
    static constexpr Group kGroups[] = {
        {u"E-", u"支出", u"type4"}, {u"I-", u"收入", u"type3"}, {u"A-", u"資產", u"type1"}, {u"L-", u"負債", u"type2"}};
    for (const Group& group : kGroups) {
        const QString image = QString::fromUtf16(group.image);
        const qsizetype before = menu.size();
        // The type's own name is offered before its accounts, unless it already has a budget. The
        // accounts below are offered even when hidden.
        if (!has(QString::fromUtf16(group.typeName)))
            menu.append({QString::fromUtf16(group.typeName), image, false});
        for (const Account& account : accounts) {
            if (account.type == QStringView(group.prefix) && !has(account.fullName()))
                menu.append({account.fullName(), image, false});
        }
        if (menu.size() > before && QStringView(group.prefix) != u"L-")
            menu.append({QString(), QString(), true});
    }
    // A separator is left over when the later groups add nothing. If only expenses have names
    // left, the menu ends with their separator, which is dropped here.
    if (menu.size() > 1 && menu.last().separator)
        menu.removeLast();
    // Only the title item is left, so a "-" entry stands in for the list.
    if (menu.size() == 1)
        menu.append({QStringLiteral("-"), QString(), false});
    return menu;
}

QString budgetSums(const QList<BudgetEntry>& budget, const AmountFormat& format)
{
    double income = 0, expense = 0;
    for (const BudgetEntry& entry : budget) {
        // Type-level entries lack the "I-" or "E-" prefix, so they match neither test and are not
        // counted on top of their accounts.
        if (entry.account.startsWith(u"I-"))
            income += entry.amount;
        else if (entry.account.startsWith(u"E-"))
            expense += entry.amount;
    }
    return QStringLiteral("收入總和: %1  支出總和: %2").arg(format.text(income), format.text(expense));
}
