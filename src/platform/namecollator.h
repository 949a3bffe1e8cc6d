// SPDX-License-Identifier: MIT
#pragma once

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

    // The indexes of `names` in sorted order. Names that compare equal are
    // ordered by `tieBreak` (same length as `names`), then keep their order.
    std::vector<qsizetype> order(std::span<const QString> names,
                                 std::span<const QByteArray> tieBreak) const;

private:
    QLocale m_locale;
    std::unique_ptr<QCollator> m_collator; // null for the C locale
};

} // namespace platform
