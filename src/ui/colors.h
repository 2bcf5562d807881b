#pragma once

#include <QColor>

// The colours the lists and charts are drawn in. The named ones are the classic desktop
// palette the program's look was made with, so they do not follow the desktop theme.
namespace KVColor {

inline QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

inline const QColor black = rgb(0, 0, 0);
inline const QColor darkGray = rgb(1.0 / 3, 1.0 / 3, 1.0 / 3);
inline const QColor gray = rgb(0.5, 0.5, 0.5);
inline const QColor lightGray = rgb(2.0 / 3, 2.0 / 3, 2.0 / 3);
inline const QColor white = rgb(1, 1, 1);
inline const QColor red = rgb(1, 0, 0);
inline const QColor orange = rgb(1, 0.5, 0);
inline const QColor yellow = rgb(1, 1, 0);
inline const QColor green = rgb(0, 1, 0);
inline const QColor blue = rgb(0, 0, 1);
inline const QColor purple = rgb(0.5, 0, 0.5);
inline const QColor brown = rgb(0.6, 0.4, 0.2);
// Grid lines of the lists, and the remark line of a selected note.
inline const QColor grid = rgb(0.8, 0.8, 0.8);
// The second colour of the striped (compact) record list.
inline const QColor alternateRow = rgb(0.929, 0.953, 0.996);

// The accounts list: badges and lines, header texts.
inline const QColor badge = rgb(0.58, 0.675, 0.776);
inline const QColor headerText = rgb(0.314, 0.365, 0.427);
// A negative amount on a selected row or another dark ground, and a Sunday there. The
// selection images are dark enough that this pink, the white of selected text, the grid
// colour of a selected remark and the selected Saturday all stand at least 4.5:1 against
// every part of them, in an active window (blue) as in an inactive one (grey).
inline const QColor pink = rgb(1.0, 0.73, 0.785);
// Saturdays, on a white and on a selected row.
inline const QColor saturday = rgb(0, 0.55, 0);
inline const QColor selectedSaturday = rgb(0.59, 0.9, 0.59);

}  // namespace KVColor
