// SPDX-License-Identifier: MIT
#include "wildcard.h"

#include <QChar>

namespace platform {
namespace {

// Names are matched character by character, a character outside the basic
// plane (a surrogate pair) counting as one.
struct CodePoint
{
    char32_t value;
    qsizetype length; // in UTF-16 units
};

CodePoint codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

bool sameLetter(char32_t a, char32_t b)
{
    return a == b || QChar::toCaseFolded(a) == QChar::toCaseFolded(b);
}

bool matchesPlain(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;     // pattern position after the last "*" seen
    qsizetype starMatched = 0; // name position that "*" has reached
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = ++p;
            starMatched = n;
            continue;
        }
        if (p < pattern.size()) {
            const CodePoint wanted = codePointAt(pattern, p);
            const CodePoint found = codePointAt(name, n);
            if (wanted.value == U'?' || sameLetter(wanted.value, found.value)) {
                p += wanted.length;
                n += found.length;
                continue;
            }
        }
        if (starAt < 0)
            return false;
        p = starAt;
        starMatched += codePointAt(name, starMatched).length;
        n = starMatched;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// "*", "**", "*.*": the patterns that match every name, a folder's usual
// filter, spare each name the walk.
bool matchesEveryName(QStringView pattern)
{
    if (pattern.endsWith(u".*"))
        pattern.chop(2);
    for (QChar c : pattern) {
        if (c != u'*')
            return false;
    }
    return !pattern.isEmpty();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    if (matchesEveryName(pattern) || matchesPlain(pattern, name))
        return true;
    return pattern.endsWith(u".*") && matchesPlain(pattern.chopped(2), name);
}

} // namespace platform
