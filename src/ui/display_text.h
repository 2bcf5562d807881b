#pragma once

#include <QString>
#include <QVariant>

// Texts of a ledger can be of any length. What is handed to Qt for display is cut to a
// length that the place can show, so that laying it out and drawing it cost the same
// for a name of 10,000 characters as for one of 10. The stored text is never changed;
// editing always shows it in full.
namespace DisplayLength {
// A cell of a list: far more than the widest column shows, which the view then elides.
inline constexpr int Cell = 300;
// An item of a pop-up or menu, which size themselves to their widest item, and a name
// quoted in a message or a window title.
inline constexpr int Title = 48;
// A tool tip that shows a cut text in full, up to this length.
inline constexpr int ToolTip = 2000;
}  // namespace DisplayLength

// The text itself when it has at most `maxChars` UTF-16 units (maxChars >= 1); otherwise
// its beginning and "…", together at most `maxChars` units, cut between two graphemes so
// that no surrogate pair, combining mark or emoji sequence is split. A single grapheme
// longer than that (a letter under a pile of marks) is cut between code points.
QString displayText(const QString& text, int maxChars);

inline bool isCutForDisplay(const QString& text, int maxChars)
{
    return text.size() > maxChars;
}

// The tool tip of a cell showing `text`, with the tip of its own, if any: the full text
// first when the cell shows it cut.
QString cellToolTip(const QString& text, const QString& ownTip = QString());

// A model's value for `role` as a view is to get it: display texts cut for a cell, tool
// tips for a tool tip. Other roles and values pass unchanged.
QVariant cellData(const QVariant& value, int role);
