/*
 * Fills combo boxes with shortened titles and finds items again by their full ones. addTitle()
 * stores the full title under a separate role, and reading and selecting both go through
 * titleAt(), which falls back to the visible text for items that lack it.
 */
#include "popups.h"

#include "ui/display_text.h"

namespace {
// Apart from Qt::UserRole, which addItem() fills with an item's own data.
constexpr int kTitleRole = Qt::UserRole + 77;

bool isSeparator(const QComboBox* popup, int index)
{
    return popup->itemData(index, Qt::AccessibleDescriptionRole).toString() == u"separator";
}
}  // namespace

void addTitle(QComboBox* popup, const QIcon& icon, const QString& title)
{
    const int index = popup->count();
    popup->addItem(icon, displayText(title, DisplayLength::Title));
    popup->setItemData(index, title, kTitleRole);
    if (isCutForDisplay(title, DisplayLength::Title))
        popup->setItemData(index, displayText(title, DisplayLength::ToolTip), Qt::ToolTipRole);
}

QString titleAt(const QComboBox* popup, int index)
{
    const QVariant title = popup->itemData(index, kTitleRole);
    return title.isValid() ? title.toString() : popup->itemText(index);
}

QString currentTitle(const QComboBox* popup)
{
    return popup->currentIndex() < 0 ? QString() : titleAt(popup, popup->currentIndex());
}

void selectTitle(QComboBox* popup, const QString& title)
{
    for (int i = 0; i < popup->count(); ++i) {
        // A separator has no title, so a search for an empty one would otherwise stop at it. Of
        // equal titles, the first is selected.
        if (!isSeparator(popup, i) && titleAt(popup, i) == title) {
            popup->setCurrentIndex(i);
            return;
        }
    }
    popup->setCurrentIndex(-1);
}
