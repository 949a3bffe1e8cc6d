// SPDX-License-Identifier: MIT
#include "renamerun.h"

#include "platform/fileextension.h"
#include "platform/filerename.h"
#include "platform/nativename.h"

#include <QCoreApplication>

#include <utility>

namespace {

// How many names are tried before the run gives up on finding a free one.
constexpr int kNameAttempts = 10000;

RenameFailure failureFrom(platform::RenameError error)
{
    switch (error) {
    case platform::RenameError::None:
        return RenameFailure::None;
    case platform::RenameError::TargetExists:
        return RenameFailure::NameTaken;
    case platform::RenameError::SourceGone:
        return RenameFailure::FileGone;
    case platform::RenameError::NotAllowed:
        return RenameFailure::NameNotAllowed;
    case platform::RenameError::NoPermission:
        return RenameFailure::NoPermission;
    case platform::RenameError::NameTooLong:
        return RenameFailure::NameTooLong;
    case platform::RenameError::Other:
        break;
    }
    return RenameFailure::Other;
}

QByteArray temporaryName(int n)
{
    return QByteArray(".quillox-") + QByteArray::number(QCoreApplication::applicationPid()) + '-'
           + QByteArray::number(n) + QByteArray(".tmp");
}

// "stem (n).ext" for a file that can't go back to `name`. A name that is
// all extension (".profile") counts as all stem. `shortenBy` bytes are cut
// from the end of the stem, whole UTF-8 characters at a time, for file
// systems that find the longer name too long. Empty when nothing is left
// to cut.
QByteArray numberedName(const QByteArray &name, int n, qsizetype shortenBy)
{
    QByteArray extension = platform::extractFileExt(name);
    if (extension.size() == name.size())
        extension.clear();
    QByteArray stem = name.first(name.size() - extension.size());
    if (shortenBy > 0) {
        if (shortenBy >= stem.size())
            return {};
        qsizetype keep = stem.size() - shortenBy;
        while (keep > 0 && (uchar(stem.at(keep)) & 0xC0) == 0x80)
            --keep;
        if (keep == 0)
            return {};
        stem.truncate(keep);
    }
    return stem + QByteArray(" (") + QByteArray::number(n) + ')' + extension;
}

} // namespace

QString failureText(RenameFailure failure)
{
    switch (failure) {
    case RenameFailure::None:
        return {};
    case RenameFailure::NameTaken:
        return QStringLiteral("新文件名已被其他文件占用");
    case RenameFailure::FileGone:
        return QStringLiteral("文件已不存在");
    case RenameFailure::NameNotAllowed:
        return QStringLiteral("文件名不允许");
    case RenameFailure::NoPermission:
        return QStringLiteral("没有权限");
    case RenameFailure::NameTooLong:
        return QStringLiteral("文件名太长");
    case RenameFailure::Other:
        break;
    }
    return QStringLiteral("系统拒绝改名");
}

bool isPlainFileName(const QByteArray &name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return false;
#ifdef Q_OS_WIN
    if (name.contains('\\') || name.contains(':'))
        return false;
#endif
    return true;
}

RenameRun::RenameRun(QByteArray folder, QList<RenamePlanEntry> plan)
    : m_folder(std::move(folder))
    , m_plan(std::move(plan))
    , m_place(m_plan.size(), Place::OldName)
    , m_hadTurn(m_plan.size(), false)
{
    m_outcomes.reserve(m_plan.size());
    for (qsizetype k = 0; k < m_plan.size(); ++k) {
        const RenamePlanEntry &entry = m_plan.at(k);
        RenameOutcome outcome;
        outcome.oldName = entry.oldName;
        outcome.newName = entry.newName;
        outcome.finalName = entry.oldName;
        m_outcomes.append(outcome);
        m_listedFile.append(isPlainFileName(entry.oldName) ? platform::identityOf(pathOf(entry.oldName))
                                                           : platform::EntryIdentity());
        m_byOldName[entry.oldName].append(k);
        m_byNewName[entry.newName].append(k);
    }
}

qsizetype RenameRun::renamedCount() const
{
    qsizetype count = 0;
    for (const RenameOutcome &outcome : m_outcomes)
        count += outcome.renamed ? 1 : 0;
    return count;
}

