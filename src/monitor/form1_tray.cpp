// The tray icon and its popup menu: the items and their handlers, the language slots,
// the icon's states and animation, the drawn menu's margin and item pictures.
#include "form1.h"

#include "about/aboutbox.h"
#include "config/form2.h"

#include "monitor/trayanimation.h"
#include "monitor/traymenu.h"

#include "engine/langs.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/trayhost.h"
#include "platform/widgets/bandgradient.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/windowsfont.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zorvik {
namespace {
const QString Active = QStringLiteral("Zorvik - Status: Aktywny");
const QString Inactive = QStringLiteral("Zorvik - Status: Nieaktywny");
const QString NotWatching = QStringLiteral("Zorvik - Status: Schowek nie jest śledzony");
// A second line while a dictionary image is built after the start.
const QString PreparingDictionary = QStringLiteral("Przygotowywanie słownika …");

constexpr int MarginWidth = 25;
constexpr int MarginBands = 32;
constexpr std::uint32_t CheckedLanguageColor = 0x00FF0000; // blue
constexpr std::uint32_t FlagTransparentColor = 0x00000001;
constexpr std::uint32_t ButtonShadowColor = 0x80000010;
constexpr std::uint32_t ButtonHighlightColor = 0x80000014;
// How long the desktop may take to bring up its tray after the program started.
constexpr int TrayHostWaitMs = 5000;

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/MAINICON"));
}
QIcon disabledIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/ZDISICO"));
}
// Watching is on but the clipboard cannot be watched: the inactive icon with a red
// "no entry" sign in its lower right corner.
QIcon notWatchingIcon()
{
    const QIcon base = disabledIcon();
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap = base.pixmap(side, side);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal d = side * 0.6;
        const QRectF sign(side - d, side - d, d, d);
        painter.setPen(QPen(Qt::white, std::max(1.0, side / 16.0)));
        painter.setBrush(QColor(0xd0, 0x10, 0x10));
        painter.drawEllipse(sign.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillRect(QRectF(sign.left() + d * 0.2, sign.center().y() - d * 0.11, d * 0.6,
                                d * 0.22),
                         Qt::white);
        icon.addPixmap(pixmap);
    }
    return icon;
}
QList<QIcon> animationFrames()
{
    QList<QIcon> frames;
    for (int k = 0; k < 4; ++k)
        frames << QIcon(QStringLiteral(":/program/ICON/ANIM%1").arg(k));
    return frames;
}
} // namespace

int TForm1::tagOf(const QAction *action)
{
    return action->data().toInt();
}

