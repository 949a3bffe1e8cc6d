// SPDX-License-Identifier: MIT
#include "collationkey.h"

#include <windows.h>

#include <string>

namespace platform {

struct CollationKeyWriter::System
{
    std::wstring localeName;
};

CollationKeyWriter::CollationKeyWriter(const QLocale &locale)
    : m_system(std::make_unique<System>())
{
    m_system->localeName = locale.bcp47Name().toStdWString();
}

CollationKeyWriter::CollationKeyWriter(const CollationKeyWriter &other)
    : m_system(std::make_unique<System>(*other.m_system))
{
}

CollationKeyWriter::~CollationKeyWriter() = default;

// The flags QCollator hands CompareStringEx with letter case ignored, so that
// the keys and its comparisons agree. The key is the system's own, compared
// byte by byte: QCollatorSortKey keeps those bytes in a QString and compares
// them two at a time as UTF-16 units, which puts the second byte of each pair
// first and so orders many names wrongly.
void CollationKeyWriter::append(QStringView text, std::vector<unsigned char> &block) const
{
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const LPCWSTR name = m_system->localeName.c_str();
    const auto source = reinterpret_cast<LPCWSTR>(text.utf16());
    const int length = int(text.size());
    const size_t at = block.size();
    // Room for most keys at the first try: a few bytes a character.
    int room = 16 + 6 * length;
    block.resize(at + size_t(room));
    int made = ::LCMapStringEx(name, flags, source, length, reinterpret_cast<LPWSTR>(block.data() + at), room, nullptr,
                               nullptr, 0);
    if (made == 0 && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        room = ::LCMapStringEx(name, flags, source, length, nullptr, 0, nullptr, nullptr, 0);
        block.resize(at + size_t(room > 0 ? room : 0));
        made = room > 0 ? ::LCMapStringEx(name, flags, source, length, reinterpret_cast<LPWSTR>(block.data() + at),
                                          room, nullptr, nullptr, 0)
                        : 0;
    }
    // The key ends in a zero byte, which the comparison needs not.
    block.resize(at + size_t(made > 0 ? made - 1 : 0));
}

} // namespace platform
