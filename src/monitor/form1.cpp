#include "form1.h"

#include "monitor/librarytests.h"

#include "about/adverts.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/desktop/clipboard.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/syscolor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcMonitor, "zorvik.monitor", QtInfoMsg)

// The program's own pictures are compiled into a static library; register them once.
static void initProgramResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(program);
        return true;
    }();
    (void)done;
}

namespace zorvik {
namespace {
using platform::MessageBox;

const QString Informacja = QStringLiteral("Informacja");

QPixmap programBitmap(const char *name)
{
    QPixmap pixmap;
    pixmap.load(QStringLiteral(":/program/BITMAP/") + QLatin1String(name), "PNG");
    return pixmap;
}
} // namespace

TForm1::TForm1(QWidget *parent) : TCheckWindow(parent)
{
    initProgramResources();
    m_clipboard = new platform::Clipboard(this);
    createTimers();
    createTrayMenu();
    qApp->installEventFilter(this);
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
    if (TrayIcon)
        TrayIcon->hide();
}

void TForm1::createTimers()
{
    Sk = new QTimer(this);
    Sk->setObjectName(QStringLiteral("Sk"));
    Sk->setInterval(10000);
    connect(Sk, &QTimer::timeout, this, &TForm1::SkTimer);
    Sk->start();

    AboutTimer = new QTimer(this);
    AboutTimer->setObjectName(QStringLiteral("AboutTimer"));
    AboutTimer->setInterval(5000);
    connect(AboutTimer, &QTimer::timeout, this, &TForm1::AboutTimerTimer);
}

bool TForm1::loadPictures()
{
    auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
    if (!library)
        return false;
    // A picture missing from a library that passed the size test leaves its button
    // without a glyph.
    platform::setGlyph(RxSpeedButton1, library->bitmap(QStringLiteral("BELKA")), 1);
    platform::setGlyph(StartButton, library->bitmap(QStringLiteral("START")), 1);
    platform::setGlyph(ChangeAllButton, programBitmap("BBALL"), 2);
    platform::setGlyph(SkipButton, programBitmap("BBABORT"), 2);
    platform::setGlyph(SkipAllButton, library->bitmap(QStringLiteral("ABORTALL")), 1);
    platform::setGlyph(ChangeButton, programBitmap("BBOK"), 2);
    // Delete shares Change's place; without a picture of its own it would be an empty
    // square where the user looks for a button.
    platform::setGlyph(DelButton, programBitmap("BBDELETE"), 2);
    platform::setGlyph(CancelEdit, programBitmap("BBRETRY"), 2);
    platform::setGlyph(CancelButton, programBitmap("BBIGNORE"), 2);
    platform::setGlyph(AddButton, library->bitmap(QStringLiteral("ADD")), 2);
    const QPixmap strip = library->bitmap(QStringLiteral("PICTRAY"));
    const int cell = strip.width() / static_cast<int>(PicClip.size());
    for (std::size_t k = 0; k < PicClip.size(); ++k)
        PicClip[k] = strip.isNull()
                         ? QPixmap()
                         : strip.copy(static_cast<int>(k) * cell, 0, cell, strip.height());
    platform::setGlyph(HotKey, library->bitmap(QStringLiteral("KLAWISZ")), 1);
    // The tray menu items with tags 0 to 4 show their strip cells.
    for (QAction *action : {KontrolujSchowek, Okreljzyk1, Opcje1, About1, Zamknij1})
        action->setIcon(QIcon(PicClip[static_cast<std::size_t>(tagOf(action))]));
    return true;
}

void TForm1::FormCreate()
{
    // The height is fixed; the layouts move both limits together.
    setMinimumHeight(height());
    setMaximumHeight(height());
    // Hints hide after 3.5 s (set on every control with a hint).
    // The seven flag bitmaps start empty.
    FlagBitmaps.fill(QPixmap());
    // Button glyphs and the tray pictures; without the picture library the program
    // ends.
    if (!loadPictures()) {
        MessageBox::information(
            nullptr,
            QStringLiteral("Wymagana biblioteka Zorvik.dll\rjest uszkodzona lub "
                           "nieobecna.\rProgram Zorvik zostanie zamknięty"),
            Informacja);
        LoadConf(); // so that the save at the end writes the settings back unchanged
        requestTermination();
        return;
    }
    LoadConf();
    if (Settings.DefaultLanguage < FlagBitmaps.size())
        LangImg->setPixmap(FlagBitmaps[Settings.DefaultLanguage]);
    // Count the start; every tenth opens the about box 5 s later.
    ++Settings.RunCount;
    if (Settings.RunCount % 10 == 0) {
        AboutTimer->start();
        qCInfo(lcMonitor, "AboutTimer armed at start %u", Settings.RunCount);
    }
    if (!Settings.EditorVisible)
        HideEditor();
    Label2->setTitle(QStringLiteral("&Propozycje"));
    // Watching the clipboard; the notice of registration is the one SkipNextNotice
    // drops.
    connect(m_clipboard, &platform::Clipboard::changed, this, &TForm1::WMDrawClipboard);
    connect(m_clipboard, &platform::Clipboard::canWatchChanged, this, [this](bool canWatch) {
        qCInfo(lcMonitor, "tray: the clipboard %s", canWatch ? "is watched" : "is not watched");
        showWatchState();
    });
    m_clipboard->watch();
}

void TForm1::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SaveConfAtEnd();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The tray icon's hint and the default language's ("Domyślny język" at the flag) show
    // also while hints are off.
    if (event->type() == QEvent::ToolTip && !m_hintsEnabled && watched != LangImg &&
        !isTrayIconPart(watched))
        return true;
    return TCheckWindow::eventFilter(watched, event);
}

void TForm1::requestTermination()
{
    m_terminationRequested = true;
    // Queued, so that it also ends a message loop that has not started yet.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::SkTimer()
{
    // First tick: the content test; second tick: end on a bad library, else stop.
    if (m_skTicks++ == 0) {
        // An open about box holds About.dll: it lets go for the test and takes it again.
        const bool held = ReleaseAdvertLibrary();
        AdLibraryBad = !AboutLibraryContentPasses();
        if (held)
            ReloadAdvertLibrary();
        if (AdLibraryBad)
            qCWarning(lcMonitor, "About.dll failed its content test");
        return;
    }
    Sk->stop();
    if (AdLibraryBad)
        requestTermination();
}

void TForm1::AboutTimerTimer()
{
    AboutTimer->stop();
    qCInfo(lcMonitor, "AboutTimer fired");
    About1Click();
}

} // namespace zorvik
