#pragma once
// The pictures of the synchronisation tool, painted by the program: the tray animation's
// frames, the window's database and arrow pictures and the menu's action pictures.

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace pelok {

// Eight 16-pixel frames of a turning arrow; the first is the tool's idle icon.
QList<QIcon> SyncTrayFrames();
// A database drum of ASize pixels.
QPixmap SyncDatabasePicture(int ASize);
// Arrows up and down between the two databases.
QPixmap SyncArrowsPicture(int ASize);
// 0 settings, 1 version, 2 show: 16-pixel pictures of the actions.
QIcon SyncActionPicture(int AIndex);

}  // namespace pelok
