// SPDX-License-Identifier: MIT
#pragma once

#include "about/aboutbox.h"
#include "main/mainwindow.h"
#include "renamethem/renamedialog.h"

#include <memory>

// The program's three windows. Each lives until the program ends; they go
// in the reverse order of their making.
struct ProgramWindows
{
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TAboutBox> aboutBox;
};

// Makes the windows in the order the program needs, the main one first,
// and lets the rename dialog's closing end in a new listing of the main
// window's folder.
ProgramWindows createProgramWindows();
