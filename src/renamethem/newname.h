// SPDX-License-Identifier: MIT
#pragma once

#include "platform/foldertraits.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

// The number of the k-th name: start + k, wrapping around in 32 bits
// (2147483647 is followed by -2147483648).
std::int32_t renameNumber(std::int32_t start, qsizetype k);

// The new name of a file: the base text, the number in plain decimal, and
// the old name's extension.
QByteArray newFileName(const QString &base, std::int32_t number, const QByteArray &oldName);
// The same with the base text already in the system's encoding.
QByteArray newFileName(const QByteArray &nativeBase, std::int32_t number, const QByteArray &oldName);

// Why a planned rename would fail, as far as can be seen before applying.
enum class PlanProblem {
    None,
    NameTaken,        // another file, not part of the batch, has the name
    DuplicateInBatch, // an earlier file of the batch gets the same name
    NameNotAllowed,   // not a plain file name of the folder
    NameTooLong,
};

// The names of a folder (`existing`) that belong to no file of the batch,
// as keys (platform::nameKey).
QSet<QByteArray> namesOutsideBatch(const QSet<QByteArray> &existing, const QList<QByteArray> &oldNames,
                                   const platform::FolderTraits &traits = {});

// Checks each new name against the folder's names outside the batch and
// against the new names before it, as the folder's file system compares
// names, and for characters it can't take.
QList<PlanProblem> checkNewNames(const QList<QByteArray> &newNames, const QSet<QByteArray> &outsideBatch,
                                 const platform::FolderTraits &traits = {});

QString problemText(PlanProblem problem);
