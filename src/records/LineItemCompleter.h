#pragma once

#include "accounts/amount_format.h"
#include "records/line_item_memory.h"

#include <QObject>

#include <functional>

class LedgerDocument;
class QCompleter;
class QLineEdit;
class QStringListModel;

// While a line item is typed, offers the line items used before with the account the
// record pays to, the latest first. Taking one puts it into the field and, when no amount
// is typed yet, its last amount into the amount field, selected so that typing replaces it.
// An item is taken only when the user moved to it with the arrow keys or clicked it: Return
// otherwise adds the record as typed, and Escape closes the pop-up.
class LineItemCompleter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineItemCompleter)

public:
    LineItemCompleter(QLineEdit* lineItem, QLineEdit* amount, const LedgerDocument& document,
                      const AmountFormat& format, std::function<QString()> payTo, QObject* parent = nullptr);

    QCompleter* completer() const { return m_completer; }
    // What is offered now.
    const QList<RememberedLineItem>& offered() const { return m_offered; }
    // The user took the offered item at `row`.
    void take(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer(const QString& typed);

    QLineEdit* m_lineItem;
    QLineEdit* m_amount;
    const LedgerDocument& m_document;
    const AmountFormat& m_format;
    std::function<QString()> m_payTo;
    QCompleter* m_completer;
    QStringListModel* m_model;
    QList<RememberedLineItem> m_offered;
    bool m_chosen = false;  // the user moved to an item of the pop-up
};
