/*
 * Builds a private folder tree under the system temporary directory for one test process, points
 * HOME and the XDG variables at it and makes its work folder current; removeEnvironment leaves and
 * deletes it. It also supplies guards that, for their lifetime, lower the file size limit or drop
 * root's file access capabilities, each saving the old setting in its constructor and restoring it
 * in its destructor, plus helpers for file bytes, timeouts and source and build paths. testEnv
 * returns empty paths until isolateEnvironment has run.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zorvik::test {
namespace {
// Owns the tree; resetting it deletes the tree unless auto-removal was turned off.
std::unique_ptr<QTemporaryDir> g_root;
TestEnv g_env;

QString makeDir(const QString &name)
{
    const QString path = g_root->path() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}
} // namespace

const TestEnv &isolateEnvironment()
{
    g_root =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorvik-test-XXXXXX"));
    // Without its folders no test could run isolated, so the process stops here.
    if (!g_root->isValid())
        std::abort();
    g_env.root = g_root->path();
    g_env.home = makeDir(QStringLiteral("home"));
    g_env.config = makeDir(QStringLiteral("home/.config"));
    g_env.data = makeDir(QStringLiteral("home/.local/share"));
    g_env.runtime = makeDir(QStringLiteral("runtime"));
    g_env.work = makeDir(QStringLiteral("work"));
    ::chmod(QFile::encodeName(g_env.runtime).constData(), 0700);
    qputenv("HOME", QFile::encodeName(g_env.home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_env.config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_env.data));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_env.runtime));
    QDir::setCurrent(g_env.work);
    if (qEnvironmentVariableIsSet("ZORVIK_KEEP_TEST_DIR"))
        g_root->setAutoRemove(false);
    return g_env;
}

const TestEnv &testEnv()
{
    return g_env;
}

void removeEnvironment()
{
    // Leaves the work folder first, so the current directory is not inside the tree being deleted.
    QDir::setCurrent(QDir::tempPath());
    g_root.reset();
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return;
    m_saved[0] = saved.rlim_cur;
    m_saved[1] = saved.rlim_max;
    // SIGXFSZ is ignored so that an over-limit write fails with EFBIG instead of ending the
    // process; the old handler is kept for the destructor.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    const rlimit saved{m_saved[0], m_saved[1]};
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Version 3 uses two 32-bit words per set, and pid 0 means the calling thread; both
    // capabilities handled here are below 32, so only data[0] is changed.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
constexpr unsigned FileAccessOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
} // namespace

PermissionChecks::PermissionChecks()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false))
        return;
    m_savedEffective = data[0].effective;
    // Neither capability is in effect, so permission checks already apply and nothing is changed.
    if ((data[0].effective & FileAccessOverride) == 0) {
        m_active = true;
        return;
    }
    data[0].effective &= ~FileAccessOverride;
    m_changed = m_active = capabilities(data, true);
}

PermissionChecks::~PermissionChecks()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2]{};
    // The current sets are read again so that only the effective set is restored.
    if (capabilities(data, false)) {
        data[0].effective = m_savedEffective;
        capabilities(data, true);
    }
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(ZORVIK_SOURCE_DIR "/") + relative;
}

int scaledMs(int ms)
{
    const char *value = std::getenv("ZORVIK_TEST_TIME_SCALE");
    const long scale = value ? std::strtol(value, nullptr, 10) : 1;
    // A scale outside 2..100, including text that strtol reads as 0, leaves the wait unchanged;
    // "3" turns 1000 ms into 3000 ms.
    return scale > 1 && scale <= 100 ? ms * static_cast<int>(scale) : ms;
}

bool residentMemoryIsMeasurable()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

QString buildPath(const QString &relative)
{
    return QStringLiteral(ZORVIK_BINARY_DIR "/") + relative;
}

} // namespace zorvik::test
