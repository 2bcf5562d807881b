/*
 * Turns the raw bytes of QR codes into an EInvoice, or into a message for the user that says why
 * there is none. read picks the first left code, readLeftCode cuts its fixed fields by offset and
 * splits what follows at the colons, and readRightCode appends further items to that invoice. The
 * left code has to come first because it states the encoding in which the names of both codes are
 * decoded. The first failure ends the reading, and the result then holds no invoice, not even a
 * partial one. itemLines and itemSummary word the finished items for a record.
 */
#include "einvoice.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace EInvoiceText {

namespace {

// The test for empty text is needed because all_of is true for an empty range.
bool allDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checked before toLongLong, which by itself would also take a sign or a "0x" prefix.
bool allHex(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Looks at the first ten characters only; the size test comes first so that at() stays in range.
bool startsWithNumber(const QByteArray& text)
{
    if (text.size() < 10)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (text.at(i) < 'A' || text.at(i) > 'Z')
            return false;
    }
    return allDigits(text.mid(2, 8));
}

Result failure(const QString& error)
{
    return Result{std::nullopt, error};
}

// yyyMMdd in the 民國 calendar (year 1 is 1912).
QDate rocDate(const QByteArray& text)
{
    if (text.size() != 7 || !allDigits(text))
        return {};
    const int year = text.left(3).toInt();
    // Year 000 would otherwise become 1911, which the calendar does not have.
    if (year < 1)
        return {};
    // "1140305" gives 2025-03-05. A month 13 or a day 32 makes an invalid QDate, which the caller
    // tests for.
    return QDate(year + 1911, text.mid(3, 2).toInt(), text.mid(5, 2).toInt());
}

// An item's name in the stated encoding; nothing for bytes that are not of it.
std::optional<QString> decodeName(const QByteArray& bytes, int encoding)
{
    QByteArray utf8 = bytes;
    if (encoding == 0) {
        QStringDecoder big5("Big5");
        const QString name = big5.decode(bytes);
        // isValid is false where Qt has no Big5 converter; the name then counts as undecodable
        // instead of coming out empty.
        if (!big5.isValid() || big5.hasError())
            return std::nullopt;
        return name.trimmed();
    }
    if (encoding == 2) {
        // The strict option makes a stray character an error; the default would skip it and yield
        // a wrong name.
        const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        utf8 = *decoded;
    }
    // Encodings 1 and 2 meet here: Base64 has been unpacked to UTF-8 by now.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder.decode(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return name.trimmed();
}

std::optional<double> decodeNumber(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// name:quantity:unit price, three fields at a time; a last incomplete triple is left out, as
// a printer that cut its code short would leave it.
QString readItems(const QList<QByteArray>& fields, int encoding, QList<EInvoiceItem>& items)
{
    // Seven fields give two items and the seventh is dropped; fewer than three give none, without
    // an error.
    for (qsizetype at = 0; at + 3 <= fields.size(); at += 3) {
        const std::optional<QString> name = decodeName(fields.at(at), encoding);
        if (!name) {
            // items already holds what earlier codes gave, so the position in the message counts
            // across the left and right codes.
            return encoding == 2 ? QStringLiteral("第 %1 個品項的名稱不是 Base64 文字。").arg(items.size() + 1)
                                 : QStringLiteral("第 %1 個品項的名稱不是%2文字。")
                                       .arg(items.size() + 1)
                                       .arg(encoding == 0 ? QStringLiteral(" Big5 ") : QStringLiteral(" UTF-8 "));
        }
        const std::optional<double> quantity = decodeNumber(fields.at(at + 1));
        const std::optional<double> price = decodeNumber(fields.at(at + 2));
        if (!quantity || !price)
            return QStringLiteral("「%1」的數量或單價不是數字。").arg(*name);
        items.append({*name, *quantity, *price});
    }
    return {};
}

QString number(double value)
{
    // Fifteen significant digits hide binary rounding, and 'g' drops trailing zeros: 2.0 becomes
    // "2" and 0.1 stays "0.1".
    return QString::number(value, 'g', 15);
}

}  // namespace

bool isRightCode(const QByteArray& text)
{
    return text.startsWith("**");
}

bool isLeftCode(const QByteArray& text)
{
    return startsWithNumber(text);
}

Result readLeftCode(const QByteArray& text)
{
    if (!isLeftCode(text))
        return failure(QStringLiteral("QR 碼不是電子發票：它不以發票號碼開始。"));
    // With this length assured, each fixed field below has its full width.
    if (text.size() < kHeaderLength)
        return failure(
            QStringLiteral("電子發票的 QR 碼太短：只有 %1 個字元，少於 %2 個。").arg(text.size()).arg(kHeaderLength));
    EInvoice invoice;
    invoice.number = QString::fromLatin1(text.left(10));
    const QByteArray date = text.mid(10, 7);
    invoice.date = rocDate(date);
    if (!invoice.date.isValid())
        return failure(QStringLiteral("發票日期「%1」不是民國年月日（yyyMMdd）。").arg(QString::fromLatin1(date)));
    // The offsets add up the widths before them: 10 for the number and 7 for the date make 17, and
    // 4 more make 21 for the sales amount.
    const QByteArray random = text.mid(17, 4);
    if (!allDigits(random))
        return failure(QStringLiteral("隨機碼「%1」不是四位數字。").arg(QString::fromLatin1(random)));
    invoice.randomCode = QString::fromLatin1(random);
    const QByteArray sales = text.mid(21, 8);
    const QByteArray total = text.mid(29, 8);
    if (!allHex(sales))
        return failure(QStringLiteral("銷售額「%1」不是十六進位數字。").arg(QString::fromLatin1(sales)));
    if (!allHex(total))
        return failure(QStringLiteral("總計額「%1」不是十六進位數字。").arg(QString::fromLatin1(total)));
    // Needs no ok flag: eight checked hexadecimal digits fit a qint64. "0000012C" is 300.
    invoice.salesAmount = sales.toLongLong(nullptr, 16);
    invoice.totalAmount = total.toLongLong(nullptr, 16);
    const QByteArray buyer = text.mid(37, 8);
    const QByteArray seller = text.mid(45, 8);
    if (!allDigits(buyer))
        return failure(QStringLiteral("買方統一編號「%1」不是八位數字。").arg(QString::fromLatin1(buyer)));
    if (!allDigits(seller))
        return failure(QStringLiteral("賣方統一編號「%1」不是八位數字。").arg(QString::fromLatin1(seller)));
    invoice.buyer = QString::fromLatin1(buyer);
    invoice.seller = QString::fromLatin1(seller);

    // The fixed fields read above end at 53; the 24 characters from there to 77 are passed over
    // unchecked.
    const QByteArray rest = text.mid(kHeaderLength);
    // A code that ends with the header is a valid invoice without items.
    if (rest.isEmpty())
        return Result{invoice, {}};
    if (!rest.startsWith(':'))
        return failure(QStringLiteral("電子發票的 QR 碼在第 %1 個字元後少了「:」。").arg(kHeaderLength));
    // Splitting the undecoded bytes is sound for all three encodings: no byte of a multi-byte Big5
    // or UTF-8 character equals ":", and Base64 does not use it.
    const QList<QByteArray> fields = rest.mid(1).split(':');
    if (fields.size() < 4)
        return failure(QStringLiteral("電子發票的 QR 碼少了品項數或文字編碼。"));
    bool countOk = false;
    bool totalOk = false;
    // The count for this code only has to be a number; readItems goes by the fields that are
    // there.
    fields.at(1).trimmed().toInt(&countOk);
    invoice.itemsOnInvoice = fields.at(2).trimmed().toInt(&totalOk);
    if (!countOk || !totalOk || invoice.itemsOnInvoice < 0)
        return failure(QStringLiteral("電子發票的品項數「%1」「%2」不是數字。")
                           .arg(QString::fromUtf8(fields.at(1)), QString::fromUtf8(fields.at(2))));
    const QByteArray encoding = fields.at(3).trimmed();
    // decodeName takes every value other than 0 and 2 as UTF-8, so other values have to be stopped
    // here.
    if (encoding != "0" && encoding != "1" && encoding != "2")
        return failure(QStringLiteral("文字編碼「%1」不是 0（Big5）、1（UTF-8）或 2（Base64）。")
                           .arg(QString::fromUtf8(encoding).left(20)));
    invoice.encoding = encoding.toInt();
    // The first four fields are the header's tail, so the triples start at index 4.
    if (const QString problem = readItems(fields.mid(4), invoice.encoding, invoice.items); !problem.isEmpty())
        return failure(problem);
    return Result{invoice, {}};
}

// The invoice is taken by value: items appended before a failure stay in this copy and are lost
// with it.
Result readRightCode(const QByteArray& text, EInvoice invoice)
{
    if (!isRightCode(text))
        return failure(QStringLiteral("右邊的 QR 碼不以「**」開始。"));
    const QByteArray rest = text.mid(2);
    // A right code of nothing but "**" and blanks adds no items and is no error.
    if (!rest.trimmed().isEmpty()) {
        // The first name follows the stars directly, so no leading colon is cut off as in the left
        // code.
        if (const QString problem = readItems(rest.split(':'), invoice.encoding, invoice.items); !problem.isEmpty())
            return failure(problem);
    }
    return Result{invoice, {}};
}

Result read(const QList<QByteArray>& codes)
{
    if (codes.isEmpty())
        return failure(QStringLiteral("圖片中找不到 QR 碼。"));
    const auto left = std::find_if(codes.cbegin(), codes.cend(),
                                   [](const QByteArray& code) { return isLeftCode(code); });
    if (left == codes.cend()) {
        // Tells a picture whose left code was not read from one without any e-invoice code.
        const bool onlyRight = std::any_of(codes.cbegin(), codes.cend(),
                                           [](const QByteArray& c) { return isRightCode(c); });
        return failure(onlyRight ? QStringLiteral("只讀到電子發票右邊的 QR 碼，左邊的讀不出來。")
                                 : QStringLiteral("圖片中的 QR 碼不是電子發票。"));
    }
    Result result = readLeftCode(*left);
    // Starts again from the first code, so a right code listed before the left one is joined too.
    for (const QByteArray& code : codes) {
        // After a failure there is no invoice to hand on, and dereferencing it below would be
        // undefined.
        if (!result)
            break;
        if (isRightCode(code))
            result = readRightCode(code, *result.invoice);
    }
    return result;
}

QString itemLines(const EInvoice& invoice)
{
    QStringList lines;
    // The arg overload with several texts replaces all places at once, so a "%2" inside an item's
    // name is left alone.
    for (const EInvoiceItem& item : invoice.items)
        lines.append(QStringLiteral("%1 %2 × %3").arg(item.name, number(item.quantity), number(item.unitPrice)));
    return lines.join(u'\n');
}

QString itemSummary(const EInvoice& invoice)
{
    if (invoice.items.size() == 1)
        return invoice.items.first().name;
    if (invoice.items.isEmpty())
        return {};
    // Counts the items that were read, which may be fewer than itemsOnInvoice.
    return QStringLiteral("%1 項").arg(invoice.items.size());
}

}  // namespace EInvoiceText
