// SPDX-License-Identifier: MIT
#include "collationkey.h"

#include <unicode/ucol.h>

#include <new>

namespace platform {

struct CollationKeyWriter::System
{
    UCollator *collator = nullptr; // none where ICU has no collator for the locale
    ~System() { ucol_close(collator); }
};

namespace {

// The collator QCollator opens for the same settings, so that the keys and
// its comparisons agree: the locale's name without the parts its language
// implies, normalisation on, the secondary strength (letter case ignored,
// accents not), digits one by one, punctuation counted.
UCollator *openCollator(const QLocale &locale)
{
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return collator;
}

} // namespace

CollationKeyWriter::CollationKeyWriter(const QLocale &locale)
    : m_system(std::make_unique<System>())
{
    m_system->collator = openCollator(locale);
}

CollationKeyWriter::CollationKeyWriter(const CollationKeyWriter &other)
    : m_system(std::make_unique<System>())
{
    if (!other.m_system->collator)
        return;
    UErrorCode status = U_ZERO_ERROR;
    m_system->collator = ucol_clone(other.m_system->collator, &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
}

CollationKeyWriter::~CollationKeyWriter() = default;

void CollationKeyWriter::append(QStringView text, std::vector<unsigned char> &block) const
{
    if (!m_system->collator)
        return;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto length = int32_t(text.size());
    const size_t at = block.size();
    // Room for most keys at the first try: a few bytes a character.
    int32_t room = 16 + 4 * length;
    block.resize(at + size_t(room));
    int32_t made = ucol_getSortKey(m_system->collator, source, length, block.data() + at, room);
    if (made > room) {
        room = made;
        block.resize(at + size_t(room));
        made = ucol_getSortKey(m_system->collator, source, length, block.data() + at, room);
    }
    // The key ends in a zero byte, which the comparison needs not.
    block.resize(at + size_t(made > 0 ? made - 1 : 0));
}

} // namespace platform
