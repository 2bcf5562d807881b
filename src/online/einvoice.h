#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The two QR codes of a Taiwanese electronic invoice printout (電子發票證明聯), read into an
// invoice. The left code begins with 77 fixed characters: the invoice number (two capital
// letters and eight digits), the date in the 民國 calendar (yyyMMdd), a random code of four
// digits, the sales amount before tax and the total as eight hexadecimal digits each, the
// buyer's and the seller's business numbers and a verification field of 24 characters that
// only the tax office can check. Fields separated by ":" follow: the seller's own area, the
// number of items in this code, the number on the invoice, the encoding of the texts (0 Big5,
// 1 UTF-8, 2 Base64 of UTF-8) and name:quantity:unit price for each item. The right code
// begins with "**" and carries further name:quantity:unit price triples.

struct EInvoiceItem {
    QString name;
    double quantity = 0;
    double unitPrice = 0;
    bool operator==(const EInvoiceItem&) const = default;
};

struct EInvoice {
    QString number;  // "AB12345678"
    QDate date;
    QString randomCode;
    qint64 salesAmount = 0;  // before tax
    qint64 totalAmount = 0;
    QString buyer;  // "00000000" when the buyer has no business number
    QString seller;
    int itemsOnInvoice = 0;  // as the left code states it; the codes may hold fewer
    int encoding = 1;
    QList<EInvoiceItem> items;
};

namespace EInvoiceText {

inline constexpr int kHeaderLength = 77;

// What reading the codes gave: an invoice, or why there is none.
struct Result {
    std::optional<EInvoice> invoice;
    QString error;
    explicit operator bool() const { return invoice.has_value(); }
};

// Whether the text is the left code of an e-invoice: it begins with an invoice number and is
// long enough for the fixed fields. Such a text that fails later is a faulty invoice, not
// some other code.
bool isLeftCode(const QByteArray& text);
// Whether the text is a right code ("**" first).
bool isRightCode(const QByteArray& text);

// The left code alone, with its items.
Result readLeftCode(const QByteArray& text);
// The items of a right code, in the encoding the left code stated; an error for a text that
// is no right code or texts that do not decode.
Result readRightCode(const QByteArray& text, EInvoice invoice);

// The codes found in one picture, in any order: the first left code with the right codes
// after it (each right code's items after the left code's). Codes of other kinds are passed
// over; the error says why there is no invoice when none is an e-invoice's.
Result read(const QList<QByteArray>& codes);

// The item lines of a record's remark: "name quantity × unit price" each.
QString itemLines(const EInvoice& invoice);
// What 明細 shows: the only item's name, or "N 項" for several; empty for none.
QString itemSummary(const EInvoice& invoice);

}  // namespace EInvoiceText
