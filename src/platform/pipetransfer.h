#pragma once

// One clipboard transfer through a pipe, on the event loop: a reader that collects
// what the other side writes until it closes its end, and a writer that hands bytes to
// a reader. Both give up after a time limit, so that a peer that hangs stalls nothing.

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace zorvik::platform {

class PipeReader : public QObject
{
    Q_OBJECT
public:
    // Takes over `fd` (the read end); reads at most `maxBytes`, more is cut off.
    PipeReader(int fd, qint64 maxBytes, int timeoutMs, QObject *parent = nullptr);
    ~PipeReader() override;

signals:
    // Once: `complete` when the writer closed its end, false after an error or the
    // time limit. `data` is what came until then.
    void finished(bool complete, const QByteArray &data);

private:
    void readSome();
    void finish(bool complete);

    int m_fd;
    qint64 m_maxBytes;
    QByteArray m_data;
    QSocketNotifier *m_notifier;
    QTimer *m_timer;
};

class PipeWriter : public QObject
{
    Q_OBJECT
public:
    // Takes over `fd` (the write end), writes `data` and closes it; deletes itself when
    // done, on an error (the reader went away) or at the time limit.
    static void start(int fd, QByteArray data, int timeoutMs, QObject *parent);
    ~PipeWriter() override;

private:
    PipeWriter(int fd, QByteArray data, int timeoutMs, QObject *parent);
    void writeSome();

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier *m_notifier;
};

} // namespace zorvik::platform
