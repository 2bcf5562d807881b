/*
 * Turns a date scope into its start and end moments and into the day numbers that days are tested
 * against, with scopeBounds doing the arithmetic for both the toolbar label and DateFilter so that
 * the two agree for the same now.
 */
#include "date_filter.h"

#include <algorithm>

namespace {
constexpr qint64 kMaxScopeDays = 3650000;
}  // namespace

ScopeBounds scopeBounds(const DateScope& scope, const QDateTime& now)
{
    ScopeBounds bounds;
    if (scope.kind() == DateScope::Kind::Relative) {
        // Calendar days, so that a day of 23 or 25 hours counts once. A "Day" no one could
        // mean is held to some ten thousand years either way.
        const qint64 days = std::clamp<qint64>(*scope.day, -kMaxScopeDays, kMaxScopeDays);
        bounds.start = now.toLocalTime().addDays(1 - days);
        // The start day itself counts, so 7 gives today and the six days before it, while 2 stands
        // for yesterday alone.
        bounds.end = days == 2 ? bounds.start : now;
    } else {
        bounds.start = scope.date1.value_or(QDateTime());
        bounds.end = scope.date2.value_or(QDateTime());
    }
    bounds.first = dayNumber(bounds.start);
    bounds.last = dayNumber(bounds.end);
    return bounds;
}

QString scopeLabel(const DateScope& scope, const QDateTime& now)
{
    const ScopeBounds bounds = scopeBounds(scope, now);
    const QString pattern = QStringLiteral("yyyy/MM/dd");
    return bounds.start.toLocalTime().toString(pattern) + QStringLiteral(" - ")
         + bounds.end.toLocalTime().toString(pattern);
}

DateFilter::DateFilter(const QList<DateScope>& scopes, int popupPosition, bool future, const QDateTime& now)
    : m_today(dayNumber(now)), m_future(future)
{
    // Positions 0 and 1 give a negative index and so no scope. m_scope points into the caller's
    // list, which must outlive the filter.
    const qsizetype index = popupPosition - 2;
    if (index >= 0 && index < scopes.size()) {
        m_scope = &scopes.at(index);
        const ScopeBounds bounds = scopeBounds(*m_scope, now);
        m_first = bounds.first;
        m_last = bounds.last;
    }
}
