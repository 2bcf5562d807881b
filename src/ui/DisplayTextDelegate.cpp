/*
 * Limits the text that a view's cells and tool tips hand on for display, by cutting it on its way
 * out of the model.
 */
#include "DisplayTextDelegate.h"

#include "ui/display_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

QString DisplayTextDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // The base class formats the value for the locale first, so the cut also applies to numbers
    // and dates.
    return ::displayText(QStyledItemDelegate::displayText(value, locale), DisplayLength::Cell);
}

bool DisplayTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = ::displayText(index.data(Qt::ToolTipRole).toString(), DisplayLength::ToolTip);
    const QRect cell = view->visualRect(index);
    QToolTip::showText(event->globalPos(), tip, view,
                       QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    // An empty tip makes showText hide the one on screen, and the event is then left unaccepted.
    event->setAccepted(!tip.isEmpty());
    return true;
}
