// SPDX-License-Identifier: MIT
// Random batches through the rename run, with another program at work
// between its steps.
//
// Each batch makes a folder of files (some in the batch, some not), sub-
// folders and links, picks a base text and a start number, lists the folder,
// takes a random part of the listing in a random order (so that new names
// hit old ones in chains and cycles) and runs the renames without pauses.
// Before steps and turns of the run another program may delete a file of
// the batch, create a file at a name, put a folder in place of a file of the
// batch or rename one away. Afterwards every file, link and folder of the
// start must be where the rules say, and each outcome must tell the truth.
// Both programs work through the fixture folder's calls, the system's own,
// so the batches run alike on Unix and on Windows, where names that differ
// in letter case alone are one name.
//
//   QUILLOX_TORTURE_BATCHES=100000   how many batches (2000 unless set)
//   QUILLOX_TORTURE_FIRST_SEED=N     the seed of the first batch (1 unless set)
//   QUILLOX_TORTURE_SEED=N           replays that one batch and prints its story
#include "platform/files/filesystem.h"
#include "platform/files/nativename.h"
#include "renamethem/run/newname.h"
#include "renamethem/run/renamerun.h"
#include "renamethem/run/runreport.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/outcomewords.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

namespace {

using Rng = std::mt19937_64;

int pick(Rng &rng, int count)
{
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

bool chance(Rng &rng, double p)
{
    return std::bernoulli_distribution(p)(rng);
}

template <typename T>
const T &pickFrom(Rng &rng, const QList<T> &list)
{
    return list.at(pick(rng, int(list.size())));
}

// Everything under a folder: every file and link by the token it holds (a
// file its content, a link "->" and its target), and the folders. Paths are
// below the fixture folder, with "/" between names on every system.
struct Inventory
{
    QMultiMap<QByteArray, QByteArray> pathsOf; // token -> path below the root
    QSet<QByteArray> folders;
};

// The token at one path below the root, empty for nothing or a folder.
QByteArray tokenAt(const FixtureFolder &root, const QByteArray &relative)
{
    switch (root.kindOf(relative)) {
    case FixtureFolder::Kind::None:
    case FixtureFolder::Kind::Folder:
        return {};
    case FixtureFolder::Kind::Link:
        return QByteArray("->") + root.linkTarget(relative);
    case FixtureFolder::Kind::File:
        break;
    }
    return root.content(relative);
}

void takeInventory(const FixtureFolder &root, const QByteArray &prefix, Inventory &inventory)
{
    const QByteArray folder = prefix.isEmpty() ? root.path() : root.pathOf(prefix.chopped(1));
    for (const QByteArray &name : FixtureFolder::namesIn(folder)) {
        const QByteArray relative = prefix + name;
        if (root.kindOf(relative) == FixtureFolder::Kind::Folder) {
            inventory.folders.insert(relative);
            takeInventory(root, relative + '/', inventory);
        } else {
            inventory.pathsOf.insert(tokenAt(root, relative), relative);
        }
    }
}

QByteArray printable(const QByteArray &name)
{
    QByteArray out;
    for (char c : name) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7f || c == '\\')
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    if (out.size() > 60) {
        qsizetype keep = 40;
        while (keep > 0 && (uchar(out.at(keep)) & 0xC0) == 0x80)
            --keep;
        out = out.first(keep) + "…(" + QByteArray::number(name.size()) + " bytes)";
    }
    return '"' + out + '"';
}

// A piece of a name that the system keeps but that is no text: bytes that
// are not UTF-8 on Unix; on Windows a lone surrogate, as WTF-8.
#ifdef Q_OS_WIN
constexpr char notText[] = "\xed\xa0\x80";
#else
constexpr char notText[] = "\xff\xfe";
#endif

// Texts that file names and base texts are made of.
const QList<QByteArray> &pieces()
{
    static const QList<QByteArray> list{"a", "b", "Z", "k", "中", "文", "照", "é", " ", ".", "-", "_", "1"};
    return list;
}

QByteArray randomText(Rng &rng, int longest)
{
    QByteArray text;
    const int count = pick(rng, longest + 1);
    for (int i = 0; i < count; ++i)
        text += pickFrom(rng, pieces());
    return text;
}

// Name stems shared by the files and the base texts, so that new names meet
// old ones.
const QList<QByteArray> &families()
{
    static const QList<QByteArray> list{"", "p", "img_", "照片", "a b"};
    return list;
}

const QList<QByteArray> &extensions()
{
    static const QList<QByteArray> list{".txt", ".jpg", ".JPG", "", ".tar.gz", ".", ".文档"};
    return list;
}

std::int32_t randomStart(Rng &rng)
{
    const int kind = pick(rng, 20);
    if (kind < 13)
        return std::int32_t(pick(rng, 12) - 3);
    if (kind < 16)
        return std::numeric_limits<std::int32_t>::max() - pick(rng, 4);
    if (kind < 17)
        return std::numeric_limits<std::int32_t>::min() + pick(rng, 2);
    return std::int32_t(std::uniform_int_distribution<std::uint32_t>()(rng));
}

QByteArray randomBase(Rng &rng)
{
    const int kind = pick(rng, 20);
    if (kind < 10)
        return pickFrom(rng, families());
    switch (kind) {
    case 10:
        return "/";
    case 11:
        return "..";
    case 12:
        return QByteArray("../") + pickFrom(rng, families());
    case 13:
        return QByteArray("sub/");
    case 14:
        return QByteArray(240 + pick(rng, 20), 'L'); // near and past the longest name
    case 15: {
        QByteArray chinese;
        for (int i = 0, n = 78 + pick(rng, 8); i < n; ++i)
            chinese += "长";
        return chinese;
    }
    case 16:
        return "." + pickFrom(rng, families());
    default:
        return randomText(rng, 6);
    }
}

// The names a batch is made of: mostly one stem and one or two extensions,
// numbered around the start number, so that the new names of the batch are
// often old names of it.
struct Theme
{
    QByteArray family;
    QList<QByteArray> extensions;
    std::int32_t start = 0;
};

QByteArray numberedName(Rng &rng, const Theme &theme)
{
    std::int64_t number = std::int64_t(theme.start) + pick(rng, 8) - 1;
    if (number > std::numeric_limits<std::int32_t>::max())
        number -= std::int64_t(1) << 32;
    const QByteArray family = chance(rng, 0.85) ? theme.family : pickFrom(rng, families());
    const QByteArray extension = chance(rng, 0.85) ? pickFrom(rng, theme.extensions) : pickFrom(rng, extensions());
    return family + QByteArray::number(qint64(number)) + extension;
}

// What the batches went through, to show that the random folders reach the
// cases that matter.
struct Tally
{
    QMap<QByteArray, quint64> counts;
    void add(const QByteArray &what, quint64 n = 1) { counts[what] += n; }
};

class Batch
{
public:
    Batch(quint64 seed, FixtureFolder &root, bool tell, Tally &tally)
        : m_tally(tally)
        , m_rng(seed)
        , m_root(root)
        , m_shown(root.pathOf("shown"))
        , m_tell(tell)
    {
    }

