// The configuration dialog: its frame and the pages "Opcje podstawowe", "Pisownia i
// Gramatyka" and "Potwierdzenia"; how every control maps to the settings record, in
// both directions; OK, Cancel, Escape and the close box.
#include "form2fixture.h"

#include "checkwin/checkwindow.h"
#include "config/colorbutton.h"
#include "config/filenameedit.h"
#include "config/pagecontrol.h"
#include "config/traycombo.h"
#include "controls/aslink.h"
#include "engine/langs.h"
#include "platform/widgets/speedbutton.h"
#include "signals/playwav.h"
#include "support/fakesoundservice.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// Tool tips hold the hint with each "\r\n" turned into "\n", while hintOf keeps the raw hint. For
// example, "Anuluje dokonane \r\nzmiany" becomes "Anuluje dokonane \nzmiany". An empty hint stays
// empty, so controls without a hint expect an empty tool tip.
QString tip(const char *hint)
{
    // replace works on the temporary QString and returns it, so the UTF-8 hint is decoded once and
    // returned changed.
    return QString::fromUtf8(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// Checks the fixed frame, the six tabs and their sheet names, and every listed control's parent,
// position, size, hint, tool tip and caption. It also checks the author link, the tray entries,
// the prefix limit, the three sound pickers and the glyph buttons.
TEST_F(Form2Test, FrameAndPagesHaveTheirNamesPlacesCaptionsAndHints)
{
    TForm2 &d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Zorvik - Konfiguracja"));
    // The dialog opens at its designed size. Equal minimum and maximum sizes on the next line pin
    // it there.
    EXPECT_EQ(d.size(), QSize(387, 266));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()); // not resizable
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(d.isModal());
    // ASSERT rather than EXPECT, because the loop below indexes pages 0 to 5 and would reach past
    // the end with fewer tabs.
    ASSERT_EQ(d.PageControl1->count(), 6);
    const char *tabs[] = {"Opcje podstawowe", "Pisownia i Gramatyka", "Potwierdzenia",
                          "Dostępne języki",  "Słownik użytkownika",  "Wygląd"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.PageControl1->tabText(i), QString::fromUtf8(tabs[i]));
        // Sheets are named TabSheet1 to TabSheet6 in tab order. The cases table relies on these
        // names as parents.
        EXPECT_EQ(d.PageControl1->page(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
    }
    EXPECT_EQ(d.PageControl1->currentIndex(), 0);
    // Six captions need more than one tab row at this width, so a single row would mean the
    // captions or the width changed.
    EXPECT_GE(d.PageControl1->rowCount(), 2); // six tabs do not fit one row

    // One expected control. A place with zero width and height means only its top-left corner is
    // checked. This covers the labels and the link, whose size follows their text.
    struct Case
    {
        const char *name;
        const char *parent;
        QRect place;
        const char *caption;
        const char *hint;
    };
    // Each row gives the object name, the parent's object name, the designed rectangle, the
    // caption and the raw hint with its "\r\n" breaks. The three sound edits and the three test
    // buttons have neither caption nor hint.
    const Case cases[] = {
        {"Anuluj", "Form2", {224, 238, 73, 25}, "", "Anuluje dokonane \r\nzmiany"},
        {"ASLink1", "Form2", {11, 249, 0, 0}, "", "Wyślij pocztę do \r\nautora programu"},
        {"Ok", "Form2", {304, 238, 73, 25}, "", "Zapamiętuje \r\nustawienia"},
        {"PageControl1", "Form2", {8, 8, 369, 225}, "", ""},
        {"CheckBox6",
         "TabSheet1",
         {24, 18, 265, 17},
         "Otwieraj edytor gdy tekst ma więcej niż jeden wyraz",
         "Automatycznie otwiera \r\nokno edycji, gdy sprawdzany tekst \r\nzawiera więcej niż jeden "
         "wyraz"},
        {"CheckBox10",
         "TabSheet1",
         {24, 36, 209, 17},
         "Ukryj edytor gdy tekst ma jeden wyraz",
         "Automatycznie zamyka \r\nokno edycji, gdy sprawdzany \r\ntekst zawiera jeden wyraz"},
        {"CheckBox7",
         "TabSheet1",
         {24, 54, 185, 17},
         "Wyświetlaj okno w miejscu myszki",
         "Okno programu Zorvik \r\nbędzie otwierane w miejscu gdzie \r\nznajduje się kursor "
         "myszki"},
        {"CheckBox9",
         "TabSheet1",
         {24, 72, 241, 17},
         "Kopiuj cały tekst do schowka po zakończeniu",
         "Po zakończeniu sprawdzania, \r\ncały tekst (gdy zawiera więcej niż jeden wyraz) "
         "\r\nkopiowany jest do schowka"},
        {"CheckBox12",
         "TabSheet1",
         {24, 90, 241, 17},
         "Wyświetlaj podpowiedzi (dymki)",
         "Decyduje czy podczas pracy \r\nprogramu mają być wyświetlane \r\npodpowiedzi"},
        {"CheckBox13",
         "TabSheet1",
         {24, 109, 177, 17},
         "Wyłącz animację ikony w tray'u",
         "Wyłącza animację \r\nikony obok zegara"},
        {"CheckBox14",
         "TabSheet1",
         {24, 128, 153, 17},
         "Wyłącz zmniejszanie okna",
         "Wylącza zmniejszanie \r\nrozmiarów okna gdy tekst ma jeden \r\nwyraz (stałe rozmiary "
         "okna)"},
        {"ComboBox",
         "TabSheet1",
         {24, 150, 137, 23},
         "",
         "Określa która pozycja z PopUp \r\nmenu ma być uruchomiona po podwójnym \r\nkliknięciu na "
         "ikonie w tray'u"},
        {"Label3", "TabSheet1", {168, 153, 0, 0}, "Domyślna pozycja PopUp menu", ""},
        {"CheckBox1",
         "TabSheet2",
         {32, 24, 249, 17},
         "Proponowanie także ze słownika użytkownika",
         "Wyrazy proponowane \r\ndo  zamiany pochodzą także ze \r\nsłownika użytkownika"},
        {"CheckBox2",
         "TabSheet2",
         {32, 40, 249, 17},
         "Ignorowanie wyrazów pisanych wielkimi literami",
         "Wyrazy pisane \r\ndużymi literami nie \r\nbędą sprawdzane"},
        {"CheckBox3",
         "TabSheet2",
         {32, 56, 217, 17},
         "Ignorowanie wyrazów zawierających cyfry",
         "Wyrazy \r\nzawierające cyfry nie \r\nbędą sprawdzane"},
        {"CheckBox4",
         "TabSheet2",
         {32, 72, 249, 17},
         "Sprawdzanie dokumentów napisanych w HTML",
         "Sprawdzane będą \r\ntakże dokumenty napisane \r\nw standardzie HTML"},
        {"FirstCharEdit",
         "TabSheet2",
         {32, 96, 41, 21},
         "",
         "Sprawdzanie linii\r\nzaczynających się od podanych\r\nznaków będzie ignorowane"},
        {"Label2", "TabSheet2", {80, 97, 0, 0}, "Ignoruje linie zaczynające się od znaków", ""},
        {"CheckBox8",
         "TabSheet3",
         {64, 13, 129, 17},
         "Poprawność wyrazu",
         "Sygnalizuje dźwiękiem, \r\nże  sprawdzony wyraz był \r\npoprawny"},
        {"CheckBox5",
         "TabSheet3",
         {64, 53, 153, 17},
         "Poprawność całego tekstu",
         "Sygnalizuje dźwiękiem, \r\nże  sprawdzony tekst nie \r\nzawierał błędów"},
        {"CheckBox11",
         "TabSheet3",
         {64, 93, 161, 17},
         "Zmiana zawartości schowka",
         "Sygnalizuje dźwiękiem, \r\nże Zorvik wykrył zmianę \r\nschowka windows"},
        {"CheckBox16",
         "TabSheet3",
         {64, 139, 297, 17},
         "Potwierdzaj jedynie dźwiękami z głośnika systemowego",
         "Generuje dźwięki potwierdzeń\r\nprzez głośnik systemowy"},
        {"CheckBox15",
         "TabSheet3",
         {64, 157, 217, 17},
         "Potwierdź także okienkiem dialogowym",
         "Wyświetla okno \r\ndialogowe gdy tekst nie \r\nzawiera błędów "},
        {"FilenameEdit1", "TabSheet3", {96, 29, 121, 21}, "", ""},
        {"FilenameEdit2", "TabSheet3", {96, 69, 121, 21}, "", ""},
        {"FilenameEdit3", "TabSheet3", {96, 109, 121, 21}, "", ""},
        {"Test1", "TabSheet3", {232, 25, 40, 30}, "", ""},
        {"test2", "TabSheet3", {232, 64, 40, 30}, "", ""},
        {"Test3", "TabSheet3", {232, 104, 40, 30}, "", ""},
    };
    // SCOPED_TRACE tags every failure inside the loop with the control's name. The ASSERT ends the
    // whole test on the first missing control, which keeps the following lines from dereferencing
    // null.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *control = d.findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.parent));
        EXPECT_EQ(control->pos(), c.place.topLeft());
        // isEmpty is true when the width or the height is zero, so the autosized entries skip both
        // size checks.
        if (!c.place.size().isEmpty()) {
            EXPECT_EQ(control->height(), c.place.height());
            // Captions wider than designed with the free fonts widen their box.
            EXPECT_EQ(control->width(), std::max(c.place.width(), qobject_cast<QCheckBox *>(control)
                                                                      ? control->sizeHint().width()
                                                                      : c.place.width()));
        }
        // hintOf must give back the hint exactly as designed, "\r\n" included, while the tool tip
        // gets the converted form from tip().
        EXPECT_EQ(platform::hintOf(control), QString::fromUtf8(c.hint));
        EXPECT_EQ(control->toolTip(), tip(c.hint));
        // Captions are compared only for check boxes and labels. The other controls carry an empty
        // caption in the table, and it is never checked.
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));
        }
        if (auto *label = qobject_cast<QLabel *>(control)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        }
        // Nothing drawn outside its page.
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
    }

    // The author link: the address as a mail link, transparent over the grey band.
    EXPECT_EQ(d.ASLink1->caption(), QStringLiteral("zorvik@example.org"));
    // The address is the caption with the mailto scheme in front, so clicking the link opens a
    // mail client on that address.
    EXPECT_EQ(d.ASLink1->address(), QStringLiteral("mailto:zorvik@example.org"));
    EXPECT_TRUE(d.ASLink1->transparent());
    EXPECT_EQ(d.ASLink1->cursor().shape(), Qt::PointingHandCursor);
    // The link's right edge must lie left of the Cancel button, so the link's autosized text never
    // runs under the button.
    EXPECT_LT(d.ASLink1->geometry().right(), d.Anuluj->x());

    // The tray entries, the prefix limit, the file pickers and the test buttons.
    ASSERT_EQ(d.ComboBox->count(), 4);
    // Entries in this order stand for the tray menu items with tags 0, 2, 3 and 4. The tray tests
    // below rely on that order.
    EXPECT_EQ(d.ComboBox->itemText(0), QStringLiteral("Kontroluj Schowek"));
    EXPECT_EQ(d.ComboBox->itemText(1), QStringLiteral("Opcje"));
    EXPECT_EQ(d.ComboBox->itemText(2), QStringLiteral("O programie"));
    EXPECT_EQ(d.ComboBox->itemText(3), QStringLiteral("Zamknij"));
    EXPECT_FALSE(d.ComboBox->isEditable());
    // The prefix edit takes at most seven characters, so longer input is cut by the edit itself
    // before OK ever sees it.
    EXPECT_EQ(d.FirstCharEdit->maxLength(), 7);
    // Each sound picker's browse dialog title. The edits are read-only, so a name can only come in
    // through the browse dialog or through code.
    const struct
    {
        TFilenameEdit *edit;
        const char *title;
    } pickers[] = {
        {d.FilenameEdit1, "Wybierz plik dźwiękowy - poprawny wyraz"},
        {d.FilenameEdit2, "Wybierz plik dźwiękowy - cały tekst"},
        {d.FilenameEdit3, "Wybierz plik dźwiękowy - aktywność schowka"},
    };
    for (const auto &p : pickers) {
        EXPECT_EQ(p.edit->dialogTitle, QString::fromUtf8(p.title));
        EXPECT_TRUE(p.edit->isReadOnly());
        // Only wave files are offered. The pickers test checks that other extensions are also
        // refused on accept.
        EXPECT_EQ(p.edit->nameFilters(), QStringList{QStringLiteral("Pliki typu wav (*.wav)")});
        EXPECT_EQ(platform::hintOf(p.edit->browseButton()),
                  QStringLiteral("Umożliwia wybór\r\npliku dźwiękowego"));
    }
    // The OK, Cancel and three test buttons show only a glyph. A null icon would mean the glyph
    // was not found in the resource library folder set in SetUp.
    for (QToolButton *b : {d.Ok, d.Anuluj, d.Test1, d.test2, d.Test3}) {
        EXPECT_TRUE(b->autoRaise()) << qPrintable(b->objectName());
        EXPECT_FALSE(b->icon().isNull()) << qPrintable(b->objectName()); // glyphs loaded
        EXPECT_TRUE(b->text().isEmpty());
    }
}

