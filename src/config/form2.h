#pragma once

// The configuration dialog TForm2: six pages of settings of the main form's live
// record, written back on OK, saved and re-applied at once. Made on demand by the
// main form (OpenConfigDialog), shown modally and destroyed when it closes.

#include "config/confighost.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QTextEdit;
class QToolButton;

namespace zorvik {

class TASLink;
class TColorButton;
class TFilenameEdit;
class TPageControl;
class TResourceLibrary;
class TSimpleCombo;
class TSpinButton;
class TTrayItemCombo;

class TForm2 : public QDialog
{
    Q_OBJECT
public:
    // Design client size and place.
    static constexpr int DesignLeft = 198;
    static constexpr int DesignTop = 124;
    static constexpr int DesignWidth = 387;
    static constexpr int DesignHeight = 266;
    // At most this many languages may be offered.
    static constexpr int MaxLanguages = 7;
    // Font sizes the spin buttons step between.
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 11;

    explicit TForm2(IConfigHost &host, QWidget *parent = nullptr);
    ~TForm2() override;

    // Module state that outlives a dialog: the user dictionary's path and whether its
    // list was changed during this run (then every OK saves it).
    static QString DictFileName;
    static bool DictModified;

    // Handlers.
    void FormShow();
    void OkClick();
    void AnulujClick();
    void FormClose();
    void CheckBox8Click();
    void CheckBox5Click();
    void CheckBox11Click();
    void FilenameEdit1Change();
    void FilenameEdit2Change();
    void FilenameEdit3Change();
    void FilenameEdit1BeforeDialog();
    void FilenameEdit2BeforeDialog();
    void FilenameEdit3BeforeDialog();
    void Test1Click();
    void test2Click();
    void Test3Click();
    void ComboBoxDrawItem(QPainter &painter, int index, const QRect &rect, bool selected);
    void ClickCheck();
    void CheckListBoxClick();
    void AddButtonClick();
    void DelButtonClick();
    void DictComboChange();
    void PopSelTextColorColorChange();
    void EditTextColorColorChange();
    void WyborTextColorColorChange();
    void OnGradColorChange();
    void PopChangeSizeBottomClick();
    void PopChangeSizeTopClick();
    void EditChangeSizeBottomClick();
    void EditChangeSizeTopClick();
    void WyborChangeSizeBottomClick();
    void WyborChangeSizeTopClick();

    // Why a sound file's path or the ignored-line prefixes cannot go into the record as
    // they are (empty when they can): a character that the record's code page lacks
    // would become "?", and a text longer than its field would be cut. In Polish, for a
    // box: the character or the limit is named.
    static QString SoundNameRefusal(const QString &name);
    static QString PrefixesRefusal(const QString &prefixes);

    // The language list's rows are in the Polish order of the names; each row holds the
    // index (1 to 57) of its language in LanguageIds under this role.
    static constexpr int LanguageIndexRole = Qt::UserRole;
    // The row of LanguageIds[index]; null when there is none.
    QListWidgetItem *LanguageItem(int index) const;

    // How many of the 57 languages are checked (disabled ones too).
    std::uint8_t CountCheckedLanguages() const;
    // Repaints the logo preview from the two logo colour buttons.
    void PaintLogo();
    // The logo preview as painted.
    QImage logoImage() const;

    // Set by FormShow when the user dictionary cannot be edited (its file cannot be
    // read, or no language is installed): the list stays empty, Add and Delete are
    // off, and the file is never written.
    bool dictionaryLocked() const { return m_dictLocked; }

