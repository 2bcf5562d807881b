#include "DownloadController.h"

#include "accounts/balances.h"
#include "ledger/LedgerDocument.h"
#include "online/CsvAssistant.h"
#include "online/DownModel.h"
#include "online/DownloadPage.h"
#include "online/bank_csv.h"
#include "online/bank_file.h"
#include "online/csv_import.h"
#include "online/invoice_photo.h"
#include "records/RecordCommands.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "shell/Preferences.h"
#include "shell/ViewState.h"
#include "ui/MyAccountCell2.h"
#include "ui/photo.h"
#include "ui/record_cells.h"
#include "ui_DownloadPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QThreadPool>
#include <QUndoStack>

#include <algorithm>

namespace {

// Whether a file is in the ledger's own layout shows in its first lines.
constexpr qint64 kLayoutCheckBytes = 64 * 1024;

// An import that takes longer than this shows how far it is.
constexpr qint64 kProgressAfterMs = 500;
// Progress is scaled to this fixed range because the 64-bit counts of a file may not fit the int
// range of a progress bar.
constexpr int kProgressSteps = 1000;

const QString kOk = QStringLiteral("好");

// Every kind of file the page reads first, then each kind alone.
const QString kImportFilter = QStringLiteral("可匯入的檔案 (*.csv *.CSV *.qif *.QIF *.ofx *.OFX *.qfx *.QFX);;"
                                             "CSV 檔案 (*.csv *.CSV);;"
                                             "QIF 檔案 (*.qif *.QIF);;"
                                             "OFX 與 QFX 對帳單 (*.ofx *.OFX *.qfx *.QFX)");

const QString kPhotoFilter = QStringLiteral("圖片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.JPG *.JPEG *.PNG)");

// The first account of the type in the chart, or "" when it has none.
QString firstOfType(const QList<Account>& accounts, const QString& type)
{
    for (const Account& account : accounts) {
        if (account.type == type)
            return account.fullName();
    }
    return {};
}

}  // namespace

