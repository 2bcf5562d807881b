#pragma once

#include <QUrl>

class QSettings;

// Addresses on the maker's web server. The base address ends in "/"; every path is
// appended to it.
struct WebSite {
    QUrl base;
    QUrl communityPage;

    static WebSite fromSettings(const QSettings& settings);
    QUrl address(const QString& path) const;
};
