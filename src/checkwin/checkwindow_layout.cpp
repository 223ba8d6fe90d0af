// The four layouts of the check window: one word or several, each with the editor
// shown or hidden, and their captions and width limits.
#include "checkwindow.h"

#include "engine/langs.h"
#include "platform/widgets/speedbutton.h"

#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace zorvik {
namespace {
const QString ShortCaption = QStringLiteral("Zorvik");
const QString LongCaption = QStringLiteral("Zorvik - Sprawdzanie pisowni");
constexpr char RememberedWidth[] = "tag"; // the left panel's width before one-word mode
} // namespace

int TCheckWindow::panelWidth() const
{
    return Panel1->width();
}

void TCheckWindow::setPanelWidth(int width)
{
    Panel1->resize(width, Panel1->height());
    dockPanels();
}

// Width limits given as outer widths, applied in the order given: a new minimum above
// the maximum raises the maximum with it, and a new maximum below the minimum lowers
// the minimum, so the limits never cross; the window's width follows them.
void TCheckWindow::setWindowWidthLimits(int minOuter, int maxOuter)
{
    if (minOuter >= 0) {
        const int min = outerToClient(minOuter);
        if (min > maximumWidth())
            setMaximumWidth(min);
        setMinimumWidth(min);
    }
    if (maxOuter >= 0) {
        const int max = outerToClient(maxOuter);
        if (max < minimumWidth())
            setMinimumWidth(max);
        setMaximumWidth(max);
    }
    dockPanels();
}

void TCheckWindow::setWindowHeight(int height)
{
    // Fixed height: both limits move together, in the order that keeps them apart.
    if (height < minimumHeight()) {
        setMinimumHeight(height);
        setMaximumHeight(height);
    } else {
        setMaximumHeight(height);
        setMinimumHeight(height);
    }
    resize(width(), height);
    dockPanels();
}

int TCheckWindow::oneWordEditorGain() const
{
    // The one-word layout narrows the left panel by more than it narrows the window, so
    // an editor shown there is wider by the difference (5 pixels with the design sizes).
    // EditorWidth keeps the several-word width, so that no change of layout adds to it.
    if (!OneWordMode)
        return 0;
    const QVariant remembered = Panel1->property(RememberedWidth);
    return remembered.isValid() ? remembered.toInt() - panelWidth() - OneWordWidthCut : 0;
}

int TCheckWindow::editorWidthToKeep() const
{
    return RichPanel->width() > 0 ? std::max(RichPanel->width() - oneWordEditorGain(), 1)
                                  : Settings.EditorWidth;
}

void TCheckWindow::setWindowPlace(const QPoint &client)
{
    setGeometry(QRect(client, size()));
}

QMargins TCheckWindow::frameExtents() const
{
    if (isVisible()) {
        const QRect outer = frameGeometry();
        const QRect client = geometry();
        const QMargins seen(client.left() - outer.left(), client.top() - outer.top(),
                            outer.right() - client.right(), outer.bottom() - client.bottom());
        if (!seen.isNull())
            m_frameExtents = seen;
    }
    return m_frameExtents;
}

void TCheckWindow::placeFrame(const QPoint &frame, const QRect &area)
{
    const QMargins m = frameExtents();
    const QSize outer = size().grownBy(m);
    int left = frame.x();
    int top = frame.y();
    if (left + outer.width() > area.x() + area.width())
        left = area.x() + area.width() - outer.width();
    if (top + outer.height() > area.y() + area.height())
        top = area.y() + area.height() - outer.height();
    setWindowPlace(QPoint(left + m.left(), top + m.top()));
    if (m.isNull())
        m_framePlacePending = std::make_pair(frame, area);
    else
        m_framePlacePending.reset();
}

void TCheckWindow::settleFramePlace()
{
    // Once the window is shown and framed, the frame goes where it was asked.
    if (m_framePlacePending && !frameExtents().isNull()) {
        const auto [frame, area] = *m_framePlacePending;
        placeFrame(frame, area);
    }
}

void TCheckWindow::mirrorEditorButton()
{
    platform::setGlyph(RxSpeedButton1, platform::MirrorBitmap(platform::glyphOf(RxSpeedButton1)), 1);
}

