#pragma once

// The main form in its resident role: settings, resource pictures, tray icon and
// menu, timers. It is also the check window (TCheckWindow).

#include "checkwin/checkwindow.h"
#include "config/confighost.h"
#include "monitor/dictionarypreload.h"
#include "monitor/imagepreparation.h"
#include "monitor/traymenu.h"

#include <QLoggingCategory>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik::platform {
class Clipboard;
}

class QAction;
class QActionGroup;
class QMenu;
class QPainter;
class QTimer;

Q_DECLARE_LOGGING_CATEGORY(lcMonitor)

namespace zorvik {

class TrayAnimation;

inline constexpr auto SettingsFileName = u"Zorvik.ini";

class TForm1 : public TCheckWindow, public IConfigHost
{
    Q_OBJECT
public:
    // Creates the form hidden and runs FormCreate.
    explicit TForm1(QWidget *parent = nullptr);
    // Runs FormDestroy, which saves the settings.
    ~TForm1() override;

    // Reads "Zorvik.ini" from the current folder (or builds and writes the first-run
    // record) and applies it to the window, the menu and the tray icon.
    void LoadConf() override;
    // Refreshes the geometry fields from the window and writes the file; a failed
    // write is reported in a box. False when the file could not be written; the record
    // in memory then stays the newer one, and LoadConf applies it instead of the file.
    bool SaveConf() override;
    // The save at the end of the program or of the session (FormDestroy): a failure is
    // logged, never shown in a box, which nobody would answer after the message loop.
    bool SaveConfAtEnd();
    // The last save failed: the file holds older settings than the record in memory.
    bool recordUnsaved() const { return m_recordUnsaved; }
    // The language's proofing tools are registered (its own key, no fall-back).
    bool LangIsInRegistry(std::uint16_t language) const;

    void FormCreate();
    void FormDestroy();

    // IConfigHost: what the configuration dialog uses of the main form.
    TSettings &ConfigSettings() override { return Settings; }
    QPixmap TrayItemPicture(int tag) const override;
    bool FirstStartDialog() const override { return m_firstStartDialog; }
    // The very first start's configuration dialog: Opcje1Click, marked as that dialog.
    void OpenFirstStartDialog();

    // Clipboard intake. The first notice (for what the clipboard held at start) is
    // dropped, as are notices while a dialog opened from the tray menu is up and while
    // watching is off.
    bool SkipNextNotice = true;
    bool DialogOpen = false;
    // The clipboard-change notice.
    void WMDrawClipboard();
    // Takes the clipboard text into a new check.
    void NewText(const QString &text);
    // 0 no word, 1 one word, 2 several: blanks are the characters 0 to 32.
    static int ClassifyWords(const QString &text);
    // Texts beyond these take the editor seconds to lay out: they are not taken, and
    // the tray says so.
    static constexpr qsizetype MaxTextLength = 16 * 1024 * 1024;
    static constexpr qsizetype MaxLineLength = 256 * 1024;
    platform::Clipboard *clipboard() const { return m_clipboard; }

    // The run's end: the clipboard written with our mark, the confirmations given.
    void setClipboardText(const QString &text) override;
    void ConfirmTextCorrect(int wordCount) override;

    // Asks the message loop to end (also before it has started); the form is then
    // destroyed and saves the settings.
    void requestTermination() override;
    bool terminationRequested() const { return m_terminationRequested; }

    // The offered languages' flags (entry n for the n-th offered language).
    std::array<QPixmap, OfferedLanguageSlots> FlagBitmaps;
    // The five tray menu pictures cut from "PICTRAY" (cell k for the item with tag k).
    std::array<QPixmap, 5> PicClip;

    QTimer *Sk = nullptr;         // content test of About.dll, 10 s
    QTimer *AboutTimer = nullptr; // opens the about box on every tenth start, 5 s
    bool AdLibraryBad = false;

