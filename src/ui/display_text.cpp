#include "display_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

QString displayText(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    const qsizetype room = std::max(maxChars - 1, 0);  // one unit is the ellipsis
    // Whether a grapheme ends before position p depends on the text before p and on the
    // character at p, so a head two units longer than what is kept decides it; the rest
    // of the text is never looked at.
    const QStringView head = QStringView(text).left(room + 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(room);
    qsizetype cut = graphemes.isAtBoundary() ? room : graphemes.toPreviousBoundary();
    if (cut <= 0) {
        cut = room;
        if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return text.left(cut) + QChar(0x2026);
}

QString cellToolTip(const QString& text, const QString& ownTip)
{
    if (!isCutForDisplay(text, DisplayLength::Cell))
        return displayText(ownTip, DisplayLength::ToolTip);
    if (ownTip.isEmpty())
        return displayText(text, DisplayLength::ToolTip);
    // Half the tip for the text, so that the cell's own tip still shows after it.
    const QString shown = displayText(text, DisplayLength::ToolTip / 2);
    return shown + u'\n' + displayText(ownTip, DisplayLength::ToolTip - int(shown.size()) - 1);
}

QVariant cellData(const QVariant& value, int role)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    if (role == Qt::DisplayRole)
        return displayText(value.toString(), DisplayLength::Cell);
    if (role == Qt::ToolTipRole)
        return displayText(value.toString(), DisplayLength::ToolTip);
    return value;
}
