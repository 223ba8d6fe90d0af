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

// The kinds of control of the box.
enum Kind : int
{
    Panel,       // QFrame: panels and bevels
    Image,       // QLabel showing a picture
    Label,       // QLabel showing a caption
    Link,        // the e-mail address
    SpeedButton, // flat button showing a glyph
    GroupBox,
    GifViewer,
};

constexpr auto LogoHint = u"Reklamuj się\r\nz Zorvik'em !!!";
constexpr int ClientWidth = TAboutBox::ClientWidth;
constexpr int ClientHeight = TAboutBox::ClientHeight;
constexpr int AdvertHeight = 202;

// The box's controls. Panel1 fills the box; Panel2, the central frame, holds from bottom
// to top the advert viewer, the two slide images and the information view Panel3. The
// side buttons' hints come at show. The address and the advert counter lie on the
// frame's lower edge, Label1 (sized to its text) inside Bevel2.
// clang-format off
constexpr controls::ControlRow Controls[] = {
    // name, kind, parent, place, anchors, hint, caption
    {"Panel1",        Panel,       "AboutBox",  {0, 0, ClientWidth, ClientHeight}},
    {"Image1",        Image,       "Panel1",    {24, 18, 32, 32}, 0, LogoHint},
    {"ASLink1",       Link,        "Panel1",    {19, 265, 82, 14}, 0,
                      u"Wyślij pocztę do \r\nautora programu", maker::Email},
    {"Image3",        Image,       "Panel1",    {216, 18, 32, 32}, 0, LogoHint},
    {"RxLeftButton",  SpeedButton, "Panel1",    {3, 105, 5, 115}},
    {"RxRightButton", SpeedButton, "Panel1",    {265, 105, 5, 115}},
    {"Panel2",        Panel,       "Panel1",    {8, 61, 257, 206}},
    {"ReklamaGif",    GifViewer,   "Panel2",    {2, 2, TAboutBox::AdvertWidth, AdvertHeight}},
    {"Reklama1",      Image,       "Panel2",    {2, 2, 0, AdvertHeight}},
    {"Reklama",       Image,       "Panel2",    {2, 2, 0, AdvertHeight}},
    {"Panel3",        Panel,       "Panel2",    {2, 2, 253, AdvertHeight}},
    {"ver",           Label,       "Panel3",    {2, 2, 247, 13}, 0,
                      nullptr, u"Zorvik ver. %s compiled 2000.03.20"},
    {"RxLabel2",      Label,       "Panel3",    {59, 16, 144, 13}, 0, nullptr, maker::Line},
    {"Bevel1",        Panel,       "Panel3",    {22, 32, 209, 3}},
    {"Bevel2",        Panel,       "Panel3",    {7, 39, 240, 84}},
    {"Label1",        Label,       "Panel3",    {12, 41, 0, 0}},
    {"GroupBox1",     GroupBox,    "Panel3",    {67, 127, 173, 67}, 0, nullptr, u" Autor projektu: "},
    {"Label2",        Label,       "GroupBox1", {16, 16, 73, 13}, 0, nullptr, maker::Name},
    {"Label3",        Label,       "GroupBox1", {16, 32, 121, 13}, 0, nullptr, maker::Telephone},
    {"Version",       Label,       "GroupBox1", {16, 48, 145, 13}, 0, nullptr, maker::Town},
    {"HelpButton",    SpeedButton, "Panel3",    {16, 144, 41, 41}, 0, u"Wyświetla\r\npomoc"},
    {"Label4",        Label,       "Panel1",    {225, 266, 39, 13}},
    {"Image2",        GifViewer,   "Panel1",    {67, 9, 132, 45}, 0, u"O programie ..."},
};
// clang-format on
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

controls::ControlTable TAboutBox::controlTable()
{
    return Controls;
}

