// SPDX-License-Identifier: MIT
#include "platform/files/folderbatches.h"
#include "testsupport/fixturefolder.h"
#include "testsupport/piecewatcher.h"

#include <QTest>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_set>

using platform::FolderEntry;
using platform::WorkerPool;

namespace {

// Enough long names that the folder is read in several pieces.
constexpr int manyFiles = 3000;

// The number makes each name unique. A name takes 64 to 67 bytes here, so 3000 of them come to
// almost 200,000 bytes.
QByteArray longName(int i)
{
    return "a rather long name, so that the folder takes several reads " + QByteArray::number(i) + ".txt";
}

// What the work receives, filled from several threads at once: the mutex must be held for both the
// batches and the thread ids. The map is ordered, so its last key is the highest batch number.
struct Handed
{
    std::mutex mutex;
    std::map<qsizetype, std::vector<FolderEntry>> batches;
    std::unordered_set<std::thread::id> threads;
};

} // namespace

class TestFolderBatches : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyEntryOnceInItsBatch_data();
    void everyEntryOnceInItsBatch();
    void whatAWorkThrowsReachesTheCaller_data();
    void whatAWorkThrowsReachesTheCaller();
    void folderThatCannotBeReadHandsNothing();
    void progressAfterEachPieceWhileReading_data();
    void progressAfterEachPieceWhileReading();
    void whatProgressThrowsEndsTheReading_data();
    void whatProgressThrowsEndsTheReading();
};

// The thread counts are shared by the other tables below, which call this function for their rows.
void TestFolderBatches::everyEntryOnceInItsBatch_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread reads and takes") << 1;
    QTest::newRow("two threads") << 2;
    QTest::newRow("five threads, more than batches at first") << 5;
}

void TestFolderBatches::everyEntryOnceInItsBatch()
{
    QFETCH(int, threads);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < manyFiles; ++i)
        QVERIFY(folder.addFile(longName(i)));
    QVERIFY(folder.addHiddenFile(".hidden.txt"));
    // The folder and the pipe also end in .txt, so only their kind can be the reason for leaving
    // them out.
    QVERIFY(folder.addFolder("sub.txt"));
#ifndef QUILLOX_TESTS_UNDER_WINE // Wine makes neither pipes nor links (HACKING.md)
    QVERIFY(folder.addPipe("pipe.txt"));
    // Points to a file that exists. Unlike the pipe, the link must be handed out.
    QVERIFY(folder.addLink("link.txt", longName(0)));
#endif

    Handed handed;
    platform::readFolderInBatches(folder.path(), WorkerPool(threads),
                                  [&handed](qsizetype number, std::vector<FolderEntry> &&entries) {
                                      // Held to the end of the function, as the work may run on
                                      // several threads at the same time.
                                      const std::lock_guard lock(handed.mutex);
                                      // The insertion fails if the number was there before, which
                                      // catches a batch handed out twice.
                                      QVERIFY(handed.batches.emplace(number, std::move(entries)).second);
                                      handed.threads.insert(std::this_thread::get_id());
                                  });

    // Numbered 0, 1, ... without a gap, each once.
    QVERIFY(handed.batches.size() > 1);
    // The keys differ, so the highest being one less than their count means no gap. Batches 0, 1
    // and 3 would give 3 against 3 - 1 = 2.
    QCOMPARE(handed.batches.rbegin()->first, qsizetype(handed.batches.size()) - 1);
    // An upper limit only: a quick thread may take several batches and leave none for another.
    QVERIFY(int(handed.threads.size()) <= threads);
    // Counts each name over all batches, so an entry that is in two of them shows up as 2.
    std::map<QByteArray, int> seen;
    for (const auto &[number, entries] : handed.batches) {
        for (const FolderEntry &entry : entries) {
            ++seen[entry.native];
#ifdef Q_OS_WIN
            // The Windows listing must tell every size. With a size there, the comparison below
            // expects kindUntold to be false for every entry, whatever its name.
            QVERIFY(entry.listedSize >= 0);
#endif
            // Only a link leaves its kind to a look-up; a file the listing
            // says is one is taken at its word.
            QCOMPARE(entry.kindUntold, entry.native == "link.txt" && entry.listedSize < 0);
        }
    }
    // A name that was never handed out is added here with 0 and fails the comparison.
    for (int i = 0; i < manyFiles; ++i)
        QCOMPARE(seen[longName(i)], 1);
    // Asked with count, since the index operator would add the name and spoil the size check
    // below.
    QCOMPARE(seen.count(".hidden.txt"), size_t(0));
    QCOMPARE(seen.count("sub.txt"), size_t(0));
    QCOMPARE(seen.count("pipe.txt"), size_t(0));
#ifndef QUILLOX_TESTS_UNDER_WINE
    QCOMPARE(seen["link.txt"], 1);
    // All the files and the link, and nothing else: an entry such as "." would make it one more.
    QCOMPARE(int(seen.size()), manyFiles + 1);
#else
    QCOMPARE(int(seen.size()), manyFiles);
#endif
}

void TestFolderBatches::whatAWorkThrowsReachesTheCaller_data()
{
    everyEntryOnceInItsBatch_data();
}

