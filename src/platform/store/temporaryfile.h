#pragma once

// The temporary file of an atomic replace: "<file>.tmp-<pid>-<n>" beside the file, so
// that the temporaries of writers that were killed (whose process is gone) can be told
// from those of writers still at work, and removed by the next write. Plain C++ (no
// Qt), for atomicReplace.

#include <string>
#include <sys/types.h>

namespace zorvik::platform {

// Removes the temporaries beside `path` whose process is gone, then creates a new one
// for this process (O_EXCL, open for reading and writing, `mode` less the umask).
// Returns its descriptor and sets `temporary` to its path; -1 with errno on failure.
int createTemporaryBeside(const std::string &path, std::string &temporary, mode_t mode);

} // namespace zorvik::platform