QWidget *TAboutBox::makeControl(const controls::ControlRow &row, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (static_cast<Kind>(row.kind)) {
    case Panel:
        widget = control<QFrame>(row.name, parent, row.place);
        break;
    case Image:
        widget = control<QLabel>(row.name, parent, row.place);
        break;
    case Label: {
        auto *label = control<QLabel>(row.name, parent, row.place);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (row.caption)
            setCaption(label, controls::captionOf(row));
        widget = label;
        break;
    }
    case Link: {
        auto *link = control<TASLink>(row.name, parent, row.place);
        link->setCaption(controls::captionOf(row));
        widget = link;
        break;
    }
    case SpeedButton:
        widget = platform::speedButton(parent, row.name, row.place);
        break;
    case GroupBox: {
        auto *box = control<platform::GroupBox>(row.name, parent, row.place);
        box->setTitle(controls::captionOf(row));
        widget = box;
        break;
    }
    case GifViewer:
        widget = control<TGifViewer>(row.name, parent, row.place);
        break;
    }
    if (row.hint)
        platform::setHint(widget, controls::hintOf(row));
    return widget;
}

void TAboutBox::createControls()
{
    controls::ControlBuilder built(this, controlTable());
    built.build([this](const controls::ControlRow &row, QWidget *parent) {
        return makeControl(row, parent);
    });
    Panel1 = built.get<QFrame>("Panel1");
    Image1 = built.get<QLabel>("Image1");
    ASLink1 = built.get<TASLink>("ASLink1");
    Image3 = built.get<QLabel>("Image3");
    RxLeftButton = built.get<QToolButton>("RxLeftButton");
    RxRightButton = built.get<QToolButton>("RxRightButton");
    Panel2 = built.get<QFrame>("Panel2");
    ReklamaGif = built.get<TGifViewer>("ReklamaGif");
    Reklama1 = built.get<QLabel>("Reklama1");
    Reklama = built.get<QLabel>("Reklama");
    Panel3 = built.get<QFrame>("Panel3");
    ver = built.get<QLabel>("ver");
    RxLabel2 = built.get<QLabel>("RxLabel2");
    Bevel1 = built.get<QFrame>("Bevel1");
    Bevel2 = built.get<QFrame>("Bevel2");
    Label1 = built.get<QLabel>("Label1");
    GroupBox1 = built.get<QGroupBox>("GroupBox1");
    Label2 = built.get<QLabel>("Label2");
    Label3 = built.get<QLabel>("Label3");
    Version = built.get<QLabel>("Version");
    HelpButton = built.get<QToolButton>("HelpButton");
    Label4 = built.get<QLabel>("Label4");
    Image2 = built.get<TGifViewer>("Image2");

    const QFont bold12 = pixelFont(12, true);
    const QColor face = btnFace();
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Panel1, Panel2, ReklamaGif, Panel3, ver, GroupBox1})
        setBackground(w, face);
    ReklamaGif->setStretch(true);
    ReklamaGif->setAnimate(true);
    Reklama1->setScaledContents(true);
    Reklama->setScaledContents(true);
    Image2->setAnimate(true);

    for (QWidget *w : std::initializer_list<QWidget *>{ver, RxLabel2, GroupBox1, Label2, Label3,
                                                       Version, Label4})
        w->setFont(bold12);
    Label1->setFont(pixelFont(12, false));
    for (QLabel *l : {ver, RxLabel2, Label3, Version})
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setTextColor(GroupBox1, Navy);
    for (QLabel *l : {Label2, Label3, Version})
        setTextColor(l, Maroon);
    // The three lines take the size of their text at their place, so they start under
    // one another whatever their lengths.
    for (QLabel *l : {Label2, Label3, Version})
        l->adjustSize();

    connect(RxLeftButton, &QToolButton::clicked, this, &TAboutBox::RxLeftButtonClick);
    connect(RxRightButton, &QToolButton::clicked, this, &TAboutBox::RxRightButtonClick);
    connect(HelpButton, &QToolButton::clicked, this, &TAboutBox::HelpButtonClick);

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
