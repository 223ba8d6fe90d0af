#include "checkwindow.h"

#include "anchors.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>

namespace zorvik {
namespace {
constexpr char HintProperty[] = "hint";
constexpr char GlyphProperty[] = "glyph";

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Points of a font given in points or, at 96 dpi, in pixels.
int pointsOf(const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    return static_cast<int>(font.pixelSize() * 72 / 96);
}

QFrame *panel(const char *name, QWidget *parent, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    frame->setLineWidth(1);
    return frame;
}
} // namespace

TCheckWindow::TCheckWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // Always on top, title bar with the close box only, sizable frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Zorvik - Sprawdzanie pisowni"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    m_anchors = new Anchors(this);

    const QFont captionFont = pixelFont(QStringLiteral("Times New Roman"), 9);
    const QFont arial12 = pixelFont(QStringLiteral("Arial"), 12);

    Panel1 = panel("Panel1", this, QFrame::Panel, QFrame::Raised);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Panel1->setGeometry(0, 0, 209, DesignHeight);

    InfoMsg = new QGroupBox(Panel1);
    InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
    InfoMsg->setFont(captionFont);
    m_anchors->add(InfoMsg, {4, 1, 198, 66}, {209, DesignHeight}, akAll);

    Misspelling = new QTextEdit(InfoMsg);
    Misspelling->setObjectName(QStringLiteral("Misspelling"));
    Misspelling->setFont(arial12);
    Misspelling->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Misspelling->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Misspelling->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    Misspelling->setAcceptRichText(false);
    m_anchors->add(Misspelling, {6, 13, 184, 47}, {198, 66}, akAll);

    Label2 = new QGroupBox(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(captionFont);
    Label2->setTitle(QStringLiteral("&Propozycje"));
    Label2->setFocusPolicy(Qt::StrongFocus);
    m_anchors->add(Label2, {4, 68, 198, 172}, {209, DesignHeight}, akLeft | akRight | akBottom);

    Variants = new QListWidget(Label2);
    Variants->setObjectName(QStringLiteral("Variants"));
    Variants->setFont(arial12);
    Variants->setUniformItemSizes(true);
    Variants->setStyleSheet(QStringLiteral("QListWidget::item { height: 15px; }"));
    m_anchors->add(Variants, {6, 13, 126, 129}, {198, 172}, akLeft | akTop | akBottom);

    const QSize label2Size(198, 172);
    const unsigned topLeft = akLeft | akTop;
    ChangeButton =
        speedButton("ChangeButton", Label2, {140, 14, 50, 22}, QStringLiteral("Zamień"), topLeft);
    DelButton =
        speedButton("DelButton", Label2, {140, 14, 50, 22}, QStringLiteral("Skasuj"), topLeft);
    StartButton = speedButton("StartButton", Label2, {140, 14, 50, 22},
                              QStringLiteral("Rozpocznij\r\nsprawdzanie"), topLeft);
    ChangeAllButton = speedButton("ChangeAllButton", Label2, {140, 38, 50, 22},
                                  QStringLiteral("Zamień \r\nwszystkie"), topLeft);
    SkipButton =
        speedButton("SkipButton", Label2, {140, 62, 50, 22}, QStringLiteral("Ignoruj"), topLeft);
    SkipAllButton = speedButton("SkipAllButton", Label2, {140, 86, 50, 22},
                                QStringLiteral("Ignoruj\r\nwszystkie"), topLeft);
    AddButton = speedButton("AddButton", Label2, {140, 110, 50, 22},
                            QStringLiteral("Dodaj do\r\nsłownika"), topLeft);
    CancelEdit = speedButton("CancelEdit", Label2, {140, 110, 50, 22},
                             QStringLiteral("Cofnij\r\nzmiany"), topLeft);
    CancelEdit->raise(); // drawn above AddButton
    CancelButton =
        speedButton("CancelButton", Label2, {40, 145, 50, 22},
                    QStringLiteral("Anuluj\r\nsprawdzanie \r\npisowni"), akLeft | akBottom);
    HotKey = speedButton("HotKey", Label2, {1, 151, 20, 20},
                         QStringLiteral("Załącz/wyłącz\r\nklawisze skrótów"), akLeft | akBottom);
    HotKey->setCheckable(true);
    HotKey->setChecked(true);
    // Only the Change button shows at the shared place until a display chooses.
    DelButton->hide();
    StartButton->hide();

    LangImg = new QLabel(Label2);
    LangImg->setObjectName(QStringLiteral("LangImg"));
    LangImg->setAlignment(Qt::AlignCenter);
    setHint(LangImg, QStringLiteral("Domyślny\r\njęzyk"));
    m_anchors->add(LangImg, {172, 156, 20, 12}, label2Size, akRight | akBottom);

    TloPanel = panel("TloPanel", this, QFrame::NoFrame, QFrame::Plain);
    PicPanel = panel("PicPanel", TloPanel, QFrame::NoFrame, QFrame::Plain);
    RxSpeedButton1 =
        speedButton("RxSpeedButton1", PicPanel, {1, 66, 5, 115},
                    QStringLiteral("Pokaż/Ukryj\r\nokno edycji"), akLeft | akTop | akBottom);
    RichPanel = panel("RichPanel", TloPanel, QFrame::Box, QFrame::Plain);
    RichEdit1 = new QTextEdit(RichPanel);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setAcceptRichText(false);
    Panel1->installEventFilter(this);
    TloPanel->installEventFilter(this);
    RichPanel->installEventFilter(this);

    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    setMinimumWidth(DesignMinWidth);
    setMaximumWidth(DesignMaxWidth);
    dockPanels();
    Label2->setFocus();
    m_designPopFont = Misspelling->font();
    m_designListFont = Variants->font();
    m_designEditFont = RichEdit1->font();
}

TCheckWindow::~TCheckWindow() = default;

int TCheckWindow::designPopFontSize() const
{
    return pointsOf(m_designPopFont);
}
int TCheckWindow::designListFontSize() const
{
    return pointsOf(m_designListFont);
}
int TCheckWindow::designEditFontSize() const
{
    return pointsOf(m_designEditFont);
}

void TCheckWindow::HideEditor()
{
    dockPanels();
    Settings.EditorWidth = static_cast<std::uint16_t>(RichPanel->width());
    setWindowTitle(OneWordMode ? QStringLiteral("Zorvik")
                               : QStringLiteral("Zorvik - Sprawdzanie pisowni"));
    // Qt limits the client width; the frame's 6 pixels are not counted here.
    const int width = Panel1->width() + PicPanelWidth;
    setMinimumWidth(width);
    setMaximumWidth(width);
    Settings.EditorVisible = false;
    setGlyph(RxSpeedButton1, MirrorBitmap(glyphOf(RxSpeedButton1)), 1);
    dockPanels();
}

QPixmap TCheckWindow::MirrorBitmap(const QPixmap &source)
{
    if (source.isNull())
        return {};
    return QPixmap::fromImage(source.toImage().mirrored(true, false));
}

QToolButton *TCheckWindow::speedButton(const char *name, QWidget *parent, const QRect &place,
                                       const QString &hint, unsigned anchors)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true); // flat
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setHint(button, hint);
    m_anchors->add(button, place,
                   parent == PicPanel ? QSize(PicPanelWidth, DesignHeight) : QSize(198, 172),
                   anchors);
    return button;
}