    // Empty when all went by the rules; otherwise what went wrong.
    QByteArray run()
    {
        if (!m_root.addFolder("shown") || !m_root.addFolder("elsewhere"))
            return "could not make the batch's folders";
        makeFolder();
        makePlan();

        takeInventory(m_root, QByteArray(), m_before);
        for (auto it = m_before.pathsOf.cbegin(); it != m_before.pathsOf.cend(); ++it)
            m_expected.insert(it.key(), it.value());
        for (qsizetype k = 0; k < m_plan.size(); ++k) {
            const QByteArray token = tokenAt(m_root, inShown(m_plan[k].oldName));
            m_tokenOf.append(token);
            if (!token.isEmpty()) {
                m_entriesOf[token].append(k);
                m_expected.remove(token);
                m_expected.insert(token, QByteArray()); // somewhere in the folder
            }
        }

        RenameRun run(m_shown, m_plan);
        m_run = &run;
        m_turnDone = QList<bool>(m_plan.size(), false);
        m_exempt = QList<bool>(m_plan.size(), false);
        run.setBeforeStep([this](const RenameStep &step) {
            m_tally.add(step.kind == RenameStep::Kind::Park          ? "steps: park"
                            : step.kind == RenameStep::Kind::PutBack ? "steps: put back"
                                                                     : "steps: rename");
            interfere(&step);
        });
        const qsizetype turns = chance(m_rng, 0.1) ? pick(m_rng, int(m_plan.size()) + 1) : m_plan.size();
        log("turns: " + QByteArray::number(turns) + " of " + QByteArray::number(m_plan.size()));
        for (qsizetype k = 0; k < turns; ++k) {
            interfere(nullptr);
            run.renameEntry(k);
            m_turnDone[k] = true;
            log("  entry " + QByteArray::number(k) + ": " + failureWord(run.outcomes()[k]) + " -> "
                + printable(run.outcomes()[k].finalName));
        }
        run.finish();
        m_turns = turns;
        if (turns < m_plan.size())
            m_tally.add("batches stopped before their last turn");
        for (const RenameOutcome &outcome : run.outcomes())
            m_tally.add("outcomes: " + failureWord(outcome) + (outcome.finalName.isEmpty() ? " (file gone)" : ""));
        return check(run);
    }

