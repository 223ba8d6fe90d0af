#pragma once

// Suggestions for the finding on screen, computed away from the user interface
// thread: a Polish word can keep Hunspell busy for a quarter of a second and more, and
// the window is shown and answers meanwhile. One job at a time; the caller waits for
// it before anything else uses the speller.

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <functional>

namespace zorvik {

class SuggestionJob : public QObject
{
    Q_OBJECT
public:
    // Computes the list; runs on a worker thread and may throw.
    using Work = std::function<QStringList()>;

    explicit SuggestionJob(QObject *parent = nullptr);
    ~SuggestionJob() override;

    // Starts the work; a job still running is dropped (its result is never
    // delivered) after it has ended.
    void start(Work work);
    bool pending() const { return m_pending; }
    // Blocks until the running job has ended and delivers its result at once.
    void wait();
    // The running job's result will not be delivered.
    void drop();
    // Blocks until no work runs on the worker thread (before a speller goes away).
    void join();
    // The work started last, to wait for that one alone later.
    QFuture<void> current() const { return QFuture<void>(m_watcher.future()); }
    // How long the last delivered work ran on the worker thread, in milliseconds.
    double lastWorkMs() const { return m_lastWorkMs; }

signals:
    // The list, or the message of the error the work raised.
    void ready(const QStringList &list, const QString &error);

private:
    struct Result
    {
        QStringList list;
        QString error;
        double ms = 0;
    };
    void finished();

    QFutureWatcher<Result> m_watcher;
    bool m_pending = false;
    double m_lastWorkMs = 0;
};

} // namespace zorvik
