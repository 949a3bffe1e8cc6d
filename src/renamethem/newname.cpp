// SPDX-License-Identifier: MIT
#include "newname.h"

#include "renamerun.h"

#include "platform/fileextension.h"
#include "platform/nativename.h"

#include <QHash>

namespace {
// Bytes on most file systems; characters (UTF-16 units) on the Windows ones.
constexpr qsizetype longestName = 255;

qsizetype nameLength(const QByteArray &name, const platform::FolderTraits &traits)
{
    return traits.windowsNames ? platform::displayName(name).size() : name.size();
}
} // namespace

std::int32_t renameNumber(std::int32_t start, qsizetype k)
{
    return std::int32_t(std::uint32_t(start) + std::uint32_t(std::uint64_t(k)));
}

QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName)
{
    return newFileName(platform::nativeName(base), number, oldName);
}

QByteArray newFileName(const QByteArray &nativeBase, std::int32_t number, const QByteArray &oldName)
{
    return nativeBase + QByteArray::number(number) + platform::extractFileExt(QByteArrayView(oldName));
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

QList<PlanProblem> checkNewNames(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                 const platform::FolderTraits &traits)
{
    QSet<QByteArray> given;
    given.reserve(newNames.size());
    QList<PlanProblem> problems;
    problems.reserve(newNames.size());
    for (const QByteArray &name : newNames) {
        PlanProblem problem = PlanProblem::None;
        const QByteArray key = platform::nameKey(name, traits);
        if (!isPlainFileName(name) || (traits.windowsNames && platform::hasWindowsForbiddenCharacter(name)))
            problem = PlanProblem::NameNotAllowed;
        else if (nameLength(name, traits) > longestName)
            problem = PlanProblem::NameTooLong;
        else if (given.contains(key))
            problem = PlanProblem::DuplicateInBatch;
        else if (outsideBatch.contains(key))
            problem = PlanProblem::NameTaken;
        given.insert(key);
        problems.append(problem);
    }
    return problems;
}

QString problemText(PlanProblem problem)
{
    switch (problem) {
    case PlanProblem::None:
        return QString();
    case PlanProblem::NameTaken:
        return QStringLiteral("新文件名已被其他文件占用");
    case PlanProblem::DuplicateInBatch:
        return QStringLiteral("新文件名与本批中前面的文件重复");
    case PlanProblem::NameNotAllowed:
        return QStringLiteral("文件名不允许");
    case PlanProblem::NameTooLong:
        return QStringLiteral("文件名太长");
    }
    return QString();
}
