/*
 * Implements a clickable caption that can open its text as an address. Sizing and painting both go
 * through DrawCaption, which only measures when it gets DT_CALCRECT and no painter, and draws
 * otherwise. DrawShadowText paints a shadow copy and then the text over it. A left press followed
 * by a release inside the widget becomes Click, which emits clicked and then tries to open
 * address(). Hovering swaps the font colour for the link colour until the mouse leaves. A mnemonic
 * in the caption is grabbed as a shortcut that moves the focus to the focus control.
 */
#include "aslink.h"

#include "platform/desktop/shellopen.h"
#include "platform/widgets/syscolor.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace zorvik {
namespace {
struct UrlKind
{
    const char16_t *prefix;
    const char16_t *scheme;
};
// urlPrefix indexes this table by URL type value. Every scheme in it is passed to ShellOpen along
// with the address.
constexpr UrlKind UrlKinds[] = {
    {u"file://", u"file"}, {u"ftp://", u"ftp"},     {u"gopher://", u"gopher"},
    {u"http://", u"http"}, {u"https://", u"https"}, {u"mailto:", u"mailto"},
    {u"news:", u"news"},   {u"telnet:", u"telnet"}, {u"wais:", u"wais"},
};

// Windows text-drawing flags as Qt's; the text always starts at the top.
int qtFlags(std::uint16_t flags)
{
    int result = Qt::AlignTop;
    if (flags & TASLink::DT_CENTER)
        result |= Qt::AlignHCenter;
    else if (flags & TASLink::DT_RIGHT)
        result |= Qt::AlignRight;
    else
        result |= Qt::AlignLeft;
    if (flags & TASLink::DT_WORDBREAK)
        result |= Qt::TextWordWrap;
    if (flags & TASLink::DT_EXPANDTABS)
        result |= Qt::TextExpandTabs;
    // Without DT_NOPREFIX, an "&" in the text underlines the next character instead of being
    // shown.
    if (!(flags & TASLink::DT_NOPREFIX))
        result |= Qt::TextShowMnemonic;
    return result;
}

// Draws `text` into `r`, or only measures it (DT_CALCRECT); a measured rectangle keeps
// its top left corner and takes the text's size, wrapped at its width with DT_WORDBREAK.
void drawOrMeasure(QPainter *painter, const QFont &font, const QString &text, QRect &r,
                   std::uint16_t flags, const QColor &color)
{
    if (flags & TASLink::DT_CALCRECT) {
        // Only with DT_WORDBREAK does the current width limit the lines; otherwise a very large
        // width is passed.
        const int width = (flags & TASLink::DT_WORDBREAK) ? std::max(r.width(), 0) : 0x3FFFFFFF;
        const QRect bound = QFontMetrics(font).boundingRect(
            QRect(r.left(), r.top(), width, 0x3FFFFFFF), qtFlags(flags), text);
        // The result keeps the caller's top-left corner rather than the bounding rectangle's
        // position, which alignment could move.
        r = QRect(r.left(), r.top(), bound.width(), bound.height());
        return;
    }
    painter->setPen(color);
    painter->drawText(r, qtFlags(flags), text);
}

// Draws the text twice: the shadow in `shadowColor`, moved by the shadow position, and
// the text over it in `textColor`. `r` becomes the union of both rectangles.
void DrawShadowText(QPainter *painter, const QFont &font, const QString &text, QRect &r,
                    std::uint16_t flags, int shadowSize, const QColor &shadowColor,
                    TASLink::TShadowPosition shadowPos, const QColor &textColor)
{
    QRect textRect = r;
    QRect shadowRect = r;
    const int s = shadowSize;
    // spLeftTop moves the text instead of the shadow, so the shadow lies up and to the left of it.
    // For example, r = (1, 0, 50x15) with size 2 and spRightBottom gives a shadow at (3, 2) and a
    // united rectangle of 52x17.
    switch (shadowPos) {
    case TASLink::spLeftTop:
        textRect.translate(s, s);
        break;
    case TASLink::spLeftBottom:
        textRect.translate(s, 0);
        shadowRect.translate(0, s);
        break;
    case TASLink::spRightBottom:
        shadowRect.translate(s, s);
        break;
    case TASLink::spRightTop:
        textRect.translate(0, s);
        shadowRect.translate(s, 0);
        break;
    }
    // The shadow goes first so the text lands on top of it. When measuring, both translated
    // rectangles are measured, so the union grows by the shadow offset.
    drawOrMeasure(painter, font, text, shadowRect, flags, shadowColor);
    drawOrMeasure(painter, font, text, textRect, flags, textColor);
    r = textRect.united(shadowRect);
}
} // namespace

