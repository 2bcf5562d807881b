/*
 * Fills combo boxes with names that may be shown shortened, and finds items by their full names.
 * addTitle() stores the full title under a role of its own beside the cut text, and the reading
 * and selecting functions compare that, so two long names with the same beginning stay distinct.
 * The account pop-ups are built from the same pieces, with separators between the types.
 */
#include "popups.h"

#include "ui/display_text.h"

namespace {
// Apart from Qt::UserRole, which addItem() fills with an item's own data.
constexpr int kTitleRole = Qt::UserRole + 77;

bool isSeparator(const QComboBox* popup, int index)
{
    // QComboBox::insertSeparator() marks its item with this description.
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
        // A separator has no text, so without the first test a search for an empty title could
        // select one.
        if (!isSeparator(popup, i) && titleAt(popup, i) == title) {
            popup->setCurrentIndex(i);
            return;
        }
    }
    popup->setCurrentIndex(-1);
}

void fillRecordAccountPopups(QComboBox* first, QComboBox* second, const QList<Account>& accounts)
{
    first->clear();
    second->clear();
    struct Group {
        const char16_t* prefix;
        const char16_t* image;
        bool inSecond;
    };
    // The order here is the order in the menus, whatever the order of the accounts.
    static constexpr Group kGroups[] = {
        {u"E-", u"type4", false},
        {u"I-", u"type3", false},
        {u"A-", u"type1", true},
        {u"L-", u"type2", true},
    };
    for (const Group& group : kGroups) {
        const QIcon icon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(group.image)));
        bool any = false;
        for (const Account& account : accounts) {
            if (account.type != QStringView(group.prefix))
                continue;
            addTitle(first, icon, account.fullName());
            if (group.inSecond)
                addTitle(second, icon, account.fullName());
            any = true;
        }
        // Only after a type that has accounts, so two separators never stand side by side.
        if (any)
            first->insertSeparator(first->count());
        if (any && QStringView(group.prefix) == u"A-")
            second->insertSeparator(second->count());
    }
    // No separator at the end of a menu.
    for (QComboBox* menu : {first, second}) {
        // With assets but no liabilities, both menus end in a separator at this point.
        const int last = menu->count() - 1;
        if (last >= 0 && isSeparator(menu, last))
            menu->removeItem(last);
    }
}
