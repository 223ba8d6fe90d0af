#pragma once

// TASLink: a text label that draws its caption with an optional shadow, shows its text
// in LinkColor while the mouse is over it, and on a click hands an address made of its
// caption (with the prefix of its URLType) to the desktop, which opens it with the
// program registered for that kind of address (mail program, browser, ...).
//
// It never takes the keyboard focus; the keyboard never opens the address. An "&" in the
// caption marks an accelerator that gives the focus to FocusControl (Alt+key).
//
// Colours are Windows colour values (0x00BBGGRR, or 0x80000000 plus a system colour
// index, see settings/settings.h). The events of the original control are signals:
// OnClick = clicked, OnDblClick = doubleClicked, OnMouseDown/Move/Up = mouseDown,
// mouseMove, mouseUp.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

class QEnterEvent;
class QMouseEvent;
class QPainter;

namespace zorvik {

class TASLink : public QWidget
{
    Q_OBJECT
public:
    enum TURLType
    {
        utFile,
        utFtp,
        utGopher,
        utHttp,
        utHttps,
        utMailto,
        utNews,
        utTelnet,
        utWais
    };
    Q_ENUM(TURLType)
    enum TShadowPosition
    {
        spLeftTop,
        spLeftBottom,
        spRightBottom,
        spRightTop
    };
    Q_ENUM(TShadowPosition)
    enum TTextLayout
    {
        tlTop,
        tlCenter,
        tlBottom
    };
    Q_ENUM(TTextLayout)
    enum TAlignment
    {
        taLeftJustify,
        taRightJustify,
        taCenter
    };
    Q_ENUM(TAlignment)

    // The Windows text-drawing flags that DrawCaption takes.
    enum DrawFlag : std::uint16_t
    {
        DT_LEFT = 0x0000,
        DT_CENTER = 0x0001,
        DT_RIGHT = 0x0002,
        DT_WORDBREAK = 0x0010,
        DT_EXPANDTABS = 0x0040,
        DT_NOPREFIX = 0x0800,
        DT_CALCRECT = 0x0400
    };

    // Windows system colours used by the label.
    static constexpr std::uint32_t clWindowText = 0x80000008u;
    static constexpr std::uint32_t clBtnFace = 0x8000000Fu;
    static constexpr std::uint32_t clGrayText = 0x80000011u;
    static constexpr std::uint32_t clBtnHighlight = 0x80000014u;
    static constexpr std::uint32_t clBlue = 0x00FF0000u;

    // The address prefix of each kind ("mailto:", "http://", ...), and the kinds'
    // URL schemes (the only ones the label opens).
    static QString urlPrefix(TURLType type);
    static QStringList urlSchemes();

    explicit TASLink(QWidget *parent = nullptr);
    ~TASLink() override;

    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QWidget *FocusControl READ focusControl WRITE setFocusControl)
    Q_PROPERTY(TTextLayout Layout READ textLayout WRITE setTextLayout)
    Q_PROPERTY(quint32 ShadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(quint8 ShadowSize READ shadowSize WRITE setShadowSize)
    Q_PROPERTY(TShadowPosition ShadowPos READ shadowPos WRITE setShadowPos)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool ShowFocus READ showFocus WRITE setShowFocus)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(quint32 Color READ color WRITE setColor)
    Q_PROPERTY(quint32 FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(quint32 LinkColor READ linkColor WRITE setLinkColor)
    Q_PROPERTY(bool URLEnabled READ urlEnabled WRITE setURLEnabled)
    Q_PROPERTY(bool URLTypeAdd READ urlTypeAdd WRITE setURLTypeAdd)
    Q_PROPERTY(TURLType URLType READ urlType WRITE setURLType)

    // The caption; changing it repaints and fits the size.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment value);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    // Gets the focus when the caption's accelerator is pressed; cleared when it goes.
    QWidget *focusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);
    // True while FocusControl holds the focus.
    bool focusShown() const { return m_focusShown; }
    TTextLayout textLayout() const { return m_layout; }
    void setTextLayout(TTextLayout value);
    std::uint32_t shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::uint32_t value);
    std::uint8_t shadowSize() const { return m_shadowSize; }
    void setShadowSize(std::uint8_t value);
    TShadowPosition shadowPos() const { return m_shadowPos; }
    void setShadowPos(TShadowPosition value);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool value);
    bool showFocus() const { return m_showFocus; }
    void setShowFocus(bool value);
    // Transparent: the parent shows through; otherwise the label is filled with Color.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool value);
    // The background colour of an opaque label.
    std::uint32_t color() const { return m_color; }
    void setColor(std::uint32_t value);
    // The colour of the text.
    std::uint32_t fontColor() const { return m_fontColor; }
    void setFontColor(std::uint32_t value);
    // The text colour while the mouse is over the label, and the colour it had before.
    std::uint32_t linkColor() const { return m_linkColor; }
    void setLinkColor(std::uint32_t value) { m_linkColor = value; }
    std::uint32_t normalColor() const { return m_normalColor; }
    bool urlEnabled() const { return m_urlEnabled; }
    void setURLEnabled(bool value) { m_urlEnabled = value; }
    bool urlTypeAdd() const { return m_urlTypeAdd; }
    void setURLTypeAdd(bool value) { m_urlTypeAdd = value; }
    TURLType urlType() const { return m_urlType; }
    void setURLType(TURLType value) { m_urlType = value; }

    // The address a click opens: the kind's prefix and the caption (URLTypeAdd), or the
    // caption alone.
    QString address() const;
    // Hands the address to the desktop; false when the caption is empty, URLEnabled is
    // off, the address is refused or the desktop could not open it.
    bool OpenURL();
    // A click: clicked(), then OpenURL (its result is not used), then a repaint.
    void Click();
    // Draws the caption into `r` with Windows text-drawing flags, or with DT_CALCRECT
    // only measures it; `r` becomes the rectangle covered by text and shadow. Without a
    // painter (measuring only) the label's font metrics are used.
    void DrawCaption(QPainter *painter, QRect &r, std::uint16_t flags);
    // Fits the size to the caption when AutoSize is on; a right-aligned label keeps its
    // right edge.
    void FitToCaption();

    QSize sizeHint() const override { return size(); }

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMove(Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void focusChanged(QWidget *now);
    void updateAccelerator();
    bool acceleratorPressed();

    QString m_caption;
    QPointer<QWidget> m_focusControl;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    TTextLayout m_layout = tlTop;
    std::uint32_t m_shadowColor = clBtnHighlight;
    std::uint8_t m_shadowSize = 1;
    TShadowPosition m_shadowPos = spLeftTop;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_showFocus = false;
    bool m_focusShown = false;
    bool m_transparent = true;
    bool m_urlEnabled = true;
    TURLType m_urlType = utMailto;
    bool m_urlTypeAdd = true;
    std::uint32_t m_color = clBtnFace;
    std::uint32_t m_fontColor = clWindowText;
    std::uint32_t m_normalColor = clWindowText;
    std::uint32_t m_linkColor = clBlue;
    int m_shortcutId = 0;
    bool m_clickPending = false;
};

} // namespace zorvik
