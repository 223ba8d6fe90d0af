#pragma once

// The X11 CLIPBOARD selection read on a connection of our own, without ever waiting in
// the event loop: XFixes tells of each new owner, and its content is read step by step
// (targets, our mark, the secret hint, the text, INCR transfers included) as the
// owner's answers come in. A silent owner is given 5 s in all for one copy (an INCR
// transfer that goes on part by part is not cut); a newer copy abandons the read of
// the one before. Each content read is handed over with a change notice.
// Writing stays with QClipboard, whose owner window this class only learns.

#include "platform/desktop/clipboard.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

namespace zorvik::platform {

class X11Clipboard : public QObject
{
    Q_OBJECT
public:
    X11Clipboard(QByteArray ownMark, QObject *parent = nullptr);
    ~X11Clipboard() override;

    // Connects to the display and starts watching; false with the reason when the
    // display or its XFixes extension is not there.
    bool start(QString *why);
    // The content of the notice being delivered; its text is handed over, not kept.
    Clipboard::Content take();
    // How many times another program has taken the clipboard, up to this moment: the
    // server is asked, so that a copy it has seen and not yet told of is counted too.
    quint64 foreignChanges();
    // After the program's own write through QClipboard: its owner window, whose
    // selections are the program's own from now on.
    void learnOwnOwner();

    // The longest wait for one copy, in all its steps; each part of an INCR transfer
    // starts it anew.
    static constexpr int ReadTimeoutMs = 5000;
    // How often the event queue is looked at besides the socket's wake-ups.
    static constexpr int QueuePollMs = 500;
    // More than any text the program checks, in any encoding; a larger one is not read.
    static constexpr qint64 MaxTextBytes = 256 * 1024 * 1024;

signals:
    void changed();

private:
    enum class Step
    {
        Targets,
        Mark,
        Hint,
        Text
    };
    struct Request
    {
        Step step = Step::Targets;
        quint32 target = 0;
        quint32 property = 0;
        bool incremental = false; // an INCR transfer under way
        QByteArray data;
    };
    struct Read
    {
        bool active = false;
        quint32 owner = 0;
        quint32 time = 0;
        quint64 stamp = 0; // foreign changes counted with its notice
        Request request;
        QList<quint32> targets;
    };

    quint32 atom(const char *name) const;
    void pollQueue();
    void pump();
    void handle(const void *event);
    void ownerChanged(quint32 owner, quint32 time);
    void abandon(const char *why);
    void request(Step step, quint32 target);
    void selectionArrived(quint32 target, quint32 property);
    void chunkArrived();
    void stepDone(bool ok, const QByteArray &data);
    void afterTargets();
    void afterMark(bool ok, const QByteArray &mark);
    void readHint();
    void afterHint(bool ok, const QByteArray &hint);
    void readText();
    void afterText(bool ok, const QByteArray &bytes, quint32 type);
    void timedOut();
    void publish(Clipboard::Content content);
    void deliver();
    bool offers(quint32 target) const;

    QByteArray m_ownMark;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_window = 0;
    quint8 m_fixesEvent = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_deadline = nullptr;
    quint32 m_ownOwner = 0;
    quint64 m_foreign = 0;
    unsigned m_nextProperty = 0;
    quint32 m_lastType = 0; // the type of the last property read
    Read m_read;
    std::deque<Clipboard::Content> m_pending;
    Clipboard::Content m_content;
    struct Atoms;
    Atoms *m_atoms = nullptr;
};

} // namespace zorvik::platform