// One control and its settings field: how to give the field each of two values, how
// the control shows a value, and how the user sets the control.
struct Mapping
{
    // Names the row in failure messages.
    const char *name;
    // Every field is reduced to two test values, 0 and 1, so each mapping only needs two distinct
    // settings values.
    std::function<void(TSettings &, int)> setField; // value 0 or 1
    // Returns 1 only when the field holds the value setField uses for 1, and 0 for anything else.
    std::function<int(const TSettings &)> field;
    // Reads what the control shows, with the same 0/1 encoding as field.
    std::function<int(TForm2 &)> control;
    // Sets the control as a user would, so the write-back on OK is what gets tested.
    std::function<void(TForm2 &, int)> setControl;
};

// Builds a mapping for a bool settings member and a check box member of the dialog. It uses
// pointers to members, so a single table row names both. Any nonzero v counts as true.
Mapping flag(const char *name, bool TSettings::*field, QCheckBox *TForm2::*box)
{
    return {name, [field](TSettings &s, int v) { s.*field = v != 0; },
            [field](const TSettings &s) { return s.*field ? 1 : 0; },
            [box](TForm2 &d) { return (d.*box)->isChecked() ? 1 : 0; },
            [box](TForm2 &d, int v) { (d.*box)->setChecked(v != 0); }};
}

