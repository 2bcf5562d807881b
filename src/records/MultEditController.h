#pragma once

#include "ledger/model.h"

class LedgerDocument;

#include <QDialog>

// The window that changes chosen fields of several records at once. It changes the
// ledger's records through the document and reports whether it changed any.
class MultEditController final : public QDialog {
    Q_OBJECT

public:
    explicit MultEditController(QWidget* parent = nullptr);

    void setDocument(LedgerDocument* document) { m_document = document; }
    void setSelection(const QList<int>& indices) { m_selection = indices; }
    bool editState() const { return m_editState; }

private:
    LedgerDocument* m_document = nullptr;
    QList<int> m_selection;
    bool m_editState = false;
};
