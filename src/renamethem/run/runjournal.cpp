// SPDX-License-Identifier: MIT
#include "runjournal.h"

#include "newname.h"

#include "platform/files/folderpath.h"
#include "platform/files/volumeidentity.h"

#include <QCoreApplication>
#include <QDateTime>

#include <utility>

namespace {

// Writes and reads the record that a rename run leaves on disk, as text lines of space-separated
// fields that each end in a newline. begin() writes a header with the folder, its identity and the
// whole plan, and after that each step goes through stepStarting(), the observer while the rename
// is under way, and stepEnded(), in that order. The three share the number of the last recorded
// step and a flag telling whether that step's record was written. readJournal() turns the same
// lines back into a plan and a list of steps, passing over lines it can't use.
constexpr QByteArrayView magic = "quillox-journal 1";

// Hex keeps spaces and newlines inside a name from splitting the record: "a b" becomes "x612062".
// The leading x keeps the field from being empty even for an empty name.
QByteArray encodeName(const QByteArray &name)
{
    return 'x' + name.toHex();
}

std::optional<QByteArray> decodeName(const QByteArray &field)
{
    if (!field.startsWith('x'))
        return std::nullopt;
    const QByteArray hex = field.sliced(1);
    if (hex.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex skips characters that aren't hex digits, so a damaged field would decode
    // to some other name; it is refused here instead. Capitals are refused too, since toHex writes
    // small letters.
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return QByteArray::fromHex(hex);
}

QByteArray encodeIdentity(const platform::EntryIdentity &id)
{
    QByteArray text = QByteArray::number(int(id.kind));
    // The order of the values is the file format, and decodeIdentity reads them back by position.
    // Unsigned numbers above the signed range come out negative here and get their old value back
    // from the cast there.
    for (const qint64 value : {qint64(id.device), qint64(id.number), qint64(id.bornSeconds), qint64(id.bornNanoseconds),
                               qint64(id.size), qint64(id.modifiedSeconds), qint64(id.modifiedNanoseconds)})
        text += ' ' + QByteArray::number(value);
    return text;
}

// Eight numbers from `fields` at `at`.
std::optional<platform::EntryIdentity> decodeIdentity(const QList<QByteArray> &fields, qsizetype at)
{
    // The identity has to be the end of the list: a caller with more fields behind it cuts them
    // off first, as the "place" line does.
    if (fields.size() != at + 8)
        return std::nullopt;
    qint64 values[8] = {};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        values[i] = fields.at(at + i).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Checked before the cast, so that a damaged number never becomes a kind the enum doesn't
    // have.
    if (values[0] < 0 || values[0] > int(platform::EntryIdentity::Kind::Other))
        return std::nullopt;
    platform::EntryIdentity id;
    id.kind = platform::EntryIdentity::Kind(values[0]);
    id.device = std::uint64_t(values[1]);
    id.number = std::uint64_t(values[2]);
    id.bornSeconds = values[3];
    id.bornNanoseconds = std::uint32_t(values[4]);
    id.size = values[5];
    id.modifiedSeconds = values[6];
    id.modifiedNanoseconds = std::uint32_t(values[7]);
    return id;
}

QByteArray kindWord(RenameStep::Kind kind)
{
    switch (kind) {
    case RenameStep::Kind::Park:
        return "park";
    case RenameStep::Kind::Rename:
        break;
    case RenameStep::Kind::PutBack:
        return "back";
    }
    return "rename";
}

std::optional<RenameStep::Kind> kindFromWord(const QByteArray &word)
{
    if (word == "park")
        return RenameStep::Kind::Park;
    if (word == "rename")
        return RenameStep::Kind::Rename;
    if (word == "back")
        return RenameStep::Kind::PutBack;
    return std::nullopt;
}

// The journal's word for what `way` makes at a step's target before the
// rename ("will <n> <word>"); empty for a way that makes nothing there.
// Journals left by earlier runs hold these words: a word, once written,
// stays.
QByteArray makingWord(platform::RenameWay way)
{
    switch (way) {
    case platform::RenameWay::NoReplace:
        break;
    case platform::RenameWay::LinkThenUnlink:
        return "link";
    case platform::RenameWay::Placeholder:
        return "placeholder";
    }
    return {};
}

std::optional<platform::RenameWay> wayMaking(const QByteArray &word)
{
    // Searching through makingWord keeps writing and reading on one table. A way with an empty
    // word is skipped, so an empty field from two spaces in a row matches nothing.
    for (const platform::RenameWay way : platform::everyRenameWay) {
        if (const QByteArray made = makingWord(way); !made.isEmpty() && made == word)
            return way;
    }
    return std::nullopt;
}

// Refuses negative numbers as well as text and values too large for int, so callers check the
// upper bound alone before using the result as an index.
std::optional<int> number(const QByteArray &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// A name read from a journal is acted on only when it is one plain name
// inside the run's folder.
std::optional<QByteArray> plainName(const QByteArray &field, bool &breaksRules)
{
    const std::optional<QByteArray> name = decodeName(field);
    // A name that decodes but isn't plain marks the whole journal, even if its line is then
    // dropped; a field that doesn't decode just gives nothing.
    if (name && !isPlainFileName(*name)) {
        breaksRules = true;
        return std::nullopt;
    }
    return name;
}

// The step of that number, read last; null when there is none.
JournalStep *stepNumbered(JournalContents &contents, const QByteArray &field)
{
    const std::optional<int> n = number(field);
    // Goes from the end because an end or "will" record belongs to the latest step of its number.
    // The pointer goes into contents.steps, so it must not be kept across an append.
    for (qsizetype i = contents.steps.size() - 1; n && i >= 0; --i) {
        if (contents.steps.at(i).number == *n)
            return &contents.steps[i];
    }
    return nullptr;
}

// A line counts only with its exact number of fields; unknown words and wrong counts fall through
// without effect. For folder, place and volume the first usable line wins.
void readLine(JournalContents &contents, const QByteArray &line, QList<bool> &entryRead)
{
    const QList<QByteArray> fields = line.split(' ');
    const QByteArray &word = fields.first();
    if (word == "folder" && fields.size() == 2 && contents.folder.isEmpty()) {
        if (const auto folder = decodeName(fields.at(1))) {
            if (platform::isAbsoluteFolder(*folder))
                contents.folder = *folder;
            else
                contents.breaksRules = true;
        }
    } else if (word == "place" && fields.size() == 10 && !contents.place) {
        const auto lasting = number(fields.at(9));
        // The tenth field isn't part of the identity, so the first nine are passed: the word and
        // eight numbers. If that field is unusable, the place still counts and placeNumbers keeps
        // its default.
        contents.place = decodeIdentity(fields.first(9), 1);
        if (contents.place && lasting && *lasting <= 2)
            contents.placeNumbers = JournalContents::Numbers(*lasting);
    } else if (word == "volume" && fields.size() == 2 && contents.volume.isEmpty()) {
        if (const auto volume = decodeName(fields.at(1)))
            contents.volume = *volume;
    } else if (word == "entry" && fields.size() == 12) {
        const auto k = number(fields.at(1));
        const auto oldName = plainName(fields.at(2), contents.breaksRules);
        const auto newName = plainName(fields.at(3), contents.breaksRules);
        const auto file = decodeIdentity(fields, 4);
        // Entries come in order: one far beyond the last is a damaged number.
        if (!k || *k > contents.plan.size() + 64 || !oldName || !newName || !file
            || (*k < entryRead.size() && entryRead.at(*k)))
            return;
        if (*k >= contents.plan.size()) {
            // Skipped numbers get empty entries whose entryRead stays false, so a later line can
            // still fill them.
            contents.plan.resize(*k + 1);
            entryRead.resize(*k + 1, false);
        }
        contents.plan[*k] = {*oldName, *newName, *file};
        entryRead[*k] = true;
    } else if (word == "begin" && fields.size() == 1) {
        contents.complete = true;
    } else if (word == "step" && fields.size() == 6) {
        const auto n = number(fields.at(1));
        const auto kind = kindFromWord(fields.at(2));
        const auto entry = number(fields.at(3));
        const auto from = plainName(fields.at(4), contents.breaksRules);
        const auto to = plainName(fields.at(5), contents.breaksRules);
        // The entry must already be in the plan, so whoever uses the step can index with it. Later
        // records for a dropped step find no such number and are ignored, unless an earlier step
        // has the same one.
        if (!n || !kind || !entry || *entry >= contents.plan.size() || !from || !to)
            return;
        JournalStep step;
        step.number = *n;
        step.step = {*kind, *entry, *from, *to};
        contents.steps.append(step);
        // Steps are recorded after begin() has written the whole header, so a step proves the
        // header complete even where the "begin" line can't be read.
        contents.complete = true;
    } else if ((word == "done" || word == "failed") && fields.size() == 2) {
        if (JournalStep *step = stepNumbered(contents, fields.at(1)))
            step->outcome = word == "done" ? JournalStep::Outcome::Done : JournalStep::Outcome::Failed;
    } else if (word == "will" && fields.size() == 4 && wayMaking(fields.at(2))) {
        bool ok = false;
        const qint64 since = fields.at(3).toLongLong(&ok);
        JournalStep *step = stepNumbered(contents, fields.at(1));
        if (step && ok) {
            step->making = wayMaking(fields.at(2));
            step->makingSince = since;
        }
    } else if (word == "left" && fields.size() == 2) {
        if (JournalStep *step = stepNumbered(contents, fields.at(1)))
            step->leftBehind = true;
    }
}

} // namespace

// A value outside the enum gets the stricter answer, false.
bool mayGoUnrecorded(platform::RenameWay way)
{
    switch (way) {
    case platform::RenameWay::NoReplace:
        return true; // nothing is made at the target
    case platform::RenameWay::LinkThenUnlink:
        return true;
    case platform::RenameWay::Placeholder:
        return false;
    }
    return false;
}

std::unique_ptr<RunJournal> RunJournal::begin(const QByteArray &stateFolder, const QByteArray &folder,
                                              const QList<RenamePlanEntry> &plan, QString *error,
                                              const platform::FolderTraits &traits)
{
    return begin(stateFolder, platform::HeldFolder(folder), plan, error, traits);
}

std::unique_ptr<RunJournal> RunJournal::begin(const QByteArray &stateFolder, const platform::HeldFolder &folder,
                                              const QList<RenamePlanEntry> &plan, QString *error,
                                              const platform::FolderTraits &traits)
{
    if (stateFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到用户的状态文件夹");
        return nullptr;
    }
    QByteArray header = magic.toByteArray() + '\n';
    header += "folder " + encodeName(folder.path()) + '\n';
    // User-space file systems may number a name anew at each look; the
    // numbers Linux gives Windows' file systems are made up at each mount.
    const int lasting = !traits.lastingNumbers ? 0 : traits.windowsNames ? 1 : 2;
    header += "place " + encodeIdentity(platform::identityOf(folder.path())) + ' ' + QByteArray::number(lasting) + '\n';
    if (const QByteArray volume = platform::volumeIdentity(folder); !volume.isEmpty())
        header += "volume " + encodeName(volume) + '\n';
    for (qsizetype k = 0; k < plan.size(); ++k) {
        const RenamePlanEntry &entry = plan.at(k);
        header += "entry " + QByteArray::number(k) + ' ' + encodeName(entry.oldName) + ' ' + encodeName(entry.newName)
            + ' ' + encodeIdentity(entry.file) + '\n';
    }
    // Last in the header: a reader that finds this line knows that the entries before it were
    // written out.
    header += "begin\n";

    const QByteArray stem = "run-" + QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    platform::LockedFile file;
    // The first try has no suffix, the next ones end in -1, -2 and so on, up to 100 tries. Success
    // shows in the returned pointer, as *error can still hold the reason of an earlier try.
    for (int n = 0; !file.isValid() && n < 100; ++n) {
        QString why;
        file = platform::LockedFile::create(
            stateFolder, stem + (n ? '-' + QByteArray::number(n) : QByteArray()) + ".journal", header, &why);
        if (!file.isValid() && error)
            *error = why;
    }
    if (!file.isValid())
        return nullptr;
    return std::make_unique<RunJournal>(std::move(file), 0);
}

// Numbering goes on after lastStep: with 0 the first step is number 1.
RunJournal::RunJournal(platform::LockedFile file, int lastStep)
    : m_file(std::move(file))
    , m_step(lastStep)
{
}

bool RunJournal::write(const QByteArray &record, bool durable)
{
    // One failed append ends all writing, so nothing is ever put behind a record that may be cut
    // short.
    if (m_broken)
        return false;
    m_broken = !m_file.append(record, durable);
    return !m_broken;
}

bool RunJournal::stepStarting(const RenameStep &step)
{
    const int n = m_step + 1;
    m_stepRecorded
        = write("step " + QByteArray::number(n) + ' ' + kindWord(step.kind) + ' ' + QByteArray::number(step.entry) + ' '
                    + encodeName(step.from) + ' ' + encodeName(step.to) + '\n',
                true);
    // The number moves on only once the record is written, so m_step names the last recorded step,
    // which the "will", "left", "done" and "failed" lines refer to.
    if (m_stepRecorded)
        m_step = n;
    return m_stepRecorded;
}

platform::RenameObserver RunJournal::observer(const platform::HeldFolder *folder)
{
    // The function keeps both pointers, so the journal and the folder, if given, must outlive it.
    // It answers false when the step has no record or its own line can't be written.
    return [this, folder](platform::RenameStage stage, platform::RenameWay way) {
        if (!m_stepRecorded)
            return false;
        if (stage == platform::RenameStage::LeftBehind)
            return write("left " + QByteArray::number(m_step) + '\n', true);
        const QByteArray made = makingWord(way);
        if (made.isEmpty())
            return true; // the way makes nothing there
        // A placeholder is dated by the folder's file system, whose clock (a
        // server's) need not be this machine's: the folder's last change, no
        // later than anything made in it from now on, is on that clock.
        const qint64 folderClock = folder ? folder->lastChange() : 0;
        // Without a folder, or when its last change isn't known, this machine's clock in seconds
        // has to do.
        const qint64 since = folderClock > 0 ? folderClock : QDateTime::currentSecsSinceEpoch();
        return write("will " + QByteArray::number(m_step) + ' ' + made + ' ' + QByteArray::number(since) + '\n', true);
    };
}

void RunJournal::stepEnded(bool happened)
{
    if (!m_stepRecorded)
        return;
    // Cleared before writing, so a second call adds no second end and the observer refuses until
    // the next step is recorded.
    m_stepRecorded = false;
    // Not forced to the disk: the next step's record takes it along, and a
    // step whose end is missing is looked at on the disk.
    write((happened ? "done " : "failed ") + QByteArray::number(m_step) + '\n', false);
}

// The result is true only for a journal that was removed; a kept one is released and gives false.
bool RunJournal::close(bool keep)
{
    if (!keep)
        return m_file.remove();
    m_file.release();
    return false;
}

JournalContents readJournal(const QByteArray &data)
{
    JournalContents contents;
    QList<QByteArray> lines = data.split('\n');
    // A cut record can still look valid: "done 12" broken off as "done 1" would end the wrong
    // step. split() gives at least one element, so there is always one to remove, even for empty
    // data.
    lines.removeLast(); // what follows the last line end: empty, or a record cut short
    if (lines.isEmpty() || lines.first() != magic)
        return contents;
    contents.isJournal = true;
    QList<bool> entryRead;
    for (qsizetype i = 1; i < lines.size(); ++i)
        readLine(contents, lines.at(i), entryRead);
    return contents;
}

QByteArray journalStepWord(RenameStep::Kind kind)
{
    return kindWord(kind);
}
