#pragma once

#include "accounts/amount_format.h"
#include "online/down_rows.h"

#include <QObject>

class Dialogs;
class DownModel;
class DownloadPage;
class LedgerDocument;
class QProgressBar;
class QPushButton;
class QSettings;
class QTableView;
class QUndoStack;
class QWidget;
class RecordEditView;
class ViewState;

// The download page: the download list `Down` with its check boxes, reading a CSV file
// into it, and adding the ticked rows to the ledger.
class DownloadController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadController)

public:
    // Rows handed over through `view` replace the list. The import assistant's layouts are
    // kept in `settings`, when given.
    DownloadController(DownloadPage& page, QWidget* window, LedgerDocument& document, const ViewState& view,
                       const AmountFormat& format, Dialogs& dialogs, QUndoStack& undo, QSettings* settings = nullptr,
                       QObject* parent = nullptr);

    // What shows the records that 加入帳本 adds and its undo takes out again. Without it,
    // adding cannot be undone and clears the undo history.
    void setRecordEditView(RecordEditView* view) { m_recordView = view; }

    const QList<DownRow>& Down() const;
    // Puts checked rows (of a download, say) in place of the list.
    void setRows(QList<DownRow> rows);
    void setAddEnabled(bool enabled);
    // Shows the rows again in the amount format.
    void redraw();

    // The page's commands.
    // A CSV file in the ledger's own layout goes straight into the list; any other opens
    // the import assistant.
    void MainDown_Import();
    // The import assistant, whatever the file's layout.
    void MainDown_ImportAssistant();
    // Receipt photos: one row per e-invoice found, with its photo; the pictures without one
    // are listed with the reason.
    void MainDown_ImportInvoicePhotos();
    void MainDown_Add();
    void MainDown_SelAll();
    void MainDown_SelAllCancel();

signals:
    // The download page should come to the front.
    void showRequested();
    // The ticked rows went into the ledger.
    void recordsAdded();

private:
    void toggleSelected(int row, bool on);
    bool keepBackupFirst();
    QString chooseCsvFile();
    bool importOwnLayout(const QString& path);  // false when the file could not be read
    bool importBankFile(const QString& path);
    // The rows and the pictures without an invoice that reading receipt photos gave;
    // `spinning`: the indicator was on for something else before.
    void showInvoicePhotos(QList<DownRow> rows, const QStringList& unread,
                           bool spinning);  // a QIF or OFX file; false when it could not be read
    void importWithAssistant(const QString& path);
    void cannotImport(const QString& path, const QString& reason);
    void addUndoably(DownAddition addition);

    QTableView* m_list;
    QPushButton* m_add;
    QProgressBar* m_progress;
    bool m_readingPhotos = false;  // receipt photos being read on a worker thread
    QWidget* m_window;
    LedgerDocument& m_document;
    Dialogs& m_dialogs;
    QUndoStack& m_undo;
    QSettings* m_settings;
    RecordEditView* m_recordView = nullptr;
    const AmountFormat& m_format;
    DownModel* m_model;
};