void TForm1::createTrayMenu()
{
    auto *popup = new TrayMenu(QString(), this);
    PopupMenu = popup;
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    popup->setLeftMargin(MarginWidth);
    popup->setMarginHandler(
        [this](QPainter &canvas, const QRect &rect) { PopupMenuDrawMargin(canvas, rect); });
    const auto itemParams = [this](QAction *item, TrayMenu::State state,
                                   TrayMenu::ItemParams &params) {
        PopupMenuGetItemParams(item, state, params);
    };
    popup->setItemParamsHandler(itemParams);

    auto item = [this](const char *name, const QString &caption, int tag) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setData(tag);
        return action;
    };
    KontrolujSchowek = item("KontrolujSchowek", QStringLiteral("Kontroluj &Schowek"), 0);
    KontrolujSchowek->setCheckable(true);
    KontrolujSchowek->setChecked(true);
    connect(KontrolujSchowek, &QAction::triggered, this, &TForm1::KontrolujSchowekClick);

    auto *languages = new TrayMenu(QStringLiteral("Określ &język"), PopupMenu);
    languages->setItemParamsHandler(itemParams);
    LanguageMenu = languages;
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    Okreljzyk1 = LanguageMenu->menuAction();
    Okreljzyk1->setObjectName(QStringLiteral("Okreljzyk1"));
    Okreljzyk1->setData(1);
    PopupMenu->addAction(Okreljzyk1);
    LanguageGroup = new QActionGroup(LanguageMenu);
    LanguageGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (std::size_t n = 0; n < LanguageSlots.size(); ++n) {
        QAction *slot =
            LanguageMenu->addAction(n == 0 ? QStringLiteral("Nie wybrano języka") : QString());
        slot->setObjectName(QStringLiteral("j%1").arg(n));
        slot->setData(1);
        slot->setCheckable(true);
        LanguageGroup->addAction(slot);
        if (n == 0) {
            slot->setChecked(true);
            slot->setEnabled(false);
        } else {
            slot->setVisible(false);
        }
        connect(slot, &QAction::triggered, this, [this, slot] { JezykClick(slot); });
        LanguageSlots[n] = slot;
    }

    Opcje1 = item("Opcje1", QStringLiteral("&Opcje"), 2);
    connect(Opcje1, &QAction::triggered, this, &TForm1::Opcje1Click);
    About1 = item("About1", QStringLiteral("O &programie"), 3);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    N2 = PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N2->setData(255);
    Zamknij1 = item("Zamknij1", QStringLiteral("Zam&knij"), 4);
    connect(Zamknij1, &QAction::triggered, this, &TForm1::Zamknij1Click);
    PopupMenu->setDefaultAction(Zamknij1);

    // The menu is not handed to the tray icon: a StatusNotifierItem host would get it
    // over D-Bus and draw it itself. Every host asks for it the same way instead.
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(Active);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TForm1::TrayIconActivated);
    IconAnimation = new TrayAnimation(TrayIcon, this);
    IconAnimation->setFrames(animationFrames());
    IconAnimation->setStaticIcon(applicationIcon());

    OpenOptionsDialog = [this](const std::function<void()> &beforeShow) {
        if (Form2) {
            bringToFront(Form2);
            return;
        }
        OpenConfigDialog(*this, beforeShow);
    };
    OpenAboutBox = [this](const std::function<void()> &beforeShow) {
        if (AboutBox) {
            bringToFront(AboutBox);
            return;
        }
        beforeShow();
        // The box deletes itself when it closes. Like the options, it blocks none of the
        // program's other windows, so that the tray icon and its menu keep answering.
        auto *box = new TAboutBox(Settings, IconAnimation->frames());
        box->setWindowModality(Qt::WindowModal);
        box->exec();
    };

    TrayHostTimer = new QTimer(this);
    TrayHostTimer->setObjectName(QStringLiteral("TrayHostTimer"));
    TrayHostTimer->setSingleShot(true);
    TrayHostTimer->setInterval(TrayHostWaitMs);
    connect(TrayHostTimer, &QTimer::timeout, this, &TForm1::CheckTrayHost);
}

void TForm1::buildLanguageSlots()
{
    // The language submenu: one slot per offered language, at most seven; further
    // entries stay in the record but get no slot.
    std::size_t n = 0;
    {
        auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
        for (int i = 1; i <= LanguageCount && n < LanguageSlots.size(); ++i) {
            if (Settings.Languages[static_cast<std::size_t>(i - 1)] == 0)
                continue;
            QAction *slot = LanguageSlots[n];
            slot->setVisible(true);
            slot->setEnabled(true);
            slot->setText(LanguageName(LanguageIds[i]));
            slot->setData(static_cast<int>(10 + n));
            FlagBitmaps[n] =
                library ? library->bitmap(QStringLiteral("F%1").arg(LanguageIds[i])) : QPixmap();
            slot->setIcon(QIcon(FlagBitmaps[n]));
            slot->setChecked(n == Settings.DefaultLanguage);
            ++n;
        }
    }
    if (n == 0) {
        QAction *slot = LanguageSlots[0];
        slot->setVisible(true);
        slot->setEnabled(false);
        slot->setText(QStringLiteral("Nie określono języka"));
        slot->setData(1);
        slot->setIcon(QIcon());
        Settings.DefaultLanguage = NoDefaultLanguage;
        n = 1;
    }
    for (std::size_t k = n; k < LanguageSlots.size(); ++k) {
        LanguageSlots[k]->setVisible(false);
        LanguageSlots[k]->setChecked(false);
    }
    if (!LanguageGroup->checkedAction())
        Settings.DefaultLanguage = NoDefaultLanguage;
}

