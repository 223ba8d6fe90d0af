#pragma once

// The program's entry: library test, single instance, the hidden main form and the
// message loop.

namespace zorvik {

inline constexpr auto ApplicationTitle = u"Zorvik - Sprawdzanie pisowni";
inline constexpr auto HelpFileName = u"Zorvik.hlp";
inline constexpr auto RunningMarkerName = u"Zorvik";

int RunProgram(int argc, char **argv);

} // namespace zorvik
