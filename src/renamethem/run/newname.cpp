// SPDX-License-Identifier: MIT
#include "newname.h"

#include "namefault.h"

#include "platform/files/nativename.h"
#include "platform/text/fileextension.h"

#include <QHash>

#include <cstring>
#include <utility>

namespace {

// Bytes on most file systems; characters (UTF-16 units) on the Windows ones.
constexpr qsizetype longestName = 255;

qsizetype nameLength(const QByteArray &name, const platform::FolderTraits &traits)
{
    return traits.windowsNames ? platform::displayName(name).size() : name.size();
}

// The number in plain decimal, written at the end of `digits`.
QByteArrayView numberText(std::int32_t number, char (&digits)[12])
{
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
    return QByteArrayView(first, end - first);
}

void joinName(QByteArray &name, QByteArrayView base, QByteArrayView number, QByteArrayView extension)
{
    name.resize(base.size() + number.size() + extension.size());
    char *at = name.data();
    for (const QByteArrayView part : {base, number, extension}) {
        if (!part.isEmpty())
            std::memcpy(at, part.data(), size_t(part.size()));
        at += part.size();
    }
}

void composeName(QByteArray &name, const QByteArray &nativeBase, std::int32_t number, const QByteArray &oldName)
{
    char digits[12];
    joinName(name, nativeBase, numberText(number, digits), platform::extractFileExtView(QByteArrayView(oldName)));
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
    // Without the rules of Windows' file systems, only what no file name of
    // the system may be or hold is a fault.
    return nameFault(name, platform::FolderTraits()).kind == NameFault::Kind::None;
}

bool isAllowedName(const QByteArray &name, const platform::FolderTraits &traits)
{
    return nameFault(name, traits).kind == NameFault::Kind::None;
}

BatchExtensions::BatchExtensions(const QList<QByteArray> &oldNames)
{
    QHash<QByteArray, quint32> known;
    m_of.reserve(size_t(oldNames.size()));
    for (const QByteArray &name : oldNames) {
        const QByteArrayView extension = platform::extractFileExtView(QByteArrayView(name));
        // Looked up in place; only a new one is copied.
        const auto found = known.constFind(QByteArray::fromRawData(extension.data(), extension.size()));
        if (found != known.cend()) {
            m_of.push_back(found.value());
            continue;
        }
        const auto index = quint32(m_distinct.size());
        m_distinct.append(extension.toByteArray());
        known.insert(m_distinct.constLast(), index);
        m_of.push_back(index);
    }
}

void BatchExtensions::swap(qsizetype a, qsizetype b)
{
    std::swap(m_of[size_t(a)], m_of[size_t(b)]);
}

NewNames::NewNames(const QString &base, std::int32_t start, QList<QByteArray> oldNames,
                   std::shared_ptr<const BatchExtensions> extensions)
    : m_base(base)
    , m_nativeBase(platform::nativeName(base))
    , m_start(start)
    , m_oldNames(std::move(oldNames))
    , m_extensions(std::move(extensions))
{
    Q_ASSERT(!m_extensions || m_extensions->size() == m_oldNames.size());
}

void NewNames::setProgramFiles(std::shared_ptr<const QSet<QByteArray>> oldNames)
{
    m_programFiles = std::move(oldNames);
}

bool NewNames::isProgramFile(qsizetype k) const
{
    return m_programFiles && !m_programFiles->isEmpty() && m_programFiles->contains(m_oldNames.at(k));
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
    if (!isAllowedName(name, traits))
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

// What the checks of a new name need of one of its parts, the base text or
// an extension. The number between them holds digits and perhaps a minus
// sign, nothing a name may not hold, and makes the name neither empty nor
// "." or "..", nor lets it end in a dot or a blank: a name is allowed when
// both its parts are, and its length is theirs and the number's. Only a
// device name of Windows may take in the number: where the base text has no
// dot, the name's part before its first dot is the base text and the
// number, which for "COM" or "LPT" and a number from 1 to 9 is a device.
struct PartChecks
{
    bool allowed = true;
    // Where lengths are counted in characters, a part that is not UTF-8
    // leaves the name to be looked at whole; so does a base text that makes
    // a device with some numbers.
    bool checkWhole = false;
    qsizetype length = 0;
};

enum class Part { Base, Extension };

PartChecks checksOf(const QByteArray &part, Part which, const platform::FolderTraits &traits)
{
    PartChecks checks;
    // The part with a digit beside it, where the number stands: allowed
    // exactly when the part is.
    checks.allowed = isAllowedName(which == Part::Base ? part + '0' : '0' + part, traits);
    checks.checkWhole = traits.windowsNames
        && (!part.isValidUtf8()
            || (which == Part::Base && !part.contains('.') && !platform::windowsDeviceName(part + '1').isEmpty()));
    checks.length = nameLength(part, traits);
    return checks;
}

// The problems of the new names [begin, end), each made and checked whole;
// that of name k goes to found[k - begin].
void findWholeNameProblems(const NewNames &names, const QSet<QByteArray> &outsideBatch,
                           const platform::FolderTraits &traits, qsizetype begin, qsizetype end, RenameProblem *found,
                           const std::atomic<bool> *cancelled)
{
    QByteArray name;
    for (qsizetype k = begin; k < end; ++k) {
        if (cancelled && (k - begin) % 1024 == 0 && cancelled->load(std::memory_order_relaxed))
            return;
        if (names.isProgramFile(k)) {
            found[k - begin] = RenameProblem::ProgramFile;
            continue;
        }
        names.writeNewName(k, name);
        found[k - begin] = problemOf(name, platform::nameKey(name, traits), outsideBatch, traits, nullptr);
    }
}

// The problems of the new names [begin, end), from the batch's extensions.
void findProblemsIn(const NewNames &names, const BatchExtensions &extensions, const QSet<QByteArray> &outsideBatch,
                    const platform::FolderTraits &traits, qsizetype begin, qsizetype end, RenameProblem *found,
                    const std::atomic<bool> *cancelled)
{
    const PartChecks base = checksOf(names.nativeBase(), Part::Base, traits);
    std::vector<PartChecks> extensionChecks;
    for (const QByteArray &extension : extensions.distinct())
        extensionChecks.push_back(checksOf(extension, Part::Extension, traits));
    QByteArray name;
    char digits[12];
    for (qsizetype k = begin; k < end; ++k) {
        if (cancelled && (k - begin) % 1024 == 0 && cancelled->load(std::memory_order_relaxed))
            return;
        if (names.isProgramFile(k)) {
            found[k] = RenameProblem::ProgramFile;
            continue;
        }
        const quint32 which = extensions.indexOf(k);
        const PartChecks &extension = extensionChecks[which];
        const QByteArrayView number = numberText(renameNumber(names.start(), k), digits);
        if (!base.allowed || !extension.allowed) {
            found[k] = RenameProblem::NameNotAllowed;
            continue;
        }
        if (base.checkWhole || extension.checkWhole) {
            joinName(name, names.nativeBase(), number, extensions.distinct().at(which));
            found[k] = problemOf(name, platform::nameKey(name, traits), outsideBatch, traits, nullptr);
            continue;
        }
        if (base.length + number.size() + extension.length > longestName) {
            found[k] = RenameProblem::NameTooLong;
            continue;
        }
        if (outsideBatch.isEmpty())
            continue;
        joinName(name, names.nativeBase(), number, extensions.distinct().at(which));
        const bool taken = traits.caseInsensitive ? outsideBatch.contains(platform::nameKey(name, traits))
                                                  : outsideBatch.contains(name);
        if (taken)
            found[k] = RenameProblem::NameTaken;
    }
}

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
    // With the batch's extensions each name's checks come from its parts:
    // the base text, checked once, and its extension, checked once for each
    // distinct one. Without them each new name is made and checked whole.
    QList<RenameProblem> problems(names.size(), RenameProblem::None);
    RenameProblem *const found = problems.data();
    workers.forEachSlice(names.size(), namesPerSlice, [&](int, qsizetype begin, qsizetype end) {
        if (names.extensions())
            findProblemsIn(names, *names.extensions(), outsideBatch, traits, begin, end, found, cancelled);
        else
            findWholeNameProblems(names, outsideBatch, traits, begin, end, found + begin, cancelled);
    });
    if (cancelled && cancelled->load())
        return {};
    return problems;
}

QList<RenameProblem> findProblemsOf(const NewNames &names, qsizetype first, qsizetype count,
                                    const QSet<QByteArray> &outsideBatch, const platform::FolderTraits &traits)
{
    QList<RenameProblem> problems(count, RenameProblem::None);
    findWholeNameProblems(names, outsideBatch, traits, first, first + count, problems.data(), nullptr);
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
