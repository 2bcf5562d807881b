#include "Application.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void configureApplication(QApplication& app)
{
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    // No display name: on X11 Qt would append it to every window title, and the titles
    // already name the program.
    QApplication::setQuitOnLastWindowClosed(false);
    installTraditionalChineseFonts(app);
    // Calendars, weekday names and number panels in Traditional Chinese.
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    QLocale::setDefault(taiwan);
    // Qt's own buttons, menus and file panels speak the program's language, whatever the
    // system language is.
    auto* translator = new QTranslator(&app);
    if (translator->load(taiwan, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}
