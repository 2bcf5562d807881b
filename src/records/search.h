#pragma once

#include <QStringList>

// The recent searches the search field offers, from the chosen account's note list (and
// "#星號" after it): each entry's line item, once. A note-list entry holds the line item,
// then the remark on the next line, and a search for both lines at once finds nothing.
QStringList recentSearchTexts(const QStringList& notes);
