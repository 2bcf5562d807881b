/*
 * Builds web addresses from the settings, with built-in defaults for missing keys.
 */
#include "WebSite.h"

#include "Preferences.h"

#include <QSettings>

WebSite WebSite::fromSettings(const QSettings& settings)
{
    QString base = settings.value(PrefKey::WebSite, QStringLiteral("https://www.kelvaro.tw/")).toString();
    // address() merely concatenates; without this slash the path would run into the host name.
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString community =
        settings.value(PrefKey::CommunityPage, QStringLiteral("https://www.facebook.com/kelvaro")).toString();
    return {QUrl(base), QUrl(community)};
}

QUrl WebSite::address(const QString& path) const
{
    return QUrl(base.toString() + path);
}
