#pragma once

// Builds the compiled images of the registered dictionaries that are missing, stale or
// damaged, after the program's start, on a worker thread of the lowest priority: until
// an image is there Hunspell answers the checks, many times slower on a first word.
// The engine takes up an image renamed into place at its next check. The judgement of
// "up to date" is the one of `zorvik-proofing register`; both build with BuildImage.

#include "registration/dictionaryimages.h"

#include <QObject>

#include <memory>
#include <thread>
#include <vector>

namespace zorvik {

class ImagePreparation : public QObject
{
    Q_OBJECT
public:
    explicit ImagePreparation(QObject *parent = nullptr);
    // Stops a build under way and waits for it a little (StopWaitMs); a build that does
    // not stop in that time (the trie of a large dictionary is built in one step) is left
    // to end with the process, and its unfinished file is removed by the next build.
    ~ImagePreparation() override;

    // Starts the worker on the images of `tasks`, in order; once per object.
    void start(std::vector<proofing::TImageTask> tasks);
    // Asks a build under way to stop; the worker then ends without building the rest.
    void cancel();
    // Waits until the worker has ended, at most `ms` milliseconds; true when it has.
    bool wait(int ms);
    // An image is being built now (not while images are only found up to date).
    bool building() const { return m_building; }
    int builtCount() const { return m_built; }

    static constexpr int StopWaitMs = 500;

signals:
    // An image is being built (true), or no longer (false).
    void buildingChanged(bool building);
    // The worker has ended: every image is up to date, or could not be built, or the
    // work was cancelled.
    void finished();

private:
    struct Shared;
    void run(std::vector<proofing::TImageTask> tasks);
    void announce(const QString &name);
    void report(const QString &name, int outcome, const QString &reason, double seconds);
    void end();

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    bool m_building = false;
    int m_built = 0;
};

} // namespace zorvik
