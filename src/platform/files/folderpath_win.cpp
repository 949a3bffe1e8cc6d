// SPDX-License-Identifier: MIT
#include "folderpath.h"

#include "nativename_win.h"

#include <windows.h>

namespace platform {
namespace {

// Takes Windows folder paths apart and compares them by their text alone, without looking at the
// disk. Both '\' and '/' count as separators on input, while '\' is what gets added. `rootLength`
// decides where the root ends; splitting, the parent folder and the test for an absolute path rest
// on it. Comparisons turn the bytes into wide strings first and then ignore letter case.
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The length of the root at the start of `folder`: "C:\" (3), "\\server\share\"
// (to its last separator), nothing for a relative path.
qsizetype rootLength(const QByteArray &folder)
{
    // "C:\x" gives 3 and "C:x" gives 2.
    if (folder.size() >= 2 && folder.at(1) == ':')
        return folder.size() > 2 && isSeparator(folder.at(2)) ? 3 : 2;
    if (folder.size() < 2 || !isSeparator(folder.at(0)) || !isSeparator(folder.at(1)))
        return 0;
    qsizetype at = 2;
    // Passes the server, then the share, each with one separator: for "\\server\share\x" `at` goes
    // from 2 to 9 to 15.
    for (int part = 0; part < 2 && at < folder.size(); ++part) {
        while (at < folder.size() && !isSeparator(folder.at(at)))
            ++at;
        if (at < folder.size())
            ++at;
    }
    return at;
}

// An empty path stays empty, so a relative path does not turn into one from a root.
QByteArray withSeparator(QByteArray folder)
{
    if (!folder.isEmpty() && !isSeparator(folder.back()))
        folder += '\\';
    return folder;
}

bool sameIgnoringCase(const std::wstring &a, const std::wstring &b)
{
    // Compares by code units, whatever the user's language. A failed call returns 0 and so counts
    // as different.
    return ::CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

FolderPath splitFolder(const QByteArray &folder)
{
    const qsizetype root = rootLength(folder);
    // The root gets its last separator even where the path lacks it: "\\server\share" becomes
    // "\\server\share\".
    FolderPath path{withSeparator(folder.first(root)), {}};
    QByteArray name;
    for (qsizetype i = root; i < folder.size(); ++i) {
        if (!isSeparator(folder.at(i))) {
            // Gathers a name up to the next separator; several separators in a row make no empty
            // names.
            name += folder.at(i);
        } else if (!name.isEmpty()) {
            path.names.append(name);
            name.clear();
        }
    }
    if (!name.isEmpty())
        path.names.append(name);
    return path;
}

bool isAbsoluteFolder(const QByteArray &folder)
{
    // "C:" alone is the current folder of drive C, not a root.
    const qsizetype root = rootLength(folder);
    return root > 2 && !folder.contains('\0');
}

QByteArray childFolder(const QByteArray &folder, const QByteArray &name)
{
    return withSeparator(folder) + name;
}

QByteArray parentFolder(const QByteArray &folder)
{
    // Splitting first makes trailing separators harmless: "C:\a\b\" gives "C:\a", and "C:\" stays
    // as it is.
    FolderPath path = splitFolder(folder);
    if (!path.names.isEmpty())
        path.names.removeLast();
    return path.root + path.names.join('\\');
}

bool isSameFolder(const QByteArray &a, const QByteArray &b)
{
    // Equal bytes need no conversion.
    return a == b || sameIgnoringCase(toWide(a), toWide(b));
}

bool isInsideFolder(const QByteArray &path, const QByteArray &folder)
{
    const std::wstring whole = toWide(path);
    std::wstring above = toWide(folder);
    // Without its trailing separators "C:\" is "C:", so the character after the prefix can be
    // checked alike for roots and other folders.
    while (!above.empty() && (above.back() == L'\\' || above.back() == L'/'))
        above.pop_back();
    if (whole.size() < above.size() || !sameIgnoringCase(whole.substr(0, above.size()), above))
        return false;
    // Keeps "C:\ab" out of "C:\a"; the length is compared first, so the index is in range.
    return whole.size() == above.size() || whole[above.size()] == L'\\' || whole[above.size()] == L'/';
}

qsizetype folderPartLength(QStringView pattern)
{
    for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
        // The colon counts too, as "C:*.txt" has a folder part without a separator.
        if (pattern[i] == u'\\' || pattern[i] == u'/' || pattern[i] == u':')
            return i + 1;
    }
    return 0;
}

} // namespace platform
