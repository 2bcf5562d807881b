#pragma once

#include <QColor>
#include <QList>

// The chart palette: twenty colours in a fixed order, handed out by position.
class MyColor final {
public:
    MyColor();

    // The colour at `index`, counting round after the last one.
    QColor colorAtIndex(unsigned index) const;
    const QList<QColor>& items() const { return Items; }

private:
    QList<QColor> Items;
};
