// SPDX-License-Identifier: MIT
#include "namefault.h"

#include "platform/files/nativename.h"

namespace {

// Where the first character is that no name of a file may hold on this
// system: a folder separator or a NUL byte; -1 where there is none.
qsizetype separatorAt(QByteArrayView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        switch (name[at]) {
        case '/':
        case '\0':
#ifdef Q_OS_WIN
        case '\\':
        case ':':
#endif
            return at;
        default:
            break;
        }
    }
    return -1;
}

// The character at `at` of the name, a whole UTF-8 sequence where it
// starts one.
QByteArray characterAt(QByteArrayView name, qsizetype at)
{
    // Takes the byte at `at` and the continuation bytes (10xxxxxx) after it: for "é", C3 A9, `end`
    // goes from at + 1 to at + 2. The size check stops a sequence cut off at the end of the name.
    qsizetype end = at + 1;
    while (end < name.size() && (uchar(name[end]) & 0xc0) == 0x80)
        ++end;
    return name.sliced(at, end - at).toByteArray();
}

} // namespace

NameFault nameFault(QByteArrayView name, const platform::FolderTraits &traits)
{
    if (name.isEmpty() || name == "." || name == "..")
        return {NameFault::Kind::NotAName, {}};
    qsizetype character = separatorAt(name);
    if (traits.windowsNames) {
        const qsizetype forbidden = platform::windowsForbiddenCharacterAt(name);
        // The earlier position wins: with a separator at 5 and a forbidden character at 2, the
        // fault names the one at 2.
        if (forbidden >= 0 && (character < 0 || forbidden < character))
            character = forbidden;
    }
    if (character >= 0)
        return {NameFault::Kind::Character, characterAt(name, character)};
    if (!traits.windowsNames)
        return {};
    if (const QByteArrayView device = platform::windowsDeviceName(name); !device.isEmpty())
        return {NameFault::Kind::DeviceName, device.toByteArray()};
    // The name can't be empty here, as the first check returned for that, so last(1) has a byte to
    // take.
    if (platform::endsInDotOrBlank(name))
        return {NameFault::Kind::DotOrBlankEnd, name.last(1).toByteArray()};
    return {};
}

QString faultText(const NameFault &fault)
{
    switch (fault.kind) {
    // Both give an empty text, on which problemText relies to leave its own text without a colon.
    case NameFault::Kind::None:
    case NameFault::Kind::NotAName:
        break;
    case NameFault::Kind::Character:
        // The cast matters where char is signed: a byte from 0x80 up would be negative and pass
        // for a control character. A line feed, 0x0A, reads as U+000A.
        if (fault.part.size() == 1 && (uchar(fault.part[0]) < 0x20 || fault.part[0] == '\x7f'))
            return QStringLiteral("含有控制字符 U+%1")
                .arg(QString::number(uchar(fault.part[0]), 16).rightJustified(4, u'0').toUpper());
        return QStringLiteral("含有不允许的字符“%1”").arg(platform::displayName(fault.part));
    case NameFault::Kind::DeviceName:
        return QStringLiteral("“%1”是 Windows 保留的设备名").arg(platform::displayName(fault.part));
    case NameFault::Kind::DotOrBlankEnd:
        return fault.part == "." ? QStringLiteral("Windows 的文件名不能以点结尾")
                                 : QStringLiteral("Windows 的文件名不能以空格结尾");
    }
    return {};
}

QString problemText(RenameProblem problem, const QByteArray &newName, const platform::FolderTraits &traits)
{
    // The overload with one argument, not this function again.
    const QString text = problemText(problem);
    if (problem != RenameProblem::NameNotAllowed)
        return text;
    const QString fault = faultText(nameFault(newName, traits));
    return fault.isEmpty() ? text : text + QStringLiteral("：") + fault;
}