void RenameRun::setBeforeStep(std::function<void(const RenameStep &)> beforeStep)
{
    m_beforeStep = std::move(beforeStep);
}

QByteArray RenameRun::pathOf(const QByteArray &name) const
{
    return platform::joinPath(m_folder, name);
}

bool RenameRun::holdsFileOf(qsizetype k, const QByteArray &name) const
{
    const platform::EntryIdentity &listed = m_listedFile.at(k);
    if (listed.kind != platform::EntryIdentity::Kind::File && listed.kind != platform::EntryIdentity::Kind::Link)
        return false;
    return platform::identityOf(pathOf(name)) == listed;
}

void RenameRun::announce(RenameStep::Kind kind, qsizetype entry, const QByteArray &from, const QByteArray &to) const
{
    if (m_beforeStep)
        m_beforeStep(RenameStep{kind, entry, from, to});
}

void RenameRun::renameEntry(qsizetype k)
{
    if (m_finished || k < 0 || k >= size() || m_hadTurn.at(k))
        return;
    m_hadTurn[k] = true;
    const QByteArray &oldName = m_plan.at(k).oldName;
    const QByteArray &newName = m_plan.at(k).newName;

    if (!isPlainFileName(oldName) || !isPlainFileName(newName)) {
        fail(k, RenameFailure::NameNotAllowed);
        return;
    }

    QByteArray current;
    if (m_place.at(k) == Place::Parked) {
        current = m_parkedName.value(k);
    } else {
        // The run moved the file of this name already (the file was listed
        // twice), or gave the name to another file: ours is not there.
        if (m_vacated.contains(oldName) || m_given.contains(oldName)) {
            fail(k, RenameFailure::FileGone);
            return;
        }
        current = oldName;
    }
    // Another file under the name, or a folder (put there by another
    // program), is not what was listed.
    if (!holdsFileOf(k, current)) {
        fail(k, RenameFailure::FileGone);
        return;
    }

    if (current == newName) {
        m_given.insert(newName);
        m_place[k] = Place::Settled;
        m_outcomes[k].renamed = true;
        m_outcomes[k].finalName = newName;
        return;
    }

    const qsizetype blocker = waitingOwnerOf(newName);
    if (blocker >= 0 && canStillMove(blocker, k, current)) {
        const RenameFailure failure = moveAside(blocker);
        if (failure != RenameFailure::None) {
            fail(k, failure);
            return;
        }
    }

    announce(RenameStep::Kind::Rename, k, current, newName);
    if (!holdsFileOf(k, current)) {
        fail(k, RenameFailure::FileGone);
        return;
    }
    const platform::RenameError error = platform::renameNoReplace(pathOf(current), pathOf(newName));
    if (error != platform::RenameError::None) {
        fail(k, failureFrom(error));
        return;
    }
    if (m_place.at(k) == Place::Parked)
        m_parkedName.remove(k);
    else
        m_vacated.insert(oldName);
    m_given.insert(newName);
    m_place[k] = Place::Settled;
    m_outcomes[k].renamed = true;
    relocate(current, newName);
}

void RenameRun::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    for (qsizetype k = 0; k < size(); ++k) {
        if (m_place.at(k) == Place::Parked) {
            putBack(k);
            m_place[k] = Place::Settled;
        }
    }
    // The last look: a file whose turn never came may have gone meanwhile.
    for (qsizetype k = 0; k < size(); ++k) {
        if (!m_hadTurn.at(k) && !holdsFileOf(k, m_outcomes.at(k).finalName))
            m_outcomes[k].finalName.clear();
    }
}

qsizetype RenameRun::waitingOwnerOf(const QByteArray &name) const
{
    if (m_vacated.contains(name) || m_given.contains(name))
        return -1;
    const auto owners = m_byOldName.constFind(name);
    if (owners == m_byOldName.cend())
        return -1;
    for (const qsizetype j : *owners) {
        if (!m_hadTurn.at(j) && m_place.at(j) == Place::OldName)
            return j;
    }
    return -1;
}

