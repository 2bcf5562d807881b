#pragma once

#include "ui/CellDelegate.h"

// A record's date: "yyyy/MM/dd (日)" on a compact row, the date and "星期日" below it on a
// tall one; Sundays in red, Saturdays in green.
class MyDateCell final : public CellDelegate {
    Q_OBJECT

public:
    using CellDelegate::CellDelegate;

    struct Texts {
        QString mString1;  // "yyyy/MM/dd", local time
        QString mString2;  // the weekday's character
        int dayIndex = 0;  // 0 Sunday to 6 Saturday
    };
    static Texts textsFor(const QDateTime& date);

protected:
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                               bool selected) const override;
};
