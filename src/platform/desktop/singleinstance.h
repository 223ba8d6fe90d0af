#pragma once

// The running marker of a program instance (the Windows named file mapping): an
// exclusive flock on a file named after the marker in $XDG_RUNTIME_DIR. The kernel
// drops the lock when the process ends, however it ends.

#include <QString>

namespace zorvik::platform {

class SingleInstanceLock
{
public:
    enum class Result
    {
        Acquired,
        AlreadyRunning,
        Failed
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Takes the marker `name`; AlreadyRunning when another process holds it, Failed
    // when the lock file cannot be opened or locked for another reason.
    Result acquire(const QString &name);
    bool isHeld() const { return m_fd >= 0; }
    // The lock file: $XDG_RUNTIME_DIR/<name>, or <temp>/<name>-<uid> without
    // XDG_RUNTIME_DIR.
    static QString lockFilePath(const QString &name);

private:
    int m_fd = -1;
};

} // namespace zorvik::platform
