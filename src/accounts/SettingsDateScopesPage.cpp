/*
 * Keeps the ledger's date scopes editable in one table and adds new ones in four ways: from a
 * sheet, from a pop-up of relative scopes, as a separator and as a generated batch. The table's
 * model holds no scopes; its callbacks read and write the ledger by row number, so each change to
 * the number of rows must be followed by a model reload. The adding paths finish in showAdded(),
 * which reloads, selects the new row and emits the change. The handlers that touch the rows first
 * call endEditing(), so that an open cell editor writes to its own row before rows shift.
 */
#include "SettingsDateScopesPage.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "ui_SetDateWindow.h"
#include "ui_SettingsDateScopesPage.h"

namespace {

// Text for display, a local QDateTime for the editor, nothing for other roles. Conversion to local
// time decides the day shown: 2024-03-04 16:00 UTC reads 2024/03/05 in a UTC+8 zone.
QVariant dateCell(const std::optional<QDateTime>& date, int role)
{
    // Relative scopes and separators are added without dates, so their date cells stay blank.
    if (!date)
        return {};
    if (role == Qt::DisplayRole)
        return date->toLocalTime().toString(QStringLiteral("yyyy/MM/dd"));
    if (role == Qt::EditRole)
        return date->toLocalTime();
    return {};
}

}  // namespace

SettingsDateScopesPage::SettingsDateScopesPage(LedgerDocument& document, const Clock& clock, QWidget* parent)
    : SettingsPage(document, parent), m_clock(clock), m_ui(std::make_unique<Ui::SettingsDateScopesPage>())
{
    m_ui->setupUi(this);
    SetDateWindow = new QDialog(this);
    m_sheetUi = std::make_unique<Ui::SetDateWindow>();
    m_sheetUi->setupUi(SetDateWindow);
    // Window modality blocks the settings window beneath while the sheet is open, so its rows
    // can't be changed between opening the sheet and adding.
    SetDateWindow->setWindowModality(Qt::WindowModal);
    setUpList();
    connect(m_ui->SetDate_New, &QPushButton::clicked, this, &SettingsDateScopesPage::SetDate_New);
    connect(m_sheetUi->SetDate_Add, &QPushButton::clicked, this, &SettingsDateScopesPage::SetDate_Add);
    connect(m_sheetUi->SetDate_Close, &QPushButton::clicked, this, &SettingsDateScopesPage::SetDate_Close);
    connect(m_ui->SetDate_Add2, &QComboBox::activated, this, &SettingsDateScopesPage::SetDate_Add2);
    connect(m_ui->SetDate_Add3, &QPushButton::clicked, this, &SettingsDateScopesPage::SetDate_Add3);
    connect(m_ui->SetDate_Add4, &QComboBox::activated, this, &SettingsDateScopesPage::SetDate_Add4);
    connect(m_ui->SetDate_Delete, &QPushButton::clicked, this, &SettingsDateScopesPage::SetDate_Delete);
}

// Defined here, where the Ui classes are complete; the unique_ptr members can't destroy the types
// the header merely declares.
SettingsDateScopesPage::~SettingsDateScopesPage() = default;

// Serves both date columns: `date` is a pointer to the member of DateScope to read and write, so
// start and end differ by that argument alone.
SettingsListModel::Column SettingsDateScopesPage::dateColumn(const QString& key, const QString& title,
                                                             ScopeDateField date)
{
    return {key, title, [this, date](int r, int role) { return dateCell(document().dateScopes().at(r).*date, role); },
            [this, key, date](int r, const QVariant& v) {
                // Both tests must pass before the ledger is written. A refused edit returns false,
                // with neither a write nor a change signal.
                if (!canEditScope(document().dateScopes().at(r), key, v) || !v.toDateTime().isValid())
                    return false;
                document().setDateScopeDate(r, date, v.toDateTime());
                emit changed(Change::DateScopes);
                return true;
            },
            false};
}

