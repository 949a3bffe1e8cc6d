// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"
#include "platform/text/collationkey.h"

#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class NameCollator;

// The sort keys of a run of names, in the order they are added; made on one
// thread (each thread makes a run of its own), ordered with others by
// NameCollator::order. The keys are bytes, written one after another into
// one block: in the C locale the case-folded text's UTF-16 units, each in
// the bytes UTF-8 would give a character of that number; in any other the
// system's collation key.
class NameKeys
{
public:
    // Adds the key of the next name, made from its text (used up).
    void add(QString &&text);
    // Makes room for the keys of this many names at once.
    void reserve(qsizetype names);
    // Gives back the room kept for more keys.
    void shrink();
    qsizetype size() const { return qsizetype(m_ends.size()); }

private:
    friend class NameCollator;
    explicit NameKeys(std::unique_ptr<CollationKeyWriter> writer);

    std::unique_ptr<CollationKeyWriter> m_writer; // none for the C locale
    std::vector<unsigned char> m_block;
    std::vector<quint32> m_ends; // where each key ends in the block
};

// Orders file names as the user's locale sorts text, letter case ignored and
// digits compared as characters (so "a10" comes before "a2").
class NameCollator
{
public:
    explicit NameCollator(const QLocale &locale);

    const QLocale &locale() const { return m_locale; }
    int compare(const QString &a, const QString &b) const;

    // An empty run of keys, for one thread to fill.
    NameKeys newKeys() const;

    // The bytes of the name at a place of the runs handed to order: the
    // runs' names one after another, from 0.
    using NativeAt = std::function<const QByteArray &(qsizetype place)>;

    // The places of the names of `runs` in the order of their texts. Texts
    // that compare equal are ordered by the names' bytes; names equal in
    // both are the same and may stand in either order. The workers share
    // out the sorting.
    std::vector<qsizetype> order(std::vector<NameKeys> runs, const NativeAt &nativeAt,
                                 const WorkerPool &workers = sharedWorkers()) const;

    // The same for names and their texts, `texts[i]` being the text of
    // `names[i]` (used up for the keys, which the workers share out).
    std::vector<qsizetype> order(std::vector<QString> texts, std::span<const ListedName> names,
                                 const WorkerPool &workers = sharedWorkers()) const;

private:
    QLocale m_locale;
    std::unique_ptr<QCollator> m_collator;        // null for the C locale
    std::unique_ptr<CollationKeyWriter> m_writer; // likewise
};

} // namespace platform