// Builds a mapping for one bit of SpellOptions. A value of 1 sets the bit and 0 clears it, leaving
// the other bits alone. For example, options 0b101 with bit 2 and v = 1 become 0b111. The cast is
// needed because the bit operations yield int.
Mapping spellBit(const char *name, int bit, QCheckBox *TForm2::*box)
{
    return {name,
            [bit](TSettings &s, int v) {
                // ~bit is an int with all high bits set. The AND clears only this bit, and the
                // cast drops what lies above 16 bits.
                s.SpellOptions = static_cast<std::uint16_t>(v ? (s.SpellOptions | bit)
                                                              : (s.SpellOptions & ~bit));
            },
            [bit](const TSettings &s) { return (s.SpellOptions & bit) ? 1 : 0; },
            [box](TForm2 &d) { return (d.*box)->isChecked() ? 1 : 0; },
            [box](TForm2 &d, int v) { (d.*box)->setChecked(v != 0); }};
}

// Round-trips every mapped control both ways. In the first pass the record holds 0 and the
// controls are set to 1; in the second, the reverse. Every control is thus seen with both values,
// both when shown and when written.
TEST_F(Form2Test, EveryControlShowsItsFieldAndOkWritesItBack)
{
    // Non-bool fields use two chosen values. For example, tray tag 3 stands for 1 and shows as
    // combo index 2, while tag 0 stands for 0.
    const Mapping mappings[] = {
        flag("OpenEditorForMany", &TSettings::OpenEditorForMany, &TForm2::CheckBox6),
        flag("HideEditorForOne", &TSettings::HideEditorForOne, &TForm2::CheckBox10),
        flag("ShowAtMouse", &TSettings::ShowAtMouse, &TForm2::CheckBox7),
        flag("CopyAllWhenDone", &TSettings::CopyAllWhenDone, &TForm2::CheckBox9),
        flag("ShowHints", &TSettings::ShowHints, &TForm2::CheckBox12),
        flag("NoTrayAnimation", &TSettings::NoTrayAnimation, &TForm2::CheckBox13),
        flag("NoShrink", &TSettings::NoShrink, &TForm2::CheckBox14),
        spellBit("SpellOptions 1", 1, &TForm2::CheckBox1),
        spellBit("SpellOptions 2", 2, &TForm2::CheckBox2),
        spellBit("SpellOptions 4", 4, &TForm2::CheckBox3),
        flag("HTMLSupport", &TSettings::HTMLSupport, &TForm2::CheckBox4),
        flag("SoundOnWordOk", &TSettings::SoundOnWordOk, &TForm2::CheckBox8),
        flag("SoundOnTextOk", &TSettings::SoundOnTextOk, &TForm2::CheckBox5),
        flag("SoundOnClipboard", &TSettings::SoundOnClipboard, &TForm2::CheckBox11),
        flag("SpeakerOnly", &TSettings::SpeakerOnly, &TForm2::CheckBox16),
        flag("ConfirmWithDialog", &TSettings::ConfirmWithDialog, &TForm2::CheckBox15),
        {"IgnoreLinePrefixes",
         [](TSettings &s, int v) { s.IgnoreLinePrefixes.setText(v ? "#;'" : ">|"); },
         [](const TSettings &s) { return s.IgnoreLinePrefixes.text() == "#;'" ? 1 : 0; },
         [](TForm2 &d) { return d.FirstCharEdit->text() == "#;'" ? 1 : 0; },
         [](TForm2 &d, int v) { d.FirstCharEdit->setText(v ? "#;'" : ">|"); }},
        {"TrayDefaultItem", [](TSettings &s, int v) { s.TrayDefaultItem = v ? 3 : 0; },
         [](const TSettings &s) { return s.TrayDefaultItem == 3 ? 1 : 0; },
         [](TForm2 &d) { return d.ComboBox->currentIndex() == 2 ? 1 : 0; },
         [](TForm2 &d, int v) { d.ComboBox->setCurrentIndex(v ? 2 : 0); }},
        {"WordOkSound",
         [](TSettings &s, int v) { s.WordOkSound.setText(v ? "/a/Słowo.wav" : "W.wav"); },
         [](const TSettings &s) { return s.WordOkSound.text() == "/a/Słowo.wav" ? 1 : 0; },
         [](TForm2 &d) { return d.FilenameEdit1->text() == "/a/Słowo.wav" ? 1 : 0; },
         [](TForm2 &d, int v) { d.FilenameEdit1->setText(v ? "/a/Słowo.wav" : "W.wav"); }},
        {"TextOkSound",
         [](TSettings &s, int v) { s.TextOkSound.setText(v ? "/b/T.wav" : "T.wav"); },
         [](const TSettings &s) { return s.TextOkSound.text() == "/b/T.wav" ? 1 : 0; },
         [](TForm2 &d) { return d.FilenameEdit2->text() == "/b/T.wav" ? 1 : 0; },
         [](TForm2 &d, int v) { d.FilenameEdit2->setText(v ? "/b/T.wav" : "T.wav"); }},
        {"ClipboardSound",
         [](TSettings &s, int v) { s.ClipboardSound.setText(v ? "/c/C.wav" : "C.wav"); },
         [](const TSettings &s) { return s.ClipboardSound.text() == "/c/C.wav" ? 1 : 0; },
         [](TForm2 &d) { return d.FilenameEdit3->text() == "/c/C.wav" ? 1 : 0; },
         [](TForm2 &d, int v) { d.FilenameEdit3->setText(v ? "/c/C.wav" : "C.wav"); }},
        {"PopFontSize", [](TSettings &s, int v) { s.PopFontSize = v ? 11 : 7; },
         [](const TSettings &s) { return s.PopFontSize == 11 ? 1 : 0; },
         [](TForm2 &d) { return d.PopFontSize->text() == "11" ? 1 : 0; },
         [](TForm2 &d, int v) { d.PopFontSize->setText(v ? "11" : "7"); }},
        {"EditFontSize", [](TSettings &s, int v) { s.EditFontSize = v ? 10 : 6; },
         [](const TSettings &s) { return s.EditFontSize == 10 ? 1 : 0; },
         [](TForm2 &d) { return d.EditFontSize->text() == "10" ? 1 : 0; },
         [](TForm2 &d, int v) { d.EditFontSize->setText(v ? "10" : "6"); }},
        {"ListFontSize", [](TSettings &s, int v) { s.ListFontSize = v ? 8 : 6; },
         [](const TSettings &s) { return s.ListFontSize == 8 ? 1 : 0; },
         [](TForm2 &d) { return d.WyborFontSize->text() == "8" ? 1 : 0; },
         [](TForm2 &d, int v) { d.WyborFontSize->setText(v ? "8" : "6"); }},
        {"Languages[43] (Polish)", [](TSettings &s, int v) { s.Languages[42] = v ? 1045 : 0; },
         [](const TSettings &s) { return s.Languages[42] == 1045 ? 1 : 0; },
         [](TForm2 &d) { return d.LanguageItem(43)->checkState() == Qt::Checked ? 1 : 0; },
         [](TForm2 &d, int v) {
             // The row's name gives list item 43 while the code sets array slot 42. Item numbers
             // sit one above slots, the same offset the seven-language test uses for items 1 to 7
             // and slots 0 to 6.
             d.LanguageItem(43)->setCheckState(v ? Qt::Checked : Qt::Unchecked);
         }},
    };
    // The colour fields and their buttons have unlike names, so the pairing is spelled out per row
    // instead of derived.
    struct ColorMapping
    {
        const char *name;
        std::uint32_t TSettings::*field;
        TColorButton *TForm2::*button;
    };
    // Nine colour pairs. Each gets its own value in both directions, so a button wired to the
    // wrong field shows up as a mismatch.
    const ColorMapping colors[] = {
        {"PopTextColor", &TSettings::PopTextColor, &TForm2::PopTextColor},
        {"PopMisspelledColor", &TSettings::PopMisspelledColor, &TForm2::PopSelTextColor},
        {"PopBackColor", &TSettings::PopBackColor, &TForm2::PopBckGndColor},
        {"EditTextColor", &TSettings::EditTextColor, &TForm2::EditTextColor},
        {"EditBackColor", &TSettings::EditBackColor, &TForm2::EditBackGndColor},
        {"ListTextColor", &TSettings::ListTextColor, &TForm2::WyborTextColor},
        {"ListBackColor", &TSettings::ListBackColor, &TForm2::WyborBckGndColor},
        {"LogoTextColor", &TSettings::LogoTextColor, &TForm2::GradTextColor},
        {"LogoBackColor", &TSettings::LogoBackColor, &TForm2::GradBackColor},
    };

    // Each pass starts from a fresh first-run record and a new dialog, so nothing written in the
    // first pass leaks into the second.
    for (int value : {0, 1}) {
        // Record -> controls: every field set to `value`, the controls show it.
        host.settings = FirstRunSettings();
        for (const Mapping &m : mappings)
            m.setField(host.settings, value);
        // Each field gets a different colour, counting up from 0x123456. Pass 1 adds 0x010101, so
        // its first colour is 0x133557, then 0x133558, and so on.
        std::uint32_t color = 0x123456 + 0x010101u * value;
        for (const ColorMapping &c : colors)
            host.settings.*c.field = color++;
        TForm2 &d = open();
        for (const Mapping &m : mappings)
            EXPECT_EQ(m.control(d), value) << m.name << " shown";
        // Restarts the counter to produce the same sequence for the comparison.
        color = 0x123456 + 0x010101u * value;
        for (const ColorMapping &c : colors)
            EXPECT_EQ((d.*c.button)->value(), color++) << c.name << " shown";

        // Controls -> record: every control set to the other value, OK writes it.
        for (const Mapping &m : mappings)
            m.setControl(d, 1 - value);
        // The new colours start from another base, 0xA0B0C0 plus 0x010101 per pass, so they never
        // match what was shown.
        color = 0xA0B0C0 + 0x010101u * value;
        for (const ColorMapping &c : colors)
            (d.*c.button)->setValue(color++);
        // A valid OK hides the dialog and shows no message box. The fixture records every box the
        // dialog asks for.
        d.Ok->click();
        EXPECT_TRUE(d.isHidden());
        EXPECT_TRUE(boxes.empty());
        for (const Mapping &m : mappings)
            EXPECT_EQ(m.field(host.settings), 1 - value) << m.name << " written";
        color = 0xA0B0C0 + 0x010101u * value;
        for (const ColorMapping &c : colors)
            EXPECT_EQ(host.settings.*c.field, color++) << c.name << " written";
    }
}

