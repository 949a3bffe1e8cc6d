// SPDX-License-Identifier: MIT
#include "app/startfolder.h"
#include "platform/files/filesystem.h"
#include "platform/files/folderpath.h"
#include "platform/files/nativename.h"
#include "testsupport/fixturefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

namespace {

QByteArray systemPath(const QString &path)
{
    return platform::nativeName(QDir::toNativeSeparators(path));
}

QByteArray picturesFolder()
{
    return systemPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QByteArray programFolder()
{
    return systemPath(QCoreApplication::applicationDirPath());
}

} // namespace

// The folder the program opens on. Started in its own folder (a zip
// unpacked and the program opened from Explorer), it opens on the user's
// Pictures folder instead, or the home folder where there is none; started
// anywhere else, on the folder it was started in.
class TestStartFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void ownFolderLeftForPictures();
    void ownFolderLeftForHomeWithoutPictures();
    void otherFoldersKept();
    void enteredBeforeTheWindows();

private:
    QByteArray m_savedCurrent;
#ifndef Q_OS_WIN
    // The user's folders of the test's own: $HOME/Pictures is the Pictures
    // folder where no user-dirs.dirs names another.
    FixtureFolder m_home;
#endif
};

void TestStartFolder::initTestCase()
{
    m_savedCurrent = platform::currentFolder();
#ifndef Q_OS_WIN
    QVERIFY(m_home.isValid() && m_home.addFolder("Pictures") && m_home.addFolder("config"));
    qputenv("HOME", m_home.path());
    qputenv("XDG_CONFIG_HOME", m_home.pathOf("config"));
#endif
}

void TestStartFolder::cleanup()
{
    QVERIFY(platform::setCurrentFolder(m_savedCurrent));
}

void TestStartFolder::ownFolderLeftForPictures()
{
#ifndef Q_OS_WIN
    QCOMPARE(picturesFolder(), m_home.pathOf("Pictures"));
#endif
    QVERIFY2(platform::folderExists(picturesFolder()), picturesFolder().constData());
    QCOMPARE(startFolder(programFolder()), picturesFolder());
    // However the folder is spelt: with a separator at its end, and on
    // Windows in capitals, as Explorer may hand it over.
    QCOMPARE(startFolder(platform::childFolder(programFolder(), {})), picturesFolder());
#ifdef Q_OS_WIN
    QCOMPARE(startFolder(programFolder().toUpper()), picturesFolder());
#endif
}

void TestStartFolder::ownFolderLeftForHomeWithoutPictures()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps its Pictures folder where the shell says; the prefix always has one");
#else
    QVERIFY(FixtureFolder::removeFolder(m_home.pathOf("Pictures")));
    const QByteArray start = startFolder(programFolder());
    QVERIFY(m_home.addFolder("Pictures"));
    QCOMPARE(start, m_home.path());
#endif
}

void TestStartFolder::otherFoldersKept()
{
    FixtureFolder elsewhere;
    QVERIFY(elsewhere.isValid() && elsewhere.addFolder("sub"));
    QCOMPARE(startFolder(elsewhere.path()), elsewhere.path());
    QCOMPARE(startFolder(elsewhere.pathOf("sub")), elsewhere.pathOf("sub"));
    // The folder above the program's, and one inside it, are not the program.
    const QByteArray above = platform::parentFolder(programFolder());
    QCOMPARE(startFolder(above), above);
    FixtureFolder inside(QCoreApplication::applicationDirPath());
    QVERIFY(inside.isValid());
    QCOMPARE(startFolder(inside.path()), inside.path());
}

void TestStartFolder::enteredBeforeTheWindows()
{
    QVERIFY(platform::setCurrentFolder(programFolder()));
    enterStartFolder();
    QCOMPARE(platform::currentFolder(), picturesFolder());

    FixtureFolder elsewhere;
    QVERIFY(platform::setCurrentFolder(elsewhere.path()));
    const QByteArray before = platform::currentFolder();
    enterStartFolder();
    QCOMPARE(platform::currentFolder(), before);
}

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
