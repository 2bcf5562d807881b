#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// Opening the files of the ledger folder for reading. Only a regular file is opened: a
// FIFO blocks the open until something writes into it, and a socket or a device holds no
// ledger. A file larger than MaxSize is refused before any of it is read.
namespace RegularFile {

// Far above a ledger of a million records (about 400 MB).
inline constexpr qint64 MaxSize = 1'000'000'000;
inline const QString MaxSizeText = QStringLiteral("1 GB");

enum class Problem {
    None,
    CannotOpen,  // missing, a folder, or refused by the system (see the error text)
    NotAFile,  // a FIFO, a socket or a device
    TooLarge,  // more than the limit
};

// What is at `path`, judged from its status without opening it.
Problem check(const QString& path, qint64 maxSize = MaxSize);

// Opens `path` into `file` (read-only, unbuffered) when check() finds nothing wrong; the
// open itself cannot block, and what was opened is checked again. `error`, when given,
// receives the reason in English. A Qt resource (":/…") is opened as it is.
Problem open(QFile& file, const QString& path, qint64 maxSize = MaxSize, QString* error = nullptr);

}  // namespace RegularFile
