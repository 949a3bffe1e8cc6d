// SPDX-License-Identifier: MIT
#include "newname.h"

#include "platform/fileextension.h"
#include "platform/nativename.h"

#include <utility>

namespace {

// Bytes on most file systems; characters (UTF-16 units) on the Windows ones.
constexpr qsizetype longestName = 255;

// The unit depends on the folder: 100 Chinese characters are 300 bytes in UTF-8, over the limit
// where bytes count, but only 100 units where windowsNames is set.
qsizetype nameLength(const QByteArray &name, const platform::FolderTraits &traits)
{
    return traits.windowsNames ? platform::displayName(name).size() : name.size();
}

// newFileName() and NewNames::newName() both build their bytes here, so the two agree. A negative
// number keeps its minus sign: base "a" and -1 begin the name with "a-1".
QByteArray composeName(const QByteArray &nativeBase, std::int32_t number, const QByteArray &oldName)
{
    return nativeBase + QByteArray::number(number) + platform::extractFileExt(QByteArrayView(oldName));
}

} // namespace

std::int32_t renameNumber(std::int32_t start, qsizetype k)
{
    // Signed overflow would be undefined, so the sum is made in unsigned arithmetic, which wraps:
    // start -1 and k = 1 give 0xFFFFFFFF + 1, which is 0.
    return std::int32_t(std::uint32_t(start) + std::uint32_t(std::uint64_t(k)));
}

QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName)
{
    return composeName(platform::nativeName(base), number, oldName);
}

bool isPlainFileName(const QByteArray &name)
{
    // A slash would lead out of the folder, "." and ".." name folders, and system calls that take
    // C strings would end the name at a zero byte.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return false;
#ifdef Q_OS_WIN
    // On Windows a backslash separates folders too, and a colon marks a drive or a stream of a
    // file.
    if (name.contains('\\') || name.contains(':'))
        return false;
#endif
    return true;
}

// The base is converted to the system's encoding once, not again for each name; the text form
// stays for newNameText().
NewNames::NewNames(const QString &base, std::int32_t start, QList<QByteArray> oldNames)
    : m_base(base)
    , m_nativeBase(platform::nativeName(base))
    , m_start(start)
    , m_oldNames(std::move(oldNames))
{
}

QByteArray NewNames::newName(qsizetype k) const
{
    return composeName(m_nativeBase, renameNumber(m_start, k), m_oldNames.at(k));
}

// Joins the base as it was typed, so only the extension has to be turned from bytes into text. k
// must be a valid index of the old names.
QString NewNames::newNameText(qsizetype k) const
{
    return m_base + QString::number(renameNumber(m_start, k))
        + platform::displayName(platform::extractFileExt(QByteArrayView(m_oldNames.at(k))));
}

QSet<QByteArray> namesOutsideBatch(const QSet<QByteArray> &existing, const QList<QByteArray> &oldNames,
                                   const platform::FolderTraits &traits)
{
    if (!traits.caseInsensitive) {
        QSet<QByteArray> outside = existing;
        for (const QByteArray &name : oldNames)
            outside.remove(name);
        return outside;
    }
    // Both sides are compared by key, so where case is ignored a batch name "a.txt" also takes
    // "A.TXT" out of the result.
    QSet<QByteArray> batch;
    batch.reserve(oldNames.size());
    for (const QByteArray &name : oldNames)
        batch.insert(platform::nameKey(name, traits));
    QSet<QByteArray> outside;
    outside.reserve(existing.size());
    for (const QByteArray &name : existing) {
        QByteArray key = platform::nameKey(name, traits);
        if (!batch.contains(key))
            outside.insert(std::move(key));
    }
    return outside;
}

namespace {

// Gives one result per name, in the order of the names, and calls newName once for each k. Where
// several problems apply, the first test that succeeds decides, so a name that is both too long
// and a duplicate is reported as too long.
template <typename NewName>
QList<RenameProblem> problemsOf(qsizetype count, const NewName &newName, const QSet<QByteArray> &outsideBatch,
                                const platform::FolderTraits &traits)
{
    QSet<QByteArray> given;
    given.reserve(count);
    QList<RenameProblem> problems;
    problems.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        const QByteArray name = newName(k);
        QByteArray key = platform::nameKey(name, traits);
        RenameProblem problem = RenameProblem::None;
        if (!isPlainFileName(name) || (traits.windowsNames && platform::hasWindowsForbiddenCharacter(name)))
            problem = RenameProblem::NameNotAllowed;
        else if (nameLength(name, traits) > longestName)
            problem = RenameProblem::NameTooLong;
        else if (given.contains(key))
            problem = RenameProblem::DuplicateInBatch;
        else if (outsideBatch.contains(key))
            problem = RenameProblem::NameTaken;
        // The key is noted whatever the verdict: of two names "x.txt" already taken in the folder,
        // the first gets NameTaken and the second DuplicateInBatch. It is moved only here, after
        // its last lookup.
        given.insert(std::move(key));
        problems.append(problem);
    }
    return problems;
}

} // namespace

QList<RenameProblem> findProblems(const NewNames &names, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits)
{
    // The names are made one at a time as they are checked, without a list of them all.
    return problemsOf(
        names.size(), [&names](qsizetype k) { return names.newName(k); }, outsideBatch, traits);
}

QList<RenameProblem> findProblems(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits)
{
    return problemsOf(
        newNames.size(), [&newNames](qsizetype k) { return newNames.at(k); }, outsideBatch, traits);
}
