// The version record itself, placed in the program file by the build (see
// versionrecord.h for its layout). Linked as an object into the program, so that it is
// kept even though no code refers to it.

#include <cstddef>

#ifndef ZORVIK_BUILD_VERSION
#error "ZORVIK_BUILD_VERSION must be defined by the build"
#endif

namespace {

// Key and value pairs; the literal's own terminator is the empty key at the end.
constexpr char Strings[] = "FileVersion\0" ZORVIK_BUILD_VERSION "\0"
                           "ProductName\0Zorvik\0"
                           "ProductVersion\0" ZORVIK_BUILD_VERSION "\0";

struct Record
{
    char tag[8];
    unsigned char size[2];
    char strings[sizeof Strings];
};
static_assert(sizeof(Record) == 8 + 2 + sizeof Strings);
static_assert(sizeof(Record) < 4096);

constexpr Record makeRecord()
{
    Record record{};
    const char tag[] = "ZRVKVER1";
    for (std::size_t i = 0; i < 8; ++i)
        record.tag[i] = tag[i];
    record.size[0] = static_cast<unsigned char>(sizeof(Record) & 0xFF);
    record.size[1] = static_cast<unsigned char>(sizeof(Record) >> 8);
    for (std::size_t i = 0; i < sizeof Strings; ++i)
        record.strings[i] = Strings[i];
    return record;
}

// Kept by "used" although nothing refers to it.
[[gnu::used, gnu::section(".zorvik_version")]] constinit const Record VersionRecord = makeRecord();

} // namespace
