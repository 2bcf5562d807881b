/*
 * Scans text one UTF-16 unit at a time and rewrites it only when the scan finds something to take
 * out. Both passes use forbiddenUnit for single units and judge a surrogate by its neighbour. The
 * overloads for Record and Account hand their texts to the in-place clean, which assigns nothing
 * when a text passes.
 */
#include "file_text.h"

namespace FileText {

namespace {

bool forbiddenUnit(char16_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    return c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

bool isClean(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c < 0xD800)
            continue;  // the usual case, decided at once
        if (forbiddenUnit(c))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half just checked; the next round would otherwise meet it alone
            // and reject a valid pair.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

QString cleaned(const QString& text)
{
    if (isClean(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (forbiddenUnit(c.unicode()))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate()) {
            // Forbidden units vanish, but an unpaired half leaves a mark: 'a', U+0001, 0xD800
            // becomes 'a', U+FFFD.
            result += QChar(QChar::ReplacementCharacter);
        } else {
            result += c;
        }
    }
    return result;
}

void clean(QString& text)
{
    if (!isClean(text))
        text = cleaned(text);
}

void clean(std::optional<QString>& text)
{
    if (text)
        clean(*text);
}

void clean(Record& record)
{
    clean(record.account1);
    clean(record.account2);
    clean(record.note1);
    clean(record.note2);
    clean(record.payNum);
}

void clean(Account& account)
{
    clean(account.name);
    clean(account.typeNote);
    clean(account.note1);
    if (account.notes) {
        for (NoteEntry& entry : *account.notes)
            clean(entry.note);
    }
}

}  // namespace FileText
