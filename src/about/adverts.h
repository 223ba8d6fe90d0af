#pragma once

// The adverts of About.dll ("R1", "R2", ... of type "REKLAMY", GIF files) and the about
// box's state that lives for the process, outside any one box.

#include "platform/widgets/resourcelibrary.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace zorvik {

inline constexpr auto AdvertResourceType = u"REKLAMY";

struct TAboutModule
{
    // About.dll while a box holds it (from the first advert request to the box's end).
    std::unique_ptr<TResourceLibrary> AdvertLibrary;
    std::uint16_t AdvertCount = 0; // adverts found; 0 = not counted yet
    std::uint16_t AdvertIndex = 0; // 1-based number of the advert shown
    std::uint8_t IconFrame = 0;    // 0..3, the icon animation's frame; never reset
};
TAboutModule &AboutModule();

// Loads About.dll into AdvertLibrary and counts its adverts: "R1", "R2", ... up to the
// first missing number. 0 when the library cannot be loaded or holds none.
std::uint16_t CountAdverts();
std::uint16_t CountAdvertsIn(const TResourceLibrary &library);
// About.dll beside the program holds at least one advert (loaded for the question only).
bool AdvertsAvailable();
// The resource `name` of type `resType` copied out of `module`, so that the picture
// outlives the library's release; empty when absent.
QByteArray LoadGifResource(const TResourceLibrary *module, const QString &name,
                           const QString &resType);

// The main form's content test of About.dll reads the file while no box holds it:
//     const bool held = ReleaseAdvertLibrary();
//     ... read About.dll ...
//     if (held)
//         ReloadAdvertLibrary();
// Release frees the hold and says whether there was one; Reload loads About.dll into
// the hold again (the box goes on with the new handle; if the load fails the box
// shows no further advert).
bool ReleaseAdvertLibrary();
void ReloadAdvertLibrary();

} // namespace zorvik