DownloadController::DownloadController(DownloadPage& page, QWidget* window, LedgerDocument& document,
                                       const ViewState& view, const AmountFormat& format, Dialogs& dialogs,
                                       QUndoStack& undo, QSettings* settings, QObject* parent)
    : QObject(parent), m_list(page.ui().TableView_Down), m_add(page.ui().MainDown_Add),
      m_progress(page.ui().MainDown_Running), m_window(window), m_document(document), m_dialogs(dialogs), m_undo(undo),
      m_settings(settings), m_format(format)
{
    const Ui::DownloadPage& ui = page.ui();
    m_model = new DownModel(&format, this);
    m_model->setSelectedToggled([this](int row, bool on) { toggleSelected(row, on); });
    m_list->setModel(m_model);
    installRecordCells(m_list,
                       &DownModel::columnKey);  // dates, accounts, notes and amounts as the record list draws them
    // A row marked "錯誤" shows its accounts as they came, even without a type.
    if (auto* accounts = qobject_cast<MyAccountCell2*>(m_list->itemDelegateForColumn(DownModel::Account1)))
        accounts->setShowsUntypedNames(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* header = m_list->horizontalHeader();
    header->resizeSection(DownModel::Selected, 24);
    header->resizeSection(DownModel::Date, 90);
    header->resizeSection(DownModel::Amount, 80);
    header->resizeSection(DownModel::State, 60);
    // The line item and the reason share the width the other columns leave.
    header->setSectionResizeMode(DownModel::Note, QHeaderView::Stretch);
    header->setSectionResizeMode(DownModel::Reason, QHeaderView::Stretch);

    connect(ui.MainDown_Add, &QPushButton::clicked, this, &DownloadController::MainDown_Add);
    connect(ui.MainDown_Import, &QPushButton::clicked, this, &DownloadController::MainDown_Import);
    connect(ui.MainDown_ImportAssistant, &QPushButton::clicked, this, &DownloadController::MainDown_ImportAssistant);
    connect(ui.MainDown_SelAll, &QPushButton::clicked, this, &DownloadController::MainDown_SelAll);
    connect(ui.MainDown_SelAllCancel, &QPushButton::clicked, this, &DownloadController::MainDown_SelAllCancel);
    connect(&view, &ViewState::downloadRowsHanded, this,
            [this](const QList<DownRow>& rows, std::optional<bool> addable) {
                setRows(rows);
                if (addable)
                    setAddEnabled(*addable);
            });
}

void DownloadController::setRows(QList<DownRow> rows)
{
    m_model->setRows(std::move(rows));
}

const QList<DownRow>& DownloadController::Down() const
{
    return m_model->rows();
}

void DownloadController::setAddEnabled(bool enabled)
{
    m_add->setEnabled(enabled);
}

void DownloadController::redraw()
{
    m_list->viewport()->update();
}

void DownloadController::toggleSelected(int row, bool on)
{
    m_model->updateRows(row, 1, [on](DownRow& shown) {
        shown.selected = on;
        return true;
    });
}

void DownloadController::MainDown_SelAll()
{
    m_model->rebuildRows([](QList<DownRow>& rows) { selectAllRows(rows, true); });
}

void DownloadController::MainDown_SelAllCancel()
{
    m_model->rebuildRows([](QList<DownRow>& rows) { selectAllRows(rows, false); });
}

QString DownloadController::chooseCsvFile()
{
    emit showRequested();
    return m_dialogs.openFile(m_window, QStringLiteral("匯入 CSV、QIF 或 OFX 檔案"), kImportFilter);
}

void DownloadController::MainDown_Import()
{
    const QString path = chooseCsvFile();
    if (!path.isEmpty() && BankFile::formatOf(path) != BankFile::Format::Csv) {
        if (!importBankFile(path))
            return;
    } else if (!path.isEmpty()) {
        QFile file(path);
        // A file that cannot be opened is reported by the plain import.
        if (file.open(QIODevice::ReadOnly) && !BankCsv::isTransferCsv(file.read(kLayoutCheckBytes))) {
            importWithAssistant(path);
            return;
        }
        if (!importOwnLayout(path))
            return;
    }
    setAddEnabled(true);
}

void DownloadController::MainDown_ImportAssistant()
{
    const QString path = chooseCsvFile();
    if (path.isEmpty())
        return;
    // The columns of a QIF or OFX file need no assistant.
    if (BankFile::formatOf(path) != BankFile::Format::Csv) {
        if (importBankFile(path))
            setAddEnabled(true);
        return;
    }
    importWithAssistant(path);
}

bool DownloadController::importBankFile(const QString& path)
{
    BankFile::Result read = BankFile::readFile(path, m_document.accounts(), m_document.records());
    if (!read) {
        qWarning("%s: %s", qUtf8Printable(path), qUtf8Printable(read.detail));
        cannotImport(path, ErrorText::describe(read.error, read.line));
        return false;
    }
    setRows(std::move(read.rows));
    return true;
}

bool DownloadController::importOwnLayout(const QString& path)
{
    // A long import shows how far it is, without handling any other event meanwhile.
    // The indicator may be spinning for a download already; then it is left to it.
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    const CsvImport::Progress progress = [this, &clock, &shown](qint64 done, qint64 total) {
        if (clock.elapsed() < kProgressAfterMs || total <= 0 || (!shown && !m_progress->isHidden()))
            return;
        if (!shown) {
            m_progress->setRange(0, kProgressSteps);
            m_progress->show();
            shown = true;
        }
        m_progress->setValue(int(done * kProgressSteps / total));
        m_progress->repaint();
    };
    CsvImport::Result read = CsvImport::readFile(path, progress);
    if (shown) {
        m_progress->hide();
        m_progress->setRange(0, 0);  // back to the spinning indicator of a download
    }
    if (!read) {
        qWarning("%s: %s", qUtf8Printable(path), qUtf8Printable(read.detail));
        cannotImport(path, ErrorText::describe(read.error, read.line));
        return false;
    }
    setRows(std::move(read.rows));
    return true;
}

void DownloadController::importWithAssistant(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cannotImport(path, ErrorText::describe(CsvImport::Error::CannotOpen));
        return;
    }
    if (file.size() > CsvImport::kMaxFileSize) {
        cannotImport(path, ErrorText::describe(CsvImport::Error::TooLarge));
        return;
    }
    const QList<BankCsv::Layout> remembered = m_settings ? loadCsvLayouts(*m_settings) : QList<BankCsv::Layout>();
    CsvAssistant assistant(m_window, {QFileInfo(path).fileName(), file.readAll(), m_document.accounts(),
                                      &m_document.records(), remembered, &m_format});
    // Cancelled, the list keeps what it showed.
    if (assistant.exec() != QDialog::Accepted)
        return;
    BankCsv::Rows read = assistant.rows();
    if (m_settings)
        storeCsvLayouts(*m_settings, BankCsv::remember(remembered, assistant.layout()));
    setRows(std::move(read.rows));
    setAddEnabled(true);
}

