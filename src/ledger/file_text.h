#pragma once

#include "model.h"

#include <QString>

// Texts that go into a ledger file. The file format cannot carry every character: the
// control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// halves of surrogate pairs. Such characters arrive unseen with pasted or imported text;
// the document takes them out as the text comes in, so that a save never has to refuse.
namespace FileText {

bool isClean(const QString& text);
// The text without those characters; a lone surrogate half becomes U+FFFD.
QString cleaned(const QString& text);
void clean(QString& text);
void clean(std::optional<QString>& text);
void clean(Record& record);
void clean(Account& account);

}  // namespace FileText
