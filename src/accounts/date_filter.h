#pragma once

#include "ledger/model.h"

#include <QDateTime>
#include <QList>

// The first and last day (day numbers) of a date scope at the moment `now`.
struct ScopeBounds {
    int first = 0;
    int last = 0;
    QDateTime start;  // the moments the toolbar label shows
    QDateTime end;
};
ScopeBounds scopeBounds(const DateScope& scope, const QDateTime& now);

// Toolbar label of a scope: "yyyy/MM/dd - yyyy/MM/dd".
QString scopeLabel(const DateScope& scope, const QDateTime& now);

// What the date-scope pop-up and the current/future selector choose. Position 0 of the
// pop-up is every date, position 1 a separator, position k + 2 the scope k.
class DateFilter final {
public:
    DateFilter(const QList<DateScope>& scopes, int popupPosition, bool future, const QDateTime& now);

    bool hasScope() const { return m_scope != nullptr; }
    const DateScope* scope() const { return m_scope; }
    int first() const { return m_first; }  // d1, when a scope is chosen
    int last() const { return m_last; }  // d2
    int today() const { return m_today; }  // T
    bool future() const { return m_future; }
    bool isAllDates() const { return !m_scope; }

    bool inScope(int day) const { return !m_scope || (m_first <= day && day <= m_last); }
    // Shown by the filter: inside the scope, and up to today (current) or after it (future).
    bool shows(int day) const { return inScope(day) && (m_future ? day > m_today : day <= m_today); }

private:
    const DateScope* m_scope = nullptr;
    int m_first = 0;
    int m_last = 0;
    int m_today = 0;
    bool m_future = false;
};
