/*
 * Opens the menu at a screen point and lights its first visible, enabled item that is no
 * separator.
 */
#include "popupmenu.h"

#include <QAction>
#include <QMenu>

void openPopupLit(QMenu *menu, const QPoint &globalPos)
{
    if (menu->actions().isEmpty()) return;
    menu->popup(globalPos);
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        menu->setActiveAction(a);
        break;
    }
}
