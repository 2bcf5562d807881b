#include "LineItemCompleter.h"

#include "ledger/LedgerDocument.h"
#include "ui/display_text.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <cmath>

namespace {
// The popup shows this many at a time and scrolls to the rest.
constexpr int kVisibleItems = 10;
constexpr int kOfferedItems = 50;
}  // namespace

LineItemCompleter::LineItemCompleter(QLineEdit* lineItem, QLineEdit* amount, const LedgerDocument& document,
                                     const AmountFormat& format, std::function<QString()> payTo, QObject* parent)
    : QObject(parent), m_lineItem(lineItem), m_amount(amount), m_document(document), m_format(format),
      m_payTo(std::move(payTo))
{
    m_model = new QStringListModel(this);
    // The items come in their own order, already matched: the completer only shows them.
    m_completer = new QCompleter(m_model, this);
    m_completer->setObjectName(QStringLiteral("MainEdit_Note1Completer"));
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(kVisibleItems);
    m_completer->setWidget(m_lineItem);
    // Watched after the completer, so this filter sees the popup's keys first.
    m_completer->popup()->installEventFilter(this);
    connect(m_lineItem, &QLineEdit::textEdited, this, &LineItemCompleter::offer);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { take(index.row()); });
}

bool LineItemCompleter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_completer->popup() || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QAbstractItemView* popup = m_completer->popup();
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The user moves to an item: Return takes it from now on.
        m_chosen = true;
        return false;
    case Qt::Key_Escape:
        popup->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_chosen && popup->currentIndex().isValid()) {
            // The completer would hand the key on to the field as well, where it adds the record.
            take(popup->currentIndex().row());
            return true;
        }
        // Nothing chosen: Return adds what was typed, as it does without the pop-up.
        popup->hide();
        QCoreApplication::sendEvent(m_lineItem, key);
        return true;
    default:
        return false;
    }
}

void LineItemCompleter::offer(const QString& typed)
{
    m_offered.clear();
    if (!typed.isEmpty()) {
        LineItemMemoryInput input{m_document.records(), m_payTo(), typed, kOfferedItems};
        input.index = &m_document.index();
        m_offered = rememberedLineItems(input);
    }
    QStringList shown;
    shown.reserve(m_offered.size());
    for (const RememberedLineItem& item : m_offered)
        shown.append(displayText(item.text, DisplayLength::Cell));
    m_model->setStringList(shown);
    if (m_offered.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
    // Nothing is chosen until the user moves to an item or clicks one.
    m_chosen = false;
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

void LineItemCompleter::take(int row)
{
    if (row < 0 || row >= m_offered.size())
        return;
    const RememberedLineItem item = m_offered.at(row);
    m_completer->popup()->hide();
    m_lineItem->setText(item.text);
    // An amount the user typed already stays; the remembered one only fills an empty field.
    if (!m_amount->text().trimmed().isEmpty() || !std::isfinite(item.amount))
        return;
    m_amount->setText(m_format.inputText(item.amount));
    m_amount->setFocus();
    m_amount->selectAll();
}
