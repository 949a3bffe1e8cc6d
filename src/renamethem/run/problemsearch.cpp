// SPDX-License-Identifier: MIT
#include "problemsearch.h"

#include "platform/files/workerthread.h"

#include <QMetaObject>

#include <atomic>
#include <utility>

// Runs findProblems on one worker thread that takes its work from a single waiting slot. start()
// fills the slot, work() empties it and searches with the mutex released, end() keeps the result,
// and announce() emits finished() on the object's own thread. start() and cancel() both raise
// m_lastId, so a search that ends with an older id is dropped. waitForResult() may take the
// waiting job and search on the caller's thread instead.
struct ProblemSearch::Job
{
    quint64 id = 0;
    NewNames names;
    QSet<QByteArray> outsideBatch;
    platform::FolderTraits traits;
    // Shared with m_runningCancelled, so the flag outlives the job, which work() frees before it
    // takes the mutex again.
    std::shared_ptr<std::atomic<bool>> cancelled;
};

ProblemSearch::ProblemSearch(QObject *parent)
    : QObject(parent)
{
}

ProblemSearch::~ProblemSearch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        if (m_runningCancelled)
            m_runningCancelled->store(true);
    }
    m_wake.notify_all();
    // Joined only after the mutex is released, since the worker needs it to see m_quit.
    if (m_thread.joinable())
        m_thread.join();
}

void ProblemSearch::start(NewNames names, QSet<QByteArray> outsideBatch, platform::FolderTraits traits)
{
    auto job = std::make_unique<Job>();
    job->names = std::move(names);
    job->outsideBatch = std::move(outsideBatch);
    job->traits = traits;
    job->cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        const std::lock_guard lock(m_mutex);
        if (m_runningCancelled)
            m_runningCancelled->store(true);
        job->id = ++m_lastId;
        m_waiting = std::move(job);
        m_lastPending = true;
        m_result.reset();
        if (!m_thread.joinable())
            m_thread = platform::startWorkerThread([this] { work(); });
    }
    m_wake.notify_one();
}

void ProblemSearch::cancel()
{
    // Declared before the lock, so it is destroyed after it: the dropped job's lists are freed
    // with the mutex released.
    std::unique_ptr<Job> dropped;
    const std::lock_guard lock(m_mutex);
    ++m_lastId;
    dropped = std::move(m_waiting);
    if (m_runningCancelled)
        m_runningCancelled->store(true);
    m_lastPending = false;
    m_result.reset();
}

bool ProblemSearch::waitForResult()
{
    std::unique_lock lock(m_mutex);
    // A search that the thread has not begun yet is made here instead.
    if (std::unique_ptr<Job> job = std::move(m_waiting)) {
        lock.unlock();
        Result result = search(*job);
        job.reset();
        lock.lock();
        end(std::move(result));
    }
    m_ended.wait(lock, [this] { return !m_lastPending; });
    return m_result.has_value();
}

std::optional<QList<RenameProblem>> ProblemSearch::takeResult()
{
    std::optional<Result> result;
    {
        const std::lock_guard lock(m_mutex);
        if (m_lastPending || !m_result)
            return std::nullopt;
        result = std::move(m_result);
        // Moving out of an optional leaves it holding a value; without the reset a second call
        // would hand over an emptied result.
        m_result.reset();
    }
    if (result->error)
        std::rethrow_exception(result->error);
    return std::move(result->problems);
}

ProblemSearch::Result ProblemSearch::search(const Job &job)
{
    Result result;
    result.id = job.id;
    try {
        result.problems = findProblems(job.names, job.outsideBatch, job.traits, job.cancelled.get());
    } catch (...) {
        // Kept for takeResult() to rethrow to its caller; an exception leaving the worker thread
        // would end the program.
        result.error = std::current_exception();
    }
    return result;
}

bool ProblemSearch::end(Result result)
{
    if (result.id != m_lastId)
        return false; // replaced or cancelled meanwhile
    m_result = std::move(result);
    m_lastPending = false;
    m_ended.notify_all();
    return true;
}

void ProblemSearch::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_waiting; });
        if (m_quit)
            return;
        std::unique_ptr<Job> job = std::move(m_waiting);
        // Published under the mutex, so that start(), cancel() and the destructor can stop this
        // search while it runs unlocked.
        m_runningCancelled = job->cancelled;
        lock.unlock();
        Result result = search(*job);
        const quint64 id = job->id;
        job.reset();
        lock.lock();
        m_runningCancelled.reset();
        if (!end(std::move(result)))
            continue;
        lock.unlock();
        QMetaObject::invokeMethod(
            this, [this, id] { announce(id); }, Qt::QueuedConnection);
        lock.lock();
    }
}

void ProblemSearch::announce(quint64 id)
{
    {
        const std::lock_guard lock(m_mutex);
        // Taken already through waitForResult(), or replaced by a newer search.
        if (id != m_lastId || !m_result)
            return;
    }
    // Emitted with the mutex released, because a slot that calls takeResult() directly locks it
    // again.
    Q_EMIT finished();
}
