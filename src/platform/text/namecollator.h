// SPDX-License-Identifier: MIT
#pragma once

#include "platform/files/nativename.h"
#include "platform/files/workerpool.h"

#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace platform {

// Orders file names as the user's locale sorts text, letter case ignored and
// digits compared as characters (so "a10" comes before "a2"). Each name's
// sort key is computed once.
class NameCollator
{
public:
    explicit NameCollator(const QLocale &locale);

    const QLocale &locale() const { return m_locale; }
    int compare(const QString &a, const QString &b) const;

    // The indexes of `names` in the order of their texts, `texts[i]` being
    // the text of `names[i]` (used up for the sort keys). Texts that compare
    // equal are ordered by the names' bytes; entries equal in both are the
    // same name and may stand in either order. The workers share out the
    // sort keys and the sorting.
    std::vector<qsizetype> order(std::vector<QString> texts, std::span<const ListedName> names,
                                 const WorkerPool &workers = sharedWorkers()) const;

private:
    QLocale m_locale;
    std::unique_ptr<QCollator> m_collator; // null for the C locale
};

} // namespace platform
