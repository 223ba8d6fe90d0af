#include "form2.h"

#include "colorbutton.h"
#include "filenameedit.h"
#include "formbuild.h"
#include "pagecontrol.h"
#include "simplecombo.h"
#include "spinbutton.h"
#include "traycombo.h"

#include "programpictures.h"

#include "controls/aslink.h"
#include "engine/langs.h"
#include "platform/text/codepage.h"
#include "platform/widgets/bandgradient.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/qttranslations.h"
#include "platform/widgets/resourcelibrary.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/windowsfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcConfig, "zorvik.config")

namespace zorvik {

QPointer<TForm2> Form2;
QString TForm2::DictFileName;
bool TForm2::DictModified = false;

namespace {
constexpr std::uint32_t clGray = 0x808080;
// The author's address, as the about box shows it.
constexpr auto AuthorAddress = u"zorvik@example.org";
constexpr std::uint32_t clBtnFace = SystemColor(15);
} // namespace

TForm2::TForm2(IConfigHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    platform::InstallQtTranslations();
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Zorvik - Konfiguracja"));
    // Dialog border: not resizable, no minimize or maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(platform::WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button); // clBtnFace
    setAutoFillBackground(true);
    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    setFixedSize(DesignWidth, DesignHeight);
    setModal(true);

    createFrame();
    createBasicPage();
    createSpellingPage();
    createSignalsPage();
    createLanguagesPage();
    createDictionaryPage();
    createAppearancePage();
    PageControl1->setCurrentIndex(0);
    // Key preview: the form sees every key before the focused control.
    qApp->installEventFilter(this);
}

TForm2::~TForm2()
{
    if (!m_closed)
        FormClose();
}

void TForm2::createFrame()
{
    Anuluj = platform::speedButton(this, "Anuluj", {224, 238, 73, 25},
                                    QStringLiteral("Anuluje dokonane \r\nzmiany"));
    Ok = platform::speedButton(this, "Ok", {304, 238, 73, 25},
                                QStringLiteral("Zapamiętuje \r\nustawienia"));
    connect(Anuluj, &QToolButton::clicked, this, &TForm2::AnulujClick);

    ASLink1 = new TASLink(this);
    ASLink1->setObjectName(QStringLiteral("ASLink1"));
    ASLink1->setGeometry(11, 249, 82, 14);
    ASLink1->setCaption(QString::fromUtf16(AuthorAddress)); // sized to the caption
    platform::setHint(ASLink1, QStringLiteral("Wyślij pocztę do \r\nautora programu"));
    connect(Ok, &QToolButton::clicked, this, &TForm2::OkClick);

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The raster "MS Sans Serif" shows a height of 12 pixels with its 11-pixel face.
    PageControl1->setFont(platform::WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    PageControl1->setGeometry(8, 8, 369, 225);
    TabSheet1 = PageControl1->addPage("TabSheet1", QStringLiteral("Opcje podstawowe"));
    TabSheet2 = PageControl1->addPage("TabSheet2", QStringLiteral("Pisownia i Gramatyka"));
    TabSheet3 = PageControl1->addPage("TabSheet3", QStringLiteral("Potwierdzenia"));
    TabSheet4 = PageControl1->addPage("TabSheet4", QStringLiteral("Dostępne języki"));
    TabSheet5 = PageControl1->addPage("TabSheet5", QStringLiteral("Słownik użytkownika"));
    TabSheet6 = PageControl1->addPage("TabSheet6", QStringLiteral("Wygląd"));
    formbuild::bevel(TabSheet1, "Bevel1", {8, 8, 185, 5});
    formbuild::bevel(TabSheet2, "Bevel2", {101, 8, 185, 5});
    formbuild::bevel(TabSheet3, "Bevel3", {186, 8, 169, 5});
    formbuild::bevel(TabSheet4, "Bevel4", {8, 8, 201, 5});
    formbuild::bevel(TabSheet5, "Bevel5", {109, 8, 188, 5});
    formbuild::bevel(TabSheet6, "Bevel6", {184, 8, 169, 5});
}

void TForm2::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // Where the pages' controls lie in the client area (their design places count
        // from there), for scripts that click them from outside.
        const QPoint pages = PageControl1->mapTo(this, PageControl1->pageRect().topLeft());
        const QPoint subPages = PageControl2->mapTo(TabSheet6, PageControl2->pageRect().topLeft());
        qCInfo(lcConfig, "shown; pages at %d,%d, appearance sub-pages at %d,%d of their page",
               pages.x(), pages.y(), subPages.x(), subPages.y());
    }
    QDialog::showEvent(event);
}

