#include "aboutbox.h"

#include "about/gifviewer.h"
#include "about/maker.h"
#include "about/statistics.h"
#include "about/versionrecord.h"
#include "controls/aslink.h"
#include "platform/desktop/helpfile.h"
#include "platform/widgets/groupbox.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/windowsfont.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcAbout, "zorvik.about")

namespace zorvik {

QPointer<TAboutBox> AboutBox;

namespace {
constexpr char CaptionProperty[] = "caption";

const QColor Navy(0, 0, 128);
const QColor Maroon(128, 0, 0);

QColor btnFace()
{
    return platform::colorFromValue(SystemColor(15));
}

QFont pixelFont(int pixels, bool bold)
{
    QFont font = platform::WindowsFont(QStringLiteral("MS Sans Serif"), pixels);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

template <typename T> T *control(const char *name, QWidget *parent, const QRect &place)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

QFrame *bevelled(const char *name, QWidget *parent, const QRect &place, int shape, int lines)
{
    auto *frame = control<QFrame>(name, parent, place);
    frame->setFrameStyle(shape);
    frame->setLineWidth(lines);
    return frame;
}

QLabel *label(const char *name, QWidget *parent, const QRect &place, const QFont &font,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = control<QLabel>(name, parent, place);
    l->setFont(font);
    l->setAlignment(alignment);
    return l;
}

// A glyph drawn grey: each pixel's luminance, its transparency kept.
QPixmap greyed(const QPixmap &source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

// The glyph, grey while the mouse is not over the button when `grayed` (the style
// draws the Active image of a flat button under the mouse).
void showGlyph(QToolButton *button, bool grayed)
{
    const QPixmap glyph = platform::glyphOf(button);
    if (glyph.isNull()) {
        button->setIcon(QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(grayed ? greyed(glyph) : glyph, QIcon::Normal);
    icon.addPixmap(glyph, QIcon::Active);
    icon.addPixmap(greyed(glyph), QIcon::Disabled);
    button->setIconSize(glyph.size());
    button->setIcon(icon);
}

std::uint32_t monotonicTicks()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(clock.elapsed());
}

std::uint16_t clockSeededRandom(std::uint16_t count)
{
    QRandomGenerator generator(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    return static_cast<std::uint16_t>(generator.bounded(quint32(count)) + 1);
}
} // namespace

void CloseAboutBox()
{
    if (AboutBox)
        AboutBox->close();
}

TAboutBox::TAboutBox(const TSettings &settings, QList<QIcon> trayIcons, QWidget *parent,
                     TAboutBoxServices services)
    : QDialog(parent), m_settings(settings), m_trayIcons(std::move(trayIcons)),
      m_services(std::move(services))
{
    if (!m_services.tickCount)
        m_services.tickCount = monotonicTicks;
    if (!m_services.randomAdvert)
        m_services.randomAdvert = clockSeededRandom;
    AboutBox = this;
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Zorvik - O programie ..."));
    setFont(pixelFont(11, false));
    setTextColor(this, Qt::black);
    setBackground(this, platform::colorFromValue(clWindow));
    setFixedSize(ClientWidth, ClientHeight);
    setFocusPolicy(Qt::StrongFocus);
    createControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    Timer1->start();
}

TAboutBox::~TAboutBox()
{
    // A box destroyed without closing (its owner went first) still gives up its hold.
    if (!m_closed)
        FormClose();
}

void TAboutBox::createControls()
{
    const QFont bold12 = pixelFont(12, true);
    const QColor face = btnFace();

    Panel1 = bevelled("Panel1", this, rect(), QFrame::Panel | QFrame::Raised, 2);
    setBackground(Panel1, face);

    // Declaration order is stacking order: later controls lie above earlier ones.
    Image1 = control<QLabel>("Image1", Panel1, {24, 18, 32, 32});
    platform::setHint(Image1, QStringLiteral("Reklamuj się\r\nz Zorvik'em !!!"));

    // The maker's e-mail address: a click opens a new mail to it.
    ASLink1 = control<TASLink>("ASLink1", Panel1, {19, 265, 82, 14});
    ASLink1->setCaption(QString::fromUtf16(maker::Email));
    platform::setHint(ASLink1, QStringLiteral("Wyślij pocztę do \r\nautora programu"));

    Image3 = control<QLabel>("Image3", Panel1, {216, 18, 32, 32});
    platform::setHint(Image3, platform::hintOf(Image1));
    RxLeftButton = platform::speedButton(Panel1, "RxLeftButton", {3, 105, 5, 115});
    RxRightButton = platform::speedButton(Panel1, "RxRightButton", {265, 105, 5, 115});
    connect(RxLeftButton, &QToolButton::clicked, this, &TAboutBox::RxLeftButtonClick);
    connect(RxRightButton, &QToolButton::clicked, this, &TAboutBox::RxRightButtonClick);

    Panel2 = bevelled("Panel2", Panel1, {8, 61, 257, 206}, QFrame::Panel | QFrame::Sunken, 2);
    setBackground(Panel2, face);
    // Inside Panel2 from bottom to top: the advert viewer, the two slide images and
    // the information view.
    ReklamaGif = control<TGifViewer>("ReklamaGif", Panel2, {2, 2, AdvertWidth, 202});
    ReklamaGif->setStretch(true);
    ReklamaGif->setAnimate(true);
    setBackground(ReklamaGif, face);
    Reklama1 = control<QLabel>("Reklama1", Panel2, {2, 2, 0, 202});
    Reklama1->setScaledContents(true);
    Reklama = control<QLabel>("Reklama", Panel2, {2, 2, 0, 202});
    Reklama->setScaledContents(true);

    Panel3 = control<QFrame>("Panel3", Panel2, {2, 2, 253, 202});
    setBackground(Panel3, face);
    ver = label("ver", Panel3, {2, 2, 247, 13}, bold12, Qt::AlignHCenter | Qt::AlignTop);
    setBackground(ver, face);
    setCaption(ver, QStringLiteral("Zorvik ver. %s compiled 2000.03.20"));
    RxLabel2 =
        label("RxLabel2", Panel3, {59, 16, 144, 13}, bold12, Qt::AlignHCenter | Qt::AlignTop);
    setCaption(RxLabel2, QString::fromUtf16(maker::Line));
    Bevel1 = bevelled("Bevel1", Panel3, {22, 32, 209, 3}, QFrame::Box | QFrame::Sunken, 1);
    Bevel2 = bevelled("Bevel2", Panel3, {7, 39, 240, 84}, QFrame::Box | QFrame::Sunken, 1);
    Label1 = label("Label1", Panel3, {12, 41, 0, 0}, pixelFont(12, false));

    GroupBox1 = control<platform::GroupBox>("GroupBox1", Panel3, {67, 127, 173, 67});
    GroupBox1->setTitle(QStringLiteral(" Autor projektu: "));
    GroupBox1->setFont(bold12);
    setTextColor(GroupBox1, Navy);
    setBackground(GroupBox1, face);
    Label2 = label("Label2", GroupBox1, {16, 16, 73, 13}, bold12);
    Label3 = label("Label3", GroupBox1, {16, 32, 121, 13}, bold12, Qt::AlignHCenter | Qt::AlignTop);
    Version =
        label("Version", GroupBox1, {16, 48, 145, 13}, bold12, Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel *l : {Label2, Label3, Version})
        setTextColor(l, Maroon);
    setCaption(Label2, QString::fromUtf16(maker::Name));
    setCaption(Label3, QString::fromUtf16(maker::Telephone));
    setCaption(Version, QString::fromUtf16(maker::Town));
    // The three lines take the size of their text at their place, so they start under
    // one another whatever their lengths.
    for (QLabel *l : {Label2, Label3, Version})
        l->adjustSize();

    HelpButton = platform::speedButton(Panel3, "HelpButton", {16, 144, 41, 41});
    platform::setHint(HelpButton, QStringLiteral("Wyświetla\r\npomoc"));
    connect(HelpButton, &QToolButton::clicked, this, &TAboutBox::HelpButtonClick);

    Label4 = label("Label4", Panel1, {225, 266, 39, 13}, bold12, Qt::AlignRight | Qt::AlignTop);

    Image2 = control<TGifViewer>("Image2", Panel1, {67, 9, 132, 45});
    Image2->setAnimate(true);
    platform::setHint(Image2, QStringLiteral("O programie ..."));

    // The mouse: clicks close the box on the controls that carry FormClick; the logo
    // and the advert have handlers of their own; the rest take clicks and do nothing.
    for (QWidget *w : std::initializer_list<QWidget *>{
             Panel1, Image1, Image3, Panel2, Panel3, ver, RxLabel2, Bevel1, Bevel2, Label1,
             GroupBox1, Label2, Label3, Version, Label4, ReklamaGif, Reklama1, Reklama, Image2})
        w->installEventFilter(this);
}

void TAboutBox::setCaption(QLabel *label, const QString &caption)
{
    label->setProperty(CaptionProperty, caption);
    label->setText(platform::MessageBox::displayText(caption));
}

QString TAboutBox::captionOf(const QLabel *label)
{
    return label->property(CaptionProperty).toString();
}

bool TAboutBox::informationView() const
{
    return !Panel3->isHidden();
}

void TAboutBox::setTrayIcon(std::uint8_t frame)
{
    const QPixmap icon =
        frame < m_trayIcons.size() ? m_trayIcons[frame].pixmap(Image1->size()) : QPixmap();
    Image1->setPixmap(icon);
    Image3->setPixmap(icon);
}

void TAboutBox::setSideButtonsGrayed(bool grayed)
{
    m_grayed = grayed;
    showGlyph(RxLeftButton, grayed);
    showGlyph(RxRightButton, grayed);
}

void TAboutBox::setSideHints(const QString &left, const QString &right)
{
    platform::setHint(RxLeftButton, left);
    platform::setHint(RxRightButton, right);
}

void TAboutBox::FormShow()
{
    setSideHints(QString::fromUtf16(SideHint), QString::fromUtf16(SideHint));
    Label4->clear();
    setTrayIcon(0);

    // Pictures from Zorvik.dll, held only while they are taken.
    if (auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName))) {
        Image2->setPicture(
            LoadGifResource(library.get(), QStringLiteral("ZORVIK"), QStringLiteral("LOGO")));
        platform::setGlyph(HelpButton, library->bitmap(QStringLiteral("HELP")), 1);
        const QPixmap bar = library->bitmap(QStringLiteral("BELKA"));
        platform::setGlyph(RxLeftButton, bar, 1);
        platform::setGlyph(RxRightButton, platform::MirrorBitmap(bar), 1);
        setSideButtonsGrayed(m_grayed);
    }

    // Polish month names and the decimal comma under every locale: the box is Polish.
    setCaption(Label1, StatisticsText(m_settings, QLocale(QLocale::Polish, QLocale::Poland)));
    fitStatistics();

    QString caption = captionOf(ver);
    caption.replace(QStringLiteral("%s"), ProgramFileVersion());
    setCaption(ver, caption);

    // Without adverts the box stays in the information view.
    m_advertsAvailable = AdvertsAvailable();
    if (!m_advertsAvailable)
        disableAdverts();
    else if (m_settings.RunCount % 10 == 0)
        RxRightButtonClick();
    // One line for scripts that drive the program from outside.
    qCInfo(lcAbout, "shown: %s",
           informationView() ? "information view"
                             : qUtf8Printable(QStringLiteral("advert ") + Label4->text()));
}

void TAboutBox::fitStatistics()
{
    // The free stand-in of the design font is a little wider and taller than the
    // original: the text gets a pixel smaller until it fits inside its frame.
    const QRect room = Bevel2->geometry().adjusted(1, 1, -1, -1);
    QFont font = pixelFont(12, false);
    for (;;) {
        Label1->setFont(font);
        Label1->adjustSize();
        if (room.contains(Label1->geometry()) || font.pixelSize() <= 9)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
}

void TAboutBox::disableAdverts()
{
    m_advertsAvailable = false;
    RxLeftButton->setEnabled(false);
    RxRightButton->setEnabled(false);
}

void TAboutBox::FormClose()
{
    m_closed = true;
    qCInfo(lcAbout, "closed");
    // The box goes with its closing (deleted as soon as the loop runs again).
    if (AboutBox == this)
        AboutBox = nullptr;
    Timer1->stop();
    TAboutModule &module = AboutModule();
    module.AdvertLibrary.reset();
    module.AdvertCount = 0;
}

void TAboutBox::FormClick()
{
    close();
}

void TAboutBox::FormKeyPress(QChar key)
{
    if (key == QChar(27))
        close();
}

void TAboutBox::HelpButtonClick()
{
    close();
    platform::HelpFile::showContents();
}

void TAboutBox::Timer1Timer()
{
    TAboutModule &module = AboutModule();
    setTrayIcon(module.IconFrame);
    module.IconFrame = static_cast<std::uint8_t>((module.IconFrame + 1) % 4);
    // In the information view the bars blink; in the advert view they stay grey.
    setSideButtonsGrayed(!informationView() || module.IconFrame % 2 == 0);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Centred on the screen.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

void TAboutBox::closeEvent(QCloseEvent *event)
{
    if (!m_closed)
        FormClose();
    QDialog::closeEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Only Escape does anything; Enter does not accept the box.
    const QString text = event->text();
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(QChar(27));
    else if (!text.isEmpty())
        FormKeyPress(text.front());
    event->accept();
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type != QEvent::MouseButtonRelease)
        return true; // taken here, so that it does not reach the control below
    const bool inside = widget->rect().contains(mouse->position().toPoint());
    if (widget == ReklamaGif) {
        if (inside)
            ReklamaMouseUp(mouse->button());
    } else if (widget == Image2) {
        if (inside && mouse->button() == Qt::LeftButton)
            Image2Click();
    } else if (widget == Label4 || widget == Bevel1 || widget == Bevel2 || widget == Reklama ||
               widget == Reklama1) {
        // no click event of their own
    } else if (inside && mouse->button() == Qt::LeftButton) {
        FormClick();
    }
    return true;
}

} // namespace zorvik
