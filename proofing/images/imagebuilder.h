#pragma once

// Compiles a Hunspell dictionary into an image (image.h): the affix file is checked for
// features the image does not model, the word forms are expanded with hunspell-tools'
// unmunch, put in a marisa-trie and written with the header; the image is then compared
// with Hunspell on a sample of words and written as not usable on any difference.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zorvik::proofing {

struct ImageBuildReport
{
    enum Outcome
    {
        Built,     // compiled now and usable
        UpToDate,  // already compiled from these files and usable
        NotUsable, // written (now or before) as not usable: `reason`
        Failed,    // nothing written: `reason` ("cancelled" when asked to stop)
    };
    Outcome outcome = Failed;
    std::string reason;
    std::uint64_t forms = 0; // keys in the trie
    size_t compared = 0;     // words compared with Hunspell
    size_t asked = 0;        // of those, left to Hunspell by the image
    double seconds = 0;
};

// Where a build is: the step, and within it how much is done of how much (`total` 0
// when unknown beforehand).
struct ImageBuildProgress
{
    enum Step
    {
        Expanding, // word forms expanded by unmunch (done: forms so far)
        Building,  // the tries being built (done: tries built before this one)
        Comparing, // words compared with Hunspell
    };
    Step step = Expanding;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

struct ImageBuildOptions
{
    // Words compared with Hunspell before the image is declared usable.
    size_t sampleWords = 20000;
    std::uint64_t seed = 17;
    bool force = false; // rebuild even when up to date
    // Forms per trie: a large dictionary's forms are split among several tries, built one
    // at a time, which bounds the memory the build takes.
    std::uint64_t formsPerTrie = 1u << 19;
    // Set by another thread to stop the build: it ends soon after (between steps, and
    // within the expansion and the comparison), as Failed with reason "cancelled", and
    // leaves the image as it was.
    const std::atomic<bool> *cancel = nullptr;
    // Told of the build's steps, on the building thread; may be empty.
    std::function<void(const ImageBuildProgress &)> progress;
};

// Whether `imagePath` was compiled from the dictionary's current files and passes its
// checks (checksum included): what BuildImage takes as up to date, usable or not. True
// with `usable` and, for an image written as not usable, `reason`.
bool ImageIsCurrent(const std::string &dicPath, const std::string &imagePath, bool &usable,
                    std::string &reason, std::uint64_t *forms = nullptr);

// The image of `dicPath` (its .aff beside it) at `imagePath`.
ImageBuildReport BuildImage(const std::string &dicPath, const std::string &imagePath,
                            const ImageBuildOptions &options = {});

// What an affix file and its dictionary need from the image.
struct DictionaryFeatures
{
    std::string unmodelled; // why the image cannot be exact; empty when it can
    // The bytes of the words that take part in compounds, each with a digit (English
    // ordinals); empty when nothing compounds.
    std::string compoundChars;
    std::vector<std::pair<std::string, std::string>> iconv;
};
DictionaryFeatures AnalyseDictionary(const std::string &affText, const std::string &dicText);

} // namespace zorvik::proofing
