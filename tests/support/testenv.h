#pragma once

#include <QByteArray>
#include <QString>

namespace zorvik::test {

// The temporary folders of the running test executable, made by the test main.
struct TestEnv
{
    QString root;    // parent of all the others
    QString home;    // $HOME
    QString config;  // $XDG_CONFIG_HOME
    QString data;    // $XDG_DATA_HOME
    QString runtime; // $XDG_RUNTIME_DIR (mode 0700)
    QString work;    // the current directory
};

// Creates the folders, points the environment at them and enters `work`.
const TestEnv &isolateEnvironment();
const TestEnv &testEnv();
void removeEnvironment();

// A file's bytes (empty when it cannot be read), and a file written whole.
QByteArray readFileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// While it lives, writes that would make a file of this process larger than `bytes`
// fail (EFBIG) instead of raising SIGXFSZ: a write that breaks off half-way.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active() const { return m_active; }

private:
    unsigned long m_saved[2] = {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// While it lives, file permissions hold for this thread also when it runs as root: the
// capabilities that let root read and write any file (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) are off, so that a file with mode 000 cannot be read and one
// with mode 444 cannot be written. Without those capabilities it changes nothing.
class PermissionChecks
{
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks &) = delete;
    PermissionChecks &operator=(const PermissionChecks &) = delete;
    bool active() const { return m_active; }

private:
    unsigned m_savedEffective = 0;
    bool m_changed = false;
    bool m_active = false;
};

// Waits on other processes scaled for slow builds: ZORVIK_TEST_TIME_SCALE (a whole number,
// at least 1; a sanitized build sets it) times `ms`.
int scaledMs(int ms);

// Whether this process's resident memory says what the code gives back. Under
// AddressSanitizer it does not: freed memory is held in a quarantine, and the shadow
// memory grows with every allocation.
bool residentMemoryIsMeasurable();

// Paths into the source and build trees.
QString sourcePath(const QString &relative);
QString buildPath(const QString &relative);

} // namespace zorvik::test
