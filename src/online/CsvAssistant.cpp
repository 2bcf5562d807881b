/*
 * Runs the dialog that turns the bytes of a CSV file into rows to import. The controls themselves
 * hold the layout: showLayout() fills them from a remembered or a guessed one, and layout() reads
 * them back whenever it is needed. A new encoding, delimiter or number of skipped lines goes
 * through readAgain(), which decodes and splits the bytes again; the other changes end in
 * refresh(), which rebuilds the preview, the summary and the state of the import button. m_filling
 * is on while code sets the controls, so that their signals start no refresh halfway.
 */
#include "CsvAssistant.h"

#include "online/CsvPreviewModel.h"
#include "shell/ErrorText.h"
#include "ui_CsvAssistant.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace BankCsv;

namespace {

// The preview reads this many lines; the import reads them all.
constexpr qsizetype kPreviewLines = 1000;
// The columns table shows the first lines' fields.
constexpr qsizetype kSampleLines = 40;

// By the order of BankCsv::Role.
const QStringList kRoleNames = {QStringLiteral("不匯入"), QStringLiteral("日期"),    QStringLiteral("金額（正負）"),
                                QStringLiteral("支出"),   QStringLiteral("存入"),    QStringLiteral("明細"),
                                QStringLiteral("備註"),   QStringLiteral("發票號碼")};
// The delimiter combo box is matched to this table by index in both directions, so its entries
// must keep this order. delimiterIndex() and layout() both rely on the length of three.
const QChar kDelimiters[] = {u',', u'\t', u';'};

enum ColumnsColumn { ColumnTitle, ColumnSample, ColumnRole };
enum RulesColumn { RuleText, RuleAccount };

int delimiterIndex(QChar delimiter)
{
    for (int i = 0; i < 3; ++i) {
        if (kDelimiters[i] == delimiter)
            return i;
    }
    return 0;
}

// The file's own account must be of type 0 or 1 and have a name after its two-character prefix:
// "A-" alone has size 2 and is refused.
bool isBalanceAccount(const QString& account)
{
    const int type = typeIndex(account);
    return (type == 0 || type == 1) && account.size() > 2;
}

QTableWidgetItem* textItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

CsvAssistant::CsvAssistant(QWidget* parent, Input input)
    : QDialog(parent), ui(new Ui::CsvAssistant), m_input(std::move(input))
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    ui->CsvAssistant_File->setText(QStringLiteral("檔案：%1").arg(m_input.fileName));
    ui->CsvAssistant_Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("匯入"));
    ui->CsvAssistant_Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    for (const Account& account : std::as_const(m_input.accounts)) {
        const QString name = account.fullName();
        if (isBalanceAccount(name))
            ui->CsvAssistant_Account->addItem(name);
        ui->CsvAssistant_Default->addItem(name);
    }
    // A combo box selects its first entry as soon as it has one. Without this reset, an account
    // nobody chose would count as the user's choice, and the placeholder texts would stay hidden.
    ui->CsvAssistant_Account->setCurrentIndex(-1);
    ui->CsvAssistant_Default->setCurrentIndex(-1);
    ui->CsvAssistant_Account->lineEdit()->setPlaceholderText(QStringLiteral("A-… 或 L-…"));
    ui->CsvAssistant_Default->lineEdit()->setPlaceholderText(QStringLiteral("例如 E-雜項"));

    QTableWidget* columns = ui->CsvAssistant_Columns;
    columns->setColumnCount(3);
    columns->setHorizontalHeaderLabels({QStringLiteral("標題"), QStringLiteral("第一列"), QStringLiteral("用途")});
    columns->horizontalHeader()->setSectionResizeMode(ColumnSample, QHeaderView::Stretch);
    QTableWidget* rules = ui->CsvAssistant_Rules;
    rules->setColumnCount(2);
    rules->setHorizontalHeaderLabels({QStringLiteral("明細或備註包含"), QStringLiteral("科目")});
    rules->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    m_preview = new CsvPreviewModel(m_input.format, this);
    ui->CsvAssistant_Preview->setModel(m_preview);
    ui->CsvAssistant_Preview->verticalHeader()->hide();
    QHeaderView* header = ui->CsvAssistant_Preview->horizontalHeader();
    header->resizeSection(CsvPreviewModel::Line, 40);
    header->resizeSection(CsvPreviewModel::Date, 90);
    header->resizeSection(CsvPreviewModel::Amount, 80);
    header->setSectionResizeMode(CsvPreviewModel::State, QHeaderView::Stretch);

    // A file seen before comes with its layout; any other with what its lines suggest.
    Layout layout;
    if (const std::optional<Layout> known = recognise(m_input.remembered, m_input.bytes)) {
        layout = *known;
        m_recognised = true;
    } else {
        layout.encoding = guessEncoding(m_input.bytes);
        const Text text = decode(m_input.bytes, layout.encoding);
        // The first 65,536 characters are enough for the guess. The minimum is needed because
        // first() must not be asked for more characters than the text has.
        layout.delimiter = guessDelimiter(
            QStringView(text.text).first(std::min<qsizetype>(text.text.size(), 64 * 1024)));
        const QList<QStringList> lines = splitLines(text.text, layout.delimiter, kSampleLines);
        const Layout guessed = guessLayout(lines, guessSkipRows(lines), layout.delimiter);
        layout.skipRows = guessed.skipRows;
        layout.roles = guessed.roles;
        layout.dateFormat = guessed.dateFormat;
    }
    // This runs before the connections below, so filling the controls triggers none of them; the
    // preview is built by the one refresh() at its end.
    showLayout(layout);

    const auto again = [this] {
        if (!m_filling)
            readAgain();
    };
    const auto changed = [this] {
        if (!m_filling)
            refresh();
    };
    connect(ui->CsvAssistant_Encoding, &QComboBox::currentIndexChanged, this, again);
    connect(ui->CsvAssistant_Delimiter, &QComboBox::currentIndexChanged, this, again);
    connect(ui->CsvAssistant_Skip, &QSpinBox::valueChanged, this, again);
    connect(ui->CsvAssistant_DateFormat, &QComboBox::currentIndexChanged, this, changed);
    connect(ui->CsvAssistant_Account, &QComboBox::currentTextChanged, this, changed);
    connect(ui->CsvAssistant_Default, &QComboBox::currentTextChanged, this, changed);
    connect(rules, &QTableWidget::itemChanged, this, changed);
    connect(ui->CsvAssistant_AddRule, &QPushButton::clicked, this, &CsvAssistant::addRule);
    connect(ui->CsvAssistant_RemoveRule, &QPushButton::clicked, this, &CsvAssistant::removeRule);
    connect(ui->CsvAssistant_Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->CsvAssistant_Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CsvAssistant::~CsvAssistant() = default;

// The order matters. The number of skipped lines must be in its control, and m_lines must be
// split, before showColumns() looks up the title and sample lines. m_filling goes off only after
// that, and a single refresh() then reads the finished controls.
void CsvAssistant::showLayout(const Layout& layout)
{
    m_filling = true;
    ui->CsvAssistant_Encoding->setCurrentIndex(layout.encoding == Encoding::Big5 ? 1 : 0);
    ui->CsvAssistant_Delimiter->setCurrentIndex(delimiterIndex(layout.delimiter));
    ui->CsvAssistant_Skip->setValue(layout.skipRows);
    ui->CsvAssistant_DateFormat->setCurrentIndex(int(layout.dateFormat));
    ui->CsvAssistant_Account->setCurrentText(layout.account);
    ui->CsvAssistant_Default->setCurrentText(layout.defaultAccount);
    {
        const QSignalBlocker blocker(ui->CsvAssistant_Rules);
        ui->CsvAssistant_Rules->setRowCount(0);
        for (const Rule& rule : layout.rules) {
            const int row = ui->CsvAssistant_Rules->rowCount();
            ui->CsvAssistant_Rules->insertRow(row);
            ui->CsvAssistant_Rules->setItem(row, RuleText, textItem(rule.contains, true));
            ui->CsvAssistant_Rules->setItem(row, RuleAccount, textItem(rule.account, true));
        }
    }
    m_text = decode(m_input.bytes, layout.encoding);
    m_lines = splitLines(m_text.text, layout.delimiter, kSampleLines);
    showColumns(layout.roles);
    m_filling = false;
    refresh();
}

// The roles in the boxes still belong to the previous split when layout() is called here. They are
// kept if at least one is chosen and the new guess has as many columns. If five columns become one
// under another delimiter, the guessed roles and date format replace them; if the count stays five
// and only the skipped lines change, the user's choices stay.
void CsvAssistant::readAgain()
{
    const Layout before = layout();
    m_text = decode(m_input.bytes, before.encoding);
    m_lines = splitLines(m_text.text, before.delimiter, kSampleLines);
    const Layout guessed = guessLayout(m_lines, before.skipRows, before.delimiter);
    // With no role boxes at all this is true as well, so a file that showed no columns before
    // takes the guess.
    const bool nothingChosen = std::all_of(before.roles.cbegin(), before.roles.cend(),
                                           [](Role role) { return role == Role::Ignore; });
    m_filling = true;
    if (nothingChosen || guessed.roles.size() != before.roles.size()) {
        showColumns(guessed.roles);
        ui->CsvAssistant_DateFormat->setCurrentIndex(int(guessed.dateFormat));
    } else {
        showColumns(before.roles);
    }
    m_filling = false;
    refresh();
}

// The last skipped line gives the titles and the line after it the sample: with skip at 3, they
// are m_lines[2] and m_lines[3]. value() yields an empty list or string past the end, so a short
// file or a short line only leaves cells blank.
void CsvAssistant::showColumns(const QList<Role>& roles)
{
    QTableWidget* table = ui->CsvAssistant_Columns;
    const int skip = ui->CsvAssistant_Skip->value();
    const QStringList titles = skip > 0 ? m_lines.value(skip - 1) : QStringList();
    const QStringList sample = m_lines.value(skip);
    // Removing the rows also removes the combo boxes set in their cells, so the pointers in
    // m_roleBoxes have to be dropped at the same time.
    table->setRowCount(0);
    m_roleBoxes.clear();
    table->setRowCount(int(roles.size()));
    for (int column = 0; column < roles.size(); ++column) {
        table->setVerticalHeaderItem(column, new QTableWidgetItem(QString::number(column + 1)));
        table->setItem(column, ColumnTitle, textItem(titles.value(column), false));
        table->setItem(column, ColumnSample, textItem(sample.value(column), false));
        auto* box = new QComboBox(table);
        box->setObjectName(QStringLiteral("CsvAssistant_Role%1").arg(column + 1));
        box->addItems(kRoleNames);
        box->setCurrentIndex(int(roles.at(column)));
        // Connected only after the index is set, so that filling a box does not count as a choice
        // by the user.
        connect(box, &QComboBox::currentIndexChanged, this, [this, column] { roleChosen(column); });
        table->setCellWidget(column, ColumnRole, box);
        m_roleBoxes.append(box);
    }
    table->resizeColumnToContents(ColumnTitle);
}

void CsvAssistant::roleChosen(int column)
{
    if (m_filling)
        return;
    // A newly chosen date column brings the format its dates are in.
    if (Role(m_roleBoxes.at(column)->currentIndex()) == Role::Date) {
        // The samples start at the first line that is not skipped and come from the split lines
        // only, at most kSampleLines of them. If no format can be guessed from them, the date
        // format stays as it is.
        QStringList samples;
        for (qsizetype i = ui->CsvAssistant_Skip->value(); i < m_lines.size(); ++i)
            samples.append(m_lines.at(i).value(column));
        if (const std::optional<DateFormat> format = guessDateFormat(samples)) {
            m_filling = true;
            ui->CsvAssistant_DateFormat->setCurrentIndex(int(*format));
            m_filling = false;
        }
    }
    refresh();
}

void CsvAssistant::addRule()
{
    QTableWidget* rules = ui->CsvAssistant_Rules;
    const int row = rules->rowCount();
    {
        // Without the blocker, each setItem() would report a change and refresh the preview for a
        // row still being built. No refresh is needed afterwards either, because layout() leaves
        // out a rule whose text is empty; typing the text triggers it.
        const QSignalBlocker blocker(rules);
        rules->insertRow(row);
        rules->setItem(row, RuleText, textItem(QString(), true));
        rules->setItem(row, RuleAccount, textItem(ui->CsvAssistant_Default->currentText(), true));
    }
    rules->setCurrentCell(row, RuleText);
    rules->editItem(rules->item(row, RuleText));
}

void CsvAssistant::removeRule()
{
    const int row = ui->CsvAssistant_Rules->currentRow();
    if (row < 0)
        return;
    ui->CsvAssistant_Rules->removeRow(row);
    // Removing a row does not emit itemChanged, so the preview has to be refreshed here.
    refresh();
}

// Built anew from the controls at each call. An index of -1, meaning nothing is selected, becomes
// 0, so the enum casts and the table lookup stay in range.
Layout CsvAssistant::layout() const
{
    Layout layout;
    layout.encoding = ui->CsvAssistant_Encoding->currentIndex() == 1 ? Encoding::Big5 : Encoding::Utf8;
    layout.delimiter = kDelimiters[std::clamp(ui->CsvAssistant_Delimiter->currentIndex(), 0, 2)];
    layout.skipRows = ui->CsvAssistant_Skip->value();
    // The header is the last skipped line, so skipRows of 1 means m_lines[0].
    layout.header = headerOf(m_lines, layout.skipRows - 1, layout.delimiter);
    for (const QComboBox* box : m_roleBoxes)
        layout.roles.append(Role(std::max(0, box->currentIndex())));
    layout.dateFormat = DateFormat(std::max(0, ui->CsvAssistant_DateFormat->currentIndex()));
    layout.account = ui->CsvAssistant_Account->currentText().trimmed();
    layout.defaultAccount = ui->CsvAssistant_Default->currentText().trimmed();
    const QTableWidget* rules = ui->CsvAssistant_Rules;
    for (int row = 0; row < rules->rowCount(); ++row) {
        const QTableWidgetItem* text = rules->item(row, RuleText);
        const QTableWidgetItem* account = rules->item(row, RuleAccount);
        // A rule without a text is left out, while one without an account is kept. The null checks
        // cover a row whose cells have not both been set.
        if (text && account && !text->text().trimmed().isEmpty())
            layout.rules.append({text->text().trimmed(), account->text().trimmed()});
    }
    return layout;
}

// Reads the full text, not the part the preview was cut to. It uses the ledger's records through a
// pointer, so these must outlive the dialog.
Rows CsvAssistant::rows() const
{
    return readRows({m_text.text, layout(), m_input.records});
}

void CsvAssistant::refresh()
{
    QPushButton* import = ui->CsvAssistant_Buttons->button(QDialogButtonBox::Ok);
    if (!m_text) {
        m_preview->setRows({});
        ui->CsvAssistant_Summary->setText(ErrorText::describe(m_text.error, m_text.line));
        import->setEnabled(false);
        return;
    }
    const Layout chosen = layout();
    // The preview reads the first lines only: a long file stays quick to lay out.
    qsizetype cut = 0;
    // Moves cut just past the newline of each line counted. For "a\nb" it goes to 2, then finds no
    // further newline and goes to 3, the size of the text. The summary then speaks of the entire
    // file; if the limit stops the loop earlier, it names the number of lines read.
    for (qsizetype lines = 0; cut < m_text.text.size() && lines < kPreviewLines; ++lines) {
        const qsizetype end = m_text.text.indexOf(u'\n', cut);
        cut = end < 0 ? m_text.text.size() : end + 1;
    }
    const bool whole = cut >= m_text.text.size();
    const Rows read = readRows({m_text.text.left(cut), chosen, m_input.records});
    QList<CsvPreviewRow> shown;
    shown.reserve(read.rows.size());
    int valid = 0, duplicates = 0, errors = 0;
    for (qsizetype i = 0; i < read.rows.size(); ++i) {
        const DownRow& row = read.rows.at(i);
        valid += row.state == DownRow::State::Valid;
        duplicates += row.state == DownRow::State::Duplicate;
        errors += row.state == DownRow::State::Error;
        shown.append({read.lines.at(i), row});
    }
    m_preview->setRows(std::move(shown));

    // Import needs a date column, at least one of the three amount columns and a balance account.
    // Only these decide whether the button is enabled: duplicates and rows with errors are counted
    // in the summary but do not block it.
    QStringList missing;
    if (!chosen.roles.contains(Role::Date))
        missing.append(QStringLiteral("日期欄"));
    if (!chosen.roles.contains(Role::Amount) && !chosen.roles.contains(Role::Withdrawal)
        && !chosen.roles.contains(Role::Deposit))
        missing.append(QStringLiteral("金額、支出或存入欄"));
    if (!isBalanceAccount(chosen.account))
        missing.append(QStringLiteral("檔案所屬的資產或負債帳戶"));
    const qsizetype count = read.rows.size();
    QString summary = whole ? QStringLiteral("共 %1 列").arg(count)
                            : QStringLiteral("前 %1 行中有 %2 列").arg(kPreviewLines).arg(count);
    summary += QStringLiteral("：%1 列可加入，%2 列重複，%3 列無法匯入。").arg(valid).arg(duplicates).arg(errors);
    if (!missing.isEmpty())
        summary += QStringLiteral("請選擇%1。").arg(missing.join(QStringLiteral("、")));
    else if (m_recognised)
        summary += QStringLiteral("已套用上次同樣標題列的檔案的設定。");
    ui->CsvAssistant_Summary->setText(summary);
    import->setEnabled(missing.isEmpty());
}
