#pragma once

#include <QVariant>

#include <limits>
#include <optional>

// A yes/no value as a ledger file stores it: a boolean, an integer (list check boxes
// write 0 or 1), or nothing. It reads true for a boolean true or a non-zero integer and
// remembers how it was stored, so loading and saving keeps the file as it was.
class Flag final {
public:
    enum class Kind : quint8 { Absent, Boolean, Integer };

    Flag() = default;
    static Flag boolean(bool on) { return Flag(Kind::Boolean, on ? 1 : 0); }
    static Flag integer(bool on) { return Flag(Kind::Integer, on ? 1 : 0); }
    // An integer exactly as stored. Other writers store unsigned numbers, up to
    // UINT64_MAX; those above INT64_MAX are written back as the same unsigned number.
    static Flag storedInteger(qint64 raw) { return Flag(Kind::Integer, raw); }
    static Flag storedUnsigned(quint64 raw)
    {
        Flag flag(Kind::Integer, qint64(raw));
        flag.m_unsigned = raw > quint64(std::numeric_limits<qint64>::max());
        return flag;
    }

    // Values of other kinds are not flags; the caller keeps them elsewhere.
    static std::optional<Flag> fromVariant(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            return Flag(Kind::Boolean, value.toBool() ? 1 : 0);
        case QMetaType::LongLong:
        case QMetaType::Int:
            return storedInteger(value.toLongLong());
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            return storedUnsigned(value.toULongLong());
        default:
            return std::nullopt;
        }
    }

    bool isOn() const { return m_raw != 0; }
    bool isPresent() const { return m_kind != Kind::Absent; }
    Kind kind() const { return m_kind; }

    // What a check box writes. A flag that is present keeps the kind it was stored with
    // (and its value, while it stays on or off); an absent flag takes `kindWhenAbsent`,
    // an integer when that is Absent too: a flag that has been set is always written.
    void set(bool on, Kind kindWhenAbsent)
    {
        if (m_kind == Kind::Absent)
            m_kind = kindWhenAbsent == Kind::Absent ? Kind::Integer : kindWhenAbsent;
        if (on != isOn()) {
            m_raw = on ? 1 : 0;
            m_unsigned = false;
        }
    }
    void clear() { *this = Flag(); }

    QVariant toVariant() const
    {
        switch (m_kind) {
        case Kind::Boolean:
            return QVariant(m_raw != 0);
        case Kind::Integer:
            return m_unsigned ? QVariant(quint64(m_raw)) : QVariant(m_raw);
        case Kind::Absent:
            break;
        }
        return {};
    }

    friend bool operator==(const Flag&, const Flag&) = default;

private:
    Flag(Kind kind, qint64 raw) : m_kind(kind), m_raw(raw) {}

    Kind m_kind = Kind::Absent;
    bool m_unsigned = false;  // m_raw holds the bits of a quint64 above INT64_MAX
    qint64 m_raw = 0;
};
