#pragma once

// The clipboard and its change notice (the Windows clipboard viewer): the desktop's
// clipboard, read and written as Unicode text. Under X11 the CLIPBOARD selection through
// QClipboard; under Wayland the seat's selection through data-control, which a program
// without focus may watch, and QClipboard only where the compositor does not offer it.
// The program's own writes carry a mark of this process, so that the change notice
// they cause, whenever the display server delivers it, is recognised.

#include <QObject>
#include <QString>

namespace zorvik::platform {

class WaylandClipboard;

class Clipboard : public QObject
{
    Q_OBJECT
public:
    // What the clipboard holds.
    struct Content
    {
        bool text = false;   // it offers text (an image alone or a file list does not)
        bool secret = false; // a password manager marked it secret
        bool ours = false;   // this program put it there
        bool tooLarge = false; // a text larger than the program reads: `value` is empty
        QString value;       // the text, when `text`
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
    Content content() const;
    // Changes can be seen now; false while the clipboard cannot be watched (a lost
    // Wayland connection that is being made again).
    bool canWatch() const { return m_canWatch; }
    // Puts the text on the clipboard, marked as the program's own.
    void setText(const QString &text);

    // The MIME types of the marks.
    static constexpr auto OwnerFormat = "application/x-zorvik-owner";
    static constexpr auto SecretHintFormat = "x-kde-passwordManagerHint";

signals:
    // The clipboard-change notice.
    void changed();
    void canWatchChanged(bool canWatch);

private:
    void setCanWatch(bool canWatch);

    QByteArray m_ownMark;
    Watch m_watch = Watch::None;
    QString m_focusOnlyReason;
    bool m_canWatch = true;
    WaylandClipboard *m_wayland = nullptr;
};

} // namespace zorvik::platform
