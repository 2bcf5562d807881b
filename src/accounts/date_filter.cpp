#include "date_filter.h"

ScopeBounds scopeBounds(const DateScope& scope, const QDateTime& now)
{
    ScopeBounds bounds;
    if (scope.kind() == DateScope::Kind::Relative) {
        const qint64 days = *scope.day;
        bounds.start = now.addSecs(-(days * 86400 - 86400));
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
    return bounds.start.toLocalTime().toString(pattern) + QStringLiteral(" - ") + bounds.end.toLocalTime().toString(pattern);
}

DateFilter::DateFilter(const QList<DateScope>& scopes, int popupPosition, bool future, const QDateTime& now)
    : m_today(dayNumber(now)), m_future(future)
{
    const qsizetype index = popupPosition - 2;
    if (index >= 0 && index < scopes.size()) {
        m_scope = &scopes.at(index);
        const ScopeBounds bounds = scopeBounds(*m_scope, now);
        m_first = bounds.first;
        m_last = bounds.last;
    }
}
