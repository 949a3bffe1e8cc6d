// SPDX-License-Identifier: MIT
#pragma once

#include "main/programwindows.h"
#include "platform/controls/messagebox.h"
#include "testsupport/fixturefolder.h"

#include <QList>
#include <QString>

// The program's windows over a fixture folder, as the window tests drive
// them. While it lives, message boxes are answered here and recorded
// (questions with answer(), Yes unless set); when it goes, the windows
// close, the shared lists are emptied, the boxes come back and the working
// folder is what it was.
class WindowFixture
{
public:
    // The fixture folder inside `folderParent` where given (FixtureFolder).
    explicit WindowFixture(const QString &folderParent = QString());
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    FixtureFolder &folder() { return m_folder; }

    // Makes the three windows as the program does, started in `relative`
    // (a folder inside the fixture; empty: the fixture itself). A run's
    // pauses only let pending events through.
    void openWindows(const QByteArray &relative = {});
    TForm1 *form1() const { return m_windows.form1.get(); }
    TForm2 *form2() const { return m_windows.form2.get(); }
    TAboutBox *aboutBox() const { return m_windows.aboutBox.get(); }

    QList<platform::MessageRequest> &messages() { return m_messages; }
    void setAnswer(platform::MessageResult answer) { m_answer = answer; }

private:
    QString m_savedCurrent;
    FixtureFolder m_folder;
    ProgramWindows m_windows;
    QList<platform::MessageRequest> m_messages;
    platform::MessageResult m_answer = platform::MessageResult::Yes;
};
