// SPDX-License-Identifier: MIT
#include "runjournal.h"

#include <QCoreApplication>
#include <QDateTime>

#include <utility>

namespace {

// Writes a rename run's journal as lines of space-separated fields and reads it back. begin
// creates the locked file and writes the whole plan; after that stepStarting opens each step, the
// observer adds what the rename makes on its way, stepEnded gives the outcome, and close comes
// last. These records share m_step, which ties them to the step opened last. readJournal accepts
// only that order and stops at the first record that does not fit, keeping what it read before it,
// so the writers and the decoders here must change together.
constexpr QByteArrayView magic = "quillox-journal 1";

// Hex keeps spaces and line ends in a name from splitting the record, and the leading x keeps an
// empty name from becoming an empty field. "a b" becomes "x612062".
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
    // Checked by hand because QByteArray::fromHex skips invalid characters instead of failing,
    // which would turn a damaged field into another name. Capitals are refused, as toHex writes
    // none.
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return QByteArray::fromHex(hex);
}

// Writes the kind and then seven numbers, in the order decodeIdentity reads them. Unsigned values
// pass through qint64 and are cast back when read, so a device number of 2^64 - 1 is written as -1
// and still comes back whole.
QByteArray encodeIdentity(const platform::EntryIdentity &id)
{
    QByteArray text = QByteArray::number(int(id.kind));
    for (const qint64 value : {qint64(id.device), qint64(id.number), qint64(id.bornSeconds), qint64(id.bornNanoseconds),
                               qint64(id.size), qint64(id.modifiedSeconds), qint64(id.modifiedNanoseconds)})
        text += ' ' + QByteArray::number(value);
    return text;
}

