#pragma once

// The program's own pictures, compiled into the program (Windows: the resources of
// Zorvik.exe): the bitmaps "BBOK", "BBALL", "BBABORT", "BBRETRY", "BBIGNORE", "BBYES",
// "BBCANCEL" and the icons "ZDISICO", "MAINICON".

#include <QIcon>
#include <QPixmap>

namespace zorvik {

// A bitmap by name; null when there is none.
QPixmap ProgramBitmap(const char *name);
// An icon by name.
QIcon ProgramIcon(const char *name);

} // namespace zorvik
