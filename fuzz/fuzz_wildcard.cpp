// SPDX-License-Identifier: MIT
// Wildcard matching against a reference that tries every way a pattern can
// cover a name (a table over all pattern and name positions), on whole
// characters: a surrogate pair is one character, a lone surrogate one too.
#include "fuzzinput.h"

#include "platform/text/wildcard.h"

#include <QChar>

#include <vector>

namespace {

std::vector<char32_t> characters(QStringView text)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

bool sameIgnoringCase(char32_t a, char32_t b)
{
    return a == b || QChar::toCaseFolded(a) == QChar::toCaseFolded(b);
}

// matches[p][n]: the pattern from p on covers the name from n on.
bool plainMatch(const std::vector<char32_t> &pattern, const std::vector<char32_t> &name)
{
    const std::size_t P = pattern.size();
    const std::size_t N = name.size();
    std::vector<std::vector<bool>> matches(P + 1, std::vector<bool>(N + 1, false));
    matches[P][N] = true;
    for (std::size_t p = P; p-- > 0;) {
        for (std::size_t n = N + 1; n-- > 0;) {
            if (pattern[p] == U'*')
                matches[p][n] = matches[p + 1][n] || (n < N && matches[p][n + 1]);
            else if (n < N && (pattern[p] == U'?' || sameIgnoringCase(pattern[p], name[n])))
                matches[p][n] = matches[p + 1][n + 1];
        }
    }
    return matches[0][0];
}

bool reference(QStringView pattern, QStringView name)
{
    if (plainMatch(characters(pattern), characters(name)))
        return true;
    return pattern.endsWith(u".*") && plainMatch(characters(pattern.chopped(2)), characters(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 512)
        return 0; // the reference's table grows with the square of the length
    FuzzInput input(data, size);
    const std::uint8_t head = input.byte();
    const bool raw = (head & 1) != 0;
    // The pattern ends at the first NUL character, the name follows.
    const QString both = FuzzInput::text(input.rest(), raw);
    qsizetype split = both.indexOf(QChar(u'\0'));
    if (split < 0)
        split = both.size();
    const QString pattern = both.first(split);
    const QString name = both.mid(split + 1);

    const bool got = platform::matchesWildcard(pattern, name);
    const bool expected = reference(pattern, name);
    FUZZ_CHECK(got == expected, "pattern '%s' name '%s': got %d, expected %d", pattern.toUtf8().constData(),
               name.toUtf8().constData(), int(got), int(expected));
    return 0;
}
