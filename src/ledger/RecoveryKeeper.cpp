#include "RecoveryKeeper.h"

#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"

#include <QFile>
#include <QThread>
#include <QTimer>

namespace {
// How often a waiting copy looks at the clock: the clock decides, not the timer, so a
// clock put forward (or a computer woken from sleep) finds the copy due.
constexpr std::chrono::milliseconds kLook{1000};
}  // namespace

struct RecoveryKeeper::Job {
    QString file;
    Ledger snapshot;
    RecoveryCopy::Origin origin;
    std::shared_ptr<const LedgerKey> key;  // the copy of an encrypted ledger is encrypted alike
    bool ok = false;
    QString error;
};

RecoveryKeeper::RecoveryKeeper(LedgerDocument& document, const Clock& clock, QString file, QString folder,
                               QObject* parent)
    : QObject(parent), m_document(document), m_clock(clock), m_file(std::move(file)), m_folder(std::move(folder)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RecoveryKeeper::check);
    connect(&m_document, &LedgerDocument::changed, this, &RecoveryKeeper::documentChanged);
    connect(&m_document, &LedgerDocument::editedChanged, this, &RecoveryKeeper::editedChanged);
}

RecoveryKeeper::~RecoveryKeeper()
{
    waitForWrite();
}

std::optional<RecoveryCopy::Contents> RecoveryKeeper::leftBehind() const
{
    QString error;
    std::optional<RecoveryCopy::Contents> contents = RecoveryCopy::read(m_file, folderKey().get(), &error);
    if (!contents && !error.isEmpty())
        qWarning("%s: %s", qUtf8Printable(m_file), qUtf8Printable(error));
    return contents;
}

std::shared_ptr<const LedgerKey> RecoveryKeeper::folderKey() const
{
    return m_document.folder() ? m_document.folder()->key() : nullptr;
}

void RecoveryKeeper::adopt()
{
    m_changedSince.reset();
    m_timer->stop();
    m_ours = true;
    m_removeAfterWrite = false;
}

void RecoveryKeeper::discard()
{
    stop(true);
}

void RecoveryKeeper::stop(bool evenIfLeftBehind)
{
    m_changedSince.reset();
    m_timer->stop();
    if (m_thread)
        m_removeAfterWrite = true;
    else if (m_ours || evenIfLeftBehind)
        removeFile();
}

std::optional<QDateTime> RecoveryKeeper::due() const
{
    if (!m_changedSince)
        return std::nullopt;
    return m_changedSince->addSecs(kDelay.count());
}

void RecoveryKeeper::documentChanged()
{
    // A load, or days given again in a new time zone, leave nothing unsaved.
    if (!m_document.isEdited() || !m_document.isWritable() || m_changedSince)
        return;
    m_changedSince = m_clock.now();
    m_timer->start(kLook);
}

void RecoveryKeeper::editedChanged(bool edited)
{
    // A copy an earlier run left behind stays: it is not this run's to throw away.
    if (!edited)
        stop(false);
    else
        documentChanged();  // marked edited by hand, after changes it was told of
}

void RecoveryKeeper::check()
{
    const std::optional<QDateTime> when = due();
    if (!when)
        return;
    if (m_thread || m_clock.now() < *when) {
        m_timer->start(kLook);
        return;
    }
    startWrite();
}

void RecoveryKeeper::startWrite()
{
    m_changedSince.reset();
    if (!m_document.isEdited() || !m_document.isWritable())
        return;
    // The lists are shared with the document's, which copies its own on the next change.
    m_job = std::make_unique<Job>();
    m_job->file = m_file;
    m_job->snapshot = m_document.ledger();
    m_job->origin = {m_folder, m_document.name(), m_clock.now()};
    m_job->key = m_document.encryptionKey();
    Job* job = m_job.get();
    m_thread = QThread::create(
        [job] { job->ok = RecoveryCopy::write(job->file, job->snapshot, job->origin, job->key.get(), &job->error); });
    QThread* thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread == thread)
            finishWrite();
    });
    m_thread->start();
}

void RecoveryKeeper::waitForWrite()
{
    if (!m_thread)
        return;
    m_thread->wait();
    finishWrite();
}

void RecoveryKeeper::finishWrite()
{
    if (!m_thread)
        return;
    m_thread->deleteLater();
    m_thread = nullptr;
    const std::unique_ptr<Job> job = std::move(m_job);
    if (job->ok)
        m_ours = true;
    else
        qWarning("%s: %s", qUtf8Printable(job->file), qUtf8Printable(job->error));
    if (std::exchange(m_removeAfterWrite, false))
        removeFile();
    emit written(job->ok, job->error);
}

void RecoveryKeeper::removeFile()
{
    m_ours = false;
    if (QFile::exists(m_file) && !QFile::remove(m_file))
        qWarning("%s: cannot remove the recovery copy", qUtf8Printable(m_file));
}
