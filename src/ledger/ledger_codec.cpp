#include "ledger_codec.h"

#include "MappedFile.h"
#include "encrypted_file.h"
#include "keys.h"
#include "plist.h"
#include "private_files.h"
#include "record_stream.h"
#include "regular_file.h"
#include "sync_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <algorithm>
#include <cmath>

namespace LedgerCodec {
namespace {

using LedgerCodec::toVariant;
QVariantMap toVariant(const NoteEntry& note);
QVariantMap toVariant(const BudgetEntry& entry);
QVariantMap toVariant(const LedgerListEntry& entry);
QVariantMap toVariant(const InvoiceEntry& entry);

// Takes known keys out of a dictionary, each only when its value has the expected kind.
// Whatever is left over becomes the struct's `extra`.
class Fields {
public:
    explicit Fields(const QVariant& value) : m_map(value.toMap()) {}
    explicit Fields(QVariantMap&& map) : m_map(std::move(map)) {}

    std::optional<QString> string(const QString& key)
    {
        return take(key, [](const QVariant& v) -> std::optional<QString> {
            if (v.typeId() == QMetaType::QString)
                return v.toString();
            return std::nullopt;
        });
    }

    std::optional<double> real(const QString& key)
    {
        return take(key, [](const QVariant& v) -> std::optional<double> {
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::LongLong:
            case QMetaType::Int:
                return v.toDouble();
            default:
                return std::nullopt;
            }
        });
    }

    // An integer; a boolean counts as 0 or 1 unless `integerOnly`.
    std::optional<qint64> integer(const QString& key, bool integerOnly = false)
    {
        return take(key, [integerOnly](const QVariant& v) -> std::optional<qint64> {
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                return v.toLongLong();
            case QMetaType::Bool:
                if (integerOnly)
                    return std::nullopt;
                return v.toBool() ? 1 : 0;
            default:
                return std::nullopt;
            }
        });
    }

    std::optional<QDateTime> date(const QString& key)
    {
        return take(key, [](const QVariant& v) -> std::optional<QDateTime> {
            if (v.typeId() == QMetaType::QDateTime)
                return v.toDateTime();
            return std::nullopt;
        });
    }

    std::optional<QByteArray> data(const QString& key)
    {
        return take(key, [](const QVariant& v) -> std::optional<QByteArray> {
            if (v.typeId() == QMetaType::QByteArray)
                return v.toByteArray();
            return std::nullopt;
        });
    }

    std::optional<QVariantList> list(const QString& key)
    {
        return take(key, [](const QVariant& v) -> std::optional<QVariantList> {
            if (v.typeId() == QMetaType::QVariantList)
                return v.toList();
            return std::nullopt;
        });
    }

    Flag flag(const QString& key) { return take(key, &Flag::fromVariant).value_or(Flag()); }

    // An on/off setting stored as a number. An integer is taken; a boolean or a real
    // holding a whole number (other writers store 1.0 and 0.0) counts as that number but
    // stays in the map, so that Out::putSwitch writes it back in its own kind.
    std::optional<qint64> switchValue(const QString& key)
    {
        const auto it = m_map.constFind(key);
        if (it == m_map.cend())
            return std::nullopt;
        if (it->typeId() == QMetaType::LongLong || it->typeId() == QMetaType::Int)
            return integer(key);
        return storedSwitch(*it);
    }

    // What a boolean or a real stored for a switch counts as; nothing for other values.
    static std::optional<qint64> storedSwitch(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 0x1p62)
                return qint64(d);
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    QVariantMap rest() { return std::move(m_map); }

private:
    template <typename Convert>
    auto take(const QString& key, Convert convert) -> decltype(convert(QVariant()))
    {
        const auto it = m_map.find(key);
        if (it == m_map.end())
            return std::nullopt;
        auto value = convert(*it);
        if (value)
            m_map.erase(it);
        return value;
    }

    QVariantMap m_map;
};

// Builds a dictionary on top of the keys a struct did not know. A key whose stored value
// had an unexpected kind is still in `extra`; it is written back as it was unless the
// struct now holds a real value for it.
class Out {
public:
    explicit Out(const QVariantMap& extra) : m_map(extra) {}

