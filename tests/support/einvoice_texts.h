#pragma once

// The QR texts of e-invoices, as a printer writes them, for the tests.
#include <QByteArray>
#include <QStringEncoder>

// The 77 fixed characters: number, 民國 date, random code, sales and total in hex, buyer,
// seller and a verification field.
inline QByteArray invoiceHeader(const QByteArray& number = "AB12345678", const QByteArray& date = "1130615",
                                const QByteArray& sales = "0000008F", const QByteArray& total = "00000096",
                                const QByteArray& seller = "24549210")
{
    return number + date + "4821" + sales + total + "00000000" + seller + QByteArray("ZmFrZXZlcmlmaWNhdGlvbjEy");
}

// A name in one of the three encodings: 0 Big5, 1 UTF-8, 2 Base64 of UTF-8.
inline QByteArray encodedName(const QString& name, int encoding)
{
    if (encoding == 0)
        return QStringEncoder("Big5").encode(name);
    if (encoding == 2)
        return name.toUtf8().toBase64();
    return name.toUtf8();
}

// The left code with its items ("name:quantity:price" each, in UTF-8 before encoding).
inline QByteArray leftCode(const QList<std::tuple<QString, QByteArray, QByteArray>>& items, int encoding = 1,
                           int onInvoice = -1, const QByteArray& header = invoiceHeader())
{
    QByteArray text = header + ":**********:" + QByteArray::number(items.size()) + ':'
                    + QByteArray::number(onInvoice < 0 ? items.size() : onInvoice) + ':' + QByteArray::number(encoding);
    for (const auto& [name, quantity, price] : items)
        text += ':' + encodedName(name, encoding) + ':' + quantity + ':' + price;
    return text;
}

inline QByteArray rightCode(const QList<std::tuple<QString, QByteArray, QByteArray>>& items, int encoding = 1)
{
    QByteArray text = "**";
    for (const auto& [name, quantity, price] : items)
        text += encodedName(name, encoding) + ':' + quantity + ':' + price + ':';
    text.chop(1);
    return text;
}
