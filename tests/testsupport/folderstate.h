// SPDX-License-Identifier: MIT
#pragma once

#include "testsupport/fixturefolder.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

// Folder contents written as short texts, so that a test states the whole
// folder it expects in one list:
//   "name"         a file holding "was name"   (only when filling)
//   "name=text"    a file holding "text"
//   "name/"        a folder; its entries follow as "name/entry…"
//   "name->target" a symbolic link
namespace folderstate {

inline QByteArray originalContent(const QByteArray &name)
{
    return QByteArray("was ") + name;
}

inline bool fill(FixtureFolder &folder, const QList<QByteArray> &entries)
{
    for (const QByteArray &entry : entries) {
        bool ok = false;
        if (entry.endsWith('/')) {
            ok = folder.addFolder(entry.chopped(1));
        } else if (const qsizetype arrow = entry.indexOf("->"); arrow > 0) {
            ok = folder.addLink(entry.first(arrow), entry.sliced(arrow + 2));
        } else if (const qsizetype equals = entry.indexOf('='); equals > 0) {
            ok = folder.addFileWithContent(entry.first(equals), entry.sliced(equals + 1));
        } else {
            ok = folder.addFileWithContent(entry, originalContent(entry));
        }
        if (!ok)
            return false;
    }
    return true;
}

namespace detail {

inline void describeInto(const FixtureFolder &folder, const QByteArray &prefix, QList<QByteArray> &out)
{
    const QByteArray path = prefix.isEmpty() ? folder.path() : folder.pathOf(prefix.chopped(1));
    for (const QByteArray &entry : FixtureFolder::namesIn(path)) {
        const QByteArray name = prefix + entry;
        switch (folder.kindOf(name)) {
        case FixtureFolder::Kind::None:
            break;
        case FixtureFolder::Kind::Folder:
            out.append(name + '/');
            describeInto(folder, name + '/', out);
            break;
        case FixtureFolder::Kind::Link:
            out.append(name + QByteArray("->") + folder.linkTarget(name));
            break;
        case FixtureFolder::Kind::File:
            out.append(name + '=' + folder.content(name));
            break;
        }
    }
}

} // namespace detail

// Everything in the folder, sub-folders included, sorted.
inline QList<QByteArray> describe(const FixtureFolder &folder)
{
    QList<QByteArray> out;
    detail::describeInto(folder, QByteArray(), out);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace folderstate