    template <typename T>
    void put(const QString& key, const T& value)
    {
        m_map.insert(key, QVariant::fromValue(value));
    }
    template <typename T>
    void putUnlessKept(const QString& key, const T& value, const T& unset = T{})
    {
        if (value != unset || !m_map.contains(key))
            m_map.insert(key, QVariant::fromValue(value));
    }
    template <typename T>
    void putOptional(const QString& key, const std::optional<T>& value)
    {
        if (value)
            put(key, *value);
    }
    void putFlag(const QString& key, const Flag& flag)
    {
        if (flag.isPresent())
            m_map.insert(key, flag.toVariant());
    }
    // A switch read by Fields::switchValue: a boolean or real it was stored as stays as it
    // was while it says the same, and takes the new value in its own kind when changed.
    void putSwitch(const QString& key, qint64 value, qint64 unset)
    {
        const auto it = m_map.find(key);
        if (it != m_map.end()) {
            if (const std::optional<qint64> stored = Fields::storedSwitch(*it)) {
                if (*stored == value)
                    return;
                if (it->typeId() == QMetaType::Double) {
                    *it = QVariant(double(value));
                    return;
                }
                if (value == 0 || value == 1) {
                    *it = QVariant(value == 1);
                    return;
                }
            }
        }
        putUnlessKept(key, value, unset);
    }

    QVariantMap take() { return std::move(m_map); }

private:
    QVariantMap m_map;
};

template <typename T, typename Read>
QList<T> readList(const std::optional<QVariantList>& list, Read read)
{
    QList<T> result;
    if (list) {
        result.reserve(list->size());
        for (const QVariant& item : *list)
            result.append(read(item));
    }
    return result;
}

template <typename T>
QVariantList writeList(const QList<T>& list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const T& item : list)
        result.append(toVariant(item));
    return result;
}

// The dictionaries of one of the ledger's arrays as structures; anything else is set
// aside in `foreign` with its place, so that it is written back there.
template <typename T, typename Read>
QList<T> readStructures(const std::optional<QVariantList>& list, Read read, QList<ForeignElement>* foreign)
{
    QList<T> result;
    if (list) {
        result.reserve(list->size());
        for (const QVariant& item : *list) {
            if (item.typeId() == QMetaType::QVariantMap)
                result.append(read(item));
            else
                foreign->append({result.size(), item});
        }
    }
    return result;
}

template <typename T>
QVariantList writeStructures(const QList<T>& list, const QList<ForeignElement>& foreign)
{
    if (foreign.isEmpty())
        return writeList(list);
    QVariantList result;
    result.reserve(list.size() + foreign.size());
    auto next = foreign.cbegin();
    for (qsizetype i = 0; i < list.size(); ++i) {
        for (; next != foreign.cend() && next->position <= i; ++next)
            result.append(next->value);
        result.append(toVariant(list.at(i)));
    }
    for (; next != foreign.cend(); ++next)
        result.append(next->value);
    return result;
}

NoteEntry noteFromVariant(const QVariant& value)
{
    Fields f(value);
    NoteEntry note;
    note.note = f.string(Key::Note).value_or(QString());
    note.extra = f.rest();
    return note;
}

QVariantMap toVariant(const NoteEntry& note)
{
    Out out(note.extra);
    out.putUnlessKept(Key::Note, note.note);
    return out.take();
}

BudgetEntry budgetFromVariant(const QVariant& value)
{
    Fields f(value);
    BudgetEntry entry;
    entry.account = f.string(Key::Account).value_or(QString());
    entry.amount = f.real(Key::Amount).value_or(0.0);
    entry.extra = f.rest();
    return entry;
}

QVariantMap toVariant(const BudgetEntry& entry)
{
    Out out(entry.extra);
    out.putUnlessKept(Key::Account, entry.account);
    out.putUnlessKept(Key::Amount, entry.amount);
    return out.take();
}

LedgerListEntry ledgerListEntryFromVariant(const QVariant& value)
{
    Fields f(value);
    LedgerListEntry entry;
    entry.name = f.string(Key::Name).value_or(QString());
    entry.count = f.integer(Key::Count).value_or(0);
    entry.note = f.string(Key::Note);
    entry.extra = f.rest();
    return entry;
}

