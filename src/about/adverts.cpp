/*
 * Finds and loads the GIF adverts of About.dll and keeps the process-wide about module state in
 * one function-local static, which CountAdverts, ReleaseAdvertLibrary and ReloadAdvertLibrary all
 * change through AboutModule.
 */
#include "adverts.h"

namespace zorvik {
namespace {
QString advertName(unsigned n)
{
    return QStringLiteral("R%1").arg(n);
}
QString advertType()
{
    return QString::fromUtf16(AdvertResourceType);
}
QString aboutLibraryName()
{
    return QString::fromUtf16(AboutLibraryName);
}
} // namespace

TAboutModule &AboutModule()
{
    static TAboutModule module;
    return module;
}

std::uint16_t CountAdvertsIn(const TResourceLibrary &library)
{
    // Counting starts at 1 and stops at the first missing number: with R1 to R3 present n ends at
    // 4 and 3 is returned; the 0xFFFF bound keeps the count within uint16_t.
    std::uint16_t n = 1;
    while (n < 0xFFFF && library.contains(advertType(), advertName(n)))
        ++n;
    return static_cast<std::uint16_t>(n - 1);
}

std::uint16_t CountAdverts()
{
    TAboutModule &module = AboutModule();
    // Any library already held is freed here, even when the new load fails.
    module.AdvertLibrary = TResourceLibrary::load(aboutLibraryName());
    return module.AdvertLibrary ? CountAdvertsIn(*module.AdvertLibrary) : 0;
}

bool AdvertsAvailable()
{
    const auto library = TResourceLibrary::load(aboutLibraryName());
    return library && library->contains(advertType(), advertName(1));
}

QByteArray LoadGifResource(const TResourceLibrary *module, const QString &name,
                           const QString &resType)
{
    return module ? module->resource(resType, name) : QByteArray();
}

bool ReleaseAdvertLibrary()
{
    TAboutModule &module = AboutModule();
    const bool held = module.AdvertLibrary != nullptr;
    module.AdvertLibrary.reset();
    return held;
}

void ReloadAdvertLibrary()
{
    AboutModule().AdvertLibrary = TResourceLibrary::load(aboutLibraryName());
}

} // namespace zorvik
