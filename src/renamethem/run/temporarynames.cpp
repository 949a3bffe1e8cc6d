// SPDX-License-Identifier: MIT
#include "temporarynames.h"

#include "platform/text/fileextension.h"

namespace {

// Builds the hidden names that files wait under during a run, recognises them by their prefix, and
// finds a way out of them. putBack drives a caller's move function through a series of candidate
// names, taking numbered ones from numberedName, and lets each answer choose the next candidate.
// Lengths are counted in bytes, and cutAt keeps the cuts on UTF-8 character borders.
constexpr QByteArrayView temporaryPrefix = ".quillox-";
constexpr qsizetype longestName = 255;
// How many numbered names are tried before giving up on finding a free one.
constexpr int numberedAttempts = 10000;

// The first `size` bytes of `text`, not cutting a UTF-8 character in two.
QByteArray cutAt(const QByteArray &text, qsizetype size)
{
    if (text.size() <= size)
        return text;
    // Steps back over continuation bytes (10xxxxxx). Cutting "aé" (61 C3 A9) to 2 bytes finds A9
    // at index 2, steps back to C3 at 1, and keeps "a".
    qsizetype keep = size;
    while (keep > 0 && (uchar(text.at(keep)) & 0xC0) == 0x80)
        --keep;
    return text.first(keep);
}

} // namespace

QByteArray temporaryName(qint64 process, int n, const QByteArray &oldName, bool withOldName)
{
    QByteArray name = temporaryPrefix.toByteArray() + QByteArray::number(process) + '-' + QByteArray::number(n);
    // The 1 pays for the dash. ".quillox-1234-5" is 15 bytes, which leaves 239 for the old name:
    // 15 + 1 + 239 = 255.
    if (withOldName)
        name += '-' + cutAt(oldName, longestName - name.size() - 1);
    return name;
}

bool isTemporaryName(const QByteArray &name)
{
    return name.startsWith(temporaryPrefix);
}

QByteArray numberedName(const QByteArray &name, int n, qsizetype shortenBy)
{
    QByteArray extension = platform::extractFileExt(name);
    if (extension.size() == name.size())
        extension.clear();
    QByteArray stem = name.first(name.size() - extension.size());
    if (shortenBy > 0) {
        if (shortenBy >= stem.size())
            return {};
        stem = cutAt(stem, stem.size() - shortenBy);
        // Can be empty though shortenBy is less than the stem: cutting 1 byte from the two-byte
        // "é" leaves no whole character.
        if (stem.isEmpty())
            return {};
    }
    return stem + QByteArray(" (") + QByteArray::number(n) + ')' + extension;
}

PutBackResult putBack(const QByteArray &temporary, const QByteArray &oldName, const QByteArray &newName,
                      const std::function<platform::RenameError(const QByteArray &to)> &move)
{
    using platform::RenameError;
    // The old name and the new name first, whatever the first one answers.
    for (const QByteArray &name : {oldName, newName}) {
        // Skips a missing name and a move of the file onto itself.
        if (name.isEmpty() || name == temporary)
            continue;
        const RenameError error = move(name);
        if (error == RenameError::None)
            return {PutBackResult::Kind::Moved, name};
        if (error == RenameError::SourceGone)
            return {PutBackResult::Kind::Gone, {}};
        // No other name can help when the folder is out of reach; other refusals go on to the next
        // name.
        if (error == RenameError::Unreachable)
            return {PutBackResult::Kind::Stuck, temporary};
    }
    qsizetype shortenBy = 0;
    int n = 1;
    // Each refusal changes one thing: a taken name raises the number, a name too long cuts one
    // more byte, and both share the one limit on attempts. If "a (1).txt" is taken, "a (2).txt" is
    // next. Other errors end the search.
    for (int attempt = 0; attempt < numberedAttempts; ++attempt) {
        const QByteArray name = numberedName(oldName, n, shortenBy);
        if (name.isEmpty())
            break;
        const RenameError error = move(name);
        if (error == RenameError::None)
            return {PutBackResult::Kind::Moved, name};
        if (error == RenameError::SourceGone)
            return {PutBackResult::Kind::Gone, {}};
        if (error == RenameError::TargetExists)
            ++n;
        else if (error == RenameError::NameTooLong)
            ++shortenBy;
        else
            break;
    }
    return {PutBackResult::Kind::Stuck, temporary};
}