QVariantMap toVariant(const LedgerListEntry& entry)
{
    Out out(entry.extra);
    out.putUnlessKept(Key::Name, entry.name);
    out.putUnlessKept(Key::Count, entry.count);
    out.putOptional(Key::Note, entry.note);
    return out.take();
}

std::optional<qint64> storedInteger(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return std::nullopt;
}

InvoiceEntry invoiceFromVariant(const QVariant& value)
{
    Fields f(value);
    InvoiceEntry entry;
    entry.date = f.date(Key::Date).value_or(QDateTime());
    entry.payNum = f.string(Key::PayNum).value_or(QString());
    entry.extra = f.rest();
    // Some writers store an all-digit invoice number as an integer: it is read as its
    // digits, and written back as that integer while it is not changed.
    if (const std::optional<qint64> stored = storedInteger(entry.extra.value(Key::PayNum)))
        entry.payNum = QString::number(*stored);
    return entry;
}

QVariantMap toVariant(const InvoiceEntry& entry)
{
    Out out(entry.extra);
    if (entry.date.isValid())
        out.put(Key::Date, entry.date);
    const std::optional<qint64> stored = storedInteger(entry.extra.value(Key::PayNum));
    if (!stored)
        out.putUnlessKept(Key::PayNum, entry.payNum);
    else if (QString::number(*stored) != entry.payNum)
        out.put(Key::PayNum, entry.payNum);
    return out.take();
}

}  // namespace

// The recurring records are kept in the ledger file itself, under the top-level key
// "Schedules", rather than in a file beside it. The format lets a dictionary carry keys it
// does not list and every reader keeps or ignores them, so other programs read the ledger
// as before. In the same file, the schedules go wherever the ledger goes (copies, renames,
// the trash, backups, restores, recovery copies, conflict checks, sync tools) without any
// of those knowing about them, and a save writes the records a schedule added together
// with the schedule's progress: no crash between two files can add an occurrence twice.
Schedule scheduleFromVariant(const QVariant& value)
{
    Fields f(value);
    Schedule schedule;
    schedule.id = f.string(Key::Id).value_or(QString());
    schedule.account1 = f.string(Key::Account1).value_or(QString());
    schedule.account2 = f.string(Key::Account2).value_or(QString());
    schedule.amount = f.real(Key::Amount).value_or(0);
    schedule.note1 = f.string(Key::Note1).value_or(QString());
    schedule.note2 = f.string(Key::Note2).value_or(QString());
    schedule.color = f.integer(Key::Color).value_or(0);
    schedule.start = f.date(Key::Start).value_or(QDateTime());
    schedule.unit = RhythmUnit(std::clamp<qint64>(f.integer(Key::Unit, true).value_or(2), 0, 3));
    schedule.every = int(std::clamp<qint64>(f.integer(Key::Every, true).value_or(1), 1, 999));
    schedule.lastDay = f.flag(Key::LastDay).isOn();
    schedule.weekendRule = int(std::clamp<qint64>(f.integer(Key::Weekend, true).value_or(0), 0, 3));
    schedule.end = ScheduleEnd(std::clamp<qint64>(f.integer(Key::End, true).value_or(0), 0, 2));
    schedule.endCount = int(std::clamp<qint64>(f.integer(Key::EndCount, true).value_or(1), 1, 99999));
    schedule.endDate = f.date(Key::EndDate).value_or(QDateTime());
    schedule.autoAdd = f.flag(Key::AutoAdd).isOn();
    schedule.paused = f.flag(Key::Paused).isOn();
    schedule.handled = int(std::clamp<qint64>(f.integer(Key::Handled, true).value_or(0), 0, 1 << 30));
    if (const auto after = f.list(Key::HandledAfter)) {
        for (const QVariant& index : *after) {
            if (index.typeId() == QMetaType::LongLong || index.typeId() == QMetaType::Int)
                schedule.handledAfter.append(int(index.toLongLong()));
        }
    }
    schedule.extra = f.rest();
    return schedule;
}

