// SPDX-License-Identifier: MIT
// The new-name rule against its reading: the base text as the system spells
// it, the number in plain decimal (start + k, wrapping around in 32 bits)
// and the old name's extension; whether the result is one plain file name
// of the folder; and that two files of one batch never get the same name.
#include "fuzzinput.h"

#include "platform/files/foldertraits.h"
#include "renamethem/run/newname.h"

#include <memory>
#include <string>

namespace {

std::int32_t referenceNumber(std::int32_t start, std::uint32_t k)
{
    std::int64_t sum = std::int64_t(start) + std::int64_t(k);
    while (sum > INT32_MAX)
        sum -= std::int64_t(1) << 32;
    return std::int32_t(sum);
}

std::string referenceExtension(const std::string &name)
{
    const std::size_t at = name.find_last_of("./");
    return at == std::string::npos || name[at] != '.' ? std::string() : name.substr(at);
}

bool referencePlain(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::int32_t start = std::int32_t(input.word());
    const std::uint32_t k = input.word() & 0xFFFFu; // a batch has at most a few thousand files
    const std::uint8_t baseLength = input.byte();
    const QString base = QString::fromUtf8(input.bytes(baseLength));
    const QByteArray oldName = input.rest();

    const std::int32_t number = renameNumber(start, qsizetype(k));
    FUZZ_CHECK(number == referenceNumber(start, k), "start %d k %u gave %d", start, k, number);

    const QByteArray got = newFileName(base, number, oldName);
    const std::string expected
        = base.toStdString() + std::to_string(number) + referenceExtension(oldName.toStdString());
    FUZZ_CHECK(got.toStdString() == expected, "base '%s' number %d old '%s': got '%s', expected '%s'",
               base.toUtf8().constData(), number, oldName.constData(), got.constData(), expected.c_str());

    FUZZ_CHECK(isPlainFileName(got) == referencePlain(expected), "plain name '%s'", got.constData());

    // Another file of the same batch, with another old name: its new name
    // differs, letter case folded or not, so that the preview need not
    // compare the new names of a batch with each other.
    const std::uint32_t other = k + 1 + (std::uint32_t(start) & 0xFFu);
    const QByteArray otherName
        = newFileName(base, renameNumber(start, qsizetype(other)), oldName.mid(oldName.size() / 2));
    FUZZ_CHECK(otherName != got && platform::caseFolded(otherName) != platform::caseFolded(got),
               "files %u and %u of one batch both get '%s'", k, other, got.constData());
    FUZZ_CHECK(isPlainFileName(oldName) == referencePlain(oldName.toStdString()), "plain name '%s'",
               oldName.constData());

    // The preview checks a batch's names from their parts (the base text,
    // each distinct extension): the same problems as each whole name has,
    // on every kind of folder, with one of the names taken outside the batch.
    platform::FolderTraits traits;
    traits.caseInsensitive = (start & 0x100) != 0;
    traits.windowsNames = (start & 0x200) != 0;
    const QList<QByteArray> oldNames{oldName, oldName.mid(oldName.size() / 2), oldName};
    const NewNames batch(base, start, oldNames, std::make_shared<BatchExtensions>(oldNames));
    QList<QByteArray> whole;
    for (qsizetype row = 0; row < batch.size(); ++row)
        whole.append(batch.newName(row));
    const QSet<QByteArray> outside{platform::nameKey(whole.at(qsizetype(k % 3)), traits)};
    const QList<RenameProblem> byParts = findProblems(batch, outside, traits, nullptr, platform::WorkerPool(1));
    const QList<RenameProblem> byWhole = findProblems(whole, outside, traits);
    for (qsizetype row = 0; row < batch.size(); ++row)
        FUZZ_CHECK(byParts.at(row) == byWhole.at(row), "row %lld of base '%s' old '%s': %d from its parts, %d whole",
                   static_cast<long long>(row), base.toUtf8().constData(), oldNames.at(row).constData(),
                   int(byParts.at(row)), int(byWhole.at(row)));
    return 0;
}
