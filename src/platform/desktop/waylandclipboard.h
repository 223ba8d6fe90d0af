#pragma once

// The Wayland clipboard seen through data-control: each new selection is read into a
// Clipboard::Content (our own mark, the secret hint, the text) before its change notice
// is given, and the program's own writes are offered with the mark.

#include "platform/desktop/clipboard.h"
#include "platform/desktop/datacontrol.h"

#include <QList>
#include <QObject>

#include <functional>

namespace zorvik::platform {

class PipeReader;

class WaylandClipboard : public QObject
{
    Q_OBJECT
public:
    WaylandClipboard(QByteArray ownMark, QObject *parent = nullptr);

    // Connects and starts watching; false with the reason when data-control is not
    // there. The first notice is for what the clipboard holds now. A connection lost
    // later is made again; what the clipboard holds then is taken in without a notice.
    bool start(QString *why);
    bool isWatching() const { return m_control->isConnected(); }
    void setTiming(const DataControl::Timing &timing) { m_control->setTiming(timing); }
    const Clipboard::Content &content() const { return m_content; }
    void setText(const QString &text);

    // The text representation read from a selection with these MIME types, empty when
    // it offers no text; the decoding of its bytes.
    static QByteArray textType(const QList<QByteArray> &types);
    static QString decodeText(const QByteArray &type, const QByteArray &bytes);

    // The largest text read, in UTF-8: more than any text the program checks. A larger
    // one is not read further and is only reported as too large.
    static constexpr qint64 MaxTextBytes = 64 * 1024 * 1024 + 4;

signals:
    void changed();
    // The clipboard can no longer be watched (false), or can again (true).
    void watchingChanged(bool watching);

private:
    using Step = std::function<void(const QByteArray &)>;
    void readSelection(bool first);
    // Reads the selection as `type`; `then` with all of it, `cutOff` (when given) when
    // it has more than `maxBytes`; otherwise an empty content is published.
    void read(const QByteArray &type, qint64 maxBytes, Step then,
              std::function<void()> cutOff = {});
    void publish(const Clipboard::Content &content);
    void connectionChanged(bool connected);

    DataControl *m_control;
    QByteArray m_ownMark;
    Clipboard::Content m_content; // of the last notice
    Clipboard::Content m_reading; // of the selection being read
    PipeReader *m_reader = nullptr;
    bool m_reconnected = false; // the connection was made again at least once
    bool m_quiet = false;       // the content being read is taken in without a notice
};

} // namespace zorvik::platform
