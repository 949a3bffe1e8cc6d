// SPDX-License-Identifier: MIT
#pragma once

#include "renamethem/run/renamerun.h"
#include "testsupport/windowfixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The main window and the rename dialog over a fixture folder, as the bad
// input tests drive them, and the cases that each system's test program
// fills with rows of its own.
class BadInputWindows
{
public:
    BadInputWindows();
    ~BadInputWindows();
    BadInputWindows(const BadInputWindows &) = delete;
    BadInputWindows &operator=(const BadInputWindows &) = delete;

    WindowFixture &fixture() { return m_fixture; }
    FixtureFolder &folder() { return m_fixture.folder(); }
    TForm1 *form1() const { return m_form1; }
    TForm2 *form2() const { return m_form2; }

    void openMainWindow(const QByteArray &relative = {});
    void selectAll();
    // The native names the main list holds, sorted by bytes.
    QList<QByteArray> listedNatives() const;
    // Opens the dialog for every row, sets both fields, runs `during` while
    // it is shown and then applies; returns the plan the run was given.
    QList<RenamePlanEntry> applyToAll(const QString &base, const QString &start,
                                      const std::function<void()> &during = {});
    // The text of the completion box, empty where none came.
    QString completionText();

    // Files of these names are listed as they are and renamed with `base`.
    void oddNamesAreListedAndRenamed(const QList<QByteArray> &names, const QString &base);
    // b.txt is renamed away and `replace` puts something at its name just
    // before its turn: the run leaves that alone and says the file is gone.
    void fileReplacedBeforeItsTurn(const std::function<bool()> &replace);
    // Names are used as they stand, inside the folder, or not at all.
    void nothingLeavesTheFolder(const QList<QByteArray> &names, const QString &base, bool renamed);

private:
    WindowFixture m_fixture;
    TForm1 *m_form1 = nullptr;
    TForm2 *m_form2 = nullptr;
};

inline QByteArray was(const QByteArray &name)
{
    return QByteArray("was ") + name;
}
