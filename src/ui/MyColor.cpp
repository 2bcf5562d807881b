/*
 * Keeps a fixed list of colours and hands them out by position, starting over at the end.
 */
#include "MyColor.h"

#include "ui/colors.h"

// The order is part of the result: inserting a colour changes what later positions return.
MyColor::MyColor()
    : Items{KVColor::rgb(1.0, 0.341, 0.392),
            KVColor::rgb(1.0, 0.792, 0.373),
            KVColor::rgb(0.792, 1.0, 0.361),
            KVColor::rgb(0.0, 1.0, 0.796),
            KVColor::rgb(0.22, 0.816, 1.0),
            KVColor::rgb(0.894, 0.345, 1.0),
            KVColor::rgb(1.0, 0.373, 0.82),
            KVColor::rgb(0.416, 0.384, 1.0),
            KVColor::red,
            KVColor::orange,
            KVColor::yellow,
            KVColor::green,
            KVColor::blue,
            KVColor::purple,
            KVColor::brown,
            KVColor::darkGray,
            KVColor::black,
            KVColor::rgb(0.58, 0.675, 0.776),
            KVColor::rgb(0.922, 0.941, 0.973),
            KVColor::white}
{
}

QColor MyColor::colorAtIndex(unsigned index) const
{
    // With twenty entries, index 20 gives the first colour again and 43 the fourth.
    return Items.at(qsizetype(index % unsigned(Items.size())));
}
