#pragma once

// The clipboard and its change notice (the Windows clipboard viewer): the desktop's
// clipboard (the X11 CLIPBOARD selection through QClipboard), read and written as
// Unicode text. The program's own writes carry a mark of this process, so that the
// change notice they cause, whenever the display server delivers it, is recognised.

#include <QObject>
#include <QString>

namespace zorvik::platform {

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
        QString value;       // the text, when `text`
    };

    explicit Clipboard(QObject *parent = nullptr);

    // Starts watching; like registering a clipboard viewer, this gives one change
    // notice at once, for what the clipboard held before.
    void watch();
    Content content() const;
    // Puts the text on the clipboard, marked as the program's own.
    void setText(const QString &text);

    // The MIME types of the marks.
    static constexpr auto OwnerFormat = "application/x-zorvik-owner";
    static constexpr auto SecretHintFormat = "x-kde-passwordManagerHint";

signals:
    // The clipboard-change notice.
    void changed();

private:
    QByteArray m_ownMark;
    bool m_watching = false;
};

} // namespace zorvik::platform