    QSystemTrayIcon *TrayIcon = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *KontrolujSchowek = nullptr;
    QAction *Okreljzyk1 = nullptr;
    QMenu *LanguageMenu = nullptr;
    QActionGroup *LanguageGroup = nullptr;
    std::array<QAction *, OfferedLanguageSlots> LanguageSlots{}; // j0 .. j6
    QAction *Opcje1 = nullptr;
    QAction *About1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Zamknij1 = nullptr;
    // The tray icon's frames while watching is on, its static icon otherwise.
    TrayAnimation *IconAnimation = nullptr;
    // Tells once when the desktop still has no tray a while after the start (started
    // by the main block, with the message loop).
    QTimer *TrayHostTimer = nullptr;

    // Tray menu handlers.
    void KontrolujSchowekClick();
    void JezykClick(QAction *slot);
    void Opcje1Click();
    void About1Click();
    void Zamknij1Click();
    void PopupMenuGetItemParams(QAction *Item, TrayMenu::State State, TrayMenu::ItemParams &Params);
    void PopupMenuDrawMargin(QPainter &Canvas, const QRect &Rect);
    // The tray icon: a context request opens the menu at the mouse, a double click runs
    // the default item.
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void TrayIconDblClick();
    // A while after the start: say once when there is no tray to show the icon in.
    void CheckTrayHost();
    // Part of the tray icon, whose hint shows also while hints are off.
    static bool isTrayIconPart(const QObject *object);

    // How Opcje1Click and About1Click open their dialog, with DialogOpen set: an open
    // one is brought to the front; a new one is made, `beforeShow` is called (it closes
    // the check window, abandoning its run, and for the options an open about box) and
    // it is shown modally. The real dialogs unless tests put others here.
    using DialogOpener = std::function<void(const std::function<void()> &beforeShow)>;
    DialogOpener OpenOptionsDialog;
    DialogOpener OpenAboutBox;

    // Timer handlers: Sk tests About.dll at its first tick and ends the program at
    // its second when the test failed; AboutTimer opens the about box.
    void SkTimer();
    void AboutTimerTimer();

    // Tag of a menu item.
    static int tagOf(const QAction *action);
    // Tool-tip hints of the whole application are on.
    bool hintsEnabled() const { return m_hintsEnabled; }
    // From now on the chosen language's dictionary is loaded ahead of the first text,
    // at once and after every change of the language (the resident program).
    void preloadDictionaries();
    DictionaryPreload *dictionaryPreload() const { return m_preload.get(); }
    // The images of `tasks` that are missing, stale or damaged are built on a worker
    // thread from now on; while one is built the tray hint says so.
    void prepareDictionaryImages(std::vector<proofing::TImageTask> tasks);
    ImagePreparation *imagePreparation() const { return m_images.get(); }
    // The program is ending: a build under way stops.
    void stopImagePreparation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createTimers();
    void createTrayMenu();
    bool loadPictures();
    void buildFirstRunRecord();
    void applySettings();
    void buildLanguageSlots();
    void applyTrayState();
    // The tray icon, its animation and hint, and the menu's check mark: watching off,
    // on, or on while the clipboard cannot be watched.
    void showWatchState();
    void applyDefaultTrayItem();
    void applyHints();
    void preloadChosenLanguage();
    // Opcje1Click and About1Click: DialogOpen set around the opening.
    void showDialogFromTray(const DialogOpener &open, const std::function<void()> &beforeShow);
    // Shows an open dialog again in front of the other windows.
    static void bringToFront(QWidget *dialog);

    void placeAtMouse();

    std::unique_ptr<DictionaryPreload> m_preload;
    std::unique_ptr<ImagePreparation> m_images;
    platform::Clipboard *m_clipboard = nullptr;
    // The stamp of the clipboard content the run took; none for a text from elsewhere.
    std::optional<quint64> m_takenStamp;
    bool m_hintsEnabled = true;
    bool m_firstStartDialog = false;
    bool m_terminationRequested = false;
    bool m_settingsLoaded = false; // LoadConf has run once: later calls are reloads
    bool m_recordUnsaved = false;  // the last save failed
    bool writeRecord(bool failureInBox);
    bool m_destroyed = false;
    int m_skTicks = 0;
    bool m_trayHostAtShow = false; // a tray was there when the icon was first shown
    bool m_noTrayToldOnce = false;
    QIcon m_notWatchingIcon; // made when first needed
};

} // namespace zorvik
