#include "form1.h"

#include "monitor/librarytests.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/syscolor.h"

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

Q_LOGGING_CATEGORY(lcMonitor, "zorvik.monitor")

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

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/MAINICON"));
}
QIcon disabledIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/ZDISICO"));
}

void setColors(QWidget *widget, std::uint32_t text, std::uint32_t back)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, platform::colorFromValue(text));
    palette.setColor(QPalette::Base, platform::colorFromValue(back));
    widget->setPalette(palette);
}

void setPointSize(QWidget *widget, int points)
{
    if (points <= 0)
        return; // a size of 0 from a damaged file keeps the current font
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}
} // namespace

TForm1::TForm1(QWidget *parent) : TCheckWindow(parent)
{
    initProgramResources();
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

int TForm1::tagOf(const QAction *action)
{
    return action->data().toInt();
}

void TForm1::createTimers()
{
    Sk = new QTimer(this);
    Sk->setObjectName(QStringLiteral("Sk"));
    Sk->setInterval(10000);
    connect(Sk, &QTimer::timeout, this, &TForm1::SkTimer);
    Sk->start();

    ButtonTimer = new QTimer(this);
    ButtonTimer->setObjectName(QStringLiteral("ButtonTimer"));
    ButtonTimer->setInterval(200);

    AboutTimer = new QTimer(this);
    AboutTimer->setObjectName(QStringLiteral("AboutTimer"));
    AboutTimer->setInterval(5000);
    connect(AboutTimer, &QTimer::timeout, this, &TForm1::AboutTimerTimer);
}

void TForm1::createTrayMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto item = [this](const char *name, const QString &caption, int tag) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setData(tag);
        return action;
    };
    KontrolujSchowek = item("KontrolujSchowek", QStringLiteral("Kontroluj &Schowek"), 0);
    KontrolujSchowek->setCheckable(true);
    KontrolujSchowek->setChecked(true);

    LanguageMenu = new QMenu(QStringLiteral("Określ &język"), PopupMenu);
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
        LanguageSlots[n] = slot;
    }

    Opcje1 = item("Opcje1", QStringLiteral("&Opcje"), 2);
    About1 = item("About1", QStringLiteral("O &programie"), 3);
    N2 = PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N2->setData(255);
    Zamknij1 = item("Zamknij1", QStringLiteral("Zam&knij"), 4);
    PopupMenu->setDefaultAction(Zamknij1);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setIcon(applicationIcon());
    TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Aktywny"));
    TrayIcon->setContextMenu(PopupMenu);
}

bool TForm1::loadPictures()
{
    auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
    if (!library)
        return false;
    // A picture missing from a library that passed the size test leaves its button
    // without a glyph.
    setGlyph(RxSpeedButton1, library->bitmap(QStringLiteral("BELKA")), 1);
    setGlyph(StartButton, library->bitmap(QStringLiteral("START")), 1);
    setGlyph(ChangeAllButton, programBitmap("BBALL"), 2);
    setGlyph(SkipButton, programBitmap("BBABORT"), 2);
    setGlyph(SkipAllButton, library->bitmap(QStringLiteral("ABORTALL")), 1);
    setGlyph(ChangeButton, programBitmap("BBOK"), 2);
    setGlyph(CancelEdit, programBitmap("BBRETRY"), 2);
    setGlyph(CancelButton, programBitmap("BBIGNORE"), 2);
    setGlyph(AddButton, library->bitmap(QStringLiteral("ADD")), 2);
    const QPixmap strip = library->bitmap(QStringLiteral("PICTRAY"));
    const int cell = strip.width() / static_cast<int>(PicClip.size());
    for (std::size_t k = 0; k < PicClip.size(); ++k)
        PicClip[k] = strip.isNull()
                         ? QPixmap()
                         : strip.copy(static_cast<int>(k) * cell, 0, cell, strip.height());
    setGlyph(HotKey, library->bitmap(QStringLiteral("KLAWISZ")), 1);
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
    // The form is registered as the clipboard watcher here once the clipboard
    // intake exists. Hints hide after 3.5 s (set on every control with a hint).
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
    if (Settings.RunCount == 1) {
        // The very first start opens the configuration dialog here, modally, once
        // the dialog exists; until then the first start goes on at once.
    }
    if (!Settings.EditorVisible)
        HideEditor();
    Label2->setTitle(QStringLiteral("&Propozycje"));
}

void TForm1::FormClose()
{
    hide();
    // The current check run ends with the window; runs come with the clipboard intake.
}

void TForm1::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SaveConf();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->ignore(); // the form is only hidden, never freed by its close box
    FormClose();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !m_hintsEnabled)
        return true;
    return TCheckWindow::eventFilter(watched, event);
}