// Fields with no control on any page must pass through OK unchanged, including counters, window
// geometry, the date value and the reserved blocks.
TEST_F(Form2Test, FieldsWithoutControlsAreNeverWritten)
{
    host.settings.EditorVisible = true;
    host.settings.MonitorClipboard = false;
    host.settings.WindowLeft = 1234;
    host.settings.WindowTop = 567;
    host.settings.EditorWidth = 321;
    host.settings.DefaultLanguage = 2;
    host.settings.FirstRunDate = 45000.25;
    host.settings.CorrectedWordCount = 7;
    host.settings.ClipboardChangeCount = 8;
    host.settings.RunCount = 9;
    host.settings.Reserved19 = 0x5A;
    host.settings.Reserved830 = {1, 2};
    host.settings.Reserved852 = {3, 4, 5, 6};
    // A copy of the record taken before opening, so the expected record can be built from it.
    const TSettings before = host.settings;
    TForm2 &d = open();
    d.CheckBox6->setChecked(true);
    d.Ok->click();
    TSettings expected = before;
    expected.OpenEditorForMany = true;
    // The first-run record's tray tag is not changed here, and the shown entry maps back to tag 0
    // when written.
    expected.TrayDefaultItem = 0; // no entry selected stores 0
    EXPECT_EQ(host.settings, expected);
}

