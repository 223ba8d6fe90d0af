#include "suggestionjob.h"

#include "engine/spelltypes.h"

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
        try {
            return {work(), {}};
        } catch (const ESpellError &e) {
            return {{}, e.message()};
        } catch (const std::exception &e) {
            return {{}, QString::fromLocal8Bit(e.what())};
        }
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
    emit ready(result.list, result.error);
}

} // namespace zorvik
