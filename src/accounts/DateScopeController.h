#pragma once

#include "accounts/date_filter.h"

#include <QObject>

class Clock;
class LedgerDocument;
class QComboBox;
class QWidget;
class SegmentedControl;

namespace Ui {
class MainWindow;
}

// The toolbar's date-scope pop-up and the current/future selector: together they make the
// filter every list and total follows.
class DateScopeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateScopeController)

public:
    DateScopeController(Ui::MainWindow& ui, QWidget* window, const LedgerDocument& document, const Clock& clock,
                        QObject* parent = nullptr);

    void initDateScope();
    void showDateScope();
    DateFilter currentFilter() const;
    bool showsFuture() const;
    int position() const;
    void setPosition(int position);
    // Widens the filter so that it shows the day: "所有日期" when the scope leaves it out,
    // and the selector that holds it. Returns whether anything changed.
    bool widenFilterFor(int day);

    // The pop-up's and the selector's actions.
    void Main_DateScope();
    void Main_DateScope2();

signals:
    void filterChanged();
    // "編輯日期範圍" was chosen.
    void editScopesRequested();

private:
    QComboBox* m_popup;
    SegmentedControl* m_selector;
    QWidget* m_window;
    const LedgerDocument& m_document;
    const Clock& m_clock;
};
