/*
 * Opens a language's dictionary ahead of need on a worker thread, one language at a time. prepare
 * starts a load at once or queues the language as the single next one; each finished load marks
 * its language done, emits prepared with whether the dictionary opened, and starts the queued
 * language. Done languages are skipped, so each is loaded at most once per object.
 */
#include "dictionarypreload.h"

#include "engine/csapispeller.h"
#include "engine/langs.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

Q_DECLARE_LOGGING_CATEGORY(lcMonitor)

namespace zorvik {

namespace {

// Opens and closes a speller of the language; true when its dictionary opened.
bool openOnce(TLanguage language)
{
    try {
        // Empty options: the speller only opens the dictionary and closes it again on leaving
        // scope.
        TCSAPISpeller speller(language, nullptr, TSpellOptions{});
        return !speller.disabled();
    } catch (...) {
        return false; // the check of a text says why, in its own words
    }
}

} // namespace

DictionaryPreload::DictionaryPreload(QObject *parent) : QObject(parent) {}

DictionaryPreload::~DictionaryPreload()
{
    // No load is left running after the object is gone.
    wait();
}

void DictionaryPreload::prepare(TLanguage language)
{
    // 0 is no language.
    if (language == 0 || m_done.count(language) != 0)
        return;
    if (m_running.isRunning()) {
        // Only the latest request waits: running A, prepare(B) then prepare(C) leaves C queued and
        // B dropped.
        if (language != m_runningLanguage)
            m_next = language;
        return;
    }
    m_next = language;
    startNext();
}

void DictionaryPreload::wait()
{
    m_running.waitForFinished();
}

void DictionaryPreload::startNext()
{
    if (!m_next)
        return;
    const TLanguage language = *m_next;
    m_next.reset();
    if (m_done.count(language) != 0)
        return;
    m_runningLanguage = language;
    QElapsedTimer timer;
    timer.start();
    // Kept in m_running so that prepare and wait see the load in progress.
    m_running = QtConcurrent::run(openOnce, language);
    auto *watcher = new QFutureWatcher<bool>(this);
    // The watcher is a child of this object, so the lambda runs on its thread and m_done and
    // m_next change only there.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, language, timer] {
        const bool ready = watcher->result();
        watcher->deleteLater();
        m_done.insert(language); // a failure is not retried: the check reports it
        qCDebug(lcMonitor, "dictionary of %s %s (%lld ms)", qUtf8Printable(LanguageName(language)),
                ready ? "loaded" : "not loaded", static_cast<long long>(timer.elapsed()));
        emit prepared(language, ready);
        startNext();
    });
    // The future is set after the connection, so even a load that has already ended still sends
    // finished.
    watcher->setFuture(m_running);
}

} // namespace zorvik
