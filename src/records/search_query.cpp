// Searching the records: what a typed search text stands for and which records match it.
#include "record_list.h"

#include "records/amount_expression.h"

namespace {

// The number a text starts with, as a typed search for an amount reads it; 0 when none.
// Grouping commas between its digits are read over, as in "1,000元".
double leadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    QByteArray number;
    qsizetype end = 0;
    const auto digits = [&bytes, &end, &number](bool grouped) {
        const qsizetype start = end;
        while (end < bytes.size()) {
            const char c = bytes.at(end);
            if (c >= '0' && c <= '9') {
                number += c;
            } else if (!(grouped && c == ',' && end > start && end + 1 < bytes.size() && bytes.at(end + 1) >= '0'
                         && bytes.at(end + 1) <= '9')) {
                break;
            }
            ++end;
        }
        return end > start;
    };
    if (end < bytes.size() && (bytes.at(end) == '-' || bytes.at(end) == '+'))
        number += bytes.at(end++);
    bool any = digits(true);
    if (end < bytes.size() && bytes.at(end) == '.') {
        number += bytes.at(end++);
        any = digits(false) || any;
    }
    if (!any)
        return 0;
    if (end < bytes.size() && (bytes.at(end) == 'e' || bytes.at(end) == 'E')) {
        const qsizetype mark = end;
        const qsizetype kept = number.size();
        number += bytes.at(end++);
        if (end < bytes.size() && (bytes.at(end) == '-' || bytes.at(end) == '+'))
            number += bytes.at(end++);
        if (!digits(false)) {
            end = mark;
            number.truncate(kept);
        }
    }
    return std::strtod(number.constData(), nullptr);
}

// The amount a search text stands for: a number read as the entry form's amount field reads
// it (grouping commas, full-width digits), else the number the text starts with. Arithmetic
// is not worked out: "3-1" searches for the text, not for 2.
double searchAmount(const QString& text)
{
    const ReadAmount read = readAmount(text, AmountFormat(true, true, false));
    if (read.ok() && !read.computed)
        return read.value;
    return leadingNumber(text);
}

}  // namespace

QString normalizedSearch(const QString& typed)
{
    // "#星號" stands for the starred records only as the whole text; inside a longer
    // text it is searched for as written.
    const QString text = typed.toLower();
    return text == u"#星號" ? QStringLiteral("#star") : text;
}

SearchQuery::SearchQuery(const QString& search)
    : m_text(search), m_star(search == u"#star"), m_zero(search == u"0"), m_number(searchAmount(search)),
      // A text without letters that have a case (Chinese, digits) needs no case folding.
      m_matcher(search,
                search.toUpper() == search && search.toLower() == search ? Qt::CaseSensitive : Qt::CaseInsensitive)
{
}

bool SearchQuery::matches(const Record& record) const
{
    if (m_text.isEmpty())
        return true;
    if (m_star)
        return record.done.isOn();
    if (m_matcher.indexIn(record.note1) >= 0 || m_matcher.indexIn(record.note2) >= 0)
        return true;
    // The search text is lowercased; invoice numbers carry capital letters.
    if (record.payNum && record.payNum->compare(m_text, Qt::CaseInsensitive) == 0)
        return true;
    if (record.amount != 0)
        return record.amount == m_number;
    return m_zero;
}

bool SearchQuery::matchesText(int id, const RecordIndex& index, std::vector<qint8>& seen) const
{
    if (id < 0)
        return false;
    qint8& known = seen[size_t(id)];
    if (known == 0)
        known = m_matcher.indexIn(index.texts().at(id)) >= 0 ? 1 : 2;
    return known == 1;
}

bool SearchQuery::matches(const RecordKey& key, const RecordIndex& index, std::vector<qint8>& seen) const
{
    if (m_text.isEmpty())
        return true;
    if (m_star)
        return key.done;
    if (matchesText(key.note1, index, seen) || matchesText(key.note2, index, seen))
        return true;
    // The search text is lowercased; invoice numbers carry capital letters.
    if (key.payNum >= 0) {
        // Only a number as long as the text can be it: most are not compared at all.
        const QString& number = index.texts().at(key.payNum);
        if (number.size() == m_text.size() && number.compare(m_text, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (key.amount != 0)
        return key.amount == m_number;
    return m_zero;
}

bool matchesSearch(const Record& record, const QString& search)
{
    return SearchQuery(search).matches(record);
}