// The combo has four entries for the tags 0, 2, 3 and 4. Tag 1 shows entry 0, so OK turns it into
// 0. Tags with no entry, such as 5 and 255, show no selection (-1), and OK then stores 0.
TEST_F(Form2Test, TrayDoubleClickEntryMapsToTheMenuItemTag)
{
    // Stored tag -> entry shown -> tag written back by OK untouched. Tag 1 (the language
    // submenu, which no entry stands for) shows the entry that OK then stores.
    const struct
    {
        int stored;
        int entry;
        int written;
    } cases[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 1, 2}, {3, 2, 3}, {4, 3, 4}, {5, -1, 0}, {255, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The field is one byte, so 255 is the largest tag the record can hold.
        host.settings.TrayDefaultItem = static_cast<std::uint8_t>(c.stored);
        TForm2 &d = open();
        EXPECT_EQ(d.ComboBox->currentIndex(), c.entry);
        d.Ok->click();
        EXPECT_EQ(host.settings.TrayDefaultItem, c.written);
    }
    // Each entry chosen -> the tag of its menu item.
    for (int entry = 0; entry < 4; ++entry) {
        TForm2 &d = open();
        d.ComboBox->setCurrentIndex(entry);
        d.Ok->click();
        // Entry 0 writes tag 0 and entries 1 to 3 write tags 2 to 4. For example, entry 2 stores
        // 3, so tag 1 is never produced by a choice.
        EXPECT_EQ(host.settings.TrayDefaultItem, entry == 0 ? 0 : entry + 1);
    }
}

