#include "fonts.h"

#include <QApplication>
#include <QFont>

void installTraditionalChineseFonts(QApplication& app)
{
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Noto Sans CJK TC"), QStringLiteral("PingFang TC"),
                      QStringLiteral("Microsoft JhengHei"), QStringLiteral("Noto Sans"), font.family()});
    app.setFont(font);
}
