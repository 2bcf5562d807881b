#pragma once

#include "accounts/date_filter.h"

#include <QObject>

class Clock;
class LedgerDocument;
class QComboBox;
class QWidget;
class SegmentedControl;
class ViewState;

// The toolbar's date-scope pop-up and the current/future selector: together they make the
// filter every list and total follows.
class DateScopeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateScopeController)

public:
    // `popup` and `selector` are the toolbar's; the filter they make goes into `view`.
    DateScopeController(QComboBox* popup, SegmentedControl* selector, QWidget* window, const LedgerDocument& document,
                        ViewState& view, const Clock& clock, QObject* parent = nullptr);

    void initDateScope();
    void showDateScope();
    void setPosition(int position);

    // The pop-up's and the selector's actions.
    void Main_DateScope();
    void Main_DateScope2();

signals:
    // The user chose a scope or the selector.
    void filterChanged();
    // "編輯日期範圍" was chosen.
    void editScopesRequested();

private:
    bool showsFuture() const;
    // The pop-up and the selector are set as the view state has them, and the other way.
    void showViewState();
    void takeIntoViewState();

    QComboBox* m_popup;
    SegmentedControl* m_selector;
    QWidget* m_window;
    const LedgerDocument& m_document;
    ViewState& m_view;
    const Clock& m_clock;
};
