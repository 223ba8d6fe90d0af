#pragma once

// The clipboard and its change notice (the Windows clipboard viewer): the desktop's
// clipboard, read and written as Unicode text. Under X11 the CLIPBOARD selection, read
// without waiting on a connection of our own and written through QClipboard; under
// Wayland the seat's selection through data-control, which a program without focus may
// watch, and QClipboard only where the compositor does not offer it (and on platforms
// without a display server, as in the tests).
// The program's own writes carry a mark of this process, so that the change notice
// they cause, whenever the display server delivers it, is recognised. Each content
// carries a stamp, so that a write-back can tell whether another program has copied
// since the content was taken.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace zorvik::platform {

class WaylandClipboard;
class X11Clipboard;

class Clipboard : public QObject
{
    Q_OBJECT
public:
    // What the clipboard holds.
    struct Content
    {
        bool text = false;   // it offers text (an image alone does not)
        bool files = false;  // it offers a file list: not a text, whatever else it offers
        bool secret = false; // a password manager marked it secret
        bool ours = false;   // this program put it there
        bool tooLarge = false; // a text larger than the program reads: `value` is empty
        QString value;       // the text, when `text`
        quint64 stamp = 0;   // copies by other programs counted up to this content
    };

    // How changes are seen.
    enum class Watch
    {
        None,        // not watching yet
        X11,         // the X server tells every client
        DataControl, // a Wayland compositor with data-control tells us, focused or not
        FocusOnly,   // Wayland without data-control: changes reach a focused window only
    };

    explicit Clipboard(QObject *parent = nullptr);

    // Starts watching; like registering a clipboard viewer, this gives one change
    // notice for what the clipboard held before: at once under X11, once it is read
    // under Wayland.
    void watch();
    Watch watching() const { return m_watch; }
    // Why the Wayland clipboard is watched with focus only.
    QString focusOnlyReason() const { return m_focusOnlyReason; }
    // The content of the change notice being delivered. Its text is handed over: the
    // clipboard layer keeps no copy of a large text.
    Content content();
    // No other program has copied since the content with this stamp: the clipboard
    // still holds it, or the program's own write that replaced it.
    bool holds(quint64 stamp);
    // Changes can be seen now; false while the clipboard cannot be watched (a lost
    // Wayland connection that is being made again).
    bool canWatch() const { return m_canWatch; }
    // Puts the text on the clipboard, marked as the program's own.
    void setText(const QString &text);

    // The MIME types of the marks.
    static constexpr auto OwnerFormat = "application/x-zorvik-owner";
    static constexpr auto SecretHintFormat = "x-kde-passwordManagerHint";
    // The types a file manager's copy offers: such a content is not a text.
    static constexpr const char *FileListFormats[] = {
        "text/uri-list", "x-special/gnome-copied-files", "application/x-kde-cutselection"};
    static bool offersFileList(const QList<QByteArray> &types);

signals:
    // The clipboard-change notice.
    void changed();
    void canWatchChanged(bool canWatch);

private:
    void qtClipboardChanged();
    void setCanWatch(bool canWatch);

    QByteArray m_ownMark;
    Watch m_watch = Watch::None;
    QString m_focusOnlyReason;
    bool m_canWatch = true;
    WaylandClipboard *m_wayland = nullptr;
    X11Clipboard *m_x11 = nullptr;
    quint64 m_foreign = 0; // other programs' copies seen, without the X11 reader
};

// Hands the memory freed after a large text back to the system (the C library keeps
// freed memory for later use otherwise).
void ReturnFreedMemory();

} // namespace zorvik::platform