void TForm2::FormShow()
{
    // 1. The dialog buttons' glyphs from the program's own pictures.
    platform::setGlyph(Ok, ProgramBitmap("BBYES"), 2);
    platform::setGlyph(Anuluj, ProgramBitmap("BBCANCEL"), 2);
    // 2. Zorvik.dll is held while the dialog is open.
    m_resourceLib = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
    if (m_resourceLib) {
        platform::setGlyph(Test1, m_resourceLib->bitmap(QStringLiteral("SOUND")), 1);
        platform::setGlyph(test2, platform::glyphOf(Test1), 1);
        platform::setGlyph(Test3, platform::glyphOf(Test1), 1);
    } else {
        qCWarning(lcConfig, "Zorvik.dll could not be loaded");
    }
    const TSettings &s = m_host.ConfigSettings();
    // 3. Spelling options.
    if (s.SpellOptions & 1)
        CheckBox1->setChecked(true);
    if (s.SpellOptions & 2)
        CheckBox2->setChecked(true);
    if (s.SpellOptions & 4)
        CheckBox3->setChecked(true);
    // 4. Flags.
    CheckBox4->setChecked(s.HTMLSupport);
    CheckBox6->setChecked(s.OpenEditorForMany);
    CheckBox7->setChecked(s.ShowAtMouse);
    CheckBox9->setChecked(s.CopyAllWhenDone);
    CheckBox10->setChecked(s.HideEditorForOne);
    CheckBox12->setChecked(s.ShowHints);
    CheckBox13->setChecked(s.NoTrayAnimation);
    CheckBox14->setChecked(s.NoShrink);
    CheckBox15->setChecked(s.ConfirmWithDialog);
    CheckBox16->setChecked(s.SpeakerOnly);
    // 5. Ignored line prefixes.
    FirstCharEdit->setText(s.IgnoreLinePrefixes.text());
    m_prefixes = FirstCharEdit->text();
    // 6. The tray double-click entry: tag 0 is entry 0, tags 1 to 4 entries 0 to 3. Tag 1
    // (the language submenu, which no entry stands for) shows "Kontroluj Schowek", which
    // OK then stores, instead of an empty box.
    if (s.TrayDefaultItem == 0)
        ComboBox->setCurrentIndex(0);
    else if (s.TrayDefaultItem >= 1 && s.TrayDefaultItem <= 4)
        ComboBox->setCurrentIndex(s.TrayDefaultItem - 1);
    else
        ComboBox->setCurrentIndex(-1);
    // 7. Appearance page.
    applyPopSize(s.PopFontSize);
    applyEditSize(s.EditFontSize);
    applyWyborSize(s.ListFontSize);
    PopFontSize->setText(QString::number(s.PopFontSize));
    WyborFontSize->setText(QString::number(s.ListFontSize));
    EditFontSize->setText(QString::number(s.EditFontSize));
    PopTextColor->setValue(s.PopTextColor);
    PopSelTextColor->setValue(s.PopMisspelledColor);
    PopBckGndColor->setValue(s.PopBackColor);
    WyborTextColor->setValue(s.ListTextColor);
    WyborBckGndColor->setValue(s.ListBackColor);
    EditTextColor->setValue(s.EditTextColor);
    EditBackGndColor->setValue(s.EditBackColor);
    GradBackColor->setValue(s.LogoBackColor);
    GradTextColor->setValue(s.LogoTextColor);
    PaintLogo();
    // 8. Signal rows, word, text, clipboard.
    const struct
    {
        bool flag;
        QCheckBox *box;
        TFilenameEdit *edit;
        QToolButton *test;
    } rows[] = {
        {s.SoundOnWordOk, CheckBox8, FilenameEdit1, Test1},
        {s.SoundOnTextOk, CheckBox5, FilenameEdit2, test2},
        {s.SoundOnClipboard, CheckBox11, FilenameEdit3, Test3},
    };
    for (const auto &row : rows) {
        if (row.flag) {
            row.box->setChecked(true);
            row.edit->setEnabled(true);
            row.test->setEnabled(true);
        }
    }
    FilenameEdit1->setFileName(s.WordOkSound.text());
    FilenameEdit2->setFileName(s.TextOkSound.text());
    FilenameEdit3->setFileName(s.ClipboardSound.text());
    // 9. Languages and the user dictionary.
    fillLanguagesAndDictionary();
}

