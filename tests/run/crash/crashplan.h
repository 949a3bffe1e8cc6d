// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/foldertraits.h"
#include "platform/listing/filelistbox.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/temporarynames.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/folderstate.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

// The plans, checks and helpers the crash tests share: tst_runcrash and
// tst_runcrash_win (killed runs), tst_powercut (power cuts).

// A batch for the crash tests: the files it renames, the files beside it,
// and the renames in run order.
struct CrashPlan
{
    QList<QByteArray> files;   // in the batch, each holding "was <name>"
    QList<QByteArray> outside; // in the folder, not in the batch, each holding "outside <name>"
    QList<QByteArray> plan;    // "old > new", in run order
    bool caseInsensitive = false;
};

inline CrashPlan crashPlan(const QList<QByteArray> &files, const QList<QByteArray> &outside,
                           const QList<QByteArray> &plan, bool caseInsensitive = false)
{
    CrashPlan crash;
    crash.files = files;
    crash.outside = outside;
    crash.plan = plan;
    crash.caseInsensitive = caseInsensitive;
    return crash;
}

// The plan's entries, each with the file its old name holds in `folder` now.
inline QList<RenamePlanEntry> planIn(const QByteArray &folder, const CrashPlan &crash)
{
    QList<RenamePlanEntry> entries;
    for (const QByteArray &line : crash.plan) {
        const qsizetype arrow = line.indexOf(" > ");
        const QByteArray oldName = line.first(arrow);
        entries.append({oldName, line.sliced(arrow + 3), identifyFiles(folder, {oldName}).first()});
    }
    return entries;
}

inline platform::FolderTraits traitsOf(const CrashPlan &crash)
{
    platform::FolderTraits traits;
    traits.caseInsensitive = crash.caseInsensitive;
    return traits;
}

inline bool fillFolder(FixtureFolder &folder, const CrashPlan &crash)
{
    for (const QByteArray &name : crash.outside) {
        if (!folder.addFileWithContent(name, "outside " + name))
            return false;
    }
    return folderstate::fill(folder, crash.files);
}

// The plans more than one of the tests goes through.

// f1.txt > f2.txt > ... each to the name of the next, from the end of the
// chain backwards.
inline CrashPlan chainOf(int count)
{
    CrashPlan crash;
    for (int i = 1; i <= count; ++i) {
        crash.files.append("f" + QByteArray::number(i) + ".txt");
        crash.plan.append("f" + QByteArray::number(i) + ".txt > f" + QByteArray::number(i + 1) + ".txt");
    }
    return crash;
}

inline CrashPlan swapPlan()
{
    return crashPlan({"1.jpg", "2.jpg"}, {}, {"1.jpg > 2.jpg", "2.jpg > 1.jpg"});
}

inline CrashPlan cycleOfThree()
{
    return crashPlan({"a", "b", "c"}, {}, {"a > b", "b > c", "c > a"});
}

// New names taken by files outside the batch, and a numbered name taken too.
inline CrashPlan filesOutsideInTheWay()
{
    return crashPlan({"a.txt", "b.txt", "c.txt", "e.txt", "g.txt"}, {"d.txt", "a (1).txt"},
                     {"a.txt > b.txt", "b.txt > a.txt", "c.txt > d.txt", "e.txt > c.txt", "g.txt > h.txt"});
}

// New names that differ in letter case alone, on a file system taken as
// minding no case.
inline CrashPlan letterCaseOnly()
{
    return crashPlan({"IMG.JPG", "b.jpg"}, {}, {"IMG.JPG > img.JPG", "b.jpg > B.jpg"}, true);
}

// r01 ... r<count>, each to the name of its mirror.
inline CrashPlan reversal(int count)
{
    CrashPlan crash;
    for (int i = 1; i <= count; ++i)
        crash.files.append("r" + QByteArray::number(i).rightJustified(2, '0'));
    for (int i = 0; i < count; ++i)
        crash.plan.append(crash.files.at(i) + " > " + crash.files.at(count - 1 - i));
    return crash;
}

