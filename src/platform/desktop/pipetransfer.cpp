#include "pipetransfer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik::platform {
namespace {
void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}
} // namespace

PipeReader::PipeReader(int fd, qint64 maxBytes, int timeoutMs, QObject *parent)
    : QObject(parent), m_fd(fd), m_maxBytes(maxBytes),
      m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)), m_timer(new QTimer(this))
{
    setNonBlocking(fd);
    connect(m_notifier, &QSocketNotifier::activated, this, &PipeReader::readSome);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish(Outcome::Failed); });
    m_timer->start(timeoutMs);
}

PipeReader::~PipeReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PipeReader::readSome()
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            const qint64 room = m_maxBytes - m_data.size();
            m_data.append(buffer, static_cast<qsizetype>(std::min<qint64>(n, room)));
            if (n > room) // the rest is not read: the content is only known to be too large
                return finish(Outcome::CutOff);
            continue;
        }
        if (n == 0)
            return finish(Outcome::Complete);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish(Outcome::Failed);
        return;
    }
}

void PipeReader::finish(Outcome outcome)
{
    if (m_fd < 0)
        return;
    m_notifier->setEnabled(false);
    m_timer->stop();
    ::close(m_fd);
    m_fd = -1;
    emit finished(outcome, m_data);
}

PipeWriter *PipeWriter::start(int fd, QByteArray data, int timeoutMs, QObject *parent)
{
    auto *writer = new PipeWriter(fd, std::move(data), timeoutMs, parent);
    writer->writeSome();
    return writer;
}

PipeWriter::PipeWriter(int fd, QByteArray data, int timeoutMs, QObject *parent)
    : QObject(parent), m_fd(fd), m_data(std::move(data)),
      m_notifier(new QSocketNotifier(fd, QSocketNotifier::Write, this))
{
    setNonBlocking(fd);
    connect(m_notifier, &QSocketNotifier::activated, this, &PipeWriter::writeSome);
    QTimer::singleShot(timeoutMs, this, [this] {
        m_notifier->setEnabled(false);
        deleteLater();
    });
}

PipeWriter::~PipeWriter()
{
    ::close(m_fd);
}

void PipeWriter::writeSome()
{
    // A reader that closed its end early must not end the program with SIGPIPE: the
    // signal is ignored while writing, and EPIPE ends the transfer.
    struct sigaction ignore
    {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    bool done = false;
    while (m_written < m_data.size()) {
        const ssize_t n = ::write(m_fd, m_data.constData() + m_written,
                                  static_cast<size_t>(m_data.size() - m_written));
        if (n > 0) {
            m_written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        done = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (done || m_written == m_data.size()) {
        m_notifier->setEnabled(false);
        deleteLater();
    }
}

} // namespace zorvik::platform
