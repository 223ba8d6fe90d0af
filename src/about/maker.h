#pragma once

// Who makes Zorvik, as the about box shows it: the project itself, with the project's
// contact address (the same one as the configuration dialog's link).

namespace zorvik::maker {

inline constexpr auto Line = u"Projekt Zorvik";
inline constexpr auto Name = u"Zespół Zorvik";
inline constexpr auto Telephone = u"tel.: nie podano";
inline constexpr auto Town = u"Internet, 2000";
inline constexpr auto Email = u"zorvik@example.org";

} // namespace zorvik::maker
