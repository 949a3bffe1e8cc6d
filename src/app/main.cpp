// SPDX-License-Identifier: MIT
#include "app/qttranslation.h"
#include "app/startfolder.h"
#include "main/programwindows.h"
#include "platform/controls/application.h"
#include "platform/controls/messagebox.h"
#include "platform/files/lockedfile.h"
#include "platform/files/terminationrequests.h"
#include "renamethem/run/runrecovery.h"
#include "renamethem/run/runreport.h"
#include "resources/pictures.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    installQtTranslation();
    QApplication::setWindowIcon(picture(Picture::Program));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.quillox"));
    platform::setApplicationTitle(QStringLiteral("Quillox 1.0 版  Tamsor"));

    // A batch that an earlier start left unfinished (killed, crashed, the
    // power gone) is finished before any folder is listed.
    const QString recovered = describeRecovery(recoverInterruptedRuns(platform::stateFolder("quillox")));

    enterStartFolder();
    const ProgramWindows windows = createProgramWindows();
    TForm2 *const form2 = windows.form2.get();

    // A logout, a shutdown or Ctrl+C ends the program as closing the main
    // window does; a run in progress stops first, after the step it is at.
    const auto endProgram = [form2] {
        if (!form2->requestStop())
            QCoreApplication::exit(0);
    };
    platform::TerminationRequests terminationRequests;
    platform::connectGuarded(&terminationRequests, &platform::TerminationRequests::requested, &application, endProgram);
    platform::connectGuarded(&application, &QGuiApplication::commitDataRequest, &application, endProgram);
    QObject::connect(form2, &TForm2::stoppedOnRequest, &application, [] { QCoreApplication::exit(0); });

    windows.form1->show();
    if (!recovered.isEmpty()) {
        QTimer::singleShot(0, &application, [recovered] {
            platform::guarded([&recovered] {
                platform::showMessage({QStringLiteral("恢复信息"), recovered, platform::MessageIcon::Information,
                                       platform::MessageButtons::Ok});
            });
        });
    }
    return application.exec();
}
