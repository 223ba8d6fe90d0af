#pragma once

// The temporary file of an atomic replace: "<file>.tmp-<pid>-<n>" beside the file, so
// that the temporaries of writers that were killed (whose process is gone) can be told
// from those of writers still at work, and removed by the next write.

#include <QByteArray>

namespace zorvik::platform {

// Removes the temporaries beside `name` (a path in the file-name encoding) whose process
// is gone, then creates a new one for this process (O_EXCL, mode 0666 less the umask).
// Returns its descriptor and sets `temporary` to its path; -1 with errno on failure.
int createTemporaryBeside(const QByteArray &name, QByteArray &temporary);

} // namespace zorvik::platform
