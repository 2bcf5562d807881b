#pragma once

#include "ledger/model.h"
#include "online/bank_csv.h"

#include <QDialog>
#include <QScopedPointer>

class AmountFormat;
class CsvPreviewModel;
class QComboBox;

namespace Ui {
class CsvAssistant;
}

// The import assistant: how a bank's or a card's CSV file is laid out and which accounts
// its rows go between, with a live preview of what each line becomes. It reads; the
// download list takes the rows once the user accepts.
class CsvAssistant final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CsvAssistant)

public:
    struct Input {
        QString fileName;
        QByteArray bytes;
        QList<Account> accounts;  // offered for the file's account, the default and the rules
        const QList<Record>* records = nullptr;  // the ledger's, for duplicates
        QList<BankCsv::Layout> remembered;  // newest first
        const AmountFormat* format = nullptr;
    };
    CsvAssistant(QWidget* parent, Input input);
    ~CsvAssistant() override;

    // The layout as the assistant shows it now.
    BankCsv::Layout layout() const;
    // Every line of the file read with that layout.
    BankCsv::Rows rows() const;
    // Whether the layout came from an earlier file with the same header.
    bool recognised() const { return m_recognised; }

private:
    void showLayout(const BankCsv::Layout& layout);
    // The encoding, delimiter or lines to skip changed: the file is read anew, and the
    // columns guessed again when they are no longer the same.
    void readAgain();
    void showColumns(const QList<BankCsv::Role>& roles);
    void roleChosen(int column);
    void addRule();
    void removeRule();
    // The preview, the summary and the import button follow the layout.
    void refresh();

    QScopedPointer<Ui::CsvAssistant> ui;
    Input m_input;
    BankCsv::Text m_text;
    QString m_previewText;  // the first lines of the text
    QList<QStringList> m_lines;  // the first lines, split
    QList<QComboBox*> m_roleBoxes;
    CsvPreviewModel* m_preview;
    bool m_recognised = false;
    bool m_filling = false;  // while the controls are set from a layout
};
