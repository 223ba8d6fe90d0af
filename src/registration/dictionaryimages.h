#pragma once

// The compiled images of the registered dictionaries: which to keep up to date, and the
// folder they live in. Used by `zorvik-proofing register` and by the program, which
// builds the missing, stale or damaged ones after its start.

#include "registration.h"

#include <QString>

#include <string>
#include <vector>

namespace zorvik::proofing {

// One image to keep up to date: a dictionary and where its image lies.
struct TImageTask
{
    TLanguage language = 0; // the language it is registered for
    QString name;           // the dictionary's name (pl_PL)
    std::string dictionary; // canonical path of the .dic
    std::string image;      // ImagePathFor(dictionary)
};

// The images of the dictionaries of a registration (those written or kept as ours; not
// those of other programs' keys nor keys that could not be written), once per file.
std::vector<TImageTask> ImageTasks(const TRegistrationReport &report);

// Makes the image folder when missing, writable by the user alone: the engine uses no
// image from a folder that others may write. A folder of the user's own that others may
// write is closed to them; one of another user is left alone. False when no image can
// be built there; `message` says why, or what was changed.
bool PrepareImageFolder(const QString &folder, QString &message);

} // namespace zorvik::proofing