QVariantMap toVariant(const Schedule& schedule)
{
    Out out(schedule.extra);
    out.put(Key::Id, schedule.id);
    out.put(Key::Account1, schedule.account1);
    out.put(Key::Account2, schedule.account2);
    out.put(Key::Amount, schedule.amount);
    out.put(Key::Note1, schedule.note1);
    out.put(Key::Note2, schedule.note2);
    out.put(Key::Color, schedule.color);
    if (schedule.start.isValid())
        out.put(Key::Start, schedule.start);
    out.put(Key::Unit, qint64(schedule.unit));
    out.put(Key::Every, qint64(schedule.every));
    out.put(Key::LastDay, schedule.lastDay);
    out.put(Key::Weekend, qint64(schedule.weekendRule));
    out.put(Key::End, qint64(schedule.end));
    out.put(Key::EndCount, qint64(schedule.endCount));
    if (schedule.endDate.isValid())
        out.put(Key::EndDate, schedule.endDate);
    out.put(Key::AutoAdd, schedule.autoAdd);
    out.put(Key::Paused, schedule.paused);
    out.put(Key::Handled, qint64(schedule.handled));
    QVariantList after;
    for (const int index : schedule.handledAfter)
        after.append(qint64(index));
    out.put(Key::HandledAfter, after);
    return out.take();
}

namespace {

Record recordFromFields(Fields& f)
{
    Record record;
    if (const auto date = f.date(Key::Date))
        record.setDate(*date);
    record.account1 = f.string(Key::Account1).value_or(QString());
    record.account2 = f.string(Key::Account2).value_or(QString());
    record.amount = f.real(Key::Amount).value_or(0.0);
    record.note1 = f.string(Key::Note1).value_or(QString());
    record.note2 = f.string(Key::Note2).value_or(QString());
    record.payNum = f.string(Key::PayNum);
    record.color = f.integer(Key::Color, true).value_or(0);
    record.photo = f.data(Key::Photo);
    record.lock = f.flag(Key::Lock);
    record.done = f.flag(Key::Done);
    record.extra = f.rest();
    return record;
}

}  // namespace

Record recordFromVariant(const QVariant& value)
{
    Fields f(value);
    return recordFromFields(f);
}

QVariantMap toVariant(const Record& record)
{
    Out out(record.extra);
    if (record.date().isValid())
        out.put(Key::Date, record.date());
    out.putUnlessKept(Key::Account1, record.account1);
    out.putUnlessKept(Key::Account2, record.account2);
    out.putUnlessKept(Key::Amount, record.amount);
    out.putUnlessKept(Key::Note1, record.note1);
    out.putUnlessKept(Key::Note2, record.note2);
    out.putOptional(Key::PayNum, record.payNum);
    out.putUnlessKept(Key::Color, record.color);
    out.putOptional(Key::Photo, record.photo);
    out.putFlag(Key::Lock, record.lock);
    out.putFlag(Key::Done, record.done);
    return out.take();
}

Account accountFromVariant(const QVariant& value)
{
    Fields f(value);
    Account account;
    account.type = f.string(Key::Type).value_or(QString());
    account.name = f.string(Key::Name).value_or(QString());
    account.typeNote = f.string(Key::TypeNote);
    account.state = f.flag(Key::State);
    account.amount = f.real(Key::Amount);
    account.hide = f.flag(Key::Hide);
    account.note1 = f.string(Key::Note1);
    if (const auto notes = f.list(Key::Note))
        account.notes = readList<NoteEntry>(notes, noteFromVariant);
    account.extra = f.rest();
    return account;
}

QVariantMap toVariant(const Account& account)
{
    Out out(account.extra);
    out.putUnlessKept(Key::Type, account.type);
    out.putUnlessKept(Key::Name, account.name);
    out.putOptional(Key::TypeNote, account.typeNote);
    out.putFlag(Key::State, account.state);
    out.putOptional(Key::Amount, account.amount);
    out.putFlag(Key::Hide, account.hide);
    out.putOptional(Key::Note1, account.note1);
    if (account.notes)
        out.put(Key::Note, writeList(*account.notes));
    return out.take();
}

DateScope dateScopeFromVariant(const QVariant& value)
{
    Fields f(value);
    DateScope scope;
    scope.name = f.string(Key::Name).value_or(QString());
    scope.date1 = f.date(Key::Date1);
    scope.date2 = f.date(Key::Date2);
    scope.day = f.integer(Key::Day);
    if (const auto budget = f.list(Key::Budget))
        scope.budget = readList<BudgetEntry>(budget, budgetFromVariant);
    scope.extra = f.rest();
    return scope;
}

