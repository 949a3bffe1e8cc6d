// SPDX-License-Identifier: MIT
#include "newname.h"

#include "platform/files/nativename.h"
#include "platform/text/fileextension.h"

#include <utility>

namespace {

// Bytes on most file systems; characters (UTF-16 units) on the Windows ones.
constexpr qsizetype longestName = 255;

qsizetype nameLength(const QByteArray &name, const platform::FolderTraits &traits)
{
    return traits.windowsNames ? platform::displayName(name).size() : name.size();
}

void composeName(QByteArray &name, const QByteArray &nativeBase, std::int32_t number, const QByteArray &oldName)
{
    char digits[12];
    char *const end = digits + sizeof digits;
    char *first = end;
    // The magnitude in 32 bits without sign: -2147483648 has no positive twin.
    std::uint32_t magnitude = number < 0 ? 0u - std::uint32_t(number) : std::uint32_t(number);
    do {
        *--first = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (number < 0)
        *--first = '-';
    name.resize(0);
    name.append(nativeBase);
    name.append(first, end - first);
    name.append(platform::extractFileExtView(QByteArrayView(oldName)));
}

} // namespace

std::int32_t renameNumber(std::int32_t start, qsizetype k)
{
    return std::int32_t(std::uint32_t(start) + std::uint32_t(std::uint64_t(k)));
}

QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName)
{
    QByteArray name;
    composeName(name, platform::nativeName(base), number, oldName);
    return name;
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

NewNames::NewNames(const QString &base, std::int32_t start, QList<QByteArray> oldNames)
    : m_base(base)
    , m_nativeBase(platform::nativeName(base))
    , m_start(start)
    , m_oldNames(std::move(oldNames))
{
}

QByteArray NewNames::newName(qsizetype k) const
{
    QByteArray name;
    writeNewName(k, name);
    return name;
}

void NewNames::writeNewName(qsizetype k, QByteArray &name) const
{
    composeName(name, m_nativeBase, renameNumber(m_start, k), m_oldNames.at(k));
}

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

// The problem of one new name, whose key is `key`; `given` holds the keys of
// the names before it where they may be the same.
RenameProblem problemOf(const QByteArray &name, const QByteArray &key, const QSet<QByteArray> &outsideBatch,
                        const platform::FolderTraits &traits, const QSet<QByteArray> *given)
{
    if (!isPlainFileName(name) || (traits.windowsNames && platform::hasWindowsForbiddenCharacter(name)))
        return RenameProblem::NameNotAllowed;
    if (nameLength(name, traits) > longestName)
        return RenameProblem::NameTooLong;
    if (given && given->contains(key))
        return RenameProblem::DuplicateInBatch;
    if (outsideBatch.contains(key))
        return RenameProblem::NameTaken;
    return RenameProblem::None;
}

// Names below this many are looked at on one thread.
constexpr qsizetype namesPerSlice = 32768;

} // namespace

QList<RenameProblem> findProblems(const NewNames &names, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits, const std::atomic<bool> *cancelled,
                                  const platform::WorkerPool &workers)
{
    // No two new names of a batch are the same, so each is looked up once,
    // among the names outside the batch, and the workers can share them out.
    // After the common base text comes the number, which holds no dot and
    // differs from name to name, then the extension, which is empty or starts
    // with a dot: two names that were the same would have the same number.
    // Folding letter case keeps this true, since no letter folds to a digit,
    // a minus sign or a dot.
    QList<RenameProblem> problems(names.size(), RenameProblem::None);
    RenameProblem *const found = problems.data();
    workers.forEachSlice(names.size(), namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
        QByteArray name;
        for (qsizetype k = begin; k < end; ++k) {
            if (cancelled && (k - begin) % 1024 == 0 && cancelled->load(std::memory_order_relaxed))
                return;
            names.writeNewName(k, name);
            found[k] = problemOf(name, platform::nameKey(name, traits), outsideBatch, traits, nullptr);
        }
    });
    if (cancelled && cancelled->load())
        return {};
    return problems;
}

QList<RenameProblem> findProblems(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                  const platform::FolderTraits &traits)
{
    QSet<QByteArray> given;
    given.reserve(newNames.size());
    QList<RenameProblem> problems;
    problems.reserve(newNames.size());
    for (const QByteArray &name : newNames) {
        QByteArray key = platform::nameKey(name, traits);
        problems.append(problemOf(name, key, outsideBatch, traits, &given));
        given.insert(std::move(key));
    }
    return problems;
}
