#pragma once

#include <QVariant>

// A yes/no value as a ledger file stores it: a boolean, an integer (list check boxes
// write 0 or 1), or nothing. It reads true for a boolean true or a non-zero integer and
// remembers how it was stored, so loading and saving keeps the file as it was.
class Flag final {
public:
    enum class Kind : quint8 { Absent, Boolean, Integer };

    Flag() = default;
    static Flag boolean(bool on) { return Flag(Kind::Boolean, on ? 1 : 0); }
    static Flag integer(bool on) { return Flag(Kind::Integer, on ? 1 : 0); }

    // Values of other kinds are not flags; the caller keeps them elsewhere.
    static std::optional<Flag> fromVariant(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            return Flag(Kind::Boolean, value.toBool() ? 1 : 0);
        case QMetaType::LongLong:
        case QMetaType::Int:
            return Flag(Kind::Integer, value.toLongLong());
        default:
            return std::nullopt;
        }
    }

    bool isOn() const { return m_raw != 0; }
    bool isPresent() const { return m_kind != Kind::Absent; }
    Kind kind() const { return m_kind; }

    // Keeps the stored kind; an absent flag takes `kindWhenAbsent`.
    void set(bool on, Kind kindWhenAbsent)
    {
        if (m_kind == Kind::Absent)
            m_kind = kindWhenAbsent;
        if (on != isOn())
            m_raw = on ? 1 : 0;
    }
    void clear() { *this = Flag(); }

    QVariant toVariant() const
    {
        switch (m_kind) {
        case Kind::Boolean:
            return QVariant(m_raw != 0);
        case Kind::Integer:
            return QVariant(m_raw);
        case Kind::Absent:
            break;
        }
        return {};
    }

    friend bool operator==(const Flag&, const Flag&) = default;

private:
    Flag(Kind kind, qint64 raw) : m_kind(kind), m_raw(raw) {}

    Kind m_kind = Kind::Absent;
    qint64 m_raw = 0;
};