void TestFolderBatches::whatAWorkThrowsReachesTheCaller()
{
    QFETCH(int, threads);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < manyFiles; ++i)
        QVERIFY(folder.addFile(longName(i)));

    // A first run without an error counts the batches, as their number depends on how the system
    // reads the folder. The second run must hand out just as many.
    std::atomic<qsizetype> batches = 0;
    platform::readFolderInBatches(folder.path(), WorkerPool(threads),
                                  [&batches](qsizetype, std::vector<FolderEntry> &&) { ++batches; });
    // With a single batch there would be no number 1, and nothing would throw below.
    QVERIFY(batches > 1);

    // The second batch throws; the call ends (no thread left waiting) with
    // its error, and every batch was handed out once.
    std::mutex mutex;
    std::set<qsizetype> numbers;
    bool thrown = false;
    try {
        platform::readFolderInBatches(folder.path(), WorkerPool(threads),
                                      [&](qsizetype number, std::vector<FolderEntry> &&) {
                                          {
                                              const std::lock_guard lock(mutex);
                                              QVERIFY(numbers.insert(number).second);
                                          }
                                          // Thrown after the number is noted and the lock
                                          // released, so the failed batch counts as handed out
                                          // too.
                                          if (number == 1)
                                              throw std::runtime_error("batch 1");
                                      });
    } catch (const std::runtime_error &error) {
        // The text is compared so that some other runtime_error doesn't pass for this one.
        thrown = QByteArray(error.what()) == "batch 1";
    }
    QVERIFY(thrown);
    // The error must not cut the rest short: batches after number 1 are still handed out, with one
    // thread as well.
    QCOMPARE(qsizetype(numbers.size()), batches);
    QCOMPARE(*numbers.rbegin(), batches - 1);
}

void TestFolderBatches::folderThatCannotBeReadHandsNothing()
{
    FixtureFolder folder;
    QVERIFY(folder.isValid());
    int batches = 0;
    // A folder that doesn't exist is no exception for the caller either; the call just returns.
    platform::readFolderInBatches(folder.pathOf("missing"), WorkerPool(2),
                                  [&batches](qsizetype, std::vector<FolderEntry> &&) { ++batches; });
    QCOMPARE(batches, 0);
}

void TestFolderBatches::progressAfterEachPieceWhileReading_data()
{
    everyEntryOnceInItsBatch_data();
}

// 100 files in pieces of 7 entries: 15 pieces (on Unix "." and ".." among
// the 102 entries).
void TestFolderBatches::progressAfterEachPieceWhileReading()
{
    QFETCH(int, threads);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < 100; ++i)
        QVERIFY(folder.addFile(longName(i)));

    // Set up before the reading starts and kept until its end, as it both cuts the pieces and
    // counts them. 102 entries make 14 full pieces and one of 4; without "." and ".." the last has
    // 2, and it is still 15.
    const SlowedReading reading(7);
    std::atomic<int> entries = 0;
    // This list and the flag after it have no lock, unlike the atomic counter: progress is
    // expected on the calling thread alone, which the flag verifies.
    QList<qsizetype> piecesAtProgress;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    platform::readFolderInBatches(
        folder.path(), WorkerPool(threads),
        [&entries](qsizetype, std::vector<FolderEntry> &&batch) { entries += int(batch.size()); },
        [&] {
            // Once true it stays true, so a single call on another thread is enough to fail.
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            piecesAtProgress.append(reading.piecesRead());
        });

    QVERIFY(!reading.heldTooLong());
    // "." and ".." count towards the pieces but must not reach the work.
    QCOMPARE(entries.load(), 100);
    QVERIFY(!elsewhere);
    // Expects 1, 2, ... 15: one call after each piece, before the next is read. A late call would
    // skip or repeat a number, as in 1, 3, 3.
    QList<qsizetype> eachPiece;
    for (qsizetype piece = 1; piece <= 15; ++piece)
        eachPiece.append(piece);
    QCOMPARE(piecesAtProgress, eachPiece);
}

void TestFolderBatches::whatProgressThrowsEndsTheReading_data()
{
    everyEntryOnceInItsBatch_data();
}

void TestFolderBatches::whatProgressThrowsEndsTheReading()
{
    QFETCH(int, threads);

    FixtureFolder folder;
    QVERIFY(folder.isValid());
    for (int i = 0; i < 100; ++i)
        QVERIFY(folder.addFile(longName(i)));

    const SlowedReading reading(7);
    std::atomic<int> batches = 0;
    bool thrown = false;
    try {
        platform::readFolderInBatches(
            folder.path(), WorkerPool(threads), [&batches](qsizetype, std::vector<FolderEntry> &&) { ++batches; },
            [&reading] {
                // Stops at the third of the 15 pieces, so there is plenty left that must not be
                // read.
                if (reading.piecesRead() == 3)
                    throw std::runtime_error("stop");
            });
    } catch (const std::runtime_error &error) {
        thrown = QByteArray(error.what()) == "stop";
    }
    QVERIFY(thrown);
    // Still 3 after the call has ended: no thread read a fourth piece.
    QCOMPARE(reading.piecesRead(), 3);
    // The pieces read before the stop are not dropped: each of the three still reaches the work as
    // a batch.
    QCOMPARE(batches.load(), 3);
}

QTEST_GUILESS_MAIN(TestFolderBatches)
#include "tst_folderbatches.moc"