void TForm1::showWatchState()
{
    KontrolujSchowek->setChecked(Settings.MonitorClipboard);
    if (!Settings.MonitorClipboard) {
        IconAnimation->setAnimated(false);
        IconAnimation->setStaticIcon(disabledIcon());
        TrayIcon->setToolTip(Inactive);
    } else if (m_clipboard && !m_clipboard->canWatch()) {
        IconAnimation->setAnimated(false);
        if (m_notWatchingIcon.isNull())
            m_notWatchingIcon = notWatchingIcon();
        IconAnimation->setStaticIcon(m_notWatchingIcon);
        TrayIcon->setToolTip(NotWatching);
    } else {
        IconAnimation->setStaticIcon(applicationIcon());
        IconAnimation->setAnimated(!Settings.NoTrayAnimation);
        TrayIcon->setToolTip(Active);
    }
    // The watching state stays first: it says whether copies are checked at all; the
    // image under way only makes the first checks slower.
    if (m_images && m_images->building())
        TrayIcon->setToolTip(TrayIcon->toolTip() + u'\n' + PreparingDictionary);
    qCDebug(lcMonitor, "tray hint: %s", qUtf8Printable(TrayIcon->toolTip()));
}

void TForm1::applyTrayState()
{
    showWatchState();
    if (!TrayIcon->isVisible()) {
        m_trayHostAtShow = platform::TrayHost::available();
        TrayIcon->show();
    }
}

void TForm1::applyDefaultTrayItem()
{
    const QList<QAction *> items = PopupMenu->actions();
    for (int k = 0; k < 6 && k < items.size(); ++k) {
        if (tagOf(items[k]) == Settings.TrayDefaultItem) {
            PopupMenu->setDefaultAction(items[k]);
            return;
        }
    }
}

void TForm1::TrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        // A right click on an XEmbed icon, or a host's context-menu request over D-Bus.
        PopupMenu->popup(QCursor::pos());
        break;
    case QSystemTrayIcon::DoubleClick:
        TrayIconDblClick();
        break;
    default:
        break;
    }
}

void TForm1::TrayIconDblClick()
{
    // The menu's default item, when it is enabled; a separator or the language
    // submenu as the default does nothing.
    QAction *item = PopupMenu->defaultAction();
    if (item && item->isEnabled() && !item->isSeparator() && !item->menu())
        item->trigger();
}

void TForm1::CheckTrayHost()
{
    if (platform::TrayHost::available()) {
        // A tray that came up after the icon was shown gets it now.
        if (!m_trayHostAtShow && TrayIcon->isVisible()) {
            m_trayHostAtShow = true;
            TrayIcon->hide();
            TrayIcon->show();
        }
        return;
    }
    if (m_noTrayToldOnce)
        return;
    m_noTrayToldOnce = true;
    qCWarning(lcMonitor, "the desktop has no tray: the icon and its menu cannot be shown");
    platform::MessageBox::information(
        nullptr,
        QStringLiteral("Pulpit nie ma zasobnika systemowego (obszaru powiadomień),\r"
                       "więc ikona i menu programu Zorvik nie będą widoczne.\r"
                       "Program nadal sprawdza schowek; aby go zamknąć,\r"
                       "wydaj polecenie: pkill -x zorvik"),
        QStringLiteral("Informacja"));
}

bool TForm1::isTrayIconPart(const QObject *object)
{
    // WORKAROUND: Qt's XEmbed tray icon is a private widget class (QSystemTrayIconSys)
    // that passes its tool-tip event on to the QSystemTrayIcon.
    return qobject_cast<const QSystemTrayIcon *>(object) || object->inherits("QSystemTrayIconSys");
}

void TForm1::KontrolujSchowekClick()
{
    Settings.MonitorClipboard = !Settings.MonitorClipboard;
    showWatchState();
    qCInfo(lcMonitor, "watching %s", Settings.MonitorClipboard ? "on" : "off");
}

void TForm1::JezykClick(QAction *slot)
{
    const int tag = tagOf(slot);
    if (tag < 10 || tag >= 10 + static_cast<int>(LanguageSlots.size()))
        return; // the "no language" slot names none
    slot->setChecked(true);
    Settings.DefaultLanguage = static_cast<std::uint8_t>(tag - 10);
    if (Settings.EditorVisible)
        setWindowTitle(QStringLiteral("Zorvik - Sprawdzanie pisowni - ") + GetDefLangName());
    LangImg->setPixmap(FlagBitmaps[Settings.DefaultLanguage]);
    // A run in progress is abandoned; the next text is checked in the new language.
    FormClose();
    preloadChosenLanguage();
    qCInfo(lcMonitor, "default language %d: %s", Settings.DefaultLanguage,
           qUtf8Printable(GetDefLangName()));
}

