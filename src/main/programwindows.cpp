// SPDX-License-Identifier: MIT
#include "programwindows.h"

#include "shareddata.h"

// Builds the three windows and links form2 to form1 by a bare pointer, which stays good because
// form1 is destroyed last.
ProgramWindows createProgramWindows()
{
    ProgramWindows windows;
    windows.form1 = std::make_unique<TForm1>();
    windows.form2 = std::make_unique<TForm2>(rename_list);
    windows.aboutBox = std::make_unique<TAboutBox>();
    TForm1 *form1 = windows.form1.get();
    windows.form2->setAfterClose([form1] { form1->create_listview(); });
    return windows;
}
