/*
 * Runs a suggestion function on Qt's thread pool and hands its list, or an error message, back
 * through ready. start waits for any earlier run, sets the pending flag and arms the watcher. Then
 * either the watcher's finished signal or wait() calls finished, which clears the flag so that the
 * result is emitted only once. drop clears the flag early, so a running job's result is silenced.
 */
#include "suggestionjob.h"

#include "engine/spelltypes.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace zorvik {

SuggestionJob::SuggestionJob(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &SuggestionJob::finished);
}

SuggestionJob::~SuggestionJob()
{
    join();
}

void SuggestionJob::start(Work work)
{
    // The engine serves one call at a time: the previous job ends first.
    join();
    m_pending = true;
    m_watcher.setFuture(QtConcurrent::run([work = std::move(work)]() -> Result {
        QElapsedTimer timer;
        timer.start();
        Result result;
        try {
            result.list = work();
        } catch (const ESpellError &e) {
            result.error = e.message();
        } catch (const std::exception &e) {
            result.error = QString::fromLocal8Bit(e.what());
        }
        // Nanoseconds divided by 1e6 give milliseconds: 250,000,000 ns becomes 250.0.
        result.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        return result;
    }));
}

void SuggestionJob::wait()
{
    if (!m_pending)
        return;
    m_watcher.waitForFinished();
    finished();
}

void SuggestionJob::drop()
{
    m_pending = false;
}

void SuggestionJob::join()
{
    m_watcher.waitForFinished();
}

void SuggestionJob::finished()
{
    // Delivered once, whether by the watcher's signal or by wait().
    if (!m_pending)
        return;
    m_pending = false;
    const Result result = m_watcher.future().result();
    m_lastWorkMs = result.ms;
    emit ready(result.list, result.error);
}

} // namespace zorvik
