#pragma once

#include <QFileDevice>
#include <QString>

class QSaveFile;

// The files that hold the user's books and secrets (ledgers, their backups and conflict
// copies, the ledger and invoice lists, the download buffer, recovery files, the
// preferences with the lock password's check value) are readable and writable by their
// owner only, and the folders the program makes for them can be entered by the owner
// only, whatever the umask: as ssh and password managers keep theirs. A file that exists
// keeps its mode unless others may use it; then it is narrowed once.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions FileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions FolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner;

// Whether the group or others may read, write or run what is at `path` (false when
// nothing is there).
bool isShared(const QString& path);

// Takes the group's and others' access from what is at `path`, when they have any;
// returns true when it did.
bool narrow(const QString& path);

// Opens `file` for writing so that the file it writes is created 0600: never, not even for
// a moment, open to others. The mode of a file it replaces is kept unless it is shared
// (see isShared); then the new file is 0600 and `narrowed`, when given, is set.
bool open(QSaveFile& file, QIODevice::OpenMode mode, bool* narrowed = nullptr);

// Creates `path` with the folders missing above it, each one it creates 0700. True when
// the folder is there afterwards.
bool makeFolder(const QString& path);

// Gets `path` ready for a writer that has no say over modes (QSettings): its folder is
// made as above and, when missing, the file is created empty and 0600, so that what is
// written into it later keeps that mode. Returns true when a shared file was narrowed.
bool prepare(const QString& path);

}  // namespace PrivateFiles