// Eight numbers from `fields` at `at`.
std::optional<platform::EntryIdentity> decodeIdentity(const QList<QByteArray> &fields, qsizetype at)
{
    // The identity has to end its record: an entry has 4 + 8 = 12 fields, a placeholder 2 + 8 =
    // 10.
    if (fields.size() != at + 8)
        return std::nullopt;
    qint64 values[8] = {};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        values[i] = fields.at(at + i).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Checked before the cast, so that no number outside the enumeration becomes a kind.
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

// The words must match kindFromWord, or reading stops at the step.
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

std::optional<int> number(const QByteArray &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    // Refuses negative numbers as well as text and overflow, because the result serves as an index
    // into the plan.
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::unique_ptr<RunJournal> RunJournal::begin(const QByteArray &stateFolder, const QByteArray &folder,
                                              const QList<RenamePlanEntry> &plan, QString *error)
{
    if (stateFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到用户的状态文件夹");
        return nullptr;
    }
    // Recovery finds journals by "run-" at the start and ".journal" at the end; a changed name
    // pattern has to be changed there too.
    const QByteArray stem = "run-" + QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    platform::LockedFile file;
    // The first try has no suffix, the later ones end in "-1" to "-99", so a name already taken
    // does not stop the run.
    for (int n = 0; !file.isValid() && n < 100; ++n) {
        QString why;
        file = platform::LockedFile::create(stateFolder,
                                            stem + (n ? '-' + QByteArray::number(n) : QByteArray()) + ".journal", &why);
        if (!file.isValid() && error)
            *error = why;
    }
    if (!file.isValid())
        return nullptr;

    QByteArray header = magic.toByteArray() + '\n';
    header += "folder " + encodeName(folder) + '\n';
    for (qsizetype k = 0; k < plan.size(); ++k) {
        const RenamePlanEntry &entry = plan.at(k);
        // The reader compares k with the number of entries it has so far, so a lost or repeated
        // entry ends the reading.
        header += "entry " + QByteArray::number(k) + ' ' + encodeName(entry.oldName) + ' ' + encodeName(entry.newName)
            + ' ' + encodeIdentity(entry.file) + '\n';
    }
    // Comes last in the header: without this line the list counts as incomplete, and recovery
    // removes the journal, since no step can have been recorded yet.
    header += "begin\n";
    if (!file.append(header, true)) {
        if (error)
            *error = QStringLiteral("无法写入改名记录");
        file.remove();
        return nullptr;
    }
    // Starting from 0 gives the first step the number 1.
    return std::make_unique<RunJournal>(std::move(file), 0);
}

RunJournal::RunJournal(platform::LockedFile file, int lastStep)
    : m_file(std::move(file))
    , m_step(lastStep)
{
}

// The number goes up before the write and is used up even if the write fails. The true asks for
// the record to be forced to the disk, which has to happen before the file is moved.
bool RunJournal::stepStarting(const RenameStep &step)
{
    ++m_step;
    return m_file.append("step " + QByteArray::number(m_step) + ' ' + kindWord(step.kind) + ' '
                             + QByteArray::number(step.entry) + ' ' + encodeName(step.from) + ' ' + encodeName(step.to)
                             + '\n',
                         true);
}

// Belongs between stepStarting and stepEnded of the same step, as it takes the current number.
// Recovery compares the identity recorded here with what it finds, and removes an empty file at
// the target only if it is this one.
void RunJournal::placeholderMade(const platform::EntryIdentity &placeholder)
{
    m_file.append("placeholder " + QByteArray::number(m_step) + ' ' + encodeIdentity(placeholder) + '\n', true);
}

void RunJournal::linkMade()
{
    m_file.append("link " + QByteArray::number(m_step) + '\n', true);
}

platform::RenameObserver RunJournal::observer()
{
    // Captures this, so the journal has to stay alive and in place as long as the observer is
    // used. Other stages leave no record.
    return [this](platform::RenameStage stage, const platform::EntryIdentity &made) {
        if (stage == platform::RenameStage::PlaceholderMade)
            placeholderMade(made);
        else if (stage == platform::RenameStage::LinkMade)
            linkMade();
    };
}

void RunJournal::stepEnded(bool happened)
{
    // Not forced to the disk: the next step's record takes it along, and a
    // step whose end is missing is looked at on the disk.
    m_file.append((happened ? "done " : "failed ") + QByteArray::number(m_step) + '\n', false);
}

void RunJournal::close(bool keep)
{
    if (keep)
        m_file.release();
    else
        m_file.remove();
}

JournalContents readJournal(const QByteArray &data)
{
    JournalContents contents;
    QList<QByteArray> lines = data.split('\n');
    // split returns at least one element even for empty data, so there is one to remove. Data
    // without a line end leaves the list empty, which the next test catches.
    lines.removeLast(); // what follows the last line end: empty, or a record cut short
    if (lines.isEmpty() || lines.first() != magic)
        return contents;
    contents.isJournal = true;
    bool inSteps = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        const QByteArray &word = fields.first();
        if (!inSteps) {
            if (word == "folder" && fields.size() == 2) {
                const auto folder = decodeName(fields.at(1));
                if (!folder)
                    return contents;
                contents.folder = *folder;
            } else if (word == "entry" && fields.size() == 12 && number(fields.at(1)) == contents.plan.size()) {
                const auto oldName = decodeName(fields.at(2));
                const auto newName = decodeName(fields.at(3));
                const auto file = decodeIdentity(fields, 4);
                if (!oldName || !newName || !file)
                    return contents;
                contents.plan.append({*oldName, *newName, *file});
            } else if (word == "begin" && fields.size() == 1) {
                // From here on only step records are accepted; a further entry would end the
                // reading.
                inSteps = true;
                contents.complete = true;
            } else {
                return contents;
            }
            continue;
        }
        if (word == "step" && fields.size() == 6) {
            const auto n = number(fields.at(1));
            const auto kind = kindFromWord(fields.at(2));
            const auto entry = number(fields.at(3));
            const auto from = decodeName(fields.at(4));
            const auto to = decodeName(fields.at(5));
            // The bound on entry lets the recovery index its lists by it without another check.
            if (!n || !kind || !entry || *entry >= contents.plan.size() || !from || !to)
                return contents;
            JournalStep step;
            step.number = *n;
            step.step = {*kind, *entry, *from, *to};
            contents.steps.append(step);
        } else if ((word == "done" || word == "failed") && fields.size() == 2 && !contents.steps.isEmpty()
                   && number(fields.at(1)) == contents.steps.last().number) {
            // Accepted only for the last step: after "step 3", a "done 2" ends the reading. A step
            // without this record stays Unknown.
            contents.steps.last().outcome = word == "done" ? JournalStep::Outcome::Done : JournalStep::Outcome::Failed;
        } else if (word == "placeholder" && fields.size() == 10 && !contents.steps.isEmpty()
                   && number(fields.at(1)) == contents.steps.last().number) {
            const auto placeholder = decodeIdentity(fields, 2);
            if (!placeholder)
                return contents;
            contents.steps.last().placeholder = placeholder;
        } else if (word == "link" && fields.size() == 2 && !contents.steps.isEmpty()
                   && number(fields.at(1)) == contents.steps.last().number) {
            contents.steps.last().linkMade = true;
        } else {
            // The steps read so far are still returned, and complete stays true, so recovery works
            // from the part before the damage.
            return contents;
        }
    }
    return contents;
}