// Renumbered from 1 in the order of the main list, where "10.jpg" comes
// before "2.jpg".
inline CrashPlan numberedPhotos(int count)
{
    CrashPlan crash;
    for (int i = 1; i <= count; ++i)
        crash.files.append(QByteArray::number(i) + ".jpg");
    FixtureFolder folder;
    fillFolder(folder, crash);
    const QString back = QDir::currentPath();
    platform::FileListBox list(QLocale::c());
    list.setDirectory(folder.path());
    for (qsizetype k = 0; k < list.count(); ++k) {
        const QByteArray &name = list.items().at(k).native;
        crash.plan.append(name + " > " + newFileName(QString(), renameNumber(1, k), name));
    }
    QDir::setCurrent(back);
    return crash;
}

// The checks of what a recovery leaves.

// Each content of the folder, and the name that holds it; empty when the
// folder holds something twice, or anything but non-empty files of a
// visible name, and then `fault` says what.
inline QHash<QByteArray, QByteArray> namesByContent(const FixtureFolder &folder, QByteArray *fault)
{
    QHash<QByteArray, QByteArray> nameOf; // content -> name
    for (const QByteArray &name : folder.entries()) {
        if (folder.kindOf(name) != FixtureFolder::Kind::File) {
            *fault = "something that is not a file is at " + name;
            return {};
        }
        const QByteArray content = folder.content(name);
        if (isTemporaryName(name)) {
            *fault = "a temporary name is left: " + name
                + (content.isEmpty() ? QByteArray(", empty") : ", holding \"" + content + '"');
            return {};
        }
        if (content.isEmpty()) {
            *fault = "an empty file is left: " + name;
            return {};
        }
        if (nameOf.contains(content)) {
            *fault = "content " + content + " is found twice, at " + nameOf.value(content) + " and " + name;
            return {};
        }
        nameOf.insert(content, name);
    }
    return nameOf;
}

// Empty when the folder keeps the promise: every file of the batch once,
// with its contents, under its old name, its new name or "stem (n).ext",
// and where each of `recovered` says it is; every file outside the batch
// as it was; nothing else. Otherwise what is wrong. Where each file of the
// batch is goes to `whereIs`, if given.
inline QByteArray checkFolder(const FixtureFolder &folder, const CrashPlan &crash, const QList<RecoveredRun> &recovered,
                              QHash<QByteArray, QByteArray> *whereIs = nullptr)
{
    QByteArray fault;
    const QHash<QByteArray, QByteArray> nameOf = namesByContent(folder, &fault);
    if (!fault.isEmpty())
        return fault;
    qsizetype expected = 0;
    for (const QByteArray &name : crash.outside) {
        ++expected;
        if (nameOf.value("outside " + name) != name)
            return "the file " + name + " outside the batch has changed";
    }
    for (const QByteArray &name : crash.files) {
        ++expected;
        const QByteArray content = folderstate::originalContent(name);
        if (!nameOf.contains(content))
            return name + " is lost";
        const QByteArray at = nameOf.value(content);
        bool allowed = at == name || crash.plan.contains(name + " > " + at);
        for (int n = 1; n < 20 && !allowed; ++n)
            allowed = at == numberedName(name, n);
        if (!allowed)
            return name + " is under " + at + ", neither its old name, its new name nor a numbered one";
        // A run that moved nothing is finished without a word.
        for (const RecoveredRun &run : recovered) {
            for (const RecoveredFile &file : run.files) {
                if (file.oldName == name && file.nowAt != at)
                    return "the recovery says " + name + " is at " + file.nowAt + ", but it is at " + at;
            }
        }
        if (whereIs)
            whereIs->insert(name, at);
    }
    if (nameOf.size() != expected)
        return "the folder holds names it did not hold: " + folder.entries().join(' ');
    return {};
}

// The journals in the state folder, hidden ones too: a journal begins
// under a hidden draft name.
inline QByteArray journalsIn(const QByteArray &state)
{
    return QDir(QString::fromLocal8Bit(state)).entryList(QDir::Files | QDir::Hidden).join(u' ').toLocal8Bit();
}