    const QList<QByteArray> &story() const { return m_story; }

private:
    // A name of the shown folder as a path below the root.
    static QByteArray inShown(const QByteArray &name) { return "shown/" + name; }
    bool writeNew(const QByteArray &relative, const QByteArray &content)
    {
        return m_root.addFileWithContent(relative, content);
    }

    void log(const QByteArray &line)
    {
        if (line.contains("other program"))
            m_tally.add("other program: " + line.sliced(line.indexOf("other program") + 14).split(' ').first());
        m_story.append(line);
        if (m_tell)
            std::fprintf(stderr, "%s\n", line.constData());
    }

    QByteArray nextToken(const char *kind) { return QByteArray(kind) + QByteArray::number(++m_tokens); }

    void makeFolder()
    {
        m_theme.start = randomStart(m_rng);
        m_theme.family = pickFrom(m_rng, families());
        m_theme.extensions = {pickFrom(m_rng, extensions())};
        if (chance(m_rng, 0.5))
            m_theme.extensions.append(pickFrom(m_rng, extensions()));
        m_start = m_theme.start;
        QList<QByteArray> files;
        const int fileCount = 1 + pick(m_rng, 10);
        for (int i = 0; i < fileCount * 2 && files.size() < fileCount; ++i) {
            QByteArray name = chance(m_rng, 0.8) ? numberedName(m_rng, m_theme)
                                                 : randomText(m_rng, 5) + pickFrom(m_rng, extensions());
            if (chance(m_rng, 0.05))
                name += notText;
            if (name.isEmpty() || name.startsWith('.') || !isPlainFileName(name))
                continue;
            if (writeNew(inShown(name), nextToken("file ")))
                files.append(name);
        }
        for (int i = pick(m_rng, 3); i > 0; --i) {
            const QByteArray name = chance(m_rng, 0.7) ? numberedName(m_rng, m_theme) : QByteArray("sub");
            if (!name.startsWith('.') && isPlainFileName(name) && m_root.addFolder(inShown(name)))
                writeNew(inShown(name + "/inside"), nextToken("inside "));
        }
        for (int i = pick(m_rng, 3); i > 0; --i) {
            const QByteArray name = numberedName(m_rng, m_theme);
            if (name.startsWith('.') || !isPlainFileName(name))
                continue;
            // To a file of the folder (once per file, so that every link
            // is told apart by its target), or to nothing.
            QByteArray target = nextToken("nowhere-");
            if (!files.isEmpty() && chance(m_rng, 0.6))
                target = files.takeAt(pick(m_rng, int(files.size())));
            m_root.addLink(inShown(name), target);
        }
        if (chance(m_rng, 0.2))
            writeNew(inShown(".hidden"), nextToken("hidden "));
    }

