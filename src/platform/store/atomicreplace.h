#pragma once

// Replacing a file whole, so that a reader, a crash or a full disk never sees a half
// written one. Plain C++ (no Qt): the engine library uses it for the user dictionary and
// the dictionary images, the program for the settings record, the registry file and the
// dialog's user dictionary. One policy for all of them:
//
// - The new content goes to a temporary file beside the file (createTemporaryBeside),
//   which is flushed to disk (fsync), renamed over the file, and then the folder is
//   flushed too, so that the rename itself survives a crash. On any failure the
//   temporary is removed and the old file stays whole.
// - A symbolic link at the name is followed only when it belongs to the user and it
//   leads to a name in the same folder (or below it), each link of a chain alike; the
//   file it leads to is replaced and the link stays. Any other link is refused and
//   nothing is written: a link planted in a shared folder could otherwise make a save
//   overwrite any file of the user's.
// - A file the user may not write is not replaced (EACCES).
// - The new file has the permissions of the file it replaces (the user's choice of who
//   may read it stays), a new one `newFileMode` less the umask; in both cases without
//   write permission for group and others and without set-id bits: the program and the
//   engine use none of their files that others could change.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zorvik::platform {

// Why a replace did not happen.
struct ReplaceError
{
    enum class Kind
    {
        None,
        System,           // `error` holds the errno
        ForeignLink,      // `link` belongs to another user
        LinkLeavesFolder, // `link` leads out of `folder`
        Declined,         // the caller's check refused the written file
    };
    Kind kind = Kind::None;
    int error = 0;
    std::string link;
    std::string folder;
};

// Replaces (or creates) `path` with what `write` puts into the temporary file's
// descriptor (opened for reading and writing, empty); `write` returns false, with errno
// set, when it cannot. `check`, when given, sees the temporary's name once it is written
// and flushed, before the rename: false drops it (ReplaceError::Declined). True when the
// file was replaced; else false and, with `error`, why.
bool atomicReplace(const std::string &path, mode_t newFileMode,
                   const std::function<bool(int fd)> &write, ReplaceError *error = nullptr,
                   const std::function<bool(const std::string &temporary)> &check = {});

// The same with the whole content at hand.
bool atomicReplace(const std::string &path, mode_t newFileMode, std::string_view content,
                   ReplaceError *error = nullptr);

// Writes all of `data` to `fd`, retrying after signals; false with errno on failure.
bool writeAllTo(int fd, const void *data, size_t size);

} // namespace zorvik::platform
