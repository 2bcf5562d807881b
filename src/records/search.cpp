/*
 * Reduces note entries to their distinct, non-empty first lines, kept in order of first
 * appearance.
 */
#include "search.h"

QStringList recentSearchTexts(const QStringList& notes)
{
    QStringList texts;
    texts.reserve(notes.size());
    for (const QString& note : notes) {
        const QString text = note.section(u'\n', 0, 0);
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}
