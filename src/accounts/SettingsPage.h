#pragma once

#include "accounts/amount_format.h"
#include "ui/SettingsListModel.h"

#include <QWidget>

#include <functional>

class Dialogs;
class LedgerDocument;
class QComboBox;
class QTableView;

// One tab of the settings window. A page writes each change into the ledger at once and
// says what it changed; the window keeps the status line and what changed since it opened,
// and tells the page when to show the ledger again.
class SettingsPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPage)

public:
    // What a change reached. The main window follows the accounts and the date scopes in its
    // menus and lists when the settings close; any change marks the ledger edited.
    enum class Change { Accounts, DateScopes, Other };
    Q_ENUM(Change)

    ~SettingsPage() override;

    // The window opens: show the ledger as it is now.
    virtual void load() {}
    // The page's tab came to the front.
    virtual void shown() { showHint(); }
    // Puts the page's own line on the status line.
    virtual void showHint() { emit statusChanged(QString()); }
    // The amount format changed while the window is open: lists of amounts show it.
    virtual void reloadAmounts() {}
    // Whether the page shows what belongs to an item chosen in its own pop-up; another
    // ledger leaves that choice pointing at nothing.
    virtual bool showsChosenItem() const { return false; }

    // The format in which the page's lists show amounts and read typed ones.
    void setAmountFormat(const AmountFormat& format) { m_format = format; }
    // An open cell editor hands its text over to its list.
    void endEditing();

signals:
    void statusChanged(const QString& text);
    // An edit was refused; `text` tells why.
    void refused(const QString& text);
    void changed(SettingsPage::Change change);

protected:
    explicit SettingsPage(LedgerDocument& document, QWidget* parent = nullptr);

    LedgerDocument& document() const { return m_document; }
    const AmountFormat& amountFormat() const { return m_format; }

    // Shows `model` in `list`, whose rows are reordered by dragging them between others.
    // A model reads its rows through the page's widgets (the pop-up choosing a scope or an
    // account): a page declares it after its Ui, so that it goes first.
    void prepareList(QTableView* list, SettingsListModel* model);
    // An amount column: `value` of a row, and `set` for a typed amount that reads.
    SettingsListModel::Column amountColumn(const QString& title, std::function<double(int)> value,
                                           std::function<void(int, double)> set) const;
    // Asks before a deletion, with 刪除 first; true when the answer is 刪除.
    bool confirmDeletion(Dialogs& dialogs, const QString& message, const QString& informative = QString());

    static int selectedRow(const QTableView* list);
    // Selects and shows `row`, when the list has it.
    static void selectRow(QTableView* list, int row);
    // The image of an account's or a budget entry's type; none for a name without a type.
    static QIcon typeIcon(const QString& fullName);
    // The position chosen in a pop-up of `count` items of the ledger; -1 for none.
    static int chosenRow(const QComboBox* popup, qsizetype count);
    // Fills `popup` again through `fill`, keeping the position chosen in it while it has one.
    static void refillKeepingChoice(QComboBox* popup, const std::function<void()>& fill);

private:
    LedgerDocument& m_document;
    AmountFormat m_format;
    QList<QTableView*> m_lists;
};
