// SPDX-License-Identifier: MIT
#pragma once

#include "main/mainwindow.h"
#include "platform/controls/directorylistbox.h"
#include "testsupport/windowfixture.h"

#include <QByteArray>
#include <QComboBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Chooses an entry in a drop-down list with the mouse.
void chooseInList(QComboBox *box, int row);

// The files of the start folder, as the main list shows them.
extern const QStringList startFiles;

// The main window over a temporary folder tree, for the navigation tests of
// each system: the fixture holds up.txt and start/ with files, the folders
// Alpha (with inner/ and photo.jpg), beta (with notes.txt), gamma, Delta and
// a hidden one. Rebuilds are counted through TForm1::rebuildCount().
class NavigationTest : public QObject
{
protected:
    void setUp();
    void tearDown();

    void openMainWindow();
    // A path below the fixture, given with "/" between names, as the system
    // writes it.
    QByteArray at(const QByteArray &relative) const;
    platform::DirectoryListBox *pane() const { return m_form->DirectoryListBox1; }
    int paneRow(const QString &text) const;
    void doubleClick(int row);
    void click(int row);
    void openByDoubleClick(const QString &text);
    void chooseVolume(const QByteArray &mountPoint);
    QStringList listedNames() const;
    void verifyShown(const QByteArray &folder);
    // A double click on `entry`, a sub-folder of start that can't be
    // entered: the start folder stays, rebuilt once.
    void doubleClickStaysInStart(const QString &entry, bool stillListed);

    std::unique_ptr<WindowFixture> m_fixture;
    FixtureFolder *m_folder = nullptr;
    QByteArray m_root; // the fixture, as the system reports it
    TForm1 *m_form = nullptr;
};
