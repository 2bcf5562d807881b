/*
 * Walks two values in parallel and returns the path and nature of the first mismatch, such as
 * "root.a[2]: length 1 != 3". Maps and lists recurse with an extended path, and the first
 * non-empty answer from below is passed straight up.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstring>

// Describes the first difference between two property-list values, kinds included
// (QVariant's own == converts between numbers); empty when they are the same.
inline QString plistDifference(const QVariant& a, const QVariant& b, const QString& path = QStringLiteral("root"))
{
    // Comparing kinds first means the cases below can convert both sides alike: an int 1 and a
    // double 1.0 already differ here.
    if (a.typeId() != b.typeId())
        return path
             + QStringLiteral(": kind %1 != %2")
                   .arg(QString::fromLatin1(a.typeName()), QString::fromLatin1(b.typeName()));
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // Map keys come sorted, so equal lists mean equal key sets, and the lookup in y below
        // can't miss.
        if (x.keys() != y.keys())
            return path + QStringLiteral(": keys differ");
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            const QString d = plistDifference(it.value(), y.value(it.key()), path + u'.' + it.key());
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return path + QStringLiteral(": length %1 != %2").arg(x.size()).arg(y.size());
        for (qsizetype i = 0; i < x.size(); ++i) {
            const QString d = plistDifference(x.at(i), y.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Bits are compared, not values: 0.0 and -0.0 differ, while a NaN equals its own copy.
        // Seventeen digits are enough to tell two doubles apart in the message.
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return path + QStringLiteral(": %1 != %2").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
        return {};
    }
    case QMetaType::QDateTime:
        // The instant counts, not the zone: noon in Taipei equals 04:00 UTC.
        if (a.toDateTime().toUTC() != b.toDateTime().toUTC())
            return path + u": " + a.toDateTime().toString(Qt::ISODate) + u" != " + b.toDateTime().toString(Qt::ISODate);
        return {};
    default:
        if (a != b)
            return path + u": " + a.toString() + u" != " + b.toString();
        return {};
    }
}
