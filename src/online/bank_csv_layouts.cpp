// The layouts of bank files the import assistant remembers, kept as JSON text in the
// preferences ("CSV Import Layouts").
#include "bank_csv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace BankCsv {
namespace {

const char* encodingKey(Encoding encoding)
{
    return encoding == Encoding::Big5 ? "Big5" : "UTF-8";
}

// Indexed by the numeric value of Role, so the order must follow the enum: Deposit is 4 and gives
// "deposit". The words are also what saved preferences hold; changing one makes layouts already
// stored read that column as ignored.
constexpr const char* kRoleKeys[] = {"ignore", "date", "amount", "withdrawal", "deposit", "item", "remark", "invoice"};
// In the order of DateFormat, under the same rule as the role keys.
constexpr const char* kDateKeys[] = {"yyyy/MM/dd",    "yyyy-MM-dd",    "yyyyMMdd",
                                     "roc yyy/MM/dd", "roc yyy.MM.dd", "MM/dd/yyyy"};

// The array's length is deduced from the argument, so a key added to a table is searched without
// further change. A text that matches no key gives -1, which the callers raise to 0, the first
// enum value.
template <size_t N>
int keyIndex(const char* const (&keys)[N], const QString& key)
{
    for (size_t i = 0; i < N; ++i) {
        if (key == QLatin1StringView(keys[i]))
            return int(i);
    }
    return -1;
}

QJsonObject toJson(const Layout& layout)
{
    QJsonArray roles;
    for (const Role role : layout.roles)
        roles.append(QLatin1StringView(kRoleKeys[int(role)]));
    QJsonArray rules;
    for (const Rule& rule : layout.rules)
        rules.append(
            QJsonObject{{QStringLiteral("contains"), rule.contains}, {QStringLiteral("account"), rule.account}});
    return {{QStringLiteral("header"), layout.header},
            {QStringLiteral("encoding"), QLatin1StringView(encodingKey(layout.encoding))},
            {QStringLiteral("delimiter"), QString(layout.delimiter)},
            {QStringLiteral("skip"), layout.skipRows},
            {QStringLiteral("roles"), roles},
            {QStringLiteral("dateFormat"), QLatin1StringView(kDateKeys[int(layout.dateFormat)])},
            {QStringLiteral("account"), layout.account},
            {QStringLiteral("rules"), rules},
            {QStringLiteral("default"), layout.defaultAccount}};
}

// Only a missing header or an unusable delimiter rejects the layout; other missing or unknown
// values fall back to a default.
std::optional<Layout> fromJson(const QJsonObject& object)
{
    Layout layout;
    layout.header = object.value(QStringLiteral("header")).toString();
    if (layout.header.isEmpty())
        return std::nullopt;
    layout.encoding = object.value(QStringLiteral("encoding")).toString() == u"Big5" ? Encoding::Big5 : Encoding::Utf8;
    const QString delimiter = object.value(QStringLiteral("delimiter")).toString();
    // The size is tested first because at(0) needs a character to be there.
    if (delimiter.size() != 1 || !QStringView(u",\t;").contains(delimiter.at(0)))
        return std::nullopt;
    layout.delimiter = delimiter.at(0);
    layout.skipRows = std::max(0, object.value(QStringLiteral("skip")).toInt());
    // An unknown role becomes Ignore instead of being left out, since roles go by column position:
    // "date", "xyz", "amount" must still put the amount in the third column.
    for (const QJsonValue& role : object.value(QStringLiteral("roles")).toArray())
        layout.roles.append(Role(std::max(0, keyIndex(kRoleKeys, role.toString()))));
    layout.dateFormat = DateFormat(
        std::max(0, keyIndex(kDateKeys, object.value(QStringLiteral("dateFormat")).toString())));
    layout.account = object.value(QStringLiteral("account")).toString();
    // The array's order is kept, because the first rule that matches wins.
    for (const QJsonValue& value : object.value(QStringLiteral("rules")).toArray()) {
        const QJsonObject rule = value.toObject();
        layout.rules.append(
            {rule.value(QStringLiteral("contains")).toString(), rule.value(QStringLiteral("account")).toString()});
    }
    layout.defaultAccount = object.value(QStringLiteral("default")).toString();
    return layout;
}

}  // namespace

QString layoutsToText(const QList<Layout>& layouts)
{
    QJsonArray array;
    for (const Layout& layout : layouts)
        array.append(toJson(layout));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<Layout> layoutsFromText(const QString& text)
{
    QList<Layout> layouts;
    // Text that is not valid JSON gives an empty array and so no layouts; an element that is no
    // object has no header and is passed over alone.
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        if (std::optional<Layout> layout = fromJson(value.toObject()))
            layouts.append(std::move(*layout));
    }
    return layouts;
}

QList<Layout> remember(QList<Layout> layouts, const Layout& layout, qsizetype keep)
{
    // Without a header the layout could not be read back by fromJson().
    if (layout.header.isEmpty())
        return layouts;
    // Removing before prepending keeps headers unique and moves a reused layout to the front: B
    // remembered into A, B, C gives B, A, C.
    layouts.removeIf([&](const Layout& known) { return known.header == layout.header; });
    layouts.prepend(layout);
    // Cuts from the end, where the layouts unused longest are.
    if (layouts.size() > keep)
        layouts.resize(keep);
    return layouts;
}

}  // namespace BankCsv