void TCheckWindow::EnterOneWordMode()
{
    setWindowHeight(height() - OneWordHeightCut);
    OneWordMode = true;
    // The narrow panel holds the suggestion list and nothing right of it.
    const int narrow = 2 * Variants->x() + Variants->width() + 2 * Label2->x();
    if (!Settings.EditorVisible) {
        setWindowTitle(ShortCaption);
        setWindowWidthLimits(panelWidth() + PicPanelWidth + FrameWidth, -1);
        resize(width() - OneWordWidthCut, height());
        Panel1->setProperty(RememberedWidth, panelWidth());
        setPanelWidth(narrow);
        setWindowWidthLimits(-1, panelWidth() + PicPanelWidth + FrameWidth);
    } else {
        setWindowWidthLimits(panelWidth() + 200, DesignMaxWidth);
        Panel1->setProperty(RememberedWidth, panelWidth());
        setPanelWidth(narrow);
        resize(width() - OneWordWidthCut, height());
        RichEdit1->viewport()->update();
    }
    dockPanels();
}

void TCheckWindow::LeaveOneWordMode()
{
    const QVariant remembered = Panel1->property(RememberedWidth);
    if (remembered.isValid())
        setPanelWidth(remembered.toInt());
    resize(width() + OneWordWidthCut, height());
    setWindowHeight(height() + OneWordHeightCut);
    OneWordMode = false;
    setWindowTitle(LongCaption);
    if (Settings.EditorVisible) {
        RichEdit1->viewport()->update();
        setWindowWidthLimits(panelWidth() + 200, DesignMaxWidth);
    } else {
        const int outer = panelWidth() + PicPanelWidth + FrameWidth;
        setWindowWidthLimits(outer, outer);
    }
    dockPanels();
}

void TCheckWindow::HideEditor()
{
    dockPanels();
    // A collapsed panel keeps the width it had, so that the next show brings it back.
    Settings.EditorWidth = static_cast<std::uint16_t>(editorWidthToKeep());
    setWindowTitle(OneWordMode ? ShortCaption : LongCaption);
    const int outer = panelWidth() + PicPanelWidth + FrameWidth;
    setWindowWidthLimits(outer, outer);
    Settings.EditorVisible = false;
    mirrorEditorButton();
    dockPanels();
}

void TCheckWindow::ShowEditor()
{
    setWindowWidthLimits(-1, DesignMaxWidth);
    setWindowTitle(LongCaption + QStringLiteral(" - ") + GetDefLangName());
    // The editor panel comes back at its remembered width: the hidden window is the
    // left panel and the strip, so adding the width restores the panel exactly.
    const int wanted =
        std::min(width() + Settings.EditorWidth + oneWordEditorGain(), maximumWidth());
    setWindowWidthLimits(panelWidth() + 100, -1);
    resize(std::max(wanted, minimumWidth()), height());
    Settings.EditorVisible = true;
    mirrorEditorButton();
    dockPanels();
    // Keep the frame's right edge on the screen.
    if (const QScreen *s = screen()) {
        const int screenRight = s->geometry().x() + s->geometry().width();
        const QMargins m = frameExtents();
        const int outerRight = x() + width() + m.right();
        if (outerRight > screenRight)
            setWindowPlace(QPoint(screenRight - m.right() - width(), y()));
    }
}

QString TCheckWindow::GetDefLangName() const
{
    int n = 0;
    for (int i = 1; i <= LanguageCount; ++i) {
        if (Settings.Languages[static_cast<std::size_t>(i - 1)] == 0)
            continue;
        if (n == Settings.DefaultLanguage)
            return LanguageName(LanguageIds[i]);
        ++n;
    }
    return {};
}

TLanguage TCheckWindow::defaultLanguageId() const
{
    int n = 0;
    for (std::uint16_t id : Settings.Languages) {
        if (id != 0 && n++ == Settings.DefaultLanguage)
            return id;
    }
    return 0;
}

void TCheckWindow::RxSpeedButton1Click()
{
    if (Settings.EditorVisible)
        HideEditor();
    else
        ShowEditor();
}

} // namespace zorvik
