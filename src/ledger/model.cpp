#include "model.h"

int dayNumber(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    const QDate day = moment.toLocalTime().date();
    return day.year() * 10000 + day.month() * 100 + day.day();
}
