/*
 * Runs the dictionary image builds on one low-priority worker thread and relays progress back to
 * the owning object's thread. The worker and the object share a Shared block through a shared_ptr,
 * which holds the cancel flag, a done flag with its condition variable, and the receiver pointer.
 * The destructor clears the receiver under the mutex, so later posts are dropped. For each task
 * the worker skips images already current, posts announce before a build and report after it, then
 * posts end and sets done last, which is what wait and the destructor watch for.
 */
#include "imagepreparation.h"

#include "imagebuilder.h"
#include "imagepaths.h"

#include <QLoggingCategory>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcMonitor)

namespace zorvik {

// What the worker shares with the object: the cancel flag, the end, and the object to
// tell, cleared when the object goes (the worker may outlive it, see the destructor).
struct ImagePreparation::Shared
{
    // Checked between tasks and also handed to BuildImage through its options, so a build can stop
    // partway.
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    ImagePreparation *receiver = nullptr;

    // Runs `call` on the object's thread, unless the object is gone by then.
    void post(std::function<void(ImagePreparation *)> call)
    {
        // The lock is held across the check and the queuing, so the destructor cannot clear the
        // receiver in between. The QPointer covers the later gap, before the queued call runs.
        std::lock_guard lock(mutex);
        if (!receiver)
            return;
        QPointer<ImagePreparation> target(receiver);
        QMetaObject::invokeMethod(
            receiver,
            [target, call = std::move(call)] {
                if (target)
                    call(target);
            },
            Qt::QueuedConnection);
    }
};

namespace {

// The calling thread at the lowest priority for the processor (SCHED_IDLE, else nice 19)
// and for the disk (the idle I/O class): it takes only what nothing else wants. unmunch,
// started from it, inherits both.
void lowerThisThreadsPriority()
{
    sched_param param{};
    // When SCHED_IDLE is refused, the nice value is set on this thread alone, named by its kernel
    // thread id.
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param) != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
    // The priority word is the class shifted left by 13 with level 0. The target 0 names the
    // caller.
    constexpr int IoprioClassIdle = 3, IoprioClassShift = 13, IoprioWhoProcess = 1;
    ::syscall(SYS_ioprio_set, IoprioWhoProcess, 0, IoprioClassIdle << IoprioClassShift);
}

} // namespace

ImagePreparation::ImagePreparation(QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = this;
}

ImagePreparation::~ImagePreparation()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // Cleared first, so nothing posted from now on reaches an object being destroyed.
        m_shared->receiver = nullptr;
    }
    if (!m_thread.joinable())
        return;
    cancel();
    // If the worker is still running after StopWaitMs, it is detached. Its own copy of the
    // shared_ptr keeps Shared alive after this object is gone.
    if (wait(StopWaitMs)) {
        m_thread.join();
    } else {
        qCInfo(lcMonitor, "dictionary images: the build under way ends with the program");
        m_thread.detach();
    }
}

void ImagePreparation::start(std::vector<proofing::TImageTask> tasks)
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([shared = m_shared, tasks = std::move(tasks)] {
        lowerThisThreadsPriority();
        QString message;
        // With no tasks, the image folder is not touched, the loop does nothing, and end is still
        // posted.
        const bool ready = tasks.empty() || proofing::PrepareImageFolder(
                                                QString::fromStdString(proofing::ImageFolder()),
                                                message);
        if (!message.isEmpty())
            shared->post([message](ImagePreparation *) {
                qCWarning(lcMonitor, "dictionary images: %s", qUtf8Printable(message));
            });
        for (const proofing::TImageTask &task : tasks) {
            // A folder that could not be prepared stops every task, but end and done still follow.
            if (!ready || shared->cancel.load())
                break;
            const QString name = task.name;
            bool usable = false;
            std::string reason;
            // Images found current are skipped without announce, so building stays false when all
            // of them are current.
            if (proofing::ImageIsCurrent(task.dictionary, task.image, usable, reason))
                continue;
            shared->post([name](ImagePreparation *self) { self->announce(name); });
            proofing::ImageBuildOptions options;
            options.cancel = &shared->cancel;
            const proofing::ImageBuildReport built =
                proofing::BuildImage(task.dictionary, task.image, options);
            // The build's memory (hundreds of MiB for a large dictionary at its peak)
            // goes back to the system, not kept by the resident program.
            ::malloc_trim(0);
            // The outcome crosses threads as an int and is compared with the report's enumerators
            // in report.
            shared->post([name, outcome = static_cast<int>(built.outcome),
                          why = QString::fromStdString(built.reason),
                          seconds = built.seconds](ImagePreparation *self) {
                self->report(name, outcome, why, seconds);
            });
        }
        shared->post([](ImagePreparation *self) { self->end(); });
        // Set after the last post, under the mutex, so a wait that returns true saw every post
        // queued.
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->ended.notify_all();
    });
}

void ImagePreparation::cancel()
{
    m_shared->cancel.store(true);
}

bool ImagePreparation::wait(int ms)
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->ended.wait_for(lock, std::chrono::milliseconds(ms),
                                    [this] { return m_shared->done; });
}

void ImagePreparation::announce(const QString &name)
{
    qCInfo(lcMonitor, "dictionary image of %s: building", qUtf8Printable(name));
    // Only the first build emits the signal. end resets it.
    if (!m_building) {
        m_building = true;
        emit buildingChanged(true);
    }
}

void ImagePreparation::report(const QString &name, int outcome, const QString &reason,
                              double seconds)
{
    switch (outcome) {
    case proofing::ImageBuildReport::Built:
    case proofing::ImageBuildReport::UpToDate:
        // UpToDate counts as built, the same as Built.
        ++m_built;
        qCInfo(lcMonitor, "dictionary image of %s: built (%.1f s)", qUtf8Printable(name), seconds);
        break;
    case proofing::ImageBuildReport::NotUsable:
        qCInfo(lcMonitor, "dictionary image of %s: not usable, Hunspell answers (%s)",
               qUtf8Printable(name), qUtf8Printable(reason));
        break;
    default:
        qCWarning(lcMonitor, "dictionary image of %s: not built (%s)", qUtf8Printable(name),
                  qUtf8Printable(reason));
        break;
    }
}

void ImagePreparation::end()
{
    qCInfo(lcMonitor, "dictionary images: %d built now, the others up to date or left to Hunspell%s",
           m_built, m_shared->cancel.load() ? " (stopped)" : "");
    if (m_building) {
        m_building = false;
        emit buildingChanged(false);
    }
    // Always follows buildingChanged(false) when a build happened.
    emit finished();
}

} // namespace zorvik
