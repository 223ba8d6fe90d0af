#pragma once

// The about box TAboutBox: logo, version, maker, usage statistics, help and the
// carousel of the adverts in About.dll. Borderless, always on top, centred on the
// screen; a click on almost any part of it or Escape closes it.
//
// How the main form uses it (the box is created on demand, shown modally and deletes
// itself when it closes; the process-wide reference AboutBox holds it meanwhile and is
// empty from the moment it closes). zorvik_monitor links zorvik_about.
//
//   About1Click (tray item "O &programie"; AboutTimerTimer calls it on every tenth
//   start), inside the form's showDialogFromTray (DialogOpen set, check window closed):
//       if (AboutBox) {
//           AboutBox->raise();
//           AboutBox->activateWindow();
//       } else {
//           (new TAboutBox(Settings, IconAnimation->frames()))->exec();
//       }   // exec returns when the box has closed; the box deletes itself
//
//   Zamknij1Click and Opcje1Click, before they go on: CloseAboutBox();
//
//   Sk, at its first tick (the content test of About.dll):
//       const bool held = ReleaseAdvertLibrary();
//       AdLibraryBad = !AboutLibraryContentPasses();
//       if (held)
//           ReloadAdvertLibrary();
//
// The box reads the settings record it is given (the live one of the main form) and
// never writes it. RunCount must already count the current start: when it is a
// multiple of 10 the box opens showing an advert. The help button opens the page
// help/zorvik.html beside the program.

#include "about/adverts.h"
#include "controls/controltable.h"
#include "settings/settings.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;

namespace zorvik {

class TASLink;
class TGifViewer;

// What the box takes from its surroundings besides the settings; empty members mean
// the real ones. Tests put in their own clock and random choice.
struct TAboutBoxServices
{
    // A millisecond tick count that wraps around (the slide's pace).
    std::function<std::uint32_t()> tickCount;
    // A number from 1 to `count`, for the first advert of the advert view.
    std::function<std::uint16_t(std::uint16_t count)> randomAdvert;
};

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 272;
    static constexpr int ClientHeight = 282;
    // Width of the advert view; the slide moves 15 pixels a step and waits at least
    // 10 ms after each.
    static constexpr int AdvertWidth = 253;
    static constexpr int SlideStep = 15;
    static constexpr std::uint32_t SlideStepMs = 10;
    // The side buttons' hint outside the advert view.
    static constexpr auto SideHint = u"Obejrzyj reklamy i ...\r... sam się zareklamuj !!!";

    // `settings`: the record whose statistics the box shows; `trayIcons`: the tray
    // icon's animation frames (four), shown in turn beside the logo at 32x32.
    TAboutBox(const TSettings &settings, QList<QIcon> trayIcons, QWidget *parent = nullptr,
              TAboutBoxServices services = {});
    ~TAboutBox() override;

    // Event handlers.
    void FormShow();
    void FormClose();
    void FormClick();
    void FormKeyPress(QChar key);
    void Timer1Timer();
    void RxLeftButtonClick();
    void RxRightButtonClick();
    void Image2Click();
    void ReklamaMouseUp(Qt::MouseButton button);
    void HelpButtonClick();

    // The information view is shown (not the advert view).
    bool informationView() const;
    // The side buttons draw their glyph grey while the mouse is not over them.
    bool sideButtonsGrayed() const { return m_grayed; }
    // The caption of a label as the program set it ("\r" line breaks kept).
    static QString captionOf(const QLabel *label);
    // The box's controls as designed, in creation order; the box makes them from this
    // table.
    static controls::ControlTable controlTable();

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    TASLink *ASLink1 = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *Image3 = nullptr;
    QToolButton *RxLeftButton = nullptr;
    QToolButton *RxRightButton = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *ver = nullptr;
    QLabel *RxLabel2 = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label4 = nullptr;
    TGifViewer *ReklamaGif = nullptr;
    QLabel *Reklama1 = nullptr;
    QLabel *Reklama = nullptr;
    TGifViewer *Image2 = nullptr;
    QToolButton *HelpButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QWidget *makeControl(const controls::ControlRow &row, QWidget *parent);
    void setCaption(QLabel *label, const QString &caption);
    void fitStatistics();
    void setTrayIcon(std::uint8_t frame);
    void setSideButtonsGrayed(bool grayed);
    void setSideHints(const QString &left, const QString &right);
    void disableAdverts();
    // Previous (-1) or next (+1) advert: the body of both side buttons.
    void stepAdvert(int direction);
    void slide(bool fromLeft);
    void waitStep(std::uint32_t since) const;

    const TSettings &m_settings;
    QList<QIcon> m_trayIcons;
    TAboutBoxServices m_services;
    bool m_shown = false;
    bool m_closed = false;
    bool m_grayed = false;
    bool m_advertsAvailable = true;
};

// The open about box, empty when there is none.
extern QPointer<TAboutBox> AboutBox;
// Closes the about box when one is open (the tray's close and options items).
void CloseAboutBox();

} // namespace zorvik