void TForm1::Opcje1Click()
{
    showDialogFromTray(OpenOptionsDialog, [this] {
        if (isVisible())
            FormClose(); // the run in progress is abandoned
        CloseAboutBox();
    });
}

void TForm1::OpenFirstStartDialog()
{
    m_firstStartDialog = true;
    Opcje1Click();
    m_firstStartDialog = false;
}

void TForm1::About1Click()
{
    showDialogFromTray(OpenAboutBox, [this] {
        if (isVisible())
            FormClose();
    });
}

void TForm1::showDialogFromTray(const DialogOpener &open, const std::function<void()> &beforeShow)
{
    // Clipboard notices are dropped while the dialog is opened and shown. The flag goes
    // back to what it was, so that a call made while another dialog is open (and that
    // returns first) leaves it set.
    const bool wasOpen = DialogOpen;
    DialogOpen = true;
    if (open)
        open(beforeShow);
    DialogOpen = wasOpen;
}

void TForm1::bringToFront(QWidget *dialog)
{
    // Also a dialog that the user minimised: the tray is the only way back to it.
    if (dialog->isMinimized())
        dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

QPixmap TForm1::TrayItemPicture(int tag) const
{
    return tag >= 0 && tag < static_cast<int>(PicClip.size())
               ? PicClip[static_cast<std::size_t>(tag)]
               : QPixmap();
}

void TForm1::Zamknij1Click()
{
    CloseAboutBox();
    qCInfo(lcMonitor, "Zamknij: ending");
    requestTermination();
}

void TForm1::PopupMenuGetItemParams(QAction *Item, TrayMenu::State State,
                                    TrayMenu::ItemParams &Params)
{
    const int tag = tagOf(Item);
    if (tag >= 0 && tag < static_cast<int>(PicClip.size())) {
        Params.Picture = PicClip[static_cast<std::size_t>(tag)];
    } else if (tag >= 10 && tag < 10 + static_cast<int>(FlagBitmaps.size())) {
        if (State & TrayMenu::Checked) {
            Params.Font.setBold(true);
            Params.FontColor = platform::colorFromValue(CheckedLanguageColor);
        }
        Params.Picture =
            TrayMenu::withTransparentColor(FlagBitmaps[static_cast<std::size_t>(tag - 10)],
                                           platform::colorFromValue(FlagTransparentColor));
    }
}

void TForm1::PopupMenuDrawMargin(QPainter &Canvas, const QRect &Rect)
{
    // "Courier New", bold, 18 points (24 pixels at 96 dpi), running upwards; its metric
    // twin Liberation Mono where it is not installed.
    QFont font = platform::WindowsFont(QStringLiteral("Courier New"), 24);
    font.setBold(true);
    Canvas.setFont(font);

    // The band gradient from LogoBackColor to a quarter of it, ending 3 pixels before
    // the right edge, and the 3-D edge: a shadow and a highlight line.
    const QColor back = platform::colorFromValue(Settings.LogoBackColor);
    const QColor quarter(back.red() / 4, back.green() / 4, back.blue() / 4);
    platform::FillBandGradient(Canvas, Rect.adjusted(0, 0, -3, 0), back, quarter, MarginBands,
                               platform::GradientDirection::TopToBottom);
    Canvas.setPen(platform::colorFromValue(ButtonShadowColor));
    Canvas.drawLine(Rect.right() - 1, Rect.top(), Rect.right() - 1, Rect.bottom());
    Canvas.setPen(platform::colorFromValue(ButtonHighlightColor));
    Canvas.drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());

    // The name from 2 pixels left of the margin and 5 above its bottom edge, upwards.
    Canvas.setClipRect(Rect);
    Canvas.setPen(platform::colorFromValue(Settings.LogoTextColor));
    Canvas.translate(Rect.left() - 2, Rect.bottom() + 1 - 5);
    Canvas.rotate(-90);
    Canvas.drawText(QPoint(0, Canvas.fontMetrics().ascent()), QStringLiteral("Zorvik"));
}

} // namespace zorvik
