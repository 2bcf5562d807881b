// A record as a ledger file holds it, read from and written to the file's text directly,
// without the dictionary of values the general path makes.
#include "record_stream.h"

#include "keys.h"
#include "plist.h"

#include <QVariant>

#include <algorithm>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace LedgerCodec {
namespace {

template <size_t N>
bool is(QByteArrayView key, const char (&name)[N])
{
    return std::memcmp(key.data(), name, N - 1) == 0;  // the caller has checked the length
}

// The keys of a record that it keeps in members of its own.
enum class Field { Date, Account1, Account2, Amount, Note1, Note2, PayNum, Color, Photo, Lock, Done, Other };

Q_ALWAYS_INLINE Field fieldOf(QByteArrayView key)
{
    // By their length, then their text.
    switch (key.size()) {
    case 4:
        return is(key, "Date") ? Field::Date
             : is(key, "Lock") ? Field::Lock
             : is(key, "Done") ? Field::Done
                               : Field::Other;
    case 5:
        return is(key, "Note1") ? Field::Note1
             : is(key, "Note2") ? Field::Note2
             : is(key, "Color") ? Field::Color
             : is(key, "Photo") ? Field::Photo
                                : Field::Other;
    case 6:
        return is(key, "Amount") ? Field::Amount : is(key, "PayNum") ? Field::PayNum : Field::Other;
    case 8:
        return is(key, "Account1") ? Field::Account1 : is(key, "Account2") ? Field::Account2 : Field::Other;
    default:
        return Field::Other;
    }
}

const QString& keyOf(Field field)
{
    switch (field) {
    case Field::Date:
        return Key::Date;
    case Field::Account1:
        return Key::Account1;
    case Field::Account2:
        return Key::Account2;
    case Field::Amount:
        return Key::Amount;
    case Field::Note1:
        return Key::Note1;
    case Field::Note2:
        return Key::Note2;
    case Field::PayNum:
        return Key::PayNum;
    case Field::Color:
        return Key::Color;
    case Field::Photo:
        return Key::Photo;
    case Field::Lock:
        return Key::Lock;
    case Field::Done:
        return Key::Done;
    case Field::Other:
        break;
    }
    Q_UNREACHABLE();
}

// What a member holds when its key is absent (or holds a value of another kind).
void clearField(Record& record, Field field)
{
    switch (field) {
    case Field::Date:
        record.setDate(QDateTime());
        break;
    case Field::Account1:
        record.account1.clear();
        break;
    case Field::Account2:
        record.account2.clear();
        break;
    case Field::Amount:
        record.amount = 0;
        break;
    case Field::Note1:
        record.note1.clear();
        break;
    case Field::Note2:
        record.note2.clear();
        break;
    case Field::PayNum:
        record.payNum.reset();
        break;
    case Field::Color:
        record.color = 0;
        break;
    case Field::Photo:
        record.photo.reset();
        break;
    case Field::Lock:
        record.lock.clear();
        break;
    case Field::Done:
        record.done.clear();
        break;
    case Field::Other:
        break;
    }
}

// Keeps a value in the record's `extra` as it was, in place of what its member held;
// whether the key is one that has a member.
Q_NEVER_INLINE bool keep(Record& record, Field field, QByteArrayView key, QVariant&& value)
{
    if (field == Field::Other) {
        record.extra.insert(Plist::textFromUtf8(key), std::move(value));
        return false;
    }
    clearField(record, field);
    record.extra.insert(keyOf(field), std::move(value));
    return true;
}

void writeFlag(const Flag& flag, Plist::ElementWriter& out)
{
    const QVariant value = flag.toVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.boolean(value.toBool());
        break;
    case QMetaType::ULongLong:
        out.unsignedInteger(value.toULongLong());
        break;
    default:
        out.integer(value.toLongLong());
    }
}

}  // namespace