QString TCheckWindow::hintOf(const QWidget *widget)
{
    return widget->property(HintProperty).toString();
}

void TCheckWindow::setHint(QWidget *widget, const QString &hint)
{
    widget->setProperty(HintProperty, hint);
    QString tip = hint;
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    widget->setToolTip(tip);
    widget->setToolTipDuration(3500); // hints hide after 3.5 s
}

void TCheckWindow::setGlyph(QAbstractButton *button, const QPixmap &bitmap, int numGlyphs)
{
    button->setProperty(GlyphProperty, bitmap);
    if (bitmap.isNull()) {
        button->setIcon(QIcon());
        return;
    }
    QIcon icon;
    if (numGlyphs >= 2) {
        const int cell = bitmap.width() / numGlyphs;
        icon.addPixmap(bitmap.copy(0, 0, cell, bitmap.height()), QIcon::Normal);
        icon.addPixmap(bitmap.copy(cell, 0, cell, bitmap.height()), QIcon::Disabled);
        button->setIconSize({cell, bitmap.height()});
    } else {
        icon.addPixmap(bitmap, QIcon::Normal);
        button->setIconSize(bitmap.size());
    }
    button->setIcon(icon);
}

QPixmap TCheckWindow::glyphOf(const QAbstractButton *button)
{
    return button->property(GlyphProperty).value<QPixmap>();
}

void TCheckWindow::dockPanels()
{
    const int left = Panel1->width();
    Panel1->setGeometry(0, 0, left, height());
    TloPanel->setGeometry(left, 0, std::max(0, width() - left), height());
    PicPanel->setGeometry(0, 0, PicPanelWidth, TloPanel->height());
    RichPanel->setGeometry(PicPanelWidth, 0, std::max(0, TloPanel->width() - PicPanelWidth),
                           TloPanel->height());
    RichEdit1->setGeometry(RichPanel->contentsRect());
    m_anchors->applyAll();
}

void TCheckWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dockPanels();
}

bool TCheckWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize &&
        (watched == Panel1 || watched == TloPanel || watched == RichPanel))
        dockPanels();
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvik
