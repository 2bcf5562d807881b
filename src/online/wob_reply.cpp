#include "wob_reply.h"

#include "ledger/keys.h"
#include "ledger/plist.h"

#include <QByteArrayView>

#include <cmath>

namespace WobReply {
namespace {

const QByteArray kStop = QByteArrayLiteral("Stop");
const QByteArray kDone = QByteArrayLiteral("Done");

// The service writes a missing date as its zero date, year 0, which no calendar day has and
// which the property-list reader refuses as a bad value. So that one such record marks its
// own row rather than failing the whole download, each <date> of year 0 becomes a text.
// Comments and CDATA sections are passed over: a "<date>" inside them is no element.
QByteArray withZeroDatesAsText(const QByteArray& xml)
{
    static constexpr QByteArrayView kOpen = "<date>";
    static constexpr QByteArrayView kClose = "</date>";
    if (!xml.contains("<date>0000-"))
        return xml;
    QByteArray out;
    out.reserve(xml.size());
    const QByteArrayView all(xml);
    qsizetype pos = 0;
    while (pos < all.size()) {
        const qsizetype lt = all.indexOf('<', pos);
        if (lt < 0)
            break;
        const QByteArrayView rest = all.sliced(lt);
        const bool comment = rest.startsWith("<!--");
        if (comment || rest.startsWith("<![CDATA[")) {
            // Left as they are; one that is not closed makes the reader refuse the document.
            const qsizetype closeAt = all.indexOf(comment ? "-->" : "]]>", lt + (comment ? 4 : 9));
            const qsizetype end = closeAt < 0 ? all.size() : closeAt + 3;
            out += all.sliced(pos, end - pos);
            pos = end;
            continue;
        }
        const qsizetype close = rest.startsWith(kOpen) ? all.indexOf(kClose, lt) : -1;
        if (close >= 0 && all.sliced(lt + kOpen.size(), close - lt - kOpen.size()).trimmed().startsWith("0000-")) {
            out += all.sliced(pos, lt - pos);
            out += "<string>0000-00-00</string>";
            pos = close + kClose.size();
            continue;
        }
        out += all.sliced(pos, lt + 1 - pos);
        pos = lt + 1;
    }
    out += all.sliced(pos);
    return out;
}

// A text under `key`, or "" when the key is missing; false when the value is no text.
bool readText(const QVariantMap& map, const QString& key, QString* text)
{
    const auto it = map.constFind(key);
    if (it == map.cend()) {
        text->clear();
        return true;
    }
    if (it->typeId() != QMetaType::QString)
        return false;
    *text = it->toString();
    return true;
}

// The amount, or nothing when it is missing, no number, or not finite.
std::optional<double> readAmount(const QVariantMap& map)
{
    const auto it = map.constFind(Key::Amount);
    if (it == map.cend())
        return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Double: {
        const double value = it->toDouble();
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return double(it->toLongLong());
    case QMetaType::ULongLong:
        return double(it->toULongLong());
    default:
        return std::nullopt;
    }
}

Download failure(const QString& detail)
{
    Download result;
    result.detail = detail;
    return result;
}

}  // namespace

Download readDownload(const QByteArray& body)
{
    if (body == kStop) {
        Download result;
        result.kind = Kind::Stop;
        return result;
    }
    if (body.size() > kMaxReplyBytes)
        return failure(QStringLiteral("the reply is %1 bytes long").arg(body.size()));
    const Plist::ReadResult read = Plist::read(withZeroDatesAsText(body));
    if (!read)
        return failure(QStringLiteral("the reply is no property list: %1").arg(read.error));
    if (read.value->typeId() != QMetaType::QVariantList)
        return failure(QStringLiteral("the reply's root is no array"));

    Download result;
    const QVariantList items = read.value->toList();
    result.rows.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariant& item = items.at(i);
        if (item.typeId() != QMetaType::QVariantMap)
            return failure(QStringLiteral("element %1 of the reply is no dictionary").arg(i));
        const QVariantMap map = item.toMap();
        DownRow row;
        if (!readText(map, Key::Account1, &row.account1) || !readText(map, Key::Account2, &row.account2)
            || !readText(map, Key::Note1, &row.note1) || !readText(map, Key::Note2, &row.note2))
            return failure(QStringLiteral("element %1 of the reply has a value that is no text").arg(i));
        if (map.contains(Key::PayNum)) {
            QString payNum;
            if (!readText(map, Key::PayNum, &payNum))
                return failure(QStringLiteral("element %1 of the reply has an invoice number that is no text").arg(i));
            row.payNum = payNum;
        }
        // A date or amount that is missing or of another kind leaves the row unable to be added.
        const QVariant date = map.value(Key::Date);
        if (date.typeId() == QMetaType::QDateTime)
            row.date = date.toDateTime();
        const std::optional<double> amount = readAmount(map);
        row.amount = amount.value_or(0.0);
        row.amountUnreadable = !amount;
        result.rows.append(std::move(row));
    }
    checkDownloadRows(result.rows);
    result.kind = Kind::Records;
    return result;
}

Kind readClear(const QByteArray& body)
{
    if (body == kStop)
        return Kind::Stop;
    if (body == kDone)
        return Kind::Done;
    return Kind::Failure;
}

}  // namespace WobReply