void TForm1::requestTermination()
{
    m_terminationRequested = true;
    // Queued, so that it also ends a message loop that has not started yet.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TForm1::LangIsInRegistry(std::uint16_t language) const
{
    const platform::Registry registry;
    return LanguageKeyExists(registry, language);
}

QString TForm1::GetDefLangName() const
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

void TForm1::buildFirstRunRecord()
{
    Settings.Languages.fill(0);
    Settings.DefaultLanguage = 0;
    Settings.Reserved971 = 0;
    Settings.PopFontSize = static_cast<std::uint8_t>(designPopFontSize());
    Settings.ListFontSize = static_cast<std::uint8_t>(designListFontSize());
    Settings.EditFontSize = static_cast<std::uint8_t>(designEditFontSize());
    Settings.PopTextColor = DesignPopTextColor;
    Settings.PopBackColor = DesignPopBackColor;
    Settings.ListTextColor = DesignListTextColor;
    Settings.ListBackColor = DesignListBackColor;
    Settings.EditTextColor = DesignEditTextColor;
    Settings.EditBackColor = DesignEditBackColor;
    Settings.PopMisspelledColor = clRed;
    Settings.FirstRunDate = toSettingsDate(QDateTime::currentDateTime());
    Settings.CorrectedWordCount = 0;
    Settings.ClipboardChangeCount = 0;
    Settings.RunCount = 0;
    Settings.EditorVisible = false;
    Settings.EditorWidth = 200;
    Settings.TrayDefaultItem = 255;
    Settings.Reserved10 = 200;
    Settings.MonitorClipboard = true;
    Settings.ShowHints = true;
    Settings.LogoBackColor = clLime;
    Settings.LogoTextColor = clWhite;
    Settings.TextOkSound.setText(QStringLiteral("TekstOk.wav"));
    Settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    Settings.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
    Settings.SoundOnTextOk = true;
    Settings.SoundOnClipboard = true;
    Settings.SoundOnWordOk = true;
    Settings.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
}

void TForm1::LoadConf()
{
    const QString path = QString::fromUtf16(SettingsFileName);
    const SettingsFileRead file = readSettingsFile(path);
    const bool whole = file.readable && file.bytes.size() >= static_cast<qsizetype>(SettingsSize);
    if (m_settingsLoaded && !whole) {
        // A reload that finds no whole file (its save failed, or it went away): the
        // record in memory holds the user's latest settings, so it stays.
        qCWarning(lcMonitor, "%s is missing or unreadable; the settings in memory stay",
                  qUtf8Printable(path));
        applySettings();
        return;
    }
    m_settingsLoaded = true;
    if (!file.exists) {
        // First run: build the record, write it, and read it back like any file.
        buildFirstRunRecord();
        if (SaveConf() && readSettingsFile(path).exists)
            LoadConf();
        else
            applySettings();
        applyDefaultTrayItem();
        applyHints();
        return;
    }
    if (!whole) {
        // Not a record this program wrote whole: what it holds lies over first-run
        // values rather than zeros; the file itself is rewritten only by the next save.
        qCWarning(lcMonitor, "%s holds %lld of %zu bytes%s; the rest takes first-run values",
                  qUtf8Printable(path), static_cast<long long>(file.bytes.size()), SettingsSize,
                  file.readable ? "" : " (unreadable)");
        buildFirstRunRecord();
    }
    Settings.fromBytes(file.bytes);
    applySettings();
}

void TForm1::applySettings()
{
    // Window: the editor keeps its width; positions are signed, so that a window
    // saved partly left of or above the screen comes back there.
    dockPanels();
    resize(Settings.EditorWidth + Panel1->width() + PicPanelWidth, height());
    move(static_cast<std::int16_t>(Settings.WindowLeft),
         static_cast<std::int16_t>(Settings.WindowTop));
    dockPanels();

    setPointSize(Misspelling, Settings.PopFontSize);
    setPointSize(Variants, Settings.ListFontSize);
    setPointSize(RichEdit1, Settings.EditFontSize);
    setColors(Misspelling, Settings.PopTextColor, Settings.PopBackColor);
    setColors(Variants, Settings.ListTextColor, Settings.ListBackColor);
    setColors(RichEdit1, Settings.EditTextColor, Settings.EditBackColor);

    // Languages whose proofing tools are gone leave the offer.
    {
        const platform::Registry registry;
        for (int i = 1; i <= LanguageCount; ++i) {
            if (!LanguageKeyExists(registry, LanguageIds[i]))
                Settings.Languages[static_cast<std::size_t>(i - 1)] = 0;
        }
    }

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

    if (Settings.MonitorClipboard) {
        KontrolujSchowek->setChecked(true);
        TrayAnimated = !Settings.NoTrayAnimation;
        TrayIcon->setIcon(applicationIcon());
        TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Aktywny"));
    } else {
        KontrolujSchowek->setChecked(false);
        TrayAnimated = false;
        TrayIcon->setIcon(disabledIcon());
        TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Nieaktywny"));
    }
    TrayIcon->show();

    applyDefaultTrayItem();
    applyHints();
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

void TForm1::applyHints()
{
    m_hintsEnabled = Settings.ShowHints;
}

bool TForm1::SaveConf()
{
    // The editor's width is taken while the panel shows it; a collapsed panel keeps
    // the width it had, so that the next show brings it back.
    dockPanels();
    if (RichPanel->width() > 0)
        Settings.EditorWidth = static_cast<std::uint16_t>(RichPanel->width());
    Settings.WindowLeft = static_cast<std::uint16_t>(pos().x());
    Settings.WindowTop = static_cast<std::uint16_t>(pos().y());

    QString error;
    if (writeSettingsFile(QString::fromUtf16(SettingsFileName), Settings.toBytes(), &error))
        return true;
    qCWarning(lcMonitor, "cannot write the settings: %s", qUtf8Printable(error));
    MessageBox::information(
        nullptr, QStringLiteral("Nie udało się zapisać ustawień w pliku Zorvik.ini.\r") + error,
        Informacja);
    return false;
}

void TForm1::SkTimer()
{
    // First tick: the content test; second tick: end on a bad library, else stop.
    if (m_skTicks++ == 0) {
        AdLibraryBad = !AboutLibraryContentPasses();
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
    // The about box is opened here (About1Click) once it exists.
    qCInfo(lcMonitor, "AboutTimer fired");
}

} // namespace zorvik
