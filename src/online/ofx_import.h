#pragma once

#include "online/bank_file.h"

#include <QByteArray>

class QIODevice;

// Reading OFX and QFX statements (version 1, SGML, and version 2, XML) of bank and
// credit-card accounts into the download list, through libofx. Investment statements
// give no rows.
//
// A checking, savings or money-market account is an asset, "A-銀行帳戶" and the last four
// characters of its number; a credit card or credit line a liability, "L-信用卡" and the
// same. A transaction's type names its category where the type tells one (interest,
// dividends, fees); the others have none. Each row keeps the transaction's FITID after
// the bank's id of the account, so that the same statement read again gives repeats.
namespace OfxImport {

BankFile::Result read(const QByteArray& bytes);
BankFile::Result read(QIODevice* device);
BankFile::Result readFile(const QString& path);

}  // namespace OfxImport
