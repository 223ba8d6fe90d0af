#pragma once

// The writer's side of the kill loop's protocol (killloop.h): "ready" once it has opened
// what it writes, a line on standard input to go, then one line after each completed
// write (its confirmation), flushed at once. Plain C++: the writers link no test library.

#include <cstdio>
#include <iostream>
#include <string>

namespace zorvik::test {

// Says "ready" and waits for the word to go; false when standard input ends first (the
// writer was not started by a crash test).
inline bool readyToWrite()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    return static_cast<bool>(std::getline(std::cin, go));
}

// Confirms a completed write.
inline void confirmWrite(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace zorvik::test
