// SPDX-License-Identifier: MIT
#include "collationkey.h"

namespace platform {

CollationKey collationKey(const QCollator &collator, const QString &text)
{
    return collator.sortKey(text);
}

} // namespace platform
