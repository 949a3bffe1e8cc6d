// SPDX-License-Identifier: MIT
#include "about/aboutbox.h"
#include "main/mainwindow.h"
#include "platform/application.h"
#include "renamethem/renamedialog.h"
#include "resources/pictures.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(picture(Picture::Program));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.quillox"));
    platform::setApplicationTitle(QStringLiteral("Quillox 1.0 版  Tamsor"));

    // The three windows live until the program ends; the main one first.
    const auto form1 = std::make_unique<TForm1>();
    const auto form2 = std::make_unique<TForm2>();
    const auto aboutBox = std::make_unique<TAboutBox>();

    form1->show();
    return application.exec();
}
