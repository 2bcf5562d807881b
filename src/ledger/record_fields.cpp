/*
 * Compares two versions of a record into a set of field bits, and copies the fields of such a set
 * from one record to another. The two functions list the same twelve fields and must stay in step:
 * a field missing from the first is never reported as different, and one missing from the second
 * is reported but not carried over.
 */
#include "record_fields.h"

#include <bit>

namespace {
// Texts and photos of two versions of a record are mostly one shared copy: that is seen
// without comparing a photo byte by byte.
template <typename Shared>
bool same(const Shared& a, const Shared& b)
{
    return a.isSharedWith(b) || a == b;
}

// Chosen over the template for photos; an absent photo differs from one that is present but empty.
bool same(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b)
{
    return a && b ? same(*a, *b) : a.has_value() == b.has_value();
}
}  // namespace

RecordFields differingFields(const Record& a, const Record& b)
{
    RecordFields fields;
    const auto differ = [&fields](RecordField field, bool different) {
        if (different)
            fields |= field;
    };
    differ(RecordField::Date, a.time() != b.time() || a.day() != b.day());
    differ(RecordField::Account1, !same(a.account1, b.account1));
    differ(RecordField::Account2, !same(a.account2, b.account2));
    // Comparing bits tells 0.0 from -0.0, which == would not, and finds a NaN equal to an
    // identical NaN.
    differ(RecordField::Amount, std::bit_cast<quint64>(a.amount) != std::bit_cast<quint64>(b.amount));
    differ(RecordField::Note1, !same(a.note1, b.note1));
    differ(RecordField::Note2, !same(a.note2, b.note2));
    differ(RecordField::PayNum, a.payNum != b.payNum);
    differ(RecordField::Color, a.color != b.color);
    differ(RecordField::Photo, !same(a.photo, b.photo));
    differ(RecordField::Lock, a.lock != b.lock);
    differ(RecordField::Done, a.done != b.done);
    // Compared as a whole: one changed key marks all of `extra`, and copyFields then replaces all
    // of it.
    differ(RecordField::Extra, a.extra != b.extra);
    return fields;
}

// With Amount and Note1 set (8 | 16 = 24), only those two are overwritten.
void copyFields(Record& record, const Record& source, RecordFields fields)
{
    if (fields & RecordField::Date)
        record.setDate(source.date());
    if (fields & RecordField::Account1)
        record.account1 = source.account1;
    if (fields & RecordField::Account2)
        record.account2 = source.account2;
    if (fields & RecordField::Amount)
        record.amount = source.amount;
    if (fields & RecordField::Note1)
        record.note1 = source.note1;
    if (fields & RecordField::Note2)
        record.note2 = source.note2;
    if (fields & RecordField::PayNum)
        record.payNum = source.payNum;
    if (fields & RecordField::Color)
        record.color = source.color;
    // An absent photo in `source` removes the one in `record`; a present one is shared, not
    // duplicated, which keeps later comparisons quick.
    if (fields & RecordField::Photo)
        record.photo = source.photo;
    if (fields & RecordField::Lock)
        record.lock = source.lock;
    if (fields & RecordField::Done)
        record.done = source.done;
    if (fields & RecordField::Extra)
        record.extra = source.extra;
}
