#pragma once

#include "online/down_rows.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the web bookkeeping service answers, read without trusting it. The service answers
// a download with "Stop" (suspended), or with a property list whose root is an array of
// record dictionaries; a clear with "Stop" or "Done". Anything else is a failure.
namespace WobReply {

// Replies longer than this are cut off and count as failures: a household's online
// records are far smaller.
inline constexpr qint64 kMaxReplyBytes = qint64(20) * 1024 * 1024;

// The service's addresses, below the web site's base address.
inline const QString kDownloadPath = QStringLiteral("wob/wob2_kelvaro_getdata2.php");
inline const QString kClearPath = QStringLiteral("wob/wob2_kelvaro_clear.php");

enum class Kind { Stop, Records, Done, Failure };

struct Download {
    Kind kind = Kind::Failure;  // Stop, Records or Failure
    QList<DownRow> rows;  // for Records, checked as checkDownloadRows() does
    QString detail;  // why a reply failed, in English, for a log
};

// A download reply. The rows' texts are taken as they are; a row is marked "錯誤" when its
// date or amount is missing or of the wrong kind, or its accounts do not pass the checks.
// A reply that is no property list, whose root is not an array, with an element that is
// no dictionary, or with an account, line item, remark or invoice number that is not a
// text, is a failure as a whole.
Download readDownload(const QByteArray& body);

// A clear reply: Stop, Done or Failure.
Kind readClear(const QByteArray& body);

}  // namespace WobReply