    void makePlan()
    {
        QList<QByteArray> listed = platform::listOrdinaryFiles(m_shown);
        std::sort(listed.begin(), listed.end()); // the same batch on any file system
        std::shuffle(listed.begin(), listed.end(), m_rng);
        // Often the whole folder, as when every file is selected.
        QList<QByteArray> names = chance(m_rng, 0.5) ? listed : listed.mid(0, pick(m_rng, int(listed.size()) + 1));
        if (names.isEmpty() && !listed.isEmpty())
            names.append(listed.first());
        if (!names.isEmpty() && chance(m_rng, 0.1)) // listed twice, as by two patterns
            names.insert(pick(m_rng, int(names.size()) + 1), pickFrom(m_rng, names));
        if (chance(m_rng, 0.05)) // gone since the listing
            names.insert(pick(m_rng, int(names.size()) + 1), QByteArray("gone.txt"));
        m_base = chance(m_rng, 0.65) ? m_theme.family : randomBase(m_rng);
#ifdef QUILLOX_TESTS_UNDER_WINE
        // Wine keeps a name as UTF-8 in a Unix file system and cuts one of
        // more than 255 bytes short while saying it renamed (HACKING.md).
        for (qsizetype k = 0; k < names.size(); ++k) {
            const QByteArray name = newFileName(QString::fromUtf8(m_base), renameNumber(m_start, k), names[k]);
            if (name.size() > 255 && platform::displayName(name).size() <= 255)
                m_base = m_theme.family;
        }
#endif
        log("base " + printable(m_base) + ", start " + QByteArray::number(m_start));
        for (qsizetype k = 0; k < names.size(); ++k) {
            m_plan.append({names[k], newFileName(QString::fromUtf8(m_base), renameNumber(m_start, k), names[k]),
                           identifyFiles(m_shown, {names[k]}).first()});
            log("  plan " + QByteArray::number(k) + ": " + printable(names[k]) + " > "
                + printable(m_plan.last().newName));
        }
        m_interference = chance(m_rng, 0.4) ? 0.0 : 0.05 + 0.3 * std::uniform_real_distribution<double>()(m_rng);
        for (const QByteArray &name : FixtureFolder::namesIn(m_shown))
            log("  in folder: " + printable(name) + " " + printable(tokenAt(m_root, inShown(name))));
    }

    // Names in the folder that hold a file of the batch the other program
    // has not touched yet.
    QList<QByteArray> victims() const
    {
        QList<QByteArray> names;
        for (const QByteArray &name : FixtureFolder::namesIn(m_shown)) {
            const QByteArray token = tokenAt(m_root, inShown(name));
            if (m_entriesOf.contains(token) && !m_touched.contains(token))
                names.append(name);
        }
        return names;
    }

    void touched(const QByteArray &token, const QByteArray &nowAt)
    {
        m_touched.insert(token);
        m_expected.remove(token);
        if (!nowAt.isEmpty())
            m_expected.insert(token, nowAt);
        // An entry whose turn is over, or whose file the run renamed in an
        // earlier turn, can't know what happened to its file.
        for (qsizetype k : m_entriesOf.value(token)) {
            if (m_turnDone[k] || m_run->outcomes().at(k).renamed)
                m_exempt[k] = true;
        }
    }

    void interfere(const RenameStep *step)
    {
        if (!chance(m_rng, m_interference))
            return;
        const QByteArray when
            = step ? "before step " + printable(step->from) + " > " + printable(step->to) : QByteArray("between turns");
        switch (pick(m_rng, 4)) {
        case 0: { // delete a file of the batch
            const QList<QByteArray> names = victims();
            if (names.isEmpty())
                return;
            const QByteArray name
                = step && chance(m_rng, 0.5) && names.contains(step->from) ? step->from : pickFrom(m_rng, names);
            const QByteArray token = tokenAt(m_root, inShown(name));
            if (FixtureFolder::removeFile(m_root.pathOf(inShown(name)))) {
                touched(token, QByteArray());
                log(when + ": other program deletes " + printable(name));
            }
            return;
        }
        case 1: { // create a file at a name the run is about to use, or at one of the plan
            QByteArray name;
            if (step && chance(m_rng, 0.6)) {
                name = step->to;
            } else if (!m_plan.isEmpty()) {
                const RenamePlanEntry &entry = pickFrom(m_rng, m_plan);
                name = chance(m_rng, 0.5) ? entry.newName : entry.oldName;
            }
            if (!isPlainFileName(name))
                return;
            const QByteArray token = nextToken("outsider ");
            if (writeNew(inShown(name), token)) {
                m_expected.insert(token, "shown/" + name);
                m_created.insert(name);
                log(when + ": other program creates " + printable(name));
            }
            return;
        }
        case 2:   // put a folder in place of a file of the batch
        case 3: { // rename a file of the batch away, out of the folder or within it
            const QList<QByteArray> names = victims();
            if (names.isEmpty())
                return;
            const QByteArray name
                = step && chance(m_rng, 0.5) && names.contains(step->from) ? step->from : pickFrom(m_rng, names);
            const QByteArray token = tokenAt(m_root, inShown(name));
            const bool folder = pick(m_rng, 2) == 0;
            const QByteArray away
                = folder || chance(m_rng, 0.5) ? "elsewhere/" + nextToken("e") : "shown/~other-" + nextToken("");
            if (!FixtureFolder::moveEntry(m_root.pathOf(inShown(name)), m_root.pathOf(away)))
                return;
            touched(token, away);
            if (folder) {
                if (m_root.addFolder(inShown(name))) {
                    const QByteArray marker = nextToken("folder marker ");
                    writeNew(inShown(name + "/marker"), marker);
                    m_expected.insert(marker, "shown/" + name + "/marker");
                    m_createdFolders.insert("shown/" + name);
                    m_created.insert(name);
                }
                log(when + ": other program puts a folder at " + printable(name));
            } else {
                log(when + ": other program moves " + printable(name) + " to " + printable(away));
            }
            return;
        }
        }
    }

