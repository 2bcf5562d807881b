/*
 * Answers item roles for text and amount cells; a role not handled gives an invalid QVariant, the
 * model's way of saying it has nothing to add.
 */
#include "cell_values.h"

#include "ui/cell_roles.h"
#include "ui/display_text.h"

#include <QBrush>

QVariant oneLineTextData(const QString& text, int role)
{
    switch (role) {
    case Qt::DisplayRole: {
        QString shown = displayText(text, DisplayLength::Cell);
        // Replaced one for one after the cut, so the length stays the same.
        shown.replace(u'\n', u' ');
        return shown;
    }
    case Qt::ToolTipRole:
        // A short text with a line break gets a tip too, since the cell flattens it.
        if (isCutForDisplay(text, DisplayLength::Cell) || text.contains(u'\n'))
            return displayText(text, DisplayLength::ToolTip);
        return {};
    case CellRole::Value:
        return text;
    default:
        return {};
    }
}

QVariant amountData(double value, const AmountFormat& format, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return format.text(value);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return format.isRed(value) ? QVariant(QBrush(Qt::red)) : QVariant();
    case CellRole::Value:
        return value;
    default:
        return {};
    }
}