void TForm2::OkClick()
{
    // 1. At most seven languages.
    if (CountCheckedLanguages() > MaxLanguages) {
        platform::MessageBox::show({nullptr, QStringLiteral("Maksymalnie można wybrać 7 języków"),
                                    QStringLiteral("Informacja"), platform::MessageBox::Icon::None,
                                    platform::MessageBox::Buttons::Ok});
        return;
    }
    // Texts that the record cannot hold as they are (the pickers and the edit refuse
    // them as they come; this holds for any other way in): nothing is written.
    for (const QString &reason :
         {PrefixesRefusal(FirstCharEdit->text()), SoundNameRefusal(FilenameEdit1->text()),
          SoundNameRefusal(FilenameEdit2->text()), SoundNameRefusal(FilenameEdit3->text())}) {
        if (!reason.isEmpty()) {
            platform::MessageBox::information(this, reason, QStringLiteral("Informacja"));
            return;
        }
    }
    TSettings &s = m_host.ConfigSettings();
    // 2. Flags.
    s.OpenEditorForMany = CheckBox6->isChecked();
    s.ShowAtMouse = CheckBox7->isChecked();
    s.CopyAllWhenDone = CheckBox9->isChecked();
    s.HideEditorForOne = CheckBox10->isChecked();
    s.ShowHints = CheckBox12->isChecked();
    s.NoTrayAnimation = CheckBox13->isChecked();
    s.NoShrink = CheckBox14->isChecked();
    s.ConfirmWithDialog = CheckBox15->isChecked();
    s.SpeakerOnly = CheckBox16->isChecked();
    // 3. Ignored line prefixes, at most 7 characters.
    s.IgnoreLinePrefixes.setText(FirstCharEdit->text());
    // 4. Tray double-click item: entry 0 is tag 0, entry i tag i + 1; none stores 0.
    const int entry = ComboBox->currentIndex();
    s.TrayDefaultItem = static_cast<std::uint8_t>(entry <= 0 ? 0 : entry + 1);
    // 5. Spelling options; other bits are cleared.
    s.SpellOptions = static_cast<std::uint16_t>((CheckBox1->isChecked() ? 1 : 0) +
                                                (CheckBox2->isChecked() ? 2 : 0) +
                                                (CheckBox3->isChecked() ? 4 : 0));
    // 6. HTML.
    s.HTMLSupport = CheckBox4->isChecked();
    // 7. Font sizes.
    s.PopFontSize = static_cast<std::uint8_t>(PopFontSize->text().toInt());
    s.ListFontSize = static_cast<std::uint8_t>(WyborFontSize->text().toInt());
    s.EditFontSize = static_cast<std::uint8_t>(EditFontSize->text().toInt());
    // 8. Colours.
    s.PopTextColor = PopTextColor->value();
    s.PopMisspelledColor = PopSelTextColor->value();
    s.PopBackColor = PopBckGndColor->value();
    s.ListTextColor = WyborTextColor->value();
    s.ListBackColor = WyborBckGndColor->value();
    s.EditTextColor = EditTextColor->value();
    s.EditBackColor = EditBackGndColor->value();
    s.LogoBackColor = GradBackColor->value();
    s.LogoTextColor = GradTextColor->value();
    // 9. Sound files, at most 255 characters.
    s.WordOkSound.setText(FilenameEdit1->text());
    s.TextOkSound.setText(FilenameEdit2->text());
    s.ClipboardSound.setText(FilenameEdit3->text());
    // 10. Signal switches.
    s.SoundOnWordOk = CheckBox8->isChecked();
    s.SoundOnTextOk = CheckBox5->isChecked();
    s.SoundOnClipboard = CheckBox11->isChecked();
    // 11. Offered languages. A chosen default stays the same language wherever the
    // new offer puts it (none when it is no longer offered).
    const std::uint16_t defaultLanguage = s.defaultLanguageId();
    for (int i = 1; i <= LanguageCount; ++i) {
        const QListWidgetItem *item = LanguageItem(i);
        s.Languages[static_cast<std::size_t>(i - 1)] =
            item && item->checkState() == Qt::Checked ? LanguageIds[i] : 0;
    }
    if (defaultLanguage != 0)
        s.setDefaultLanguageId(defaultLanguage);
    // The first start chooses one, so that the first copy can be checked.
    if (m_host.FirstStartDialog() && s.defaultLanguageId() == 0)
        s.setDefaultLanguageId(FirstStartLanguage(s.Languages, DesktopLanguage()));
    // 12. The user dictionary, once changed during this run.
    if (DictModified && !saveDictionary())
        return;
    // 13. Save, then re-read and apply. A failed save keeps the dialog open rather
    // than re-reading the old file over the changes.
    if (!m_host.SaveConf())
        return;
    m_host.LoadConf();
    // 14.
    accept();
}

