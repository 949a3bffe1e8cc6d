// SPDX-License-Identifier: MIT
#pragma once

// Qt's own texts (the context menus of text fields and spin boxes, the
// buttons of its standard dialogs) in Simplified Chinese, like the rest of
// the program, whatever the system's language. The translation is looked
// for in translations/ beside the program, where it is shipped with it
// (Windows), then in Qt's own translations folder (Linux). Needs the
// application object; false when neither folder has it.
bool installQtTranslation();
