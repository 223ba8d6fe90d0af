#pragma once

// Keeps the chosen language's dictionary loaded before the first text comes: loading a
// Hunspell dictionary takes a few hundred milliseconds (Polish more), which would
// otherwise delay the first check after every start and after every change of
// language. The engine library keeps a dictionary it has loaded for the life of the
// process and serves every speller from it, so a speller opened and closed on a worker
// thread is enough.

#include "engine/spelltypes.h"

#include <QFuture>
#include <QObject>

#include <optional>
#include <set>

namespace zorvik {

class DictionaryPreload : public QObject
{
    Q_OBJECT
public:
    explicit DictionaryPreload(QObject *parent = nullptr);
    // Waits for a load under way: the process must not end while a worker thread is
    // inside the engine library.
    ~DictionaryPreload() override;

    // Loads the language's dictionary on a worker thread, unless it was loaded before.
    // A request made while a load runs follows it.
    void prepare(TLanguage language);
    // Blocks until no load runs.
    void wait();

signals:
    // A load has ended (ready: the engine opened the dictionary).
    void prepared(TLanguage language, bool ready);

private:
    void startNext();

    QFuture<bool> m_running;
    TLanguage m_runningLanguage = 0;
    std::optional<TLanguage> m_next;
    std::set<TLanguage> m_done;
};

} // namespace zorvik