QVariantMap toVariant(const DateScope& scope)
{
    Out out(scope.extra);
    out.putUnlessKept(Key::Name, scope.name);
    out.putOptional(Key::Date1, scope.date1);
    out.putOptional(Key::Date2, scope.date2);
    out.putOptional(Key::Day, scope.day);
    if (scope.budget)
        out.put(Key::Budget, writeList(*scope.budget));
    return out.take();
}

Ledger ledgerFromVariant(const QVariant& value)
{
    Fields f(value);
    Ledger ledger;
    ledger.accounts = readStructures<Account>(f.list(Key::Accounts), accountFromVariant, &ledger.foreignAccounts);
    ledger.mainData = readStructures<Record>(f.list(Key::MainData), recordFromVariant, &ledger.foreignRecords);
    ledger.dateScope = readStructures<DateScope>(f.list(Key::DateScope), dateScopeFromVariant, &ledger.foreignScopes);
    ledger.note = f.string(Key::Note).value_or(QString());
    ledger.amountFormat1 = f.switchValue(Key::AmountFormat1).value_or(0);
    ledger.amountFormat2 = f.switchValue(Key::AmountFormat2).value_or(1);
    ledger.amountFormat3 = f.switchValue(Key::AmountFormat3).value_or(1);
    if (const auto schedules = f.list(Key::Schedules))
        ledger.schedules = readStructures<Schedule>(schedules, scheduleFromVariant, &ledger.foreignSchedules);
    ledger.extra = f.rest();
    return ledger;
}

QVariantMap toVariant(const Ledger& ledger)
{
    Out out(ledger.extra);
    out.putUnlessKept(Key::Accounts, writeStructures(ledger.accounts, ledger.foreignAccounts));
    out.putUnlessKept(Key::MainData, writeStructures(ledger.mainData, ledger.foreignRecords));
    out.putUnlessKept(Key::DateScope, writeStructures(ledger.dateScope, ledger.foreignScopes));
    out.putUnlessKept(Key::Note, ledger.note);
    out.putSwitch(Key::AmountFormat1, ledger.amountFormat1, 0);
    out.putSwitch(Key::AmountFormat2, ledger.amountFormat2, 1);
    out.putSwitch(Key::AmountFormat3, ledger.amountFormat3, 1);
    if (ledger.schedules)
        out.put(Key::Schedules, writeStructures(*ledger.schedules, ledger.foreignSchedules));
    return out.take();
}