void DownloadController::MainDown_ImportInvoicePhotos()
{
    emit showRequested();
    const QStringList paths = m_dialogs.openFiles(m_window, QStringLiteral("從照片匯入發票"), kPhotoFilter);
    if (paths.isEmpty())
        return;
    const QList<BankCsv::Layout> layouts = m_settings ? loadCsvLayouts(*m_settings) : QList<BankCsv::Layout>();
    // Without a rule that matches, a receipt is paid from the first asset account (cash, as
    // a new ledger has it) to the first expense account; the user changes them in the ledger.
    const QList<Account>& chart = m_document.accounts();
    const QString other = firstOfType(chart, QStringLiteral("E-"));
    const QString account = firstOfType(chart, QStringLiteral("A-"));
    // Camera photos take a while to read: they are read on a worker thread while the window
    // goes on, with the page's indicator spinning, and one batch at a time.
    if (m_readingPhotos)
        return;
    m_readingPhotos = true;
    const bool spinning = !m_progress->isHidden();
    m_progress->show();
    QPointer<DownloadController> self(this);
    QThreadPool::globalInstance()->start([self, paths, layouts, other, account, spinning] {
        QList<DownRow> rows;
        QStringList unread;
        for (const QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            if (!QFileInfo(path).isFile()) {
                unread.append(QStringLiteral("%1：找不到檔案。").arg(name));
                continue;
            }
            const std::optional<Photo> photo = loadPhotoFile(path);
            if (!photo) {
                unread.append(QStringLiteral("%1：檔案不是讀得出的圖片，或是圖片太大。").arg(name));
                continue;
            }
            const EInvoiceText::Result read = scanInvoiceImage(photo->image);
            if (!read) {
                unread.append(QStringLiteral("%1：%2").arg(name, read.error));
                continue;
            }
            DownRow row = BankCsv::invoiceRow(*read.invoice, layouts, other, account);
            row.photo = encodeJpeg(*photo);
            rows.append(std::move(row));
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, rows = std::move(rows), unread = std::move(unread), spinning]() mutable {
                if (self)
                    self->showInvoicePhotos(std::move(rows), unread, spinning);
            },
            Qt::QueuedConnection);
    });
}

void DownloadController::showInvoicePhotos(QList<DownRow> rows, const QStringList& unread, bool spinning)
{
    m_readingPhotos = false;
    if (!spinning)
        m_progress->hide();
    if (!rows.isEmpty()) {
        BankCsv::checkRows(rows, m_document.records());
        setRows(std::move(rows));
        setAddEnabled(true);
    }
    if (!unread.isEmpty()) {
        m_dialogs.alert(m_window,
                        {QStringLiteral("%1 張圖片沒有讀到電子發票。").arg(unread.size()), unread.join(u'\n'), {kOk}});
    }
}

void DownloadController::cannotImport(const QString& path, const QString& reason)
{
    // The list keeps what it showed.
    m_dialogs.alert(m_window, {QStringLiteral("檔案「%1」無法匯入。").arg(QFileInfo(path).fileName()),
                               reason + QStringLiteral("下載列表與帳本都沒有更動。"),
                               {kOk}});
}

bool DownloadController::keepBackupFirst()
{
    // Nothing to add, nothing to keep.
    const bool adds = std::any_of(Down().cbegin(), Down().cend(), [](const DownRow& row) {
        return row.selected && row.state != DownRow::State::Error;
    });
    if (!adds)
        return true;
    QString reason;
    if (m_document.keepBackup(&reason))
        return true;
    const int answer = m_dialogs.alert(
        m_window, {QStringLiteral("帳本檔案無法先備份。"),
                   QStringLiteral("加入記錄之前，帳本檔案無法複製到備份資料夾（%1）。仍要加入嗎？").arg(reason),
                   {QStringLiteral("加入"), QStringLiteral("取消")}});
    return answer == 0;
}

void DownloadController::MainDown_Add()
{
    if (!keepBackupFirst())
        return;
    // The list's own rows are marked as they are added: a copy of a long list would cost
    // as much as the marking.
    DownAddition addition;
    m_model->rebuildRows([&](QList<DownRow>& rows) { addition = addDownRows(m_document.accounts(), rows); });
    if (m_recordView) {
        addUndoably(std::move(addition));
    } else {
        m_document.appendRecords(std::move(addition.records), std::move(addition.accounts));
        // Undo steps name records by identity; they could not undo the added ones.
        m_undo.clear();
    }
    m_document.setEdited(true);
    m_dialogs.alert(m_window,
                    {.message = QStringLiteral("加入完成！"),
                     .informativeText =
                         QStringLiteral("成功加入 %1 筆記錄， %2 筆未加入").arg(addition.added).arg(addition.notAdded),
                     .buttons = {kOk},
                     .kind = Dialogs::Alert::Kind::Information});
    emit recordsAdded();
}

void DownloadController::addUndoably(DownAddition addition)
{
    // New accounts come first, on their own: an undo leaves them, empty. They move the rows
    // of the accounts after them, which earlier steps name their initial amounts by.
    QList<Account> chart = addition.accounts;
    const QList<Account>& before = m_document.accounts();
    for (Account& account : chart) {
        const int was = accountIndex(before, account.fullName());
        account.amount = was >= 0 ? before.at(was).amount : std::optional<double>(0.0);
    }
    if (addition.accountsChanged) {
        m_document.appendRecords({}, chart);
        m_undo.clear();
    }
    // The records and the initial amounts are one step.
    MassChangeCommand::Change change;
    change.added = std::move(addition.records);
    for (qsizetype row = 0; row < chart.size(); ++row) {
        if (chart.at(row).amount != addition.accounts.at(row).amount)
            change.amounts.append({int(row), addition.accounts.at(row).amount});
    }
    if (change.added.isEmpty() && change.amounts.isEmpty())
        return;
    m_undo.push(new MassChangeCommand(m_document, *m_recordView, QStringLiteral("加入帳本"), std::move(change)));
}