// A record read key by key from the file, into `record`. Values of the kinds a record
// stores are read straight into it; anything else is kept in `extra` as it was, just as
// recordFromFields does with a dictionary. A key that comes again replaces what came
// before, as in a dictionary. Texts that repeat share one copy (see
// Plist::Cursor::readString), which also makes account look-ups by storage quick.
void readRecord(Plist::Cursor& c, Record& record)
{
    using Kind = Plist::Cursor::Kind;
    QByteArrayView key;
    bool keptKnown = false;  // whether `extra` holds a known key, with a value of another kind
    while (c.nextKey(&key)) {
        const Kind kind = c.valueKind();
        const Field field = fieldOf(key);
        // A value of another kind under the same key earlier on is replaced.
        if (keptKnown && field != Field::Other) [[unlikely]]
            record.extra.remove(keyOf(field));
        const bool isText = kind == Kind::String;
        const bool isFlag = kind == Kind::Boolean || kind == Kind::Integer;
        Flag* flag = field == Field::Lock ? &record.lock : field == Field::Done ? &record.done : nullptr;
        if (field == Field::Date && kind == Kind::Date) {
            if (const auto ms = c.readDateMSecs())
                record.setUtcDate(*ms);
        } else if (field == Field::Account1 && isText) {
            c.readString(&record.account1);
        } else if (field == Field::Account2 && isText) {
            c.readString(&record.account2);
        } else if (field == Field::Amount && kind == Kind::Real) {
            record.amount = c.readReal().value_or(0.0);
        } else if (field == Field::Note1 && isText) {
            c.readString(&record.note1);
        } else if (field == Field::Note2 && isText) {
            c.readString(&record.note2);
        } else if (field == Field::PayNum && isText) {
            // (Each invoice has a number of its own.)
            if (QString text; c.readUniqueString(&text))
                record.payNum = std::move(text);
        } else if ((field == Field::Amount || field == Field::Color) && kind == Kind::Integer) {
            // An unsigned number above INT64_MAX is no amount or colour: it is kept as it was.
            if (const std::optional<Plist::Integer> value = c.readInteger()) {
                if (value->isUnsigned)
                    keptKnown |= keep(record, field, key, value->toVariant());
                else if (field == Field::Amount)
                    record.amount = double(value->value);
                else
                    record.color = value->value;
            }
        } else if (field == Field::Photo && kind == Kind::Data) {
            record.photo = c.readData();
        } else if (flag && isFlag) {
            if (kind == Kind::Boolean) {
                if (const std::optional<bool> on = c.readBoolean())
                    *flag = Flag::boolean(*on);
            } else if (const std::optional<Plist::Integer> value = c.readInteger()) {
                *flag = value->isUnsigned ? Flag::storedUnsigned(value->unsignedValue)
                                          : Flag::storedInteger(value->value);
            }
        } else if (std::optional<QVariant> value = c.readValue()) {
            keptKnown |= keep(record, field, key, std::move(*value));
        }
    }
}

// A record as the dictionary toVariant() makes of it, written without making it: its keys
// and those left in `extra` in the order of a QVariantMap, and for a key in both the value
// toVariant() keeps.
void writeRecord(const Record& record, Plist::ElementWriter& out)
{
    out.beginDict();
    auto extra = record.extra.cbegin();
    const auto extraEnd = record.extra.cend();
    const auto writeExtra = [&out, &extra] {
        out.key(extra.key());
        out.value(extra.value());
        ++extra;
    };
    // The member's key: the value left in `extra` under it stays unless the member is
    // `set`; the member's own is written when `written` (see Out).
    const auto member = [&](const QString& key, bool set, bool written, auto write) {
        while (extra != extraEnd && extra.key() < key)
            writeExtra();
        const bool kept = extra != extraEnd && extra.key() == key;
        if (kept && !set)
            return writeExtra();
        if (kept)
            ++extra;
        if (written) {
            out.key(key);
            write();
        }
    };
    // Out::putUnlessKept: written always, set unless the member holds its default.
    const auto text = [&](const QString& key, const QString& value) {
        member(key, value != QString(), true, [&] { out.string(value); });
    };
    text(Key::Account1, record.account1);
    text(Key::Account2, record.account2);
    member(Key::Amount, record.amount != double{}, true, [&] { out.real(record.amount); });
    member(Key::Color, record.color != 0, true, [&] { out.integer(record.color); });
    const bool dated = record.date().isValid();
    member(Key::Date, dated, dated, [&] { out.date(record.time()); });
    member(Key::Done, record.done.isPresent(), record.done.isPresent(), [&] { writeFlag(record.done, out); });
    member(Key::Lock, record.lock.isPresent(), record.lock.isPresent(), [&] { writeFlag(record.lock, out); });
    text(Key::Note1, record.note1);
    text(Key::Note2, record.note2);
    member(Key::PayNum, record.payNum.has_value(), record.payNum.has_value(), [&] { out.string(*record.payNum); });
    member(Key::Photo, record.photo.has_value(), record.photo.has_value(), [&] { out.data(*record.photo); });
    while (extra != extraEnd)
        writeExtra();
    out.endDict();
}

// Room for the records of a file of `fileBytes`, of which a record takes a few hundred.
// A large ledger's list asks for huge pages, so filling it costs a few dozen page faults
// rather than thousands; room that stays unused is never touched.
void reserveForRecords(QList<Record>& records, qint64 fileBytes)
{
    constexpr qint64 kLarge = qint64(4) << 20;
    if (fileBytes < kLarge)
        return;
    records.reserve(qsizetype(fileBytes / 256));
#if defined(Q_OS_LINUX)
    constexpr quintptr kHugePage = quintptr(1) << 21;
    const auto start = reinterpret_cast<quintptr>(records.constData());
    const quintptr first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr last = (start + quintptr(records.capacity()) * sizeof(Record)) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace LedgerCodec
