/*
 * Turns the chart of accounts into plain text, one entry a line, for pasting.
 */
#include "web_texts.h"

namespace WebTexts {

QString accountsText(const QList<Account>& accounts)
{
    QString text;
    for (const Account& account : accounts)
        text += account.fullName() + u'\n';
    return text;
}

QString notesText(const QList<Account>& accounts)
{
    QString text;
    for (const Account& account : accounts) {
        if (!account.notes)
            continue;
        const QString name = account.fullName();
        for (const NoteEntry& entry : *account.notes) {
            QString note = entry.note;
            // A two-line note "午餐\n便當" becomes "午餐便當"; otherwise one entry would spread over two
            // lines.
            note.remove(u'\n');
            text += name + u' ' + note + u'\n';
        }
    }
    return text;
}

}  // namespace WebTexts
