#pragma once
// Opens a pop-up menu with its first usable item lit, so that Enter chooses
// it and the arrow keys go on from it, whether it came from the mouse or the
// keyboard.
class QMenu;
class QPoint;

void openPopupLit(QMenu *menu, const QPoint &globalPos);
