// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>

namespace platform {

// The sort key of a text under a collator: two keys compare as the
// collator compares their texts. On Windows the key is the system's own
// (LCMapStringEx), compared byte by byte: QCollatorSortKey keeps those bytes
// in a QString and compares them two at a time as UTF-16 units, which puts
// the second byte of each pair first and so orders many names wrongly.
#ifdef Q_OS_WIN
struct CollationKey
{
    QByteArray bytes;
    int compare(const CollationKey &other) const { return bytes.compare(other.bytes); }
};
#else
using CollationKey = QCollatorSortKey;
#endif

CollationKey collationKey(const QCollator &collator, const QString &text);

} // namespace platform
