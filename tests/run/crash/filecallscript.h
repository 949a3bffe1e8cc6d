// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/filecalls.h"
#include "renameways.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <signal.h>

// Watches the file calls of this process while it lives. Each call that is
// made gets a number, from 1; the script can end the process with SIGKILL
// right before or right after call n, and make call n fail instead.
//
// It also has every rename in `folder` take `way`, as a file system
// answers that lacks the ways before it: the rename that refuses to
// replace is not supported (as on a file system without renameat2's
// flag), and for the placeholder no hard link is allowed either (EPERM, as
// on FAT). Those refused tries make nothing and get no number.
class FileCallScript
{
public:
    struct Call
    {
        platform::FileCall call = platform::FileCall::Rename;
        QByteArray path;
        QByteArray target;
        bool ofJournal = false; // in the state folder
        bool ofFolder = false;  // in the run's folder
        // How the script made the call fail; None: it was made.
        platform::FileFault fault = platform::FileFault::None;
        int mark = 0; // what setMark() said when the call came
    };

    FileCallScript(RenameWay way, const QByteArray &folder, const QByteArray &stateFolder)
        : m_way(way)
        , m_folder(folder)
        , m_state(stateFolder)
    {
        platform::setFileCallWatcher([this](const platform::FileCallEvent &event) { return onCall(event); });
    }
    ~FileCallScript() { platform::setFileCallWatcher({}); }
    FileCallScript(const FileCallScript &) = delete;
    FileCallScript &operator=(const FileCallScript &) = delete;

    void killBefore(int n) { m_killBefore = n; }
    void killAfter(int n) { m_killAfter = n; }
    void failAt(int n, platform::FileFault fault) { m_faults.insert(n, fault); }
    // Tells the calls that come from now on apart (for example by the entry
    // whose turn it is).
    void setMark(int mark) { m_mark = mark; }

    // The calls made so far, call n at index n - 1.
    const QList<Call> &calls() const { return m_calls; }

private:
    static bool isIn(const QByteArray &path, const QByteArray &folder)
    {
        return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
    }

    platform::FileFault refusal(platform::FileCall call) const { return wayRefusal(m_way, call); }

    platform::FileFault onCall(const platform::FileCallEvent &event)
    {
        if (event.made) {
            // Each call returns before the next one starts.
            if (m_refused) {
                m_refused = false;
                return platform::FileFault::None;
            }
            if (m_killAfter == m_calls.size())
                ::raise(SIGKILL);
            return platform::FileFault::None;
        }
        const bool ofFolder = isIn(event.path, m_folder);
        if (ofFolder) {
            if (const platform::FileFault refused = refusal(event.call); refused != platform::FileFault::None) {
                m_refused = true;
                return refused;
            }
        }
        Call call;
        call.call = event.call;
        call.path = event.path;
        call.target = event.target;
        call.ofJournal = isIn(event.path, m_state);
        call.ofFolder = ofFolder;
        call.fault = m_faults.value(int(m_calls.size()) + 1, platform::FileFault::None);
        call.mark = m_mark;
        m_calls.append(call);
        if (m_killBefore == m_calls.size())
            ::raise(SIGKILL);
        return call.fault;
    }

    RenameWay m_way;
    QByteArray m_folder;
    QByteArray m_state;
    QHash<int, platform::FileFault> m_faults;
    QList<Call> m_calls;
    int m_killBefore = 0;
    int m_killAfter = 0;
    int m_mark = 0;
    bool m_refused = false;
};