// Owner-draws the four entries into an image and checks which menu pictures were asked for, where
// each picture lands and where the caption starts.
TEST_F(Form2Test, TrayEntriesShowTheirMenuItemsPictures)
{
    TForm2 &d = open();
    // 137 pixels is the combo's designed width, and each entry gets a 17-pixel row.
    QImage image(137, 4 * 17, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(d.ComboBox->font());
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    for (int i = 0; i < 4; ++i)
        d.ComboBoxDrawItem(p, i, QRect(0, 17 * i, 137, 17), false);
    p.end();
    // Entry i shows the picture of the item with tag 0, 2, 3, 4 at its top-left corner.
    EXPECT_EQ(host.picturesAsked, (QList<int>{0, 2, 3, 4}));
    const int tags[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.pixelColor(8, 17 * i + 8), QColor(10 * tags[i], 200, 100)) << i;
    // The caption starts 21 pixels in: dark pixels there, none between picture and text.
    for (int i = 0; i < 4; ++i) {
        // Looks for any dark pixel from column 21 to 59 within the row's inner band. One is enough
        // to show the caption starts there.
        bool text = false;
        for (int x = 21; x < 60 && !text; ++x)
            for (int y = 17 * i + 2; y < 17 * i + 16 && !text; ++y)
                text = image.pixelColor(x, y).lightness() < 128;
        EXPECT_TRUE(text) << i;
        // Column 18 must stay white over the full row height, which places the gap between the
        // picture and the caption.
        for (int y = 17 * i; y < 17 * i + 17; ++y)
            EXPECT_EQ(image.pixelColor(18, y), QColor(Qt::white)) << i;
    }
}

// OK writes the controls into the record, saves it, then reloads and applies it. The host records
// the calls in order, and the saved and applied records let the test check that both saw the new
// values.
TEST_F(Form2Test, OkWritesTheRecordThenSavesThenReloadsAndApplies)
{
    host.settings.ShowAtMouse = false;
    TForm2 &d = open();
    d.CheckBox7->setChecked(true);
    d.CheckBox13->setChecked(true);
    d.PopTextColor->setValue(0x00336699);
    d.Ok->click();
    EXPECT_EQ(host.calls, (QStringList{"SaveConf", "LoadConf"}));
    // SaveConf already saw the new record, and the file holds it.
    EXPECT_TRUE(host.savedRecord.ShowAtMouse);
    EXPECT_TRUE(host.savedRecord.NoTrayAnimation);
    EXPECT_EQ(host.savedRecord.PopTextColor, 0x00336699u);
    // SetUp removed Zorvik.ini, so this file can only have come from this OK's save.
    TSettings fromFile;
    fromFile.fromBytes(readFileBytes(QStringLiteral("Zorvik.ini")));
    EXPECT_EQ(fromFile, host.savedRecord);
    // LoadConf re-applied that same record.
    EXPECT_EQ(host.appliedRecord, host.savedRecord);
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // OK without a change still saves and applies.
    host.calls.clear();
    // A second dialog on the same host. Pressing OK with nothing changed must still run both
    // steps.
    open().Ok->click();
    EXPECT_EQ(host.calls, (QStringList{"SaveConf", "LoadConf"}));
}

// When SaveConf fails, LoadConf is skipped and the dialog stays open. The record keeps the values
// OK wrote rather than being read back from disk.
TEST_F(Form2Test, FailedSaveKeepsTheDialogOpenWithoutReloading)
{
    host.saveFails = true;
    TForm2 &d = open();
    d.CheckBox7->setChecked(true);
    d.Ok->click();
    EXPECT_EQ(host.calls, QStringList{"SaveConf"});
    EXPECT_TRUE(host.settings.ShowAtMouse); // written, not re-read over
    EXPECT_TRUE(d.isVisible());
}

// OK accepts at most seven checked languages. An eighth brings one information box and writes
// nothing from any page.
TEST_F(Form2Test, SevenLanguagesAreAcceptedEightRefusedWithNothingWritten)
{
    for (int checked : {7, 8}) {
        SCOPED_TRACE(checked);
        boxes.clear();
        host.calls.clear();
        host.settings = FirstRunSettings();
        const TSettings before = host.settings;
        TForm2 &d = open();
        for (int i = 0; i < checked; ++i)
            d.LanguageItem(i + 1)->setCheckState(Qt::Checked); // code may check disabled items
        d.CheckBox6->setChecked(true);
        d.FirstCharEdit->setText(QStringLiteral("#"));
        // The count includes disabled items checked from code, the same items OK will look at.
        EXPECT_EQ(d.CountCheckedLanguages(), checked);
        d.Ok->click();
        if (checked == 7) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(d.isHidden());
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(host.settings.Languages[i], LanguageIds[i + 1]);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Maksymalnie można wybrać 7 języków"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
        EXPECT_EQ(boxes[0].icon, platform::MessageBox::Icon::None);
        EXPECT_EQ(boxes[0].buttons, platform::MessageBox::Buttons::Ok);
        // The box has no owner window.
        EXPECT_EQ(boxes[0].owner, nullptr);
        // The refusal happens before any control is written, so the changes to CheckBox6 and the
        // prefix edit are not stored either.
        EXPECT_EQ(host.settings, before); // not even the other pages' fields
        EXPECT_TRUE(host.calls.isEmpty());
        EXPECT_TRUE(d.isVisible());
        // The refusal leaves all eight choices in place for the user to fix.
        EXPECT_EQ(d.CountCheckedLanguages(), 8); // the choices stay as they are
        EXPECT_TRUE(d.CheckBox6->isChecked());
    }
}

// Each of the five ways of leaving without OK must reject the dialog, write nothing, call nothing
// on the host and leave no settings file behind.
TEST_F(Form2Test, CancelEscapeAndTheCloseBoxWriteNothing)
{
    const std::pair<const char *, std::function<void(TForm2 &)>> ways[] = {
        {"Anuluj", [](TForm2 &d) { d.Anuluj->click(); }},
        {"Escape in FirstCharEdit",
         [](TForm2 &d) {
             // Goes to the second page and focuses the edit, so Escape reaches the line edit and
             // not the dialog directly.
             d.PageControl1->setCurrentIndex(1);
             d.FirstCharEdit->setFocus();
             QTest::keyClick(d.FirstCharEdit, Qt::Key_Escape);
         }},
        {"Escape in the language list",
         [](TForm2 &d) {
             d.PageControl1->setCurrentIndex(3);
             // Escape sent to the language list on the fourth page must close the dialog too, not
             // be taken by the list.
             QTest::keyClick(d.CheckListBox, Qt::Key_Escape);
         }},
        {"Escape on a check box", [](TForm2 &d) { QTest::keyClick(d.CheckBox6, Qt::Key_Escape); }},
        {"close box", [](TForm2 &d) { d.close(); }},
    };
    // Every way gets a fresh first-run record and a new dialog, with changes on several pages,
    // including a colour and a language, before closing.
    for (const auto &[name, close] : ways) {
        SCOPED_TRACE(name);
        host.calls.clear();
        host.settings = FirstRunSettings();
        const TSettings before = host.settings;
        TForm2 &d = open();
        d.CheckBox6->setChecked(true);
        d.FirstCharEdit->setText(QStringLiteral("x"));
        d.PopTextColor->setValue(0x00112233);
        d.CheckListBox->item(0)->setCheckState(Qt::Checked);
        close(d);
        EXPECT_TRUE(d.isHidden());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(host.settings, before);
        EXPECT_TRUE(host.calls.isEmpty());
        // SetUp removed the settings file, so any file here would mean something was saved.
        EXPECT_FALSE(QFile::exists(QStringLiteral("Zorvik.ini")));
    }
}

// OK stores only what the record can hold. It keeps only the known option bits, accepts an empty
// prefix text, and takes a 255-character sound name whole.
TEST_F(Form2Test, OkCutsAndClearsWhatTheRecordCannotHold)
{
    // That is 0xFFFA. Bit 2 shows as a checked CheckBox2 and bit 1 as an unchecked CheckBox1.
    host.settings.SpellOptions = 0xFFF8 | 2; // stray bits beside "ignore capitals"
    TForm2 &d = open();
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_TRUE(d.CheckBox2->isChecked());
    d.FirstCharEdit->setText(QString());
    // A name longer than its field is refused rather than cut (see
    // TextsTheRecordCannotHoldAreRefused); one of 255 characters fits.
    const QString longName =
        QStringLiteral("/") + QString(250, QLatin1Char('s')) + QStringLiteral(".wav");
    // One slash, 250 letters and the four-character extension make 255, the most the field holds.
    ASSERT_EQ(longName.size(), 255);
    d.FilenameEdit2->setText(longName);
    d.Ok->click();
    EXPECT_TRUE(boxes.empty());
    // Of 0xFFFA only bit 2 comes back, so the stray high bits are cleared by OK.
    EXPECT_EQ(host.settings.SpellOptions, 2);
    EXPECT_EQ(host.settings.IgnoreLinePrefixes.text(), QString());
    EXPECT_EQ(host.settings.TextOkSound.text(), longName);
}

// Texts that the record's code page cannot hold, or that are longer than their field,
// are refused where they come in (the sound picker, typing the prefixes) with a box
// that names the character or the limit, and the old value stays; OK refuses them from
// any other way in, and then nothing is written.
TEST_F(Form2Test, TextsTheRecordCannotHoldAreRefused)
{
    // The sound folder name itself has Polish letters, which the record's code page holds, so only
    // the file names decide each case.
    const QString folder = testEnv().work + QStringLiteral("/Dźwięki/");
    // Two folders of 120 letters each push the full path past 255 characters, while every single
    // name stays short.
    const QString deep = folder + QString(120, QLatin1Char('a')) + QLatin1Char('/') +
                         QString(120, QLatin1Char('b')) + QLatin1Char('/');
    QDir().mkpath(deep);
    const QString cyrillic = folder + QStringLiteral("звук.wav");
    const QString polish = folder + QStringLiteral("dźwięk.wav");
    const QString tooLong = deep + QStringLiteral("dzwiek.wav");
    ASSERT_GT(tooLong.size(), 255);
    for (const QString &name : {cyrillic, polish, tooLong})
        ASSERT_TRUE(writeFileBytes(name, "RIFF"));
    // A short known name, so the record before the test is easy to compare after every refusal.
    host.settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    const TSettings before = host.settings;
    TForm2 &d = open();

    // The sound picker: the box is shown inside the open dialog, which stays open.
    QString answer;
    bool stayedOpen = false;
    // When the picker shows its file dialog, a zero-delay timer runs once that dialog's own event
    // loop is running. It selects the answer and accepts. If the dialog is still visible
    // afterwards, the picker refused the file and kept it open, so the test rejects it to end the
    // modal run.
    QObject::connect(d.FilenameEdit1, &TFilenameEdit::dialogShown, &d, [&](QFileDialog *dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            dialog->selectFile(answer);
            static_cast<QDialog *>(dialog)->accept();
            // Read right after accept, before the reject that ends the dialog, so it tells whether
            // the picker kept the dialog open.
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                dialog->reject();
        });
    });
    const struct
    {
        const char *what;
        QString chosen;
        QString message; // empty: taken
    } picks[] = {
        {"a Cyrillic letter", cyrillic,
         QStringLiteral("Znak „з” (U+0437) nie może być zapisany w ustawieniach programu.\r\n"
                        "Wybierz plik, którego ścieżka nie zawiera tego znaku.")},
        {"a path longer than the field", tooLong,
         QStringLiteral("Ścieżka pliku ma %1 znaków, a w ustawieniach programu mieści się "
                        "najwyżej 255.\r\nWybierz plik o krótszej ścieżce.")
             .arg(tooLong.size())},
        {"Polish letters only", polish, QString()},
    };
    // An empty message means the pick must be taken with no box. Otherwise exactly one box with
    // that text is expected and the old name stays.
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.what);
        boxes.clear();
        // Taken before browsing, since a refused pick must leave exactly this name.
        const QString old = d.FilenameEdit1->text();
        answer = pick.chosen;
        d.FilenameEdit1->browse();
        if (pick.message.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(d.FilenameEdit1->text(), pick.chosen);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, pick.message);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(d.FilenameEdit1->text(), old);
    }

    // Typing the prefixes: "→" is refused as it is typed; ">|" stays, and a letter of
    // the code page is taken.
    boxes.clear();
    // Shows the second page, focuses the prefix edit and puts the cursor at the end, so typed
    // characters are appended to the current text.
    d.PageControl1->setCurrentIndex(1);
    d.FirstCharEdit->setFocus();
    d.FirstCharEdit->end(false);
    // Sends a key with text only, as a keyboard would for a character that has no key code.
    auto type = [&](const QString &character) {
        QTest::sendKeyEvent(QTest::Click, d.FirstCharEdit, Qt::Key_unknown, character,
                            Qt::NoModifier);
    };
    type(QStringLiteral("→"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Znak „→” (U+2192) nie może być zapisany w ustawieniach programu."
                             "\r\nPodaj inny znak."));
    // The refused character never reaches the text.
    EXPECT_EQ(d.FirstCharEdit->text(), QStringLiteral(">|"));
    // A Polish letter is in the record's code page, so it is taken and no new box appears.
    type(QStringLiteral("ś"));
    EXPECT_EQ(d.FirstCharEdit->text(), QStringLiteral(">|ś"));
    EXPECT_EQ(boxes.size(), 1u);

    // Put in by any other way: OK refuses with the same box and writes nothing.
    const QString taken = d.FilenameEdit1->text();
    // setText goes around the picker and the typing checks. OK must still catch each value, show
    // one box and write nothing.
    for (const auto &[edit, value] : std::initializer_list<std::pair<QLineEdit *, QString>>{
             {d.FirstCharEdit, QStringLiteral("→")},
             {d.FilenameEdit2, cyrillic},
             {d.FilenameEdit3, tooLong}}) {
        SCOPED_TRACE(value.toStdString());
        boxes.clear();
        const QString old = edit->text();
        edit->setText(value);
        d.Ok->click();
        ASSERT_EQ(boxes.size(), 1u);
        // A length refusal names the limit, 255, while a character refusal names the code point
        // with "U+".
        EXPECT_TRUE(boxes[0].text.contains(value == tooLong ? QStringLiteral("255")
                                                            : QStringLiteral("U+")));
        EXPECT_EQ(host.settings, before);
        EXPECT_TRUE(host.calls.isEmpty());
        EXPECT_TRUE(d.isVisible());
        // Puts back the valid value, so the next case fails only on its own value.
        edit->setText(old);
    }
    // With every value valid again, OK writes the accepted sound name and the typed prefixes.
    boxes.clear();
    d.Ok->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(host.settings.WordOkSound.text(), taken);
    EXPECT_EQ(host.settings.IgnoreLinePrefixes.text(), QStringLiteral(">|ś"));
}