    QByteArray check(const RenameRun &run)
    {
        Inventory after;
        takeInventory(m_root, QByteArray(), after);

        // Every file and link is where it belongs, once; nothing new appeared.
        for (const QByteArray &token : m_expected.uniqueKeys()) {
            const QList<QByteArray> wanted = m_expected.values(token);
            const QList<QByteArray> found = after.pathsOf.values(token);
            if (wanted.size() != found.size())
                return printable(token) + " is found " + QByteArray::number(found.size()) + " times, wanted "
                    + QByteArray::number(wanted.size());
            for (const QByteArray &place : wanted) {
                if (place.isEmpty())
                    continue; // somewhere in the folder: checked below
                if (!found.contains(place))
                    return printable(token) + " is not at " + printable(place);
            }
            if (wanted.size() == 1 && wanted[0].isEmpty()) {
                const QByteArray &at = found[0];
                if (!at.startsWith("shown/") || at.indexOf('/', 6) >= 0)
                    return printable(token) + " of the batch has left the folder: " + printable(at);
            }
        }
        for (const QByteArray &token : after.pathsOf.uniqueKeys()) {
            if (!m_expected.contains(token))
                return "unknown " + printable(token) + " at " + printable(after.pathsOf.value(token));
        }
        if (after.folders != m_before.folders + m_createdFolders)
            return "folders have changed";

        for (const QByteArray &name : FixtureFolder::namesIn(m_shown)) {
            if (name.startsWith(".quillox-") && !m_created.contains(name))
                return "temporary name left: " + printable(name);
        }

        // Each outcome tells the truth.
        const QList<RenameOutcome> &outcomes = run.outcomes();
        if (outcomes.size() != m_plan.size())
            return "wrong number of outcomes";
        qsizetype renamed = 0;
        for (qsizetype k = 0; k < outcomes.size(); ++k) {
            const RenameOutcome &outcome = outcomes[k];
            const QByteArray which = "entry " + QByteArray::number(k) + " (" + failureWord(outcome) + " -> "
                + printable(outcome.finalName) + "): ";
            if (outcome.oldName != m_plan[k].oldName || outcome.newName != m_plan[k].newName)
                return which + "names differ from the plan";
            renamed += outcome.renamed ? 1 : 0;
            if (outcome.renamed && (outcome.failure != RenameProblem::None || outcome.finalName != outcome.newName))
                return which + "renamed, but says otherwise";
            if (!outcome.renamed && k < m_turns && outcome.failure == RenameProblem::None)
                return which + "not renamed, and no reason given";
            const QByteArray &token = m_tokenOf[k];
            if (m_exempt[k])
                continue;
            if (token.isEmpty()) {
                if (!outcome.finalName.isEmpty() || outcome.renamed)
                    return which + "its file was never there";
                continue;
            }
            const QList<QByteArray> found = after.pathsOf.values(token);
            QByteArray inFolder;
            for (const QByteArray &at : found) {
                if (at.startsWith("shown/") && at.indexOf('/', 6) < 0)
                    inFolder = at.sliced(6);
            }
            if (!outcome.finalName.isEmpty() && outcome.finalName != inFolder)
                return which + "the file is at " + printable(inFolder);
            // A file that the other program renamed is gone as far as the
            // run can know.
            if (outcome.finalName.isEmpty() && !inFolder.isEmpty() && !m_touched.contains(token)) {
                // Only right when another entry of the same file tells where it is.
                bool told = false;
                for (qsizetype j : m_entriesOf.value(token))
                    told = told || outcomes[j].finalName == inFolder;
                if (!told)
                    return which + "says gone, but the file is at " + printable(inFolder);
            }
        }
        if (run.renamedCount() != renamed)
            return "renamedCount is wrong";

        // The completion box names every file that was not renamed.
        const RunReport report = describeRun(outcomes, int(outcomes.size()));
        if (report.allRenamed != (renamed == outcomes.size()))
            return "the report says all renamed when not";
        for (const RenameOutcome &outcome : outcomes) {
            if (!outcome.renamed
                && !report.text.contains(platform::displayName(outcome.oldName) + QStringLiteral(" → ")))
                return "the report leaves out " + printable(outcome.oldName);
        }
        return {};
    }

