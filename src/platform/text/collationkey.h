// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringView>

#include <memory>
#include <vector>

namespace platform {

// Writes the system's sort keys of texts in a locale (not the C locale),
// letter case ignored, as plain bytes: two keys compare byte by byte as
// unsigned numbers, a key before the longer keys it begins, as the locale
// orders their texts (as QCollator with case ignored and neither numeric
// mode nor ignored punctuation compares them). On Unix the keys are ICU's,
// on Windows LCMapStringEx's. One writer is used on one thread at a time;
// a copy is a writer of its own.
class CollationKeyWriter
{
public:
    explicit CollationKeyWriter(const QLocale &locale);
    CollationKeyWriter(const CollationKeyWriter &other);
    CollationKeyWriter &operator=(const CollationKeyWriter &) = delete;
    ~CollationKeyWriter();

    // Appends the key of `text` to `block`, after what it already holds.
    void append(QStringView text, std::vector<unsigned char> &block) const;

private:
    struct System;
    std::unique_ptr<System> m_system;
};

} // namespace platform