// Each confirmation row's check box enables its file edit and test button. At opening the flag
// alone decides both. Later the test button also needs a file name.
TEST_F(Form2Test, SignalRowsEnableTheirFileAndTestControls)
{
    // At opening: flag set -> edit and test enabled, even with an empty file name.
    const struct
    {
        bool flag;
        const char *file;
    } rows[] = {{true, "W.wav"}, {false, "T.wav"}, {true, ""}};
    // The three rows cover set with a name, unset with a name, and set with an empty name.
    host.settings.SoundOnWordOk = rows[0].flag;
    host.settings.SoundOnTextOk = rows[1].flag;
    host.settings.SoundOnClipboard = rows[2].flag;
    host.settings.WordOkSound.setText(rows[0].file);
    host.settings.TextOkSound.setText(rows[1].file);
    host.settings.ClipboardSound.setText(rows[2].file);
    TForm2 &d = open();
    QCheckBox *boxes3[] = {d.CheckBox8, d.CheckBox5, d.CheckBox11};
    TFilenameEdit *edits[] = {d.FilenameEdit1, d.FilenameEdit2, d.FilenameEdit3};
    QToolButton *tests[] = {d.Test1, d.test2, d.Test3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes3[i]->isChecked(), rows[i].flag);
        EXPECT_EQ(edits[i]->isEnabled(), rows[i].flag);
        EXPECT_EQ(tests[i]->isEnabled(), rows[i].flag);
        EXPECT_EQ(edits[i]->text(), QString::fromUtf8(rows[i].file));
    }
    // Unchecking disables both; checking enables the edit, and the test button only
    // with a file name; a new file name enables the test button of a checked row.
    d.CheckBox8->setChecked(false);
    EXPECT_FALSE(d.FilenameEdit1->isEnabled());
    EXPECT_FALSE(d.Test1->isEnabled());
    d.CheckBox8->setChecked(true);
    EXPECT_TRUE(d.FilenameEdit1->isEnabled());
    EXPECT_TRUE(d.Test1->isEnabled());
    d.CheckBox11->setChecked(false);
    d.CheckBox11->setChecked(true);
    EXPECT_TRUE(d.FilenameEdit3->isEnabled());
    // Rechecking row 3 enables its edit, but its test button stays off while the name is empty.
    EXPECT_FALSE(d.Test3->isEnabled()); // empty name
    d.FilenameEdit3->setText(QStringLiteral("/x/C.wav"));
    // A name typed into a checked row turns its test button on.
    EXPECT_TRUE(d.Test3->isEnabled());
    d.FilenameEdit2->setText(QStringLiteral("/x/T2.wav"));
    // A name alone does not enable the test button while the row's flag is off.
    EXPECT_FALSE(d.test2->isEnabled()); // its row is unchecked
}