    Tally &m_tally;
    Rng m_rng;
    FixtureFolder &m_root;
    QByteArray m_shown; // the folder of the batch, as the system writes its path
    bool m_tell = false;
    QList<QByteArray> m_story;
    int m_tokens = 0;

    Theme m_theme;
    std::int32_t m_start = 0;
    QByteArray m_base;
    QList<RenamePlanEntry> m_plan;
    qsizetype m_turns = 0;
    double m_interference = 0;

    Inventory m_before;
    // Where each token must be at the end: a path below the root, or empty
    // for "directly in the shown folder, under any name".
    QMultiMap<QByteArray, QByteArray> m_expected;
    QList<QByteArray> m_tokenOf; // per entry, the token its file held at the start
    QHash<QByteArray, QList<qsizetype>> m_entriesOf;
    QSet<QByteArray> m_touched;
    QSet<QByteArray> m_created;        // names the other program made in the folder
    QSet<QByteArray> m_createdFolders; // paths below the root
    const RenameRun *m_run = nullptr;
    QList<bool> m_turnDone;
    QList<bool> m_exempt;
};

quint64 environmentNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

class TestRenameTorture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomBatches_data();
    void randomBatches();
    void cleanupTestCase();

private:
    Tally m_tally;
    quint64 m_batches = 0;
};

// Rows of at most 1,000 batches each, so that no row comes near Qt Test's
// time limit for one test function, however many batches are asked for.
void TestRenameTorture::randomBatches_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<bool>("tell");

    if (qEnvironmentVariableIsSet("QUILLOX_TORTURE_SEED")) {
        const quint64 seed = environmentNumber("QUILLOX_TORTURE_SEED", 1);
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed << quint64(1) << true;
        return;
    }
    const quint64 first = environmentNumber("QUILLOX_TORTURE_FIRST_SEED", 1);
    const quint64 total = environmentNumber("QUILLOX_TORTURE_BATCHES", 2000);
    constexpr quint64 perRow = 1000;
    for (quint64 start = first; start < first + total; start += perRow) {
        const quint64 count = std::min(perRow, first + total - start);
        QTest::addRow("seeds %llu to %llu", static_cast<unsigned long long>(start),
                      static_cast<unsigned long long>(start + count - 1))
            << start << count << false;
    }
}

void TestRenameTorture::randomBatches()
{
    QFETCH(quint64, first);
    QFETCH(quint64, count);
    QFETCH(bool, tell);

    for (quint64 seed = first; seed < first + count; ++seed) {
        FixtureFolder root;
        QVERIFY(root.isValid());
        Batch batch(seed, root, tell, m_tally);
        const QByteArray fault = batch.run();
        if (!fault.isEmpty()) {
            if (!tell) {
                for (const QByteArray &line : batch.story())
                    std::fprintf(stderr, "%s\n", line.constData());
            }
            const QByteArray message = "seed " + QByteArray::number(seed) + ": " + fault
                + "\n   replay: QUILLOX_TORTURE_SEED=" + QByteArray::number(seed) + " tests/tst_renametorture";
            QFAIL(message.constData());
        }
        ++m_batches;
    }
}

void TestRenameTorture::cleanupTestCase()
{
    std::fprintf(stderr, "%llu batches without a fault\n", static_cast<unsigned long long>(m_batches));
    for (auto it = m_tally.counts.cbegin(); it != m_tally.counts.cend(); ++it)
        std::fprintf(stderr, "  %s: %llu\n", it.key().constData(), static_cast<unsigned long long>(it.value()));
}

QTEST_GUILESS_MAIN(TestRenameTorture)
#include "tst_renametorture.moc"
