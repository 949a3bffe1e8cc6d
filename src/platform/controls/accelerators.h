// SPDX-License-Identifier: MIT
#pragma once

class QMenu;
class QMenuBar;

namespace platform {

// Gives the items of each menu level accelerator letters counting back from
// Z, the last item first, written after the caption as "(&Z)". Captions that
// carry an accelerator already are left alone. Drop-down menus get their own
// letters from Z down again.
void assignAccelerators(QMenuBar *menuBar);
void assignAccelerators(QMenu *menu);

} // namespace platform