// A picker opens in the program's sound folder when the name has no folder, and in the name's own
// folder otherwise. It takes .wav in any case of letters, refuses other files and leaves the
// current directory alone.
TEST_F(Form2Test, SoundPickersOpenInTheSoundFolderAndTakeWaveFilesOnly)
{
    const QString folder = testEnv().work + QStringLiteral("/elsewhere/");
    QDir().mkpath(folder);
    for (const char *name : {"ding.wav", "LOUD.WAV", "music.mp3"})
        ASSERT_TRUE(writeFileBytes(folder + QLatin1String(name), "RIFF"));
    const QString sounds = testEnv().work + QStringLiteral("/sounds");
    QDir().mkpath(sounds);
    // Sets a global sound folder, which is cleared at the end so later tests do not see it.
    SetSoundFolder(sounds);
    host.settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    host.settings.TextOkSound.setText(folder + QStringLiteral("old.wav"));
    TForm2 &d = open();

    QString shownFolder;
    QStringList shownFilters;
    QString acceptLabel;
    QString answer;
    bool refused = false;
    // Connects a handler to one picker. It records the folder, filters and accept label the dialog
    // was shown with, checks that the dialog is Qt's own, then answers from a zero-delay timer. A
    // box added during accept counts as a refusal.
    auto answerWith = [&](TFilenameEdit *edit) {
        QObject::connect(edit, &TFilenameEdit::dialogShown, &d, [&, edit](QFileDialog *dialog) {
            EXPECT_EQ(dialog->directory().absolutePath() + QLatin1Char('/'),
                      QDir(edit->initialDir).absolutePath() + QLatin1Char('/'));
            shownFolder = edit->initialDir;
            shownFilters = dialog->nameFilters();
            acceptLabel = dialog->labelText(QFileDialog::Accept);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QTimer::singleShot(0, dialog, [&, dialog] {
                dialog->selectFile(answer);
                const auto before = boxes.size();
                static_cast<QDialog *>(dialog)->accept();
                // Compares box counts from just before accept, so boxes from earlier picks are not
                // counted.
                refused = boxes.size() > before;
                if (dialog->isVisible())
                    dialog->reject();
            });
        });
    };
    answerWith(d.FilenameEdit1);
    answerWith(d.FilenameEdit2);

    // A bare name: the program's sound folder.
    answer = folder + QStringLiteral("ding.wav");
    d.FilenameEdit1->browse();
    // WordOkSound holds a bare name, so the dialog opens in the sound folder.
    EXPECT_EQ(shownFolder, sounds);
    EXPECT_EQ(shownFilters, QStringList{QStringLiteral("Pliki typu wav (*.wav)")});
    EXPECT_TRUE(acceptLabel.contains(QStringLiteral("Otwórz"))) << qPrintable(acceptLabel);
    EXPECT_FALSE(refused);
    EXPECT_EQ(d.FilenameEdit1->text(), folder + QStringLiteral("ding.wav"));
    // A name with a folder: that folder. Upper-case .WAV is a wave file too.
    answer = folder + QStringLiteral("LOUD.WAV");
    d.FilenameEdit2->browse();
    // FilenameEdit2 started with a name inside folder, so its dialog opens there.
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(d.FilenameEdit2->text(), folder + QStringLiteral("LOUD.WAV"));
    // Anything else is refused and the name stays.
    answer = folder + QStringLiteral("music.mp3");
    d.FilenameEdit2->browse();
    EXPECT_TRUE(refused);
    // The mp3 was refused, so the edit keeps the previous pick.
    EXPECT_EQ(d.FilenameEdit2->text(), folder + QStringLiteral("LOUD.WAV"));
    EXPECT_EQ(QDir::currentPath(), testEnv().work); // the dialog leaves it alone
    SetSoundFolder({});
}

// With SpeakerOnly set, the test buttons still play the row's file. A bare name is resolved
// against the sound folder, and a file that fails to play brings no box.
TEST_F(Form2Test, TestButtonsPlayTheirFilesAlsoWithSpeakerTonesOnly)
{
    FakeSoundService sound;
    SetSoundFolder(testEnv().work + QStringLiteral("/sounds"));
    host.settings.SpeakerOnly = true;
    host.settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    host.settings.TextOkSound.setText(QStringLiteral("/x/Tekst.wav"));
    host.settings.ClipboardSound.setText(QStringLiteral("/y/brak.wav"));
    TForm2 &d = open();
    d.Test1->click();
    d.test2->click();
    // The fake sound service reports the next play as failed.
    sound.answer = false; // a file that cannot be played: nothing is reported
    d.Test3->click();
    // Each click records one play, in click order. The bare name is played with the sound folder
    // in front, and names with a folder play as given.
    EXPECT_EQ(sound.played, (QStringList{"file " + testEnv().work + "/sounds/WordOk.wav",
                                         "file /x/Tekst.wav", "file /y/brak.wav"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(d.isVisible());
    SetSoundFolder({});
}

// While the first dialog is open in its modal run, a second open call returns false at once and
// does not call the show callback. Once Cancel closes the dialog, Form2 is destroyed and reset.
TEST_F(Form2Test, SecondOpeningOnlyBringsTheDialogToTheFront)
{
    int shown = 0;
    bool secondReturnedAtOnce = false;
    // A zero-delay timer runs inside the first dialog's event loop, where the dialog is already
    // shown.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(Form2);
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_FALSE(OpenConfigDialog(host, [&] { ++shown; }));
        secondReturnedAtOnce = true;
        Form2->Anuluj->click();
    });
    // Returns only once the dialog closes, after the timer has made the second call and pressed
    // Cancel.
    EXPECT_TRUE(OpenConfigDialog(host, [&] { ++shown; }));
    EXPECT_TRUE(secondReturnedAtOnce);
    // The callback ran once, for the first opening only.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Form2); // destroyed and cleared once closed
    // Closing with Cancel leaves the host untouched: no save and no reload.
    EXPECT_TRUE(host.calls.isEmpty());
}
