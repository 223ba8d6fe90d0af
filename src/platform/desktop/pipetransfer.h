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
    enum class Outcome
    {
        Complete, // the writer closed its end: `data` is all it wrote
        CutOff,   // the writer had more than `maxBytes`: `data` is only its beginning
        Failed,   // a read error or the time limit
    };
    Q_ENUM(Outcome)

    // Takes over `fd` (the read end); reads at most `maxBytes`, more is cut off.
    PipeReader(int fd, qint64 maxBytes, int timeoutMs, QObject *parent = nullptr);
    ~PipeReader() override;

signals:
    // Once, with what came until then.
    void finished(zorvik::platform::PipeReader::Outcome outcome, const QByteArray &data);

private:
    void readSome();
    void finish(Outcome outcome);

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
    // Takes over `fd` (the write end), writes `data` without ever waiting and closes it;
    // deletes itself when done, on an error (the reader went away) or at the time limit.
    static PipeWriter *start(int fd, QByteArray data, int timeoutMs, QObject *parent);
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
