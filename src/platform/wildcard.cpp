// SPDX-License-Identifier: MIT
#include "wildcard.h"

#include <QChar>

namespace platform {
namespace {

// Walks pattern and name together and, on a mismatch, goes back only to the latest star, so no
// recursion is needed; the public entry tries the whole pattern first and then the pattern without
// its ".*" ending.
bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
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
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // The latest star takes one more character: "*ab" on "aab" fails at n = 1, restarts
            // with p = 1 and n = 1, and matches.
            p = starAt;
            n = ++starMatched;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    if (matchesPlain(pattern, name))
        return true;
    return pattern.endsWith(u".*") && matchesPlain(pattern.chopped(2), name);
}

} // namespace platform
