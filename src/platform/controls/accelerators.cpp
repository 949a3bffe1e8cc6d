// SPDX-License-Identifier: MIT
#include "accelerators.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace platform {
namespace {

// Letters one menu level from the last item to the first, then calls assignAccelerators on each
// drop-down, which starts at Z again.
void assignLevel(const QList<QAction *> &actions)
{
    char16_t letter = u'Z';
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        QAction *action = *it;
        if (action->isSeparator())
            continue;
        // A letter is used up only when written, so captions with their own "&" leave no gap;
        // after A, items get none.
        if (!action->text().contains(u'&') && letter >= u'A') {
            action->setText(action->text() + QStringLiteral("(&") + QChar(letter) + u')');
            --letter;
        }
        if (QMenu *sub = action->menu())
            assignAccelerators(sub);
    }
}

} // namespace

void assignAccelerators(QMenuBar *menuBar)
{
    assignLevel(menuBar->actions());
}

void assignAccelerators(QMenu *menu)
{
    assignLevel(menu->actions());
}

} // namespace platform