    // Controls, named as on the form.
    QToolButton *Anuluj = nullptr;
    QToolButton *Ok = nullptr;
    TASLink *ASLink1 = nullptr;
    TPageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr, *TabSheet6 = nullptr;
    // Opcje podstawowe
    QCheckBox *CheckBox6 = nullptr, *CheckBox10 = nullptr, *CheckBox7 = nullptr,
              *CheckBox9 = nullptr, *CheckBox12 = nullptr, *CheckBox13 = nullptr,
              *CheckBox14 = nullptr;
    TTrayItemCombo *ComboBox = nullptr;
    QLabel *Label3 = nullptr;
    // Pisownia i Gramatyka
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
              *CheckBox4 = nullptr;
    QLineEdit *FirstCharEdit = nullptr;
    QLabel *Label2 = nullptr;
    // Potwierdzenia
    QCheckBox *CheckBox8 = nullptr, *CheckBox5 = nullptr, *CheckBox11 = nullptr,
              *CheckBox16 = nullptr, *CheckBox15 = nullptr;
    TFilenameEdit *FilenameEdit1 = nullptr, *FilenameEdit2 = nullptr, *FilenameEdit3 = nullptr;
    QToolButton *Test1 = nullptr, *test2 = nullptr, *Test3 = nullptr;
    // Dostępne języki
    QLabel *Image1 = nullptr, *Label1 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QListWidget *CheckListBox = nullptr;
    // Słownik użytkownika
    TSimpleCombo *DictCombo = nullptr;
    QToolButton *AddButton = nullptr, *DelButton = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *DictMessage = nullptr; // why the list cannot be edited
    // Wygląd
    TPageControl *PageControl2 = nullptr;
    QWidget *TabSheet7 = nullptr, *TabSheet8 = nullptr, *TabSheet9 = nullptr, *TabSheet10 = nullptr;
    QLineEdit *PopFontSize = nullptr, *EditFontSize = nullptr, *WyborFontSize = nullptr;
    TSpinButton *PopChangeSize = nullptr, *EditChangeSize = nullptr, *WyborChangeSize = nullptr;
    TColorButton *PopSelTextColor = nullptr, *PopTextColor = nullptr, *PopBckGndColor = nullptr,
                 *EditTextColor = nullptr, *EditBackGndColor = nullptr, *WyborTextColor = nullptr,
                 *WyborBckGndColor = nullptr, *GradTextColor = nullptr, *GradBackColor = nullptr;
    QGroupBox *InfoMsg = nullptr, *GroupBox1 = nullptr;
    QTextEdit *Pop = nullptr, *Edit = nullptr;
    QFrame *RichPanel = nullptr;
    QListWidget *Wybor = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Logo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    void createFrame();
    void createBasicPage();
    void createSpellingPage();
    void createSignalsPage();
    void createLanguagesPage();
    void createDictionaryPage();
    void createAppearancePage();

    void fillLanguagesAndDictionary();
    bool saveDictionary();
    void signalRowChecked(QCheckBox *box, TFilenameEdit *edit, QToolButton *test);
    void signalRowFileChanged(QCheckBox *box, QToolButton *test);
    void beforeSoundDialog(TFilenameEdit *edit);
    void FirstCharEditEdited(const QString &text);
    void testSound(TFilenameEdit *edit);
    void stepSize(QLineEdit *edit, int delta, const std::function<void(int)> &apply);
    void applyPopSize(int size);
    void applyEditSize(int size);
    void applyWyborSize(int size);
    void updateDictCount();
    void lockDictionary(const QString &reason);

    IConfigHost &m_host;
    std::unique_ptr<TResourceLibrary> m_resourceLib;
    bool m_shown = false;
    bool m_closed = false;
    bool m_dictLocked = false;
    QStringList m_dictBase; // the file's lines as read at opening
    QString m_prefixes;     // FirstCharEdit's last text that the record can hold
    QImage m_logo;
};

// The default language that the first start's OK chooses when none is chosen: among the
// offered languages (the non-zero entries of `languages`, at most seven), the one of
// the desktop's language `desktop`, else one of its primary language, else the first;
// 0 when none is offered.
std::uint16_t FirstStartLanguage(const std::array<std::uint16_t, 57> &languages,
                                 std::uint16_t desktop);
// The language of the desktop's locale (LC_ALL, LC_MESSAGES, LANG: the first set); 0
// when it names none ("C", "POSIX").
std::uint16_t DesktopLanguage();

// The open dialog (the process-wide reference Form2), or null.
extern QPointer<TForm2> Form2;

// Opens the configuration dialog for `host`: an open dialog is only brought to the
// front (and false returned at once). Otherwise a new dialog is made, `beforeShow` is
// called (the host closes its check window and about box there), and the dialog is
// shown modally; returns true once it has closed and been destroyed.
bool OpenConfigDialog(IConfigHost &host, const std::function<void()> &beforeShow = {},
                      QWidget *parent = nullptr);

} // namespace zorvik
