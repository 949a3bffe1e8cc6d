// SPDX-License-Identifier: MIT
// What the boxes say: the completion box of a run, and the box at start-up
// about runs that were cut short and finished then.
#include "renamethem/run/runreport.h"

#include <QTest>

// Fills plain structs by hand and checks the Chinese text that describeRun() and
// describeRecovery() make of them, so no file is touched. One slot covers the report of a run and
// its cut-off for long lists, the other the report on interrupted runs. The slots share no state
// and can run in either order. Whole texts are compared where spacing and line breaks matter,
// parts of them elsewhere.
class TestRunReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runReport();
    void recoveryReport();
};

void TestRunReport::runReport()
{
    RenameOutcome done;
    done.oldName = "a.txt";
    done.newName = "0.txt";
    done.renamed = true;
    done.finalName = "0.txt";
    QCOMPARE(describeRun({done, done}).text, QStringLiteral(" 批量改名成功!"));
    QVERIFY(describeRun({done}).allRenamed);

    RenameOutcome taken;
    taken.oldName = "b.txt";
    taken.newName = "1.txt";
    taken.failure = RenameProblem::NameTaken;
    taken.finalName = "b.txt";
    RenameOutcome stranded;
    stranded.oldName = "2.txt";
    stranded.newName = "3.txt";
    stranded.failure = RenameProblem::NoPermission;
    // Neither the old name nor the new one: the report has to tell this name, or the user could
    // not find the file.
    stranded.finalName = "2 (1).txt";

    // One success and two failures: 3 files, 1 renamed. The file that went through is not listed,
    // and the word for success must not appear once anything failed.
    const RunReport report = describeRun({done, taken, stranded});
    QVERIFY(!report.allRenamed);
    QVERIFY2(report.text.contains(QStringLiteral("共 3 个文件，已改名 1 个")), qPrintable(report.text));
    QVERIFY(report.text.contains(QStringLiteral("b.txt → 1.txt：") + problemText(RenameProblem::NameTaken)));
    QVERIFY(report.text.contains(QStringLiteral("2 (1).txt")));
    QVERIFY(!report.text.contains(QStringLiteral("a.txt")));
    QVERIFY(!report.text.contains(QStringLiteral("成功")));

    RenameOutcome twice;
    twice.oldName = "c.txt";
    twice.newName = "5.txt";
    twice.failure = RenameProblem::AlreadyRenamed;
    twice.finalName = "4.txt";
    RenameOutcome hidden;
    hidden.oldName = "d.txt";
    hidden.newName = "6.txt";
    hidden.failure = RenameProblem::NoPermission;
    hidden.finalName = ".quillox-1-1-d.txt";
    hidden.hidden = true;
    const QString told = describeRun({twice, hidden}).text;
    QVERIFY2(told.contains(
                 QStringLiteral("c.txt → 5.txt：同一文件在本批中列了两次，已按前面的一项改名（文件现名为 4.txt）")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral(
                 "d.txt → 6.txt：没有权限（文件仍在临时名 .quillox-1-1-d.txt 下，改名记录已保留，下次启动时再处理）")),
             qPrintable(told));

    // 30 failures with a limit of 20 give 20 lines and a remark on the other 10.
    QList<RenameOutcome> many(30, taken);
    const RunReport cut = describeRun(many, 20);
    QCOMPARE(cut.text.count(QStringLiteral("b.txt → ")), 20);
    QVERIFY(cut.text.contains(QStringLiteral("另有 10 个")));
}

void TestRunReport::recoveryReport()
{
    RecoveredRun run;
    run.folder = "/home/用户/照片";
    run.journalPath = "/state/run-1.journal";
    // The third name decides the wording: equal to the new name is renamed, equal to the old one
    // is not renamed, a different one is told as the present name, and an empty one means not
    // found.
    run.files = {{"1.jpg", "2.jpg", "2.jpg", false},
                 {"2.jpg", "1.jpg", "2.jpg", false},
                 {"3.jpg", "4.jpg", "3 (1).jpg", false},
                 {"5.jpg", "6.jpg", {}, false}};
    QCOMPARE(describeRecovery({run}),
             QStringLiteral(" 上次的批量改名被中断了，现已处理完毕，每个文件都在可见的名字下。\n\n"
                            "文件夹 /home/用户/照片：\n"
                            "  1.jpg → 2.jpg：已改名\n"
                            "  2.jpg → 1.jpg：没有改名\n"
                            "  3.jpg → 4.jpg：没有改名，文件现名为 3 (1).jpg\n"
                            "  5.jpg → 6.jpg：找不到文件"));
    QVERIFY(describeRecovery({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestRunReport)
#include "tst_runreport.moc"
