// SPDX-License-Identifier: MIT
#pragma once

#include "newname.h"
#include "renameproblem.h"

#include "platform/files/foldertraits.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Looks for the problems of a batch's new names (findProblems) on a thread
// of its own, so that typing never waits for it. Each search replaces the
// one before: a search still running is cancelled, and only the last one
// started is ever handed over.
class ProblemSearch final : public QObject
{
    Q_OBJECT
public:
    explicit ProblemSearch(QObject *parent = nullptr);
    ~ProblemSearch() override;
    ProblemSearch(const ProblemSearch &) = delete;
    ProblemSearch &operator=(const ProblemSearch &) = delete;

    void start(NewNames names, QSet<QByteArray> outsideBatch, platform::FolderTraits traits);
    // Drops the last search: its result is never handed over.
    void cancel();

    // Waits for the last search to end, or makes it here when the thread
    // has not begun it yet. False when there is none, or its result has
    // been taken already.
    bool waitForResult();
    // The last search's problems, once it has ended (finished(), or
    // waitForResult()); handed over once, then nothing. What the search
    // threw is thrown here.
    std::optional<QList<RenameProblem>> takeResult();

Q_SIGNALS:
    // The last search has ended; takeResult() has its problems. Emitted on
    // the thread the object lives in.
    void finished();

private:
    struct Job;
    struct Result
    {
        quint64 id = 0;
        QList<RenameProblem> problems;
        std::exception_ptr error;
    };

    static Result search(const Job &job);
    // Keeps the result of the last search; false for an older one. Called
    // with the mutex held.
    bool end(Result result);
    void work();
    void announce(quint64 id);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job is waiting, or the thread is to end
    std::condition_variable m_ended; // a job has ended
    std::unique_ptr<Job> m_waiting;
    std::shared_ptr<std::atomic<bool>> m_runningCancelled;
    std::optional<Result> m_result;
    quint64 m_lastId = 0;
    bool m_lastPending = false; // the last job started has not ended yet
    bool m_quit = false;
    std::thread m_thread;
};