namespace {

// Reads a ledger with `read` (a file or bytes, given the sinks for the records), converting
// the records while they are read.
template <typename Read>
FileResult readLedgerWith(qint64 size, Read read)
{
    QList<Record> records;
    QList<ForeignElement> foreign;
    bool streamed = false;  // whether the last "MainData" was an array whose records came here
    reserveForRecords(records, size);
    const Plist::StreamedArray sinks{Key::MainData,
                                     [&records, &foreign](QVariant&& value) {
                                         if (value.typeId() == QMetaType::QVariantMap)
                                             records.append(recordFromVariant(value));
                                         else
                                             foreign.append({records.size(), std::move(value)});
                                     },
                                     [&records](Plist::Cursor& cursor) { readRecord(cursor, records.emplaceBack()); },
                                     [&records, &foreign, &streamed](bool streaming) {
                                         records.clear();
                                         foreign.clear();
                                         streamed = streaming;
                                     }};
    const Plist::ReadResult result = read(sinks);
    if (!result)
        return {std::nullopt, result.error, ledgerError(result.code), result.line};
    if (result.value->typeId() != QMetaType::QVariantMap)
        return {std::nullopt, QStringLiteral("the file does not hold a ledger"), LedgerError::NotALedger};
    Ledger ledger = ledgerFromVariant(*result.value);
    if (streamed) {
        // The room set aside from the file's size is given back when the records turned
        // out far fewer (long texts in a small ledger).
        if (records.capacity() > 2 * records.size() + 1024)
            records.squeeze();
        ledger.mainData = std::move(records);
        ledger.foreignRecords = std::move(foreign);
    }
    return {std::move(ledger), {}};
}

// Writes a ledger with `write` (to a file or a device), writing each record as it goes.
template <typename Write>
bool writeLedgerWith(const Ledger& ledger, Write write)
{
    if (ledger.mainData.isEmpty())
        return write(toVariant(ledger), nullptr);
    // The records are left out of the dictionary and written one by one.
    Ledger withoutRecords = ledger;
    withoutRecords.mainData = {};
    withoutRecords.foreignRecords = {};
    QVariantMap root = toVariant(withoutRecords);
    root.insert(Key::MainData, QVariantList());
    // In the order of writeStructures; the writer asks for the elements in order.
    const QList<Record>& records = ledger.mainData;
    const QList<ForeignElement>& foreign = ledger.foreignRecords;
    qsizetype nextRecord = 0, nextForeign = 0;
    const Plist::StreamedElements elements{
        Key::MainData, records.size() + foreign.size(), {}, [&](qsizetype, Plist::ElementWriter& out) {
            if (nextForeign < foreign.size()
                && (nextRecord == records.size() || foreign.at(nextForeign).position <= nextRecord))
                out.value(foreign.at(nextForeign++).value);
            else
                writeRecord(records.at(nextRecord++), out);
        }};
    return write(root, &elements);
}

// The text of the encrypted file open in `file`. Mapped rather than read, and given back
// as the decryption goes, so that only the text is in memory when it is read.
// Nothing when the file is larger than RegularFile::MaxSize.
std::optional<EncryptedFile::Opened> decryptFile(QFile& file, const LedgerKey* key)
{
    if (const qint64 size = file.size(); size > RegularFile::MaxSize) {
        return std::nullopt;
    } else if (size > 0) {
        MappedFile mapped(file, size);
        if (!mapped.isNull()) {
            EncryptedFile::Opened opened = EncryptedFile::decrypt(
                QByteArrayView(mapped.data(), size), key,
                [&mapped](qsizetype at) { mapped.passed(mapped.data() + at); });
            if (!mapped.cut())
                return opened;
            // Cut short while it was read: whatever came of the zeros is no text.
            if (opened.text)
                sodium_memzero(opened.text->data(), size_t(opened.text->size()));
            return EncryptedFile::Opened{std::nullopt, EncryptedFile::Problem::Damaged};
        }
    }
    // Never more than the limit, should the file grow while it is read.
    const QByteArray bytes = file.read(RegularFile::MaxSize + 1);
    if (bytes.size() > RegularFile::MaxSize)
        return std::nullopt;
    return EncryptedFile::decrypt(bytes, key);
}

// The text of an encrypted file, opened with `key`, read as any ledger file's.
FileResult readEncryptedFile(const QString& path, const LedgerKey* key)
{
    QFile file;
    QString reason;
    switch (RegularFile::open(file, path, RegularFile::MaxSize, &reason)) {
    case RegularFile::Problem::None:
        break;
    case RegularFile::Problem::CannotOpen:
        return {std::nullopt, reason, LedgerError::CannotOpen};
    case RegularFile::Problem::NotAFile:
        return {std::nullopt, reason, LedgerError::NotAFile};
    case RegularFile::Problem::TooLarge:
        return {std::nullopt, reason, LedgerError::TooLarge};
    }
    std::optional<EncryptedFile::Opened> decrypted = decryptFile(file, key);
    if (!decrypted)
        return {std::nullopt, QStringLiteral("the file is larger than %1").arg(RegularFile::MaxSizeText),
                LedgerError::TooLarge};
    EncryptedFile::Opened& opened = *decrypted;
    switch (opened.problem) {
    case EncryptedFile::Problem::None:
        break;
    case EncryptedFile::Problem::NoKey:
        return {std::nullopt, QStringLiteral("the file is encrypted and no password was given"),
                LedgerError::NeedsPassword};
    case EncryptedFile::Problem::WrongKey:
        return {std::nullopt, QStringLiteral("the file is encrypted with another password"),
                LedgerError::WrongPassword};
    case EncryptedFile::Problem::Damaged:
        return {std::nullopt, QStringLiteral("the encrypted file is cut short or was changed"), LedgerError::Damaged};
    }
    FileResult result = readLedgerWith(opened.text->size(), [&opened](const Plist::StreamedArray& sinks) {
        return Plist::read(*opened.text, &sinks);
    });
    sodium_memzero(opened.text->data(), size_t(opened.text->size()));
    return result;
}

// Writes the ledger's property list encrypted, whole or not at all, private to its owner.
// The text is encrypted a piece at a time as it is written, never held whole.
bool writeEncryptedFile(const QString& path, const Ledger& ledger, const LedgerKey& key, QString* error)
{
    QSaveFile file(path);
    if (!PrivateFiles::open(file, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        EncryptedFile::Output output(&file, key);
        output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (!writeLedger(&output, ledger, error)) {
            file.cancelWriting();
            return false;
        }
        if (!output.finish()) {
            if (error)
                *error = output.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    syncFolderOf(path);
    return true;
}

}  // namespace

FileResult readLedgerFile(const QString& path, const LedgerKey* key, bool* encrypted)
{
    if (encrypted)
        *encrypted = false;
    if (EncryptedFile::isEncryptedFile(path)) {
        if (encrypted)
            *encrypted = true;
        return readEncryptedFile(path, key);
    }
    return readLedgerWith(QFileInfo(path).size(),
                          [&path](const Plist::StreamedArray& sinks) { return Plist::readFile(path, &sinks); });
}

FileResult readLedger(const QByteArray& bytes)
{
    return readLedgerWith(bytes.size(),
                          [&bytes](const Plist::StreamedArray& sinks) { return Plist::read(bytes, &sinks); });
}

bool writeLedgerFile(const QString& path, const Ledger& ledger, QString* error)
{
    SaveError failure;
    if (writeLedgerFile(path, ledger, error ? &failure : nullptr))
        return true;
    if (error)
        *error = failure.detail;
    return false;
}

bool writeLedgerFile(const QString& path, const Ledger& ledger, SaveError* error)
{
    return writeLedgerWith(ledger, [&path, error](const QVariantMap& root, const Plist::StreamedElements* records) {
        return Plist::writeFile(path, root, error, records);
    });
}

bool writeLedgerFile(const QString& path, const Ledger& ledger, const LedgerKey* key, SaveError* error)
{
    if (!key)
        return writeLedgerFile(path, ledger, error);
    QString reason;
    if (writeEncryptedFile(path, ledger, *key, &reason))
        return true;
    if (error)
        *error = {SaveError::Kind::CannotWrite, reason};
    return false;
}

bool writeLedger(QIODevice* device, const Ledger& ledger, QString* error)
{
    return writeLedgerWith(ledger, [device, error](const QVariantMap& root, const Plist::StreamedElements* records) {
        return Plist::write(device, root, error, records);
    });
}

QList<LedgerListEntry> ledgerListFromVariant(const QVariant& value)
{
    return readList<LedgerListEntry>(value.toList(), ledgerListEntryFromVariant);
}

QVariantList toVariant(const QList<LedgerListEntry>& list)
{
    return writeList(list);
}

QList<InvoiceEntry> invoiceListFromVariant(const QVariant& value)
{
    return readList<InvoiceEntry>(value.toList(), invoiceFromVariant);
}

QVariantList toVariant(const QList<InvoiceEntry>& list)
{
    return writeList(list);
}

}  // namespace LedgerCodec

LedgerError ledgerError(Plist::ReadError error)
{
    switch (error) {
    case Plist::ReadError::None:
        return LedgerError::None;
    case Plist::ReadError::CannotOpen:
        return LedgerError::CannotOpen;
    case Plist::ReadError::NotAFile:
        return LedgerError::NotAFile;
    case Plist::ReadError::TooLarge:
        return LedgerError::TooLarge;
    case Plist::ReadError::NotUtf8:
        return LedgerError::NotUtf8;
    case Plist::ReadError::Empty:
        return LedgerError::Empty;
    case Plist::ReadError::Malformed:
        return LedgerError::Malformed;
    case Plist::ReadError::NotAPropertyList:
        return LedgerError::NotAPropertyList;
    case Plist::ReadError::BadValue:
        return LedgerError::BadValue;
    case Plist::ReadError::Forbidden:
        return LedgerError::Forbidden;
    case Plist::ReadError::TooDeep:
        return LedgerError::TooDeep;
    }
    return LedgerError::Malformed;
}
