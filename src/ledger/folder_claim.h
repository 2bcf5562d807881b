#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Who works on a ledger folder. The program holds its folder for as long as it runs (the
// lock of SingleInstance, in the user's runtime folder); a command that writes a ledger
// file outside the program claims the same lock for the moment it writes, so that neither
// overwrites what the other saved.
class FolderClaim final {
public:
    explicit FolderClaim(const QString& ledgerFolder);
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    // Takes the folder; false when another process holds it, after waiting up to `waitMs`
    // for it to let go. A lock left by a process that no longer runs is taken over.
    bool tryClaim(int waitMs = 0);

    // The lock file of a folder; the same folder, however it is written or reached, gives
    // the same one.
    static QString lockPath(const QString& ledgerFolder);
    // The name the program's lock and its activation channel go by.
    static QString key(const QString& ledgerFolder);
    // The folder's path with symbolic links resolved; for a folder not made yet, that of
    // its nearest existing parent followed by the rest.
    static QString canonicalFolder(const QString& ledgerFolder);

private:
    std::unique_ptr<QLockFile> m_lock;
};