void TForm2::AnulujClick()
{
    reject();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the dialog whatever control has the focus, before that control
    // sees the key.
    if (event->type() == QEvent::KeyPress && isVisible() && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            (widget == this || isAncestorOf(widget))) {
            AnulujClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Image1 and the glyphs keep their own copies; the library can go.
    m_resourceLib.reset();
    qApp->removeEventFilter(this);
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // FormPaint: a grey band behind the author link.
    const QRect link = ASLink1->geometry();
    QPainter p(this);
    platform::FillBandGradient(
        p, QRect(2, link.top() - 2, 178, link.height() + 4), platform::colorFromValue(clGray),
        platform::colorFromValue(clBtnFace), 60, platform::GradientDirection::LeftToRight);
}

std::uint16_t FirstStartLanguage(const std::array<std::uint16_t, 57> &languages,
                                 std::uint16_t desktop)
{
    std::array<std::uint16_t, OfferedLanguageSlots> offered{};
    std::size_t count = 0;
    for (const std::uint16_t id : languages) {
        if (id != 0 && count < offered.size())
            offered[count++] = id;
    }
    if (count == 0)
        return 0;
    // The locale's own language and country, else its language in another country
    // (the primary language: the low 10 bits of the identifier).
    for (std::size_t n = 0; n < count; ++n) {
        if (offered[n] == desktop)
            return offered[n];
    }
    for (std::size_t n = 0; n < count; ++n) {
        if (desktop != 0 && (offered[n] & 0x3FF) == (desktop & 0x3FF))
            return offered[n];
    }
    return offered[0];
}

std::uint16_t DesktopLanguage()
{
    // The first of these that is set names the locale; "C" and "POSIX" name none.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return platform::languageForLocale(value);
    }
    return 0;
}

bool OpenConfigDialog(IConfigHost &host, const std::function<void()> &beforeShow, QWidget *parent)
{
    if (Form2) {
        Form2->raise();
        Form2->activateWindow();
        return false;
    }
    auto *dialog = new TForm2(host, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to its parent window only (none when opened from the tray): the tray icon
    // and its menu stay usable while the dialog is open.
    dialog->setWindowModality(Qt::WindowModal);
    Form2 = dialog;
    if (beforeShow)
        beforeShow();
    // With WA_DeleteOnClose, exec destroys the dialog once its modal loop has ended.
    dialog->exec();
    return true;
}

} // namespace zorvik
