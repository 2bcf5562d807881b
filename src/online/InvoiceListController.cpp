/*
 * Edits the invoice list in a sheet and writes it to its file. The controller and InvoiceListModel
 * refer to the same list: changes go in through the model, while saving and the duplicate check
 * read the list directly. m_changed tells that something is unwritten; cell edits set it through
 * the model's edited signal, and the commands that add or remove entries set it themselves. Text
 * in an open cell editor is not in the list yet, so the commands settle that editor before they go
 * on.
 */
#include "InvoiceListController.h"

#include "ledger/clock.h"
#include "online/InvoiceListModel.h"
#include "online/bank_csv.h"
#include "online/invoice_list.h"
#include "online/invoice_photo.h"
#include "shell/Dialogs.h"
#include "shell/ErrorText.h"
#include "ui_PayNumWindow.h"

#include <QAbstractItemDelegate>
#include <QDialog>
#include <QFileInfo>

#include <QHeaderView>
#include <algorithm>

InvoiceListController::InvoiceListController(QWidget* window, QList<InvoiceEntry>& payNum, QString paynumFile,
                                             const Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent), PayNum(payNum), m_file(std::move(paynumFile)), m_clock(clock), m_dialogs(dialogs)
{
    PayNumWindow = new QDialog(window);
    ui = std::make_unique<Ui::PayNumWindow>();
    ui->setupUi(PayNumWindow);
    PayNumWindow->setWindowModality(Qt::WindowModal);
    TableView_PayNum = ui->TableView_PayNum;
    m_model = new InvoiceListModel(PayNum, this);
    TableView_PayNum->setModel(m_model);
    TableView_PayNum->verticalHeader()->hide();
    TableView_PayNum->horizontalHeader()->resizeSection(InvoiceListModel::Date, 120);
    TableView_PayNum->horizontalHeader()->setStretchLastSection(true);
    // Only setData() emits edited. A new caller of appendEntry() or removeEntry() has to set
    // m_changed itself.
    connect(m_model, &InvoiceListModel::edited, this, [this] { m_changed = true; });

    connect(ui->PayNum_New, &QPushButton::clicked, this, &InvoiceListController::PayNum_New);
    connect(ui->PayNum_Delete, &QPushButton::clicked, this, &InvoiceListController::PayNum_Delete);
    connect(ui->PayNum_FromPhotos, &QPushButton::clicked, this, &InvoiceListController::PayNum_FromPhotos);
    connect(ui->PayNum_Close, &QPushButton::clicked, this, &InvoiceListController::PayNum_Close);
    // Esc and the window's close button keep what was typed, as the close button does.
    connect(PayNumWindow, &QDialog::rejected, this, &InvoiceListController::closed);
}

// The header only declares Ui::PayNumWindow; unique_ptr needs the full type to delete it, so the
// destructor stays here.
InvoiceListController::~InvoiceListController() = default;

bool InvoiceListController::isOpen() const
{
    return PayNumWindow->isVisible();
}

void InvoiceListController::Menu_OpenPayNumber2()
{
    m_model->reload();
    PayNumWindow->open();
}

void InvoiceListController::endEditing(bool keep)
{
    const QModelIndex current = TableView_PayNum->currentIndex();
    // indexWidget() also finds the editor open on the current cell; null means there is nothing to
    // settle.
    QWidget* editor = current.isValid() ? TableView_PayNum->indexWidget(current) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = TableView_PayNum->itemDelegateForIndex(current);
    // The commit has to come first, as closing the editor discards the text in it.
    if (keep)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void InvoiceListController::PayNum_New()
{
    endEditing(true);
    m_model->appendEntry(InvoiceList::newEntry(m_clock.now()));
    m_changed = true;
    const int last = int(PayNum.size()) - 1;
    TableView_PayNum->selectRow(last);
    TableView_PayNum->scrollTo(m_model->index(last, 0));
}

void InvoiceListController::PayNum_Delete()
{
    // The open edit is dropped even when no row turns out to be selected, and then nothing else
    // happens.
    endEditing(false);
    const QModelIndexList rows = TableView_PayNum->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    m_model->removeEntry(rows.first().row());
    m_changed = true;
}

void InvoiceListController::PayNum_FromPhotos()
{
    endEditing(true);
    const QStringList paths = m_dialogs.openFiles(
        PayNumWindow, QStringLiteral("從照片加入發票"),
        QStringLiteral("圖片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.JPG *.JPEG *.PNG)"));
    QStringList unread;
    int known = 0;
    for (const QString& path : paths) {
        const EInvoiceText::Result read = scanInvoiceFile(path);
        if (!read) {
            unread.append(QStringLiteral("%1：%2").arg(QFileInfo(path).fileName(), read.error));
            continue;
        }
        // Both sides are compared in normal form, since a number typed into a cell is stored as
        // typed. Entries added earlier in this loop are already in PayNum, so two photos of one
        // new invoice add one entry and leave known at 1.
        const QString number = BankCsv::normalInvoice(read.invoice->number);
        const bool listed = std::any_of(PayNum.cbegin(), PayNum.cend(), [&number](const InvoiceEntry& entry) {
            return BankCsv::normalInvoice(entry.payNum) == number;
        });
        if (listed) {
            ++known;
            continue;
        }
        InvoiceEntry entry;
        // Only the day is taken from the invoice. Noon local time stands in for the hour, and the
        // entry is stored in UTC like an edited one.
        entry.date = QDateTime(read.invoice->date, QTime(12, 0)).toUTC();
        entry.payNum = number;
        m_model->appendEntry(entry);
        m_changed = true;
    }
    // Nothing is shown when each picture gave a new entry or none was chosen. Unread pictures take
    // the headline: with 2 unread and 1 known, it counts 2 and the known one becomes the last
    // line.
    if (!unread.isEmpty() || known > 0) {
        QStringList lines = unread;
        if (known > 0)
            lines.append(QStringLiteral("%1 張發票已在清單中，沒有再加入。").arg(known));
        m_dialogs.alert(PayNumWindow,
                        {unread.isEmpty() ? QStringLiteral("發票已在清單中。")
                                          : QStringLiteral("%1 張圖片沒有讀到電子發票。").arg(unread.size()),
                         lines.join(u'\n'),
                         {QStringLiteral("好")}});
    }
}

void InvoiceListController::PayNum_Close()
{
    endEditing(true);
    save();
    // accept() does not emit rejected, so closed() does not write the list a second time.
    PayNumWindow->accept();
}

void InvoiceListController::closed()
{
    endEditing(true);
    save();
}

void InvoiceListController::saveIfChanged()
{
    // Committing may set m_changed through the model, so it has to come before the test.
    endEditing(true);
    if (m_changed)
        save();
}

bool InvoiceListController::save()
{
    SaveError error;
    if (!InvoiceList::save(m_file, PayNum, &error)) {
        qWarning("%s: %s", qUtf8Printable(m_file), qUtf8Printable(error.detail));
        // When Esc closed the sheet it is already hidden by now, and the alert goes to its parent
        // window instead.
        m_dialogs.alert(PayNumWindow->isVisible() ? PayNumWindow : PayNumWindow->parentWidget(),
                        {QStringLiteral("發票清單無法儲存。"),
                         ErrorText::describe(error)
                             + QStringLiteral("清單仍保留在 Kelvaro 中，下次關閉清單或結束 Kelvaro 時會再試一次。"),
                         {QStringLiteral("好")}});
        return false;
    }
    // Cleared only after a successful write; a failed one leaves the flag as it was, so that
    // saveIfChanged() can try again.
    m_changed = false;
    return true;
}
