#pragma once

// The Wayland clipboard seen through data-control: each new selection is read into a
// Clipboard::Content (our own mark, the secret hint, the text) before its change notice
// is given, and the program's own writes are offered with the mark.

#include "platform/clipboard.h"

#include <QList>
#include <QObject>

#include <functional>

namespace zorvik::platform {

class DataControl;
class PipeReader;

class WaylandClipboard : public QObject
{
    Q_OBJECT
public:
    WaylandClipboard(QByteArray ownMark, QObject *parent = nullptr);

    // Connects and starts watching; false with the reason when data-control is not
    // there. The first notice is for what the clipboard holds now.
    bool start(QString *why);
    const Clipboard::Content &content() const { return m_content; }
    void setText(const QString &text);

    // The text representation read from a selection with these MIME types, empty when
    // it offers no text; the decoding of its bytes.
    static QByteArray textType(const QList<QByteArray> &types);
    static QString decodeText(const QByteArray &type, const QByteArray &bytes);

    // The largest text read: more than any text the program checks, in UTF-8.
    static constexpr qint64 MaxTextBytes = 64 * 1024 * 1024 + 4;

signals:
    void changed();

private:
    using Step = std::function<void(const QByteArray &)>;
    void readSelection();
    void read(const QByteArray &type, qint64 maxBytes, Step then);
    void publish(const Clipboard::Content &content);

    DataControl *m_control;
    QByteArray m_ownMark;
    Clipboard::Content m_content; // of the last notice
    Clipboard::Content m_reading; // of the selection being read
    PipeReader *m_reader = nullptr;
};

} // namespace zorvik::platform