bool RenameRun::planLetsMove(qsizetype j, qsizetype taker) const
{
    const QByteArray &newName = m_plan.at(j).newName;
    if (!isPlainFileName(newName) || m_given.contains(newName))
        return false;
    // An earlier entry that wants the same name and has not failed (yet)
    // gets it first.
    for (const qsizetype i : m_byNewName.value(newName)) {
        if (i >= j)
            break;
        if (!m_hadTurn.at(i) || i == taker)
            return false;
    }
    return true;
}

bool RenameRun::canStillMove(qsizetype j, qsizetype taker, const QByteArray &takerName) const
{
    QSet<qsizetype> chain;
    for (qsizetype at = j;;) {
        if (!planLetsMove(at, taker))
            return false;
        chain.insert(at);
        const QByteArray &target = m_plan.at(at).newName;
        if (target == takerName || !platform::entryExists(pathOf(target)))
            return true; // free, or about to be left by the taker (a cycle)
        const qsizetype next = waitingOwnerOf(target);
        // Held by something that stays, or by a file of this chain, whose
        // name the taker or the chain itself wants first.
        if (next < 0 || chain.contains(next))
            return false;
        at = next;
    }
}

RenameFailure RenameRun::moveAside(qsizetype j)
{
    const QByteArray &name = m_plan.at(j).oldName;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray temporary = temporaryName(m_nextTemporary++);
        if (!holdsFileOf(j, name))
            return RenameFailure::None; // nothing of the run's to move; the rename itself will tell
        announce(RenameStep::Kind::MoveAside, j, name, temporary);
        if (!holdsFileOf(j, name))
            return RenameFailure::None;
        const platform::RenameError error = platform::renameNoReplace(pathOf(name), pathOf(temporary));
        switch (error) {
        case platform::RenameError::None:
            m_place[j] = Place::Parked;
            m_parkedName.insert(j, temporary);
            m_vacated.insert(name);
            relocate(name, temporary);
            return RenameFailure::None;
        case platform::RenameError::TargetExists:
            continue;
        case platform::RenameError::SourceGone:
            return RenameFailure::None; // gone by itself; the name may be free now
        default:
            return failureFrom(error);
        }
    }
    return RenameFailure::Other;
}

void RenameRun::relocate(const QByteArray &from, const QByteArray &to)
{
    for (RenameOutcome &outcome : m_outcomes) {
        if (outcome.finalName == from)
            outcome.finalName = to;
    }
}

void RenameRun::fail(qsizetype k, RenameFailure failure)
{
    RenameOutcome &outcome = m_outcomes[k];
    outcome.renamed = false;
    outcome.failure = failure;
    if (m_place.at(k) == Place::Parked)
        putBack(k);
    else if (failure == RenameFailure::FileGone || !holdsFileOf(k, outcome.finalName))
        outcome.finalName.clear(); // not where the run last saw it: gone, as far as the run can tell
    m_place[k] = Place::Settled;
}

void RenameRun::putBack(qsizetype k)
{
    const QByteArray temporary = m_parkedName.take(k);
    const QByteArray &oldName = m_plan.at(k).oldName;
    QByteArray target = oldName;
    int n = 0;
    qsizetype shortenBy = 0;
    for (int attempt = 0; attempt < kNameAttempts && !target.isEmpty(); ++attempt) {
        announce(RenameStep::Kind::PutBack, k, temporary, target);
        if (!holdsFileOf(k, temporary)) {
            // The file is gone; what another program put in its place is not ours to move.
            relocate(temporary, QByteArray());
            return;
        }
        const platform::RenameError error = platform::renameNoReplace(pathOf(temporary), pathOf(target));
        switch (error) {
        case platform::RenameError::None:
            relocate(temporary, target);
            if (target == oldName)
                m_vacated.remove(oldName); // the file is under its listed name again
            return;
        case platform::RenameError::SourceGone:
            relocate(temporary, QByteArray());
            return;
        case platform::RenameError::TargetExists:
            ++n;
            break;
        case platform::RenameError::NameTooLong:
            if (target == oldName)
                return; // not for a name the file had; finalName says where it is
            ++shortenBy;
            break;
        default:
            return; // the file stays where it is, and finalName says where that is
        }
        target = numberedName(oldName, n, shortenBy);
    }
}