QString TASLink::urlPrefix(TURLType type)
{
    // The type is used directly as an index, so its value must lie within UrlKinds.
    return QString::fromUtf16(UrlKinds[type].prefix);
}

QStringList TASLink::urlSchemes()
{
    QStringList schemes;
    for (const UrlKind &kind : UrlKinds)
        schemes << QString::fromUtf16(kind.scheme);
    return schemes;
}

TASLink::TASLink(QWidget *parent) : QWidget(parent)
{
    resize(65, 17);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_normalColor = m_fontColor;
    // Focus changes anywhere in the application are watched, so the link knows when its focus
    // control holds the focus.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { focusChanged(now); });
}

TASLink::~TASLink() = default;

void TASLink::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // The mnemonic depends on the caption, so the shortcut is grabbed again.
    updateAccelerator();
    update();
    FitToCaption();
}

void TASLink::setAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    update();
}

void TASLink::setAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    FitToCaption();
}

void TASLink::setFocusControl(QWidget *control)
{
    m_focusControl = control;
    updateAccelerator();
    if (m_showFocus)
        update();
}

void TASLink::setTextLayout(TTextLayout value)
{
    if (value == m_layout)
        return;
    m_layout = value;
    update();
}

void TASLink::setShadowColor(std::uint32_t value)
{
    if (value == m_shadowColor)
        return;
    m_shadowColor = value;
    update();
}

void TASLink::setShadowSize(std::uint8_t value)
{
    if (value == m_shadowSize)
        return;
    m_shadowSize = value;
    // The measured size includes the shadow offset, so an auto-sized link has to be fitted again.
    FitToCaption();
    update();
}

void TASLink::setShadowPos(TShadowPosition value)
{
    if (value == m_shadowPos)
        return;
    m_shadowPos = value;
    update();
}

void TASLink::setShowAccelChar(bool value)
{
    if (value == m_showAccelChar)
        return;
    m_showAccelChar = value;
    updateAccelerator();
    update();
}

void TASLink::setShowFocus(bool value)
{
    if (value == m_showFocus)
        return;
    m_showFocus = value;
    update();
}

void TASLink::setTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    // An opaque link fills its whole rectangle, which lets Qt skip erasing the background behind
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TASLink::setWordWrap(bool value)
{
    if (value == m_wordWrap)
        return;
    m_wordWrap = value;
    FitToCaption();
    update();
}

void TASLink::setColor(std::uint32_t value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TASLink::setFontColor(std::uint32_t value)
{
    if (value == m_fontColor)
        return;
    m_fontColor = value;
    update();
}

QString TASLink::address() const
{
    return m_urlTypeAdd ? urlPrefix(m_urlType) + m_caption : m_caption;
}

bool TASLink::OpenURL()
{
    if (m_caption.isEmpty() || !m_urlEnabled)
        return false;
    return platform::ShellOpen::openAddress(address(), urlSchemes());
}

void TASLink::Click()
{
    // clicked is emitted before the address is opened, whether or not opening succeeds.
    emit clicked();
    OpenURL();
    update();
}

void TASLink::DrawCaption(QPainter *painter, QRect &r, std::uint16_t flags)
{
    QString text = m_caption;
    // Measuring an empty caption or a lone "&" would give no visible text, so the added space
    // keeps one line's height.
    if ((flags & DT_CALCRECT) && (text.isEmpty() || (m_showAccelChar && text == u"&")))
        text += u' ';
    if (!m_showAccelChar)
        flags |= DT_NOPREFIX;
    TShadowPosition pos = m_shadowPos;
    int size = m_shadowSize;
    std::uint32_t shadow = m_shadowColor;
    std::uint32_t textColor = m_fontColor;
    // Disabled text is drawn grey over a highlight shadow. A link without a shadow gets a
    // one-pixel one, down and to the right, for this.
    if (!isEnabled()) {
        if (size == 0) {
            pos = spRightBottom;
            size = 1;
        }
        textColor = clGrayText;
        shadow = clBtnHighlight;
    }
    // When measuring no painter is passed, and drawOrMeasure never touches the painter with
    // DT_CALCRECT.
    if (painter)
        painter->setFont(font());
    DrawShadowText(painter, font(), text, r, flags, size, platform::colorFromValue(shadow), pos,
                   platform::colorFromValue(textColor));
}

void TASLink::FitToCaption()
{
    if (!m_autoSize)
        return;
    // This uses the same one-pixel left inset as paintEvent, so measuring and drawing wrap at the
    // same width.
    QRect r(1, 0, std::max(width() - 2, 0), height());
    DrawCaption(nullptr, r, DT_EXPANDTABS | DT_CALCRECT | (m_wordWrap ? DT_WORDBREAK : 0));
    // The measured text with one pixel on either side; Windows rectangles end one past
    // their last pixel, so the right and bottom edges are the new width and height.
    const int newWidth = r.left() + r.width() + 1;
    const int newHeight = r.top() + r.height();
    int x = this->x();
    // For example, text measured at 40x15 gives a 42x15 link. A right-justified link also moves
    // left by the change in width, so its right edge stays in place.
    if (m_alignment == taRightJustify)
        x += width() - newWidth;
    setGeometry(x, y(), newWidth, newHeight);
}

void TASLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), platform::colorFromValue(m_color));
    QRect r(1, 0, std::max(width() - 2, 0), height());
    // m_alignment indexes this table in left, right, centre order.
    static constexpr std::uint16_t AlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const std::uint16_t flags =
        DT_EXPANDTABS | (m_wordWrap ? DT_WORDBREAK : 0) | AlignmentFlags[m_alignment];
    // For bottom or centred layout the text is measured first. With a height of 30 and 15 measured
    // pixels, the bottom shift is 15 and the centred one is 7.
    if (m_layout != tlTop) {
        QRect measured = r;
        DrawCaption(nullptr, measured, flags | DT_CALCRECT);
        const int bottom = measured.top() + measured.height();
        const int shift = m_layout == tlBottom ? height() - bottom : (height() - bottom) / 2;
        r = QRect(1, measured.top() + shift, std::max(width() - 2, 0), measured.height());
    }
    DrawCaption(&painter, r, flags);
}

