#pragma once

#include "ledger/recovery_copy.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class LedgerDocument;
class QThread;
class QTimer;

// Keeps a recovery copy of the open ledger while it has unsaved changes: a change is
// written on a worker thread 30 s after it was made (later changes go with it), so the
// copy is at most that far behind and written at most that often. A save or a load that
// leaves nothing unsaved removes the copy; so does discard(), when the user throws the
// changes away. A run that ends otherwise leaves the copy for the next start.
class RecoveryKeeper final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecoveryKeeper)

public:
    static constexpr std::chrono::seconds kDelay{30};

    // `file` is where the copy goes (RecoveryCopy::fileFor); `folder` is the ledger folder
    // it names as its origin.
    RecoveryKeeper(LedgerDocument& document, const Clock& clock, QString file, QString folder,
                   QObject* parent = nullptr);
    ~RecoveryKeeper() override;  // waits for a copy being written

    const QString& file() const { return m_file; }
    // The copy an earlier run left behind, when there is one.
    std::optional<RecoveryCopy::Contents> leftBehind() const;
    // The document now holds what the copy on disk holds (the user restored it): the copy
    // stays until the changes are saved or discarded.
    void adopt();
    // The unsaved changes are thrown away: the copy goes, once a copy being written is done.
    void discard();
    // When the next copy is due; nothing when no change waits for one.
    std::optional<QDateTime> due() const;
    bool isWriting() const { return m_thread != nullptr; }
    void waitForWrite();

signals:
    // A copy was written, or could not be (with the system's reason).
    void written(bool ok, const QString& error);

private:
    // The key an encrypted copy left behind is opened with: this run's.
    std::shared_ptr<const LedgerKey> folderKey() const;
    void documentChanged();
    void editedChanged(bool edited);
    void check();
    void startWrite();
    void finishWrite();
    // Nothing waits for a copy any more; this run's copy goes (and one left behind too).
    void stop(bool evenIfLeftBehind);
    void removeFile();

    LedgerDocument& m_document;
    const Clock& m_clock;
    QString m_file;
    QString m_folder;
    QTimer* m_timer = nullptr;
    std::optional<QDateTime> m_changedSince;  // the first change not yet in a copy
    bool m_ours = false;  // the file on disk is a copy of this run (or adopted by it)
    bool m_removeAfterWrite = false;

    struct Job;
    std::unique_ptr<Job> m_job;
    QThread* m_thread = nullptr;
};
