// The sixteen exported entry points of the engine library. Each one catches everything:
// no exception crosses into the program, every failure is a nonzero result.

#include "csapi.h"
#include "engine.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>

using namespace zorvik::csapi;
using zorvik::proofing::SpellEngine;

// extern "C" keeps the exported names unmangled, and default visibility exports them even when the
// library is built with symbols hidden by default.
#define SPELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The engine version SpellVer reports next to the API version from the header.
constexpr std::uint32_t EngineVersion = 0x00010000;

// Live engine instances by id. An instance is used by one caller at a time; its own
// mutex keeps two threads from running into it together.
struct Instance
{
    // Held for the whole of each call on this instance, so calls on different instances can run in
    // parallel while two calls on the same one run one after the other.
    std::mutex mutex;
    SpellEngine engine;
    explicit Instance(const SpecialChars &special) : engine(special) {}
};

// Guards both the registry map and the id counter below; it is never held while an engine call
// runs.
std::mutex registryMutex;
// Held by shared_ptr so that a call that already looked up an instance keeps it alive even if
// SpellTerminate erases it from the map meanwhile.
std::map<std::uint32_t, std::shared_ptr<Instance>> instances;
// Ids start at 1; 0 is never handed out, so a zero id is always an invalid speller.
std::uint32_t nextSpellerId = 1;

// Returns a copy of the pointer, so the registry lock is released before the caller takes the
// instance lock and lookups of other ids are not held up by a long check.
std::shared_ptr<Instance> findInstance(std::uint32_t id)
{
    std::lock_guard lock(registryMutex);
    const auto it = instances.find(id);
    return it == instances.end() ? nullptr : it->second;
}

// noexcept together with the catch-all keeps exceptions from reaching the C caller; allocation
// failure maps to its own code, anything else to the internal-error code.
template <typename F> std::uint32_t guarded(F &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return SpellErrOutOfMemory;
    } catch (...) {
        return SpellErrInternal;
    }
}

// Runs `body` on the instance `id` under its lock.
template <typename F> std::uint32_t withInstance(std::uint32_t id, F &&body) noexcept
{
    // The lookup and the locking sit inside the guard too, so a failure anywhere in them becomes a
    // result code.
    return guarded([&]() -> std::uint32_t {
        const std::shared_ptr<Instance> instance = findInstance(id);
        if (!instance)
            return SpellErrInvalidSpellerId;
        std::lock_guard lock(instance->mutex);
        return body(instance->engine);
    });
}

} // namespace

SPELL_EXPORT std::uint32_t SpellVer(std::uint32_t *apiVersion, std::uint32_t *engineVersion)
{
    // Needs no guard: it only writes two integers and cannot throw.
    if (!apiVersion || !engineVersion)
        return SpellErrInvalidArgument;
    *apiVersion = SpellApiVersion;
    *engineVersion = EngineVersion;
    return 0;
}

SPELL_EXPORT std::uint32_t SpellInit(std::uint32_t *spellerId, const SpecialChars *specialChars)
{
    return guarded([&]() -> std::uint32_t {
        if (!spellerId || !specialChars)
            return SpellErrInvalidArgument;
        // Built before the registry lock is taken, so the engine's construction does not hold up
        // other callers; if it throws, no id is used up.
        auto instance = std::make_shared<Instance>(*specialChars);
        std::lock_guard lock(registryMutex);
        std::uint32_t id = nextSpellerId++;
        // Once the counter wraps around, 0 is skipped: a counter at 0xFFFFFFFF hands out that id
        // and becomes 0, so the next call takes 0, rejects it and uses 1.
        if (id == 0)
            id = nextSpellerId++;
        instances.emplace(id, std::move(instance));
        *spellerId = id;
        return 0;
    });
}

SPELL_EXPORT std::uint32_t SpellOptions(std::uint32_t spellerId, std::uint32_t options)
{
    return withInstance(spellerId, [&](SpellEngine &engine) -> std::uint32_t {
        // Any bit outside the known options rejects the whole call, and the options set before
        // stay in force.
        if (options & ~AllSpellOptions)
            return SpellErrInvalidArgument;
        engine.setOptions(options);
        return 0;
    });
}

SPELL_EXPORT std::uint32_t SpellCheck(std::uint32_t spellerId, std::uint32_t command,
                                      const SpellInput *input, SpellResult *result)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.check(command, input, result); });
}

SPELL_EXPORT std::uint32_t SpellTerminate(std::uint32_t spellerId, std::uint32_t /*force*/)
{
    return guarded([&]() -> std::uint32_t {
        std::shared_ptr<Instance> instance;
        {
            std::lock_guard lock(registryMutex);
            const auto it = instances.find(spellerId);
            if (it == instances.end())
                return SpellErrInvalidSpellerId;
            // Taken out of the registry first, so no call that starts later can find the instance.
            instance = std::move(it->second);
            instances.erase(it);
        }
        std::lock_guard lock(instance->mutex); // wait for a call still running on it
        // The lock is declared after the pointer and so released before it; if this holds the last
        // reference, the instance and its mutex are destroyed only once unlocked.
        return 0;
    });
}

