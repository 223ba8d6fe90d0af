#pragma once

// The program's help (the stand-in for the Windows help file): an HTML page of our
// own installed beside the program as help/zorvik.html, opened at its start with the
// desktop's viewer for HTML files (through ShellOpen).

#include <QString>

namespace zorvik::platform {

class HelpFile
{
public:
    // <program folder>/help/zorvik.html, or the file in the folder set by setFolder.
    static QString path();
    // Tests: the folder that holds zorvik.html; empty restores the program's own.
    static void setFolder(const QString &folder);
    // Opens the help at its contents. A missing page, or a desktop that cannot open
    // it, is reported in a box titled "Informacja"; false then.
    static bool showContents();
};

} // namespace zorvik::platform