void SettingsDateScopesPage::setUpList()
{
    using Column = SettingsListModel::Column;
    m_model = std::make_unique<SettingsListModel>(
        [this] { return int(document().dateScopes().size()); },
        QList<Column>{Column{QStringLiteral("Name"), QStringLiteral("名稱"),
                             [this](int r, int role) -> QVariant {
                                 if (role == Qt::DisplayRole || role == Qt::EditRole)
                                     return document().dateScopes().at(r).name;
                                 return {};
                             },
                             [this](int r, const QVariant& v) {
                                 if (!canEditScope(document().dateScopes().at(r), QStringLiteral("Name"), v))
                                     return false;
                                 document().setDateScopeName(r, v.toString());
                                 emit changed(Change::DateScopes);
                                 return true;
                             },
                             false},
                      dateColumn(QStringLiteral("Date1"), QStringLiteral("開始"), &DateScope::date1),
                      dateColumn(QStringLiteral("Date2"), QStringLiteral("結束"), &DateScope::date2)});
    // The change is announced when the ledger reports a move, so a drop that moves nothing doesn't
    // mark it edited.
    m_model->setMoved([this](int from, int to) {
        if (document().moveDateScope(from, to))
            emit changed(Change::DateScopes);
    });
    prepareList(m_ui->TableView_DateScope, m_model.get());
}

void SettingsDateScopesPage::load()
{
    m_model->reload();
}

void SettingsDateScopesPage::showHint()
{
    emit statusChanged(QStringLiteral("每個範圍皆可個別設定預算"));
}

void SettingsDateScopesPage::showAdded(int row)
{
    // The reload must come first: selectRow() ignores a row beyond the model's current row count,
    // which would still be the old one.
    m_model->reload();
    selectRow(m_ui->TableView_DateScope, row);
    emit changed(Change::DateScopes);
}

void SettingsDateScopesPage::SetDate_New()
{
    // The sheet is reused, so each opening resets both dates to the local day and clears the name
    // left from the last use.
    const QDate today = m_clock.now().toLocalTime().date();
    m_sheetUi->SetDate_Date1->setDate(today);
    m_sheetUi->SetDate_Date2->setDate(today);
    m_sheetUi->SetDate_Name->clear();
    SetDateWindow->open();
}

void SettingsDateScopesPage::SetDate_Add()
{
    endEditing();
    DateScope scope;
    scope.name = m_sheetUi->SetDate_Name->text();
    // A blank name is replaced by the first free one built from 新範圍, checked against the names
    // already in the ledger.
    if (scope.name.isEmpty()) {
        QStringList taken;
        for (const DateScope& s : document().dateScopes())
            taken.append(s.name);
        scope.name = firstFreeName(QStringLiteral("新範圍"), taken);
    }
    // Both dates are stored as local midnight of the chosen days.
    scope.date1 = QDateTime(m_sheetUi->SetDate_Date1->date(), QTime(0, 0));
    scope.date2 = QDateTime(m_sheetUi->SetDate_Date2->date(), QTime(0, 0));
    const bool top = m_sheetUi->SetDate_Up->isChecked();
    // The row is worked out before the insertion: with 5 scopes, the bottom is row 5 and the top
    // is row 0.
    const int row = top ? 0 : int(document().dateScopes().size());
    document().insertDateScope(row, scope);
    showAdded(row);
    SetDateWindow->accept();
}

void SettingsDateScopesPage::SetDate_Close()
{
    SetDateWindow->reject();
}

void SettingsDateScopesPage::SetDate_Add2(int position)
{
    endEditing();
    if (position <= 0)
        return;  // the pull-down's own title
    DateScope scope;
    // The name is the pop-up's own text, read before the pop-up goes back to its title. The scope
    // carries a day value instead of fixed dates.
    scope.name = m_ui->SetDate_Add2->itemText(position);
    scope.day = relativeScopeDays(position);
    document().appendDateScopes({scope});
    // Setting the index from code doesn't emit activated, so this handler isn't entered again.
    m_ui->SetDate_Add2->setCurrentIndex(0);
    showAdded(int(document().dateScopes().size()) - 1);
}

void SettingsDateScopesPage::SetDate_Add3()
{
    endEditing();
    DateScope separator;
    separator.name = QStringLiteral("--");
    document().appendDateScopes({separator});
    showAdded(int(document().dateScopes().size()) - 1);
}

void SettingsDateScopesPage::SetDate_Add4(int position)
{
    endEditing();
    // Back to the title at once; `position` is a copy and still tells what was chosen.
    m_ui->SetDate_Add4->setCurrentIndex(0);
    const QList<DateScope> generated = generatedScopes(position, m_clock.now());
    if (generated.isEmpty())
        return;  // the pull-down's own title
    document().appendDateScopes(generated);
    // The last scope of the batch is selected: 3 scopes plus 12 generated ones give row 14.
    showAdded(int(document().dateScopes().size()) - 1);
}

void SettingsDateScopesPage::SetDate_Delete()
{
    endEditing();
    const int row = selectedRow(m_ui->TableView_DateScope);
    if (row < 0)
        return;
    document().removeDateScope(row);
    m_model->reload();
    emit changed(Change::DateScopes);
}