SPELL_EXPORT std::uint32_t SpellVerifyMdr(const char *dictionaryPath, std::uint16_t language)
{
    return guarded([&]() -> std::uint32_t {
        // A null or empty path is rejected before any engine is built.
        if (!dictionaryPath || !*dictionaryPath)
            return SpellErrInvalidArgument;
        // A throwaway engine that is never registered: opening the dictionary is the whole check,
        // and the filled record and the engine are discarded on return.
        SpellEngine probe(SpecialChars{});
        MainDictRecord record{};
        return probe.openMainDict(dictionaryPath, language, &record);
    });
}

SPELL_EXPORT std::uint32_t SpellOpenMdr(std::uint32_t spellerId, const char *dictionaryPath,
                                        const char * /*exclusionPath*/,
                                        std::uint32_t /*createExclusion*/,
                                        std::uint32_t /*keepLoaded*/, std::uint16_t language,
                                        MainDictRecord *mainDict)
{
    // Only the dictionary path, the language and the record reach the engine; the exclusion and
    // keep-loaded arguments are not used.
    return withInstance(spellerId, [&](SpellEngine &engine) {
        return engine.openMainDict(dictionaryPath, language, mainDict);
    });
}

SPELL_EXPORT std::uint32_t SpellOpenUdr(std::uint32_t spellerId, const char *path,
                                        std::uint32_t createIfMissing, std::uint32_t propertyType,
                                        std::uint32_t *userDictId, std::uint32_t *readOnly)
{
    return withInstance(spellerId, [&](SpellEngine &engine) -> std::uint32_t {
        // Only the ignore-always property type is accepted; every other type fails without opening
        // anything.
        if (propertyType != IgnoreAlwaysList)
            return SpellErrInvalidArgument;
        // Any nonzero createIfMissing counts as true.
        return engine.openUserDict(path, createIfMissing != 0, userDictId, readOnly);
    });
}

SPELL_EXPORT std::uint32_t SpellAddUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                                       const char *word)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.addWord(userDictId, word); });
}

SPELL_EXPORT std::uint32_t SpellAddChangeUdr(std::uint32_t spellerId, std::uint32_t listId,
                                             const char *word, const char *replacement)
{
    return withInstance(spellerId, [&](SpellEngine &engine) {
        // listId selects the list the engine adds the word and its replacement to.
        return engine.addChange(listId, word, replacement);
    });
}

SPELL_EXPORT std::uint32_t SpellDelUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                                       const char *word)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.deleteWord(userDictId, word); });
}

SPELL_EXPORT std::uint32_t SpellClearUdr(std::uint32_t spellerId, std::uint32_t userDictId)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.clearList(userDictId); });
}

SPELL_EXPORT std::uint32_t SpellGetSizeUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                                           std::uint32_t *count)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.listSize(userDictId, count); });
}

SPELL_EXPORT std::uint32_t SpellGetListUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                                           std::uint32_t first, SpellResult *result)
{
    return withInstance(
        spellerId, [&](SpellEngine &engine) { return engine.getList(userDictId, first, result); });
}

SPELL_EXPORT std::uint32_t SpellCloseMdr(std::uint32_t spellerId, MainDictRecord *mainDict)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.closeMainDict(mainDict); });
}

SPELL_EXPORT std::uint32_t SpellCloseUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                                         std::uint32_t /*force*/)
{
    return withInstance(spellerId,
                        [&](SpellEngine &engine) { return engine.closeUserDict(userDictId); });
}

// The exports have exactly the types of the header's entry points.
static_assert(std::is_same_v<decltype(&SpellVer), SpellVerFn>);
// A signature that drifts from the header's function pointer types fails the build instead of
// failing when the library is loaded.
static_assert(std::is_same_v<decltype(&SpellInit), SpellInitFn>);
static_assert(std::is_same_v<decltype(&SpellOptions), SpellOptionsFn>);
static_assert(std::is_same_v<decltype(&SpellCheck), SpellCheckFn>);
static_assert(std::is_same_v<decltype(&SpellTerminate), SpellTerminateFn>);
static_assert(std::is_same_v<decltype(&SpellVerifyMdr), SpellVerifyMdrFn>);
static_assert(std::is_same_v<decltype(&SpellOpenMdr), SpellOpenMdrFn>);
static_assert(std::is_same_v<decltype(&SpellOpenUdr), SpellOpenUdrFn>);
static_assert(std::is_same_v<decltype(&SpellAddUdr), SpellAddUdrFn>);
static_assert(std::is_same_v<decltype(&SpellAddChangeUdr), SpellAddChangeUdrFn>);
static_assert(std::is_same_v<decltype(&SpellDelUdr), SpellDelUdrFn>);
static_assert(std::is_same_v<decltype(&SpellClearUdr), SpellClearUdrFn>);
static_assert(std::is_same_v<decltype(&SpellGetSizeUdr), SpellGetSizeUdrFn>);
static_assert(std::is_same_v<decltype(&SpellGetListUdr), SpellGetListUdrFn>);
static_assert(std::is_same_v<decltype(&SpellCloseMdr), SpellCloseMdrFn>);
static_assert(std::is_same_v<decltype(&SpellCloseUdr), SpellCloseUdrFn>);
