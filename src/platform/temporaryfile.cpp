/*
 * The Qt-based counterpart: it sweeps away the temporaries of dead processes beside the target,
 * then creates a write-only temporary named with this process's pid and a counter, trying up to
 * 100 counters.
 */
#include "temporaryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik::platform {

namespace {

void removeStaleTemporaries(const QByteArray &name)
{
    const QFileInfo file(QFile::decodeName(name));
    const QString prefix = file.fileName() + QStringLiteral(".tmp-");
    const QDir folder = file.absoluteDir();
    // QDir::Hidden makes targets whose names start with a dot still list their temporaries.
    for (const QString &entry : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
        const QStringList parts = entry.mid(prefix.size()).split(u'-');
        bool isNumber = false;
        const qlonglong pid = parts.value(0).toLongLong(&isNumber);
        // Exactly one dash must follow the prefix, and the part before it must be a positive
        // number no larger than INT_MAX; the counter part is not checked.
        if (parts.size() != 2 || !isNumber || pid <= 0 || pid > INT_MAX)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(QFile::encodeName(folder.filePath(entry)).constData());
    }
}

} // namespace

int createTemporaryBeside(const QByteArray &name, QByteArray &temporary)
{
    removeStaleTemporaries(name);
    int fd = -1;
    // A name still taken (by a process of the same number before a crash) takes the next.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temporary = name + ".tmp-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(n);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

} // namespace zorvik::platform
