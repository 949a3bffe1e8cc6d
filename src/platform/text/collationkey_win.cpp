// SPDX-License-Identifier: MIT
#include "collationkey.h"

#include <windows.h>

namespace platform {

// The flags QCollator hands CompareStringEx for the same settings, so that
// keys and direct comparisons agree.
CollationKey collationKey(const QCollator &collator, const QString &text)
{
    DWORD flags = LCMAP_SORTKEY;
    if (collator.caseSensitivity() == Qt::CaseInsensitive)
        flags |= NORM_IGNORECASE;
    if (collator.numericMode())
        flags |= SORT_DIGITSASNUMBERS;
    if (collator.ignorePunctuation())
        flags |= NORM_IGNORESYMBOLS;
    const QString localeName = collator.locale().bcp47Name();
    const auto name = reinterpret_cast<LPCWSTR>(localeName.utf16());
    const auto source = reinterpret_cast<LPCWSTR>(text.utf16());
    const int size = ::LCMapStringEx(name, flags, source, int(text.size()), nullptr, 0, nullptr, nullptr, 0);
    CollationKey key;
    if (size <= 0)
        return key;
    key.bytes.resize(size);
    const int made = ::LCMapStringEx(name, flags, source, int(text.size()), reinterpret_cast<LPWSTR>(key.bytes.data()),
                                     size, nullptr, nullptr, 0);
    // The key ends in a zero byte, which the comparison needs not.
    key.bytes.resize(made > 0 ? made - 1 : 0);
    return key;
}

} // namespace platform
