/*
 * Puts traditional-Chinese families ahead of the program's own and hands that font out at pixel
 * sizes from a cache. Installing changes the application font, so cellFont() drops the sizes it
 * made earlier at its next call.
 */
#include "fonts.h"

#include <QApplication>
#include <QFont>
#include <QHash>

void installTraditionalChineseFonts(QApplication& app)
{
    QFont font = app.font();
    // The family in use before goes last, as the fallback where none of these are installed.
    font.setFamilies({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("PingFang TC"),
                      QStringLiteral("Microsoft JhengHei"), QStringLiteral("Noto Sans"), font.family()});
    app.setFont(font);
}

QFont cellFont(int pixelSize)
{
    // Made once for each size while the program's font stays the same.
    static QFont base;
    static QHash<int, QFont> made;
    if (const QFont current = QGuiApplication::font(); !(current == base)) {
        base = current;
        made.clear();
    }
    auto found = made.find(pixelSize);
    if (found == made.end()) {
        QFont font = base;
        font.setPixelSize(pixelSize);
        found = made.insert(pixelSize, font);
    }
    return found.value();
}
