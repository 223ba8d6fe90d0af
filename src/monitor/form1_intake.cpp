// The clipboard intake: the change notice, a new text taken into the editor and
// checked, and the program's own writes back to the clipboard.
#include "form1.h"

#include "platform/desktop/clipboard.h"
#include "platform/widgets/messagebox.h"
#include "signals/confirmations.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zorvik {
namespace {
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The longest run between two line ends.
qsizetype longestLine(const QString &text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype i = 0, n = text.size(); i <= n; ++i) {
        if (i == n || text.at(i) == u'\n' || text.at(i) == u'\r') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    return longest;
}

// A text from which on the memory it used is handed back to the system once it is freed.
constexpr qsizetype LargeText = 1024 * 1024;
} // namespace

void TForm1::WMDrawClipboard()
{
    // Taken first, whatever is done with it, so that the clipboard layer keeps no text.
    const platform::Clipboard::Content content = m_clipboard->content();
    // The memory of a large text goes back to the system once the text is freed.
    struct ReturnMemoryLater
    {
        bool large;
        ~ReturnMemoryLater()
        {
            if (large)
                QTimer::singleShot(0, [] { platform::ReturnFreedMemory(); });
        }
    } returnMemory{content.value.size() > LargeText};
    if (SkipNextNotice) {
        SkipNextNotice = false;
        qCDebug(lcMonitor, "clipboard notice: the first, dropped");
        return;
    }
    if (DialogOpen || !Settings.MonitorClipboard) {
        qCDebug(lcMonitor, "clipboard notice: dropped (%s)",
                DialogOpen ? "a dialog is open" : "watching is off");
        return;
    }
    // Our own writes, what a password manager marks secret and what is not text (a file
    // list is not, whatever text it also offers) are never taken, counted or shown.
    if (content.ours || content.secret || content.files || !content.text ||
        (content.value.isEmpty() && !content.tooLarge)) {
        qCDebug(lcMonitor, "clipboard notice: passed over (%s)",
                content.ours     ? "our own write"
                : content.secret ? "marked secret"
                : content.files  ? "a file list"
                : !content.text  ? "not text"
                                 : "empty");
        return;
    }
    if (content.tooLarge || content.value.size() > MaxTextLength ||
        longestLine(content.value) > MaxLineLength) {
        const qsizetype longest = longestLine(content.value);
        qCWarning(lcMonitor, "clipboard: a text of %s characters is too large to check",
                  content.tooLarge ? "too many"
                                   : qUtf8Printable(QString::number(content.value.size())));
        // A text too large to be read has more than the most taken.
        if (TrayIcon)
            TrayIcon->showMessage(
                QStringLiteral("Zorvik"),
                QStringLiteral("Skopiowany tekst jest zbyt duży, aby go sprawdzić "
                               "(%1 znaków w tekście lub w jednym wierszu; najwięcej %2 w "
                               "tekście i %3 w wierszu).")
                    .arg(content.tooLarge ? QStringLiteral("ponad %1").arg(MaxTextLength)
                                          : QString::number(std::max(content.value.size(), longest)))
                    .arg(MaxTextLength)
                    .arg(MaxLineLength),
                QSystemTrayIcon::Information);
        return;
    }
    qCDebug(lcMonitor, "clipboard notice: a text of %lld characters taken",
            static_cast<long long>(content.value.size()));
    m_takenStamp = content.stamp;
    NewText(content.value);
}

void TForm1::NewText(const QString &text)
{
    if (Settings.DefaultLanguage == NoDefaultLanguage) {
        Settings.MonitorClipboard = false;
        platform::MessageBox::information(
            nullptr,
            QStringLiteral("Domyślny język nie został określony !!!\rZaznacz języki w "
                           "opcjach, a następnie\rwybierz jeden z nich w PopUp menu"),
            QStringLiteral("Informacja"));
        Settings.MonitorClipboard = true;
        return;
    }
    ++Settings.ClipboardChangeCount;
    // A run still on screen is abandoned without writing anything back; its window
    // closes, so that its finding can no longer be acted on.
    if (isVisible())
        FormClose();
    setEditorText(text);
    zorvik::ConfirmClipboardChange(Settings);
    WordCount = Settings.NoShrink ? 2 : ClassifyWords(text);
    if (WordCount == 0)
        return;
    if (WordCount == 1) {
        if (!OneWordMode)
            EnterOneWordMode();
        if (Settings.HideEditorForOne && Settings.EditorVisible)
            HideEditor();
    } else {
        if (OneWordMode)
            LeaveOneWordMode();
        if (Settings.OpenEditorForMany && !Settings.EditorVisible)
            ShowEditor();
    }
    if (Settings.ShowAtMouse)
        placeAtMouse();
    ErrorSeen = false;
    StartCheck();
}

// The window's outer frame at the mouse, kept wholly on the screen that holds the mouse.
void TForm1::placeAtMouse()
{
    const QPoint mouse = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        placeFrame(mouse, screen->geometry());
}

int TForm1::ClassifyWords(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text.at(i)))
        ++i;
    if (i == n)
        return 0;
    while (i < n && !isBlank(text.at(i)))
        ++i;
    while (i < n && isBlank(text.at(i)))
        ++i;
    return i == n ? 1 : 2;
}

void TForm1::setClipboardText(const QString &text)
{
    // Another program's copy made while the text was checked is never overwritten.
    if (m_takenStamp && !m_clipboard->holds(*m_takenStamp)) {
        qCInfo(lcMonitor, "clipboard: not written back: another program has copied since "
                          "the text was taken");
        return;
    }
    m_clipboard->setText(text);
}

void TForm1::ConfirmTextCorrect(int wordCount)
{
    zorvik::ConfirmTextCorrect(Settings, wordCount);
}

} // namespace zorvik
