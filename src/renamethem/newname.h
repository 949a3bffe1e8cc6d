// SPDX-License-Identifier: MIT
#pragma once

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

// Why a planned rename would fail, as far as can be seen before applying.
enum class PlanProblem {
    None,
    NameTaken,        // another file, not part of the batch, has the name
    DuplicateInBatch, // an earlier file of the batch gets the same name
    NameNotAllowed,   // not a plain file name of the folder
    NameTooLong,
};

// Checks each new name against the names the folder held when the dialog
// opened (`existing`) and against the rest of the batch (`oldNames`).
QList<PlanProblem> checkNewNames(const QList<QByteArray> &oldNames, const QList<QByteArray> &newNames,
                                 const QSet<QByteArray> &existing);

QString problemText(PlanProblem problem);
