/*
 * Gives the settings pages their shared handling of lists, pop-ups, amounts and deletion
 * questions. A page passes each table to prepareList(), which also registers it for endEditing();
 * a table set up otherwise would keep its open editor's text to itself. Amount columns read the
 * page's format at each call, so a format set later applies without rebuilding the columns.
 */
#include "SettingsPage.h"

#include "ledger/model.h"
#include "shell/Dialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

SettingsPage::SettingsPage(LedgerDocument& document, QWidget* parent) : QWidget(parent), m_document(document) {}

SettingsPage::~SettingsPage() = default;

void SettingsPage::endEditing()
{
    for (QTableView* list : std::as_const(m_lists)) {
        // Losing focus makes Qt's item delegate commit and close the editor. The list itself is
        // skipped, since it holds the focus when no cell is being edited.
        if (QWidget* editor = list->focusWidget(); editor && editor != list)
            editor->clearFocus();
    }
}

void SettingsPage::prepareList(QTableView* list, SettingsListModel* model)
{
    m_lists.append(list);
    list->setModel(model);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    // With overwriting off, a drop lands between rows instead of replacing the row under the
    // pointer.
    list->setDragDropOverwriteMode(false);
    list->setDefaultDropAction(Qt::MoveAction);
}

SettingsListModel::Column SettingsPage::amountColumn(const QString& title, std::function<double(int)> value,
                                                     std::function<void(int, double)> set) const
{
    // Shown and typed in the page's amount format, which follows the format switches at once.
    return {QStringLiteral("Amount"), title,
            [this, value](int r, int role) -> QVariant {
                if (role == Qt::DisplayRole)
                    return m_format.text(value(r));
                if (role == Qt::EditRole)
                    return m_format.inputText(value(r));
                if (role == Qt::TextAlignmentRole)
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            },
            [this, set](int r, const QVariant& v) {
                // Text that doesn't parse as an amount is refused before `set` runs, so the old
                // value stays.
                const std::optional<double> amount = m_format.parse(v.toString());
                if (!amount)
                    return false;
                set(r, *amount);
                return true;
            },
            false};
}

bool SettingsPage::confirmDeletion(Dialogs& dialogs, const QString& message, const QString& informative)
{
    // The answer is the index of the button pressed, and 刪除 stands at 0.
    return dialogs.alert(window(), {message, informative, {QStringLiteral("刪除"), QStringLiteral("取消")}}) == 0;
}

int SettingsPage::selectedRow(const QTableView* list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SettingsPage::selectRow(QTableView* list, int row)
{
    if (row < 0 || row >= list->model()->rowCount())
        return;
    list->selectRow(row);
    list->scrollTo(list->model()->index(row, 0));
}

QIcon SettingsPage::typeIcon(const QString& fullName)
{
    // typeIndex() counts from 0 while the image names count from 1: index 2 gives type3.svg. A
    // negative index gives an empty icon.
    static const char16_t* const kImages[] = {u"type1", u"type2", u"type3", u"type4"};
    const int type = typeIndex(fullName);
    return type < 0 ? QIcon() : QIcon(QStringLiteral(":/images/%1.svg").arg(QString::fromUtf16(kImages[type])));
}

int SettingsPage::chosenRow(const QComboBox* popup, qsizetype count)
{
    const int position = popup->currentIndex();
    // The pop-up may hold more items than the ledger has now: position 5 with a count of 3 gives
    // -1, so callers never index past the end.
    return position >= 0 && position < count ? position : -1;
}

void SettingsPage::refillKeepingChoice(QComboBox* popup, const std::function<void()>& fill)
{
    // clear() loses the current index, so it is saved first. If position 4 was chosen and 3 items
    // come back, the pop-up stays where the filling left it.
    const int chosen = popup->currentIndex();
    popup->clear();
    fill();
    if (chosen >= 0 && chosen < popup->count())
        popup->setCurrentIndex(chosen);
}
