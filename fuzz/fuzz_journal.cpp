// SPDX-License-Identifier: MIT
// The run journal's reader on any bytes. What it hands to recovery moves
// files inside the run's folder only: every name of a step, and every name
// of an entry that was read, is one plain file name, every step belongs to
// an entry of the list, and the folder is a whole path. The same bytes read
// the same each time, and whatever follows the last line end, read or not,
// takes away no step, entry or finding that the bytes before it gave.
#include "fuzzinput.h"

#include "renamethem/run/newname.h"
#include "renamethem/run/runjournal.h"

namespace {

// A name as the failure message shows it: printable ASCII as it is, any
// other byte as \xNN.
QByteArray shown(const QByteArray &name)
{
    QByteArray out;
    for (const char c : name) {
        if (c >= ' ' && c <= '~' && c != '\\')
            out += c;
        else
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    return out;
}

bool sameIdentity(const platform::EntryIdentity &a, const platform::EntryIdentity &b)
{
    return a.kind == b.kind && a.device == b.device && a.number == b.number && a.bornSeconds == b.bornSeconds
        && a.bornNanoseconds == b.bornNanoseconds && a.size == b.size && a.modifiedSeconds == b.modifiedSeconds
        && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

bool sameIdentity(const std::optional<platform::EntryIdentity> &a, const std::optional<platform::EntryIdentity> &b)
{
    return a.has_value() == b.has_value() && (!a || sameIdentity(*a, *b));
}

bool sameEntry(const RenamePlanEntry &a, const RenamePlanEntry &b)
{
    return a.oldName == b.oldName && a.newName == b.newName && sameIdentity(a.file, b.file);
}

// The step itself, without what later records say of it.
bool sameStep(const JournalStep &a, const JournalStep &b)
{
    return a.number == b.number && a.step.kind == b.step.kind && a.step.entry == b.step.entry
        && a.step.from == b.step.from && a.step.to == b.step.to;
}

bool sameContents(const JournalContents &a, const JournalContents &b)
{
    if (a.isJournal != b.isJournal || a.complete != b.complete || a.breaksRules != b.breaksRules || a.folder != b.folder
        || !sameIdentity(a.place, b.place) || a.placeNumbers != b.placeNumbers || a.plan.size() != b.plan.size()
        || a.steps.size() != b.steps.size())
        return false;
    for (qsizetype k = 0; k < a.plan.size(); ++k) {
        if (!sameEntry(a.plan.at(k), b.plan.at(k)))
            return false;
    }
    for (qsizetype i = 0; i < a.steps.size(); ++i) {
        const JournalStep &x = a.steps.at(i);
        const JournalStep &y = b.steps.at(i);
        if (!sameStep(x, y) || x.outcome != y.outcome || x.making != y.making || x.leftBehind != y.leftBehind)
            return false;
    }
    return true;
}

void checkNames(const JournalContents &contents)
{
    FUZZ_CHECK(contents.folder.isEmpty() || contents.folder.startsWith('/'), "folder '%s' is not a whole path",
               shown(contents.folder).constData());
    for (qsizetype k = 0; k < contents.plan.size(); ++k) {
        const RenamePlanEntry &entry = contents.plan.at(k);
        FUZZ_CHECK(entry.oldName.isEmpty() || isPlainFileName(entry.oldName), "entry %lld: old name '%s'",
                   static_cast<long long>(k), shown(entry.oldName).constData());
        FUZZ_CHECK(entry.newName.isEmpty() || isPlainFileName(entry.newName), "entry %lld: new name '%s'",
                   static_cast<long long>(k), shown(entry.newName).constData());
    }
    for (const JournalStep &record : contents.steps) {
        const RenameStep &step = record.step;
        FUZZ_CHECK(step.entry >= 0 && step.entry < contents.plan.size(), "step %d: entry %lld of %lld", record.number,
                   static_cast<long long>(step.entry), static_cast<long long>(contents.plan.size()));
        FUZZ_CHECK(isPlainFileName(step.from), "step %d: from '%s'", record.number, shown(step.from).constData());
        FUZZ_CHECK(isPlainFileName(step.to), "step %d: to '%s'", record.number, shown(step.to).constData());
    }
}

// `longer` is what `shorter` was read from with more lines after it.
void checkNothingLost(const JournalContents &shorter, const JournalContents &longer, const char *tail)
{
    FUZZ_CHECK(!shorter.isJournal || longer.isJournal, "a journal is none with %s after it", tail);
    FUZZ_CHECK(!shorter.complete || longer.complete, "a complete list of entries is not with %s after it", tail);
    FUZZ_CHECK(!shorter.breaksRules || longer.breaksRules, "a name against the rules is missed with %s after it", tail);
    FUZZ_CHECK(longer.plan.size() >= shorter.plan.size(), "%lld entries, %lld with %s after them",
               static_cast<long long>(shorter.plan.size()), static_cast<long long>(longer.plan.size()), tail);
    // An entry read stays read. One whose line could not be read has no
    // names, and may get them from a line that the longer bytes complete.
    for (qsizetype k = 0; k < shorter.plan.size(); ++k)
        FUZZ_CHECK(shorter.plan.at(k).oldName.isEmpty() || !longer.plan.at(k).oldName.isEmpty(),
                   "entry %lld is lost with %s after it", static_cast<long long>(k), tail);
    FUZZ_CHECK(longer.steps.size() >= shorter.steps.size(), "%lld steps, %lld with %s after them",
               static_cast<long long>(shorter.steps.size()), static_cast<long long>(longer.steps.size()), tail);
    for (qsizetype i = 0; i < shorter.steps.size(); ++i)
        FUZZ_CHECK(sameStep(shorter.steps.at(i), longer.steps.at(i)),
                   "step %lld (number %d) differs with %s after it: number %d", static_cast<long long>(i),
                   shorter.steps.at(i).number, tail, longer.steps.at(i).number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray journal(reinterpret_cast<const char *>(data), qsizetype(size));
    const JournalContents contents = readJournal(journal);
    checkNames(contents);
    FUZZ_CHECK(sameContents(contents, readJournal(journal)), "the same bytes read twice differ");

    // What may follow the bytes; the journal again brings its first line,
    // which is no record but at the top, and then records of its own.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } tails[] = {
        {"a line end", QByteArray("\n")},
        {"a line of no record", QByteArray("\nzz\n")},
        {"bytes of no text", QByteArray("\n\xff\x00\xfe \x01\n", 7)},
        {"a record cut short", QByteArray("\nstep 1")},
        {"the journal again", '\n' + journal + '\n'},
    };
    for (const auto &tail : tails) {
        const JournalContents longer = readJournal(journal + tail.bytes);
        checkNames(longer);
        checkNothingLost(contents, longer, tail.what);
    }
    return 0;
}
