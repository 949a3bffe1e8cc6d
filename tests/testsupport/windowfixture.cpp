// SPDX-License-Identifier: MIT
#include "windowfixture.h"

#include "main/shareddata.h"
#include "platform/controls/application.h"

#include <QDir>
#include <QFile>

// Lends the program's global state to a test and puts it back: message boxes, the shared lists and
// the current folder. The constructor notes the current folder before openWindows() moves into the
// fixture. The destructor closes the windows, then empties the lists, and leaves the fixture
// before m_folder removes it.
WindowFixture::WindowFixture(const QString &folderParent)
    : m_savedCurrent(QDir::currentPath())
    , m_folder(folderParent)
{
    platform::setApplicationTitle(QStringLiteral("Quillox 1.0 版  Tamsor"));
    platform::setMessageHandler([this](const platform::MessageRequest &request) {
        m_messages.append(request);
        return request.buttons == platform::MessageButtons::YesNo ? m_answer : platform::MessageResult::Ok;
    });
}

WindowFixture::~WindowFixture()
{
    m_windows = {};
    rename_list.clear();
    list_files.clear();
    platform::setMessageHandler({});
    QDir::setCurrent(m_savedCurrent);
}

void WindowFixture::openWindows(const QByteArray &relative)
{
    const QByteArray start = relative.isEmpty() ? m_folder.path() : m_folder.pathOf(relative);
    QDir::setCurrent(QFile::decodeName(start));
    m_windows = createProgramWindows();
    // Pending events are handled at once and the requested length is ignored, so runs don't wait.
    m_windows.form2->setPauseForTesting([](int) { platform::processMessages(); });
}
