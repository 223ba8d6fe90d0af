#pragma once

// What the configuration dialog TForm2 needs of the main form that opens it.
//
// The main form (TForm1) owns the live settings record and implements this interface;
// the dialog reads the record when it opens and, on OK, writes its fields in place,
// then calls SaveConf and, when that succeeded, LoadConf. Cancel, Escape and the close
// box call nothing.
//
// Opening (the tray menu's "&Opcje", Opcje1Click, and the very first start): the host
// sets its DialogOpen flag, then calls OpenConfigDialog (form2.h) with a function that
// closes the check window (abandoning a run) and the about box; OpenConfigDialog only
// brings an open dialog to the front, and otherwise creates the dialog, calls that
// function, shows the dialog modally and returns when it has closed and been
// destroyed. The host then clears DialogOpen.

#include "settings/settings.h"

#include <QPixmap>

namespace zorvik {

class IConfigHost
{
public:
    virtual ~IConfigHost() = default;

    // The live settings record (TForm1::Settings). The dialog never touches
    // EditorVisible, MonitorClipboard, the window geometry, FirstRunDate or the
    // counters; DefaultLanguage only so that it keeps naming the same language when the
    // offer changes (and at the first start, see FirstStartDialog).
    virtual TSettings &ConfigSettings() = 0;

    // Writes the record to "Zorvik.ini" (refreshing the geometry fields first). False
    // when the file could not be written; the host has told the user, and the dialog
    // then stays open without LoadConf, so that the changes are not replaced by the
    // old file's values.
    virtual bool SaveConf() = 0;

    // Reads "Zorvik.ini" back and applies it: check window fonts and colours, the tray
    // menu's language slots and default item, the tray icon and the hint switch.
    virtual void LoadConf() = 0;

    // True for the dialog that the very first start opens: its OK chooses a default
    // language when languages are offered and none is chosen yet (the one of the
    // desktop's locale, else the first offered), so that the first copy can be checked.
    virtual bool FirstStartDialog() const { return false; }

    // The picture of the tray menu item with tag `tag` (0 to 4): cell `tag` of the
    // picture strip PicClip. Null when there is none.
    virtual QPixmap TrayItemPicture(int tag) const = 0;
};

} // namespace zorvik
