// The bank-file reader of the import assistant on any bytes, read as the assistant first
// reads a file: the encoding, delimiter, lines to skip and columns it guesses, with a file
// account, a rule and a default. Whatever the bytes, every line after the skipped ones that
// holds anything is one row, in order; a row either says why it cannot be imported or has a
// date, accounts and an amount the download list accepts; a date read in a format reads the
// same when written in it again; and the layout comes back from the text it is kept as.
#include "online/bank_csv.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace BankCsv;

namespace {

void check(bool holds, const char* what, const QString& detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "bank_csv_fuzzer: %s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    std::abort();
}

QString written(QDate date, DateFormat format)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString y = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    switch (format) {
    case DateFormat::YmdSlash:
        return y + u'/' + two(date.month()) + u'/' + two(date.day());
    case DateFormat::YmdDash:
        return y + u'-' + two(date.month()) + u'-' + two(date.day());
    case DateFormat::YmdCompact:
        return y + two(date.month()) + two(date.day());
    case DateFormat::RocSlash:
        return QString::number(date.year() - 1911) + u'/' + two(date.month()) + u'/' + two(date.day());
    case DateFormat::RocDot:
        return QString::number(date.year() - 1911) + u'.' + two(date.month()) + u'.' + two(date.day());
    case DateFormat::MdySlash:
        return two(date.month()) + u'/' + two(date.day()) + u'/' + y;
    }
    return {};
}

void checkFields(const QList<QStringList>& lines)
{
    for (const QStringList& fields : lines) {
        for (const QString& field : fields) {
            for (const DateFormat format : kDateFormats) {
                const std::optional<QDate> date = parseDate(field, format);
                if (!date)
                    continue;
                const std::optional<QDate> again = parseDate(written(*date, format), format);
                check(again == date, "a date written in its format reads otherwise", field);
            }
            if (const std::optional<double> amount = parseAmount(field))
                check(std::isfinite(*amount), "an amount that is no number", field);
        }
    }
}

void checkRead(const QString& text, const Layout& layout)
{
    const Rows rows = readRows({text, layout, nullptr});
    check(rows.rows.size() == rows.lines.size(), "rows and their lines differ in number");
    int last = layout.skipRows;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        const DownRow& row = rows.rows.at(i);
        check(rows.lines.at(i) > last, "rows out of order, or from a skipped line", QString::number(rows.lines.at(i)));
        last = rows.lines.at(i);
        if (row.problem.isEmpty()) {
            check(row.date.isValid(), "a row without a problem has no date");
            check(row.state != DownRow::State::Error && isValidCsvRow(row), "a row without a problem is refused",
                  row.account1 + u' ' + row.account2);
            check(std::isfinite(row.amount), "an amount that is no number");
        } else {
            check(row.state == DownRow::State::Error && !row.selected, "a row with a problem can be added",
                  row.problem);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)isTransferCsv(bytes);
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Big5}) {
        const Text text = decode(bytes, encoding);
        if (!text) {
            check(text.line > 0 || text.error == Error::TooLarge, "a refusal names no line");
            continue;
        }
        const QChar delimiter = guessDelimiter(text.text);
        const QList<QStringList> lines = splitLines(text.text, delimiter, 40);
        checkFields(lines);
        Layout layout = guessLayout(lines, guessSkipRows(lines), delimiter);
        layout.encoding = encoding;
        layout.account = QStringLiteral("A-銀行");
        layout.rules = {{QStringLiteral("全聯"), QStringLiteral("E-日用品")},
                        {QStringLiteral("a"), QStringLiteral("A-現金")}};
        layout.defaultAccount = QStringLiteral("E-雜項");
        checkRead(text.text, layout);
        // Withdrawal and deposit columns in place of a signed amount.
        Layout split = layout;
        for (qsizetype i = 0; i < split.roles.size(); ++i) {
            if (split.roles.at(i) == Role::Amount)
                split.roles[i] = i % 2 ? Role::Withdrawal : Role::Deposit;
        }
        checkRead(text.text, split);

        const QList<Layout> kept = remember({}, layout);
        check(layoutsFromText(layoutsToText(kept)) == kept, "a layout kept as text comes back otherwise",
              layoutsToText(kept));
        if (const std::optional<Layout> found = recognise(kept, bytes))
            check(found->header == layout.header && found->skipRows <= layout.skipRows,
                  "a file is known by a header it does not have", found->header);
    }
    return 0;
}