bool TASLink::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *shortcut = static_cast<QShortcutEvent *>(e);
        // Only this link's own shortcut is handled here. When no focus can move, the event is
        // returned as unhandled.
        if (shortcut->shortcutId() == m_shortcutId) {
            if (acceleratorPressed())
                return true;
            e->ignore();
            return false;
        }
    }
    return QWidget::event(e);
}

void TASLink::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A new font changes the caption's measured size.
    if (e->type() == QEvent::FontChange)
        FitToCaption();
}

void TASLink::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    // The colour in use is saved so leaveEvent can restore it.
    m_normalColor = m_fontColor;
    m_fontColor = m_linkColor;
    update();
}

void TASLink::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_fontColor = m_normalColor;
    update();
}

void TASLink::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_clickPending = true;
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
}

// The second press of a double click: doubleClicked, then mouseDown; its release is
// not a click.
void TASLink::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_clickPending = false;
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
}

void TASLink::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMove(e->modifiers(), e->position().toPoint());
}

void TASLink::mouseReleaseEvent(QMouseEvent *e)
{
    // A press that is dragged off and released outside the widget is not a click.
    const bool click =
        e->button() == Qt::LeftButton && m_clickPending && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        m_clickPending = false;
    emit mouseUp(e->button(), e->modifiers(), e->position().toPoint());
    if (click)
        Click();
}

void TASLink::focusChanged(QWidget *now)
{
    const bool shown = m_focusControl && m_focusControl == now;
    // The link repaints only when the state flips and focus display is on.
    if (shown == m_focusShown)
        return;
    m_focusShown = shown;
    if (m_showFocus)
        update();
}

// The caption's accelerator (Alt and the character after a single "&") is taken while
// there is a control to give the focus to.
void TASLink::updateAccelerator()
{
    // The previous grab is dropped first, so a change of caption or focus control never leaves an
    // old shortcut behind.
    if (m_shortcutId != 0)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    if (m_focusControl && m_showAccelChar) {
        // For example, the caption "&Home" gives Alt+H, and a caption without a mnemonic grabs
        // nothing.
        const QKeySequence key = QKeySequence::mnemonic(m_caption);
        if (!key.isEmpty())
            m_shortcutId = grabShortcut(key);
    }
}

bool TASLink::acceleratorPressed()
{
    QWidget *target = m_focusControl;
    if (!target || !isEnabled() || !m_showAccelChar)
        return false;
    // A hidden, disabled or unfocusable target refuses the focus, and the shortcut is then passed
    // on.
    if (!target->isEnabled() || !target->isVisible() || target->focusPolicy() == Qt::NoFocus)
        return false;
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

} // namespace zorvik
