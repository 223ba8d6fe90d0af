// The pages "Opcje podstawowe", "Pisownia i Gramatyka" and "Potwierdzenia".
#include "form2.h"

#include "filenameedit.h"
#include "formbuild.h"
#include "pagecontrol.h"
#include "traycombo.h"

#include "platform/widgets/messagebox.h"
#include "platform/widgets/speedbutton.h"
#include "settings/settings.h"
#include "signals/playwav.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace zorvik {

using formbuild::CheckBoxData;

namespace {
// The most characters a sound file's path may have in the settings record; SoundNameRefusal
// measures every chosen path against it.
constexpr std::size_t SoundNameLength = 255;
// The most characters of line prefixes the settings record holds; it is also FirstCharEdit's
// maximum length, so the edit itself stops typing past it.
constexpr std::size_t PrefixesLength = 7;

// "„з” (U+0437)": the character, when it can be shown, and its code.
QString describeCharacter(char32_t c)
{
    // Zero-padded to at least four hex digits and upper-cased, e.g. 0x437 gives "U+0437" and
    // 0x1F600 gives "U+1F600"; the width is a minimum, never a cut.
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    // Unprintable and whitespace characters would show nothing readable between the quotes, so
    // only their code is given.
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        return code;
    // fromUcs4 with a length of one turns a character above U+FFFF into its surrogate pair, so
    // every code point is shown whole.
    return QStringLiteral("„") + QString::fromUcs4(&c, 1) + QStringLiteral("” (") + code +
           QLatin1Char(')');
}
} // namespace

// Returns an empty string when the path can be stored and the message to show otherwise. An
// unstorable character is reported before the length, so a path that has both faults names the
// character.
QString TForm2::SoundNameRefusal(const QString &name)
{
    // A non-zero missing is a character the record cannot hold; tooLong and length describe the
    // size against the given limit.
    const ShortStringFit fit = FitShortString(name, SoundNameLength);
    if (fit.missing)
        return QStringLiteral("Znak %1 nie może być zapisany w ustawieniach programu.\r\n"
                              "Wybierz plik, którego ścieżka nie zawiera tego znaku.")
            .arg(describeCharacter(fit.missing));
    // The message gives both numbers, e.g. a path of 300 characters against the limit of 255.
    if (fit.tooLong)
        return QStringLiteral("Ścieżka pliku ma %1 znaków, a w ustawieniach programu mieści "
                              "się najwyżej %2.\r\nWybierz plik o krótszej ścieżce.")
            .arg(fit.length)
            .arg(SoundNameLength);
    return {};
}

// The same two checks as SoundNameRefusal, with the prefix limit; here the too-long message gives
// only the limit, not the length typed.
QString TForm2::PrefixesRefusal(const QString &prefixes)
{
    const ShortStringFit fit = FitShortString(prefixes, PrefixesLength);
    if (fit.missing)
        return QStringLiteral("Znak %1 nie może być zapisany w ustawieniach programu.\r\n"
                              "Podaj inny znak.")
            .arg(describeCharacter(fit.missing));
    if (fit.tooLong)
        return QStringLiteral("Można podać najwyżej %1 znaków.").arg(PrefixesLength);
    return {};
}

void TForm2::createBasicPage()
{
    QWidget *page = TabSheet1;
    // The rows are matched to the fields array below by position: row i builds the box stored
    // through fields[i].
    const CheckBoxData boxes[] = {
        {"CheckBox6",
         {24, 18, 265, 17},
         "Otwieraj edytor gdy tekst ma więcej niż jeden wyraz",
         "Automatycznie otwiera \r\nokno edycji, gdy sprawdzany tekst \r\nzawiera więcej niż jeden "
         "wyraz"},
        {"CheckBox10",
         {24, 36, 209, 17},
         "Ukryj edytor gdy tekst ma jeden wyraz",
         "Automatycznie zamyka \r\nokno edycji, gdy sprawdzany \r\ntekst zawiera jeden wyraz"},
        {"CheckBox7",
         {24, 54, 185, 17},
         "Wyświetlaj okno w miejscu myszki",
         "Okno programu Zorvik \r\nbędzie otwierane w miejscu gdzie \r\nznajduje się kursor "
         "myszki"},
        {"CheckBox9",
         {24, 72, 241, 17},
         "Kopiuj cały tekst do schowka po zakończeniu",
         "Po zakończeniu sprawdzania, \r\ncały tekst (gdy zawiera więcej niż jeden wyraz) "
         "\r\nkopiowany jest do schowka"},
        {"CheckBox12",
         {24, 90, 241, 17},
         "Wyświetlaj podpowiedzi (dymki)",
         "Decyduje czy podczas pracy \r\nprogramu mają być wyświetlane \r\npodpowiedzi"},
        {"CheckBox13",
         {24, 109, 177, 17},
         "Wyłącz animację ikony w tray'u",
         "Wyłącza animację \r\nikony obok zegara"},
        {"CheckBox14",
         {24, 128, 153, 17},
         "Wyłącz zmniejszanie okna",
         "Wylącza zmniejszanie \r\nrozmiarów okna gdy tekst ma jeden \r\nwyraz (stałe rozmiary "
         "okna)"},
    };
    // Pointers to the member fields let the loop store each new box. The loop runs over
    // std::size(boxes), so a new row needs its field at the same place here, or the loop reads
    // past this array.
    QCheckBox **fields[] = {&CheckBox6,  &CheckBox10, &CheckBox7, &CheckBox9,
                            &CheckBox12, &CheckBox13, &CheckBox14};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        *fields[i] = formbuild::checkBox(page, boxes[i]);

    ComboBox = new TTrayItemCombo(page);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->setGeometry(24, 150, 137, 23);
    ComboBox->addItems({QStringLiteral("Kontroluj Schowek"), QStringLiteral("Opcje"),
                        QStringLiteral("O programie"), QStringLiteral("Zamknij")});
    // The combo starts with no entry chosen.
    ComboBox->setCurrentIndex(-1);
    platform::setHint(ComboBox, QStringLiteral("Określa która pozycja z PopUp \r\nmenu ma "
                                                   "być uruchomiona po podwójnym \r\nkliknięciu "
                                                   "na ikonie w tray'u"));
    // Each entry is painted by ComboBoxDrawItem instead of the combo's own drawing.
    ComboBox->drawItem = [this](QPainter &painter, int index, const QRect &rect, bool selected) {
        ComboBoxDrawItem(painter, index, rect, selected);
    };
    Label3 =
        formbuild::label(page, "Label3", {168, 153}, QStringLiteral("Domyślna pozycja PopUp menu"));
}

// The selected flag is ignored: the painter's brush, already set for the entry's state, gives the
// background.
void TForm2::ComboBoxDrawItem(QPainter &painter, int index, const QRect &rect, bool)
{
    // 1. The entry's background in the colours the list has set for its state.
    painter.fillRect(rect, painter.brush());
    // 2, 3. The picture of the tray menu item that the entry stands for.
    const int cell = index == 0 ? 0 : index + 1;
    // Entry 0 takes picture 0 and every later entry k takes picture k+1, so picture 1 is never
    // shown here; e.g. "Opcje" (entry 1) shows picture 2.
    const QPixmap picture = m_host.TrayItemPicture(cell);
    // Without a picture the entry still gets its background and caption.
    if (!picture.isNull())
        painter.drawPixmap(rect.topLeft(), picture);
    // 5. The caption beside it.
    const QFontMetrics metrics(painter.font());
    // The caption starts 21 pixels right of the entry's edge, leaving room for the picture; adding
    // the ascent to the top puts the text's top 2 pixels below the entry's top.
    painter.drawText(QPoint(rect.left() + 21, rect.top() + 2 + metrics.ascent()),
                     ComboBox->itemText(index));
}

void TForm2::createSpellingPage()
{
    QWidget *page = TabSheet2;
    const CheckBoxData boxes[] = {
        {"CheckBox1",
         {32, 24, 249, 17},
         "Proponowanie także ze słownika użytkownika",
         "Wyrazy proponowane \r\ndo  zamiany pochodzą także ze \r\nsłownika użytkownika"},
        {"CheckBox2",
         {32, 40, 249, 17},
         "Ignorowanie wyrazów pisanych wielkimi literami",
         "Wyrazy pisane \r\ndużymi literami nie \r\nbędą sprawdzane"},
        {"CheckBox3",
         {32, 56, 217, 17},
         "Ignorowanie wyrazów zawierających cyfry",
         "Wyrazy \r\nzawierające cyfry nie \r\nbędą sprawdzane"},
        {"CheckBox4",
         {32, 72, 249, 17},
         "Sprawdzanie dokumentów napisanych w HTML",
         "Sprawdzane będą \r\ntakże dokumenty napisane \r\nw standardzie HTML"},
    };
    // Paired with the boxes table by position, as on the basic page.
    QCheckBox **fields[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        *fields[i] = formbuild::checkBox(page, boxes[i]);

    FirstCharEdit = new QLineEdit(page);
    FirstCharEdit->setObjectName(QStringLiteral("FirstCharEdit"));
    FirstCharEdit->setGeometry(32, 96, 41, 21);
    FirstCharEdit->setMaxLength(static_cast<int>(PrefixesLength));
    // textEdited fires only for the user's edits, not for setText, so the handler's own restore of
    // the old text does not call it again.
    connect(FirstCharEdit, &QLineEdit::textEdited, this, &TForm2::FirstCharEditEdited);
    platform::setHint(FirstCharEdit, QStringLiteral("Sprawdzanie linii\r\nzaczynających się od "
                                                        "podanych\r\nznaków będzie ignorowane"));
    Label2 = formbuild::label(page, "Label2", {80, 97},
                              QStringLiteral("Ignoruje linie zaczynające się od znaków"));
}

void TForm2::FirstCharEditEdited(const QString &text)
{
    // A character the record cannot hold is refused as it is typed (or pasted), and
    // the edit goes back to its text before.
    const QString reason = PrefixesRefusal(text);
    // Accepted text becomes the new baseline that a later refusal restores.
    if (reason.isEmpty()) {
        m_prefixes = text;
        return;
    }
    // The cursor moves back by as many characters as the refused edit added. E.g. m_prefixes "#;"
    // with X typed at the end: cursor 3 minus (3 - 2) gives 2. The clamp keeps it in the restored
    // text when a paste over a selection makes the difference misleading.
    const int cursor =
        FirstCharEdit->cursorPosition() - static_cast<int>(text.size() - m_prefixes.size());
    FirstCharEdit->setText(m_prefixes);
    FirstCharEdit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(m_prefixes.size())));
    // Shown after the restore, so the edit already holds the old text while the message is open.
    platform::MessageBox::information(this, reason, QStringLiteral("Informacja"));
}

void TForm2::createSignalsPage()
{
    QWidget *page = TabSheet3;
    const CheckBoxData boxes[] = {
        {"CheckBox8",
         {64, 13, 129, 17},
         "Poprawność wyrazu",
         "Sygnalizuje dźwiękiem, \r\nże  sprawdzony wyraz był \r\npoprawny"},
        {"CheckBox5",
         {64, 53, 153, 17},
         "Poprawność całego tekstu",
         "Sygnalizuje dźwiękiem, \r\nże  sprawdzony tekst nie \r\nzawierał błędów"},
        {"CheckBox11",
         {64, 93, 161, 17},
         "Zmiana zawartości schowka",
         "Sygnalizuje dźwiękiem, \r\nże Zorvik wykrył zmianę \r\nschowka windows"},
        {"CheckBox16",
         {64, 139, 297, 17},
         "Potwierdzaj jedynie dźwiękami z głośnika systemowego",
         "Generuje dźwięki potwierdzeń\r\nprzez głośnik systemowy"},
        {"CheckBox15",
         {64, 157, 217, 17},
         "Potwierdź także okienkiem dialogowym",
         "Wyświetla okno \r\ndialogowe gdy tekst nie \r\nzawiera błędów "},
    };
    // Paired with the boxes table by position; the rows are word, whole text, clipboard, then the
    // two options.
    QCheckBox **fields[] = {&CheckBox8, &CheckBox5, &CheckBox11, &CheckBox16, &CheckBox15};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        *fields[i] = formbuild::checkBox(page, boxes[i]);

    // One row per sound edit; field tells the loop which member receives the new edit.
    const struct
    {
        const char *name;
        QRect place;
        const char *title;
        TFilenameEdit **field;
    } edits[] = {
        {"FilenameEdit1",
         {96, 29, 121, 21},
         "Wybierz plik dźwiękowy - poprawny wyraz",
         &FilenameEdit1},
        {"FilenameEdit2", {96, 69, 121, 21}, "Wybierz plik dźwiękowy - cały tekst", &FilenameEdit2},
        {"FilenameEdit3",
         {96, 109, 121, 21},
         "Wybierz plik dźwiękowy - aktywność schowka",
         &FilenameEdit3},
    };
    for (const auto &e : edits) {
        auto *edit = new TFilenameEdit(page);
        edit->setObjectName(QLatin1String(e.name));
        edit->setGeometry(e.place);
        edit->dialogTitle = QString::fromUtf8(e.title);
        edit->filter = QStringLiteral("Pliki typu wav (*.wav)|*.wav");
        edit->defaultExtension = QStringLiteral("*.wav");
        // Every edit first browses the program's sound folder; beforeSoundDialog moves this to the
        // current file's folder.
        edit->initialDir = SoundFolder();
        // A chosen path is checked by SoundNameRefusal, so one the settings cannot store is
        // refused with its message.
        edit->refusal = &TForm2::SoundNameRefusal;
        platform::setHint(edit->browseButton(),
                              QStringLiteral("Umożliwia wybór\r\npliku dźwiękowego"));
        // The edits and test buttons start disabled and are enabled by signalRowChecked when their
        // row's box is toggled on.
        edit->setEnabled(false);
        *e.field = edit;
    }
    Test1 = platform::speedButton(page, "Test1", {232, 25, 40, 30}, QString());
    test2 = platform::speedButton(page, "test2", {232, 64, 40, 30}, QString());
    Test3 = platform::speedButton(page, "Test3", {232, 104, 40, 30}, QString());
    for (QToolButton *test : {Test1, test2, Test3})
        test->setEnabled(false);

    // Each row ties a box, an edit and a test button: CheckBox8 with FilenameEdit1 and Test1,
    // CheckBox5 with FilenameEdit2 and test2, CheckBox11 with FilenameEdit3 and Test3.
    connect(CheckBox8, &QCheckBox::toggled, this, &TForm2::CheckBox8Click);
    connect(CheckBox5, &QCheckBox::toggled, this, &TForm2::CheckBox5Click);
    connect(CheckBox11, &QCheckBox::toggled, this, &TForm2::CheckBox11Click);
    connect(FilenameEdit1, &QLineEdit::textChanged, this, &TForm2::FilenameEdit1Change);
    connect(FilenameEdit2, &QLineEdit::textChanged, this, &TForm2::FilenameEdit2Change);
    connect(FilenameEdit3, &QLineEdit::textChanged, this, &TForm2::FilenameEdit3Change);
    connect(FilenameEdit1, &TFilenameEdit::beforeDialog, this, &TForm2::FilenameEdit1BeforeDialog);
    connect(FilenameEdit2, &TFilenameEdit::beforeDialog, this, &TForm2::FilenameEdit2BeforeDialog);
    connect(FilenameEdit3, &TFilenameEdit::beforeDialog, this, &TForm2::FilenameEdit3BeforeDialog);
    connect(Test1, &QToolButton::clicked, this, &TForm2::Test1Click);
    connect(test2, &QToolButton::clicked, this, &TForm2::test2Click);
    connect(Test3, &QToolButton::clicked, this, &TForm2::Test3Click);
}

// Checking the box enables the edit, and the test button only when a file name is already there;
// unchecking disables both.
void TForm2::signalRowChecked(QCheckBox *box, TFilenameEdit *edit, QToolButton *test)
{
    if (box->isChecked()) {
        edit->setEnabled(true);
        if (!edit->text().isEmpty())
            test->setEnabled(true);
    } else {
        edit->setEnabled(false);
        test->setEnabled(false);
    }
}

// On every change of the file name the test button follows the box alone, whatever the new text
// is.
void TForm2::signalRowFileChanged(QCheckBox *box, QToolButton *test)
{
    test->setEnabled(box->isChecked());
}

// Runs before the browse dialog opens and changes only initialDir.
void TForm2::beforeSoundDialog(TFilenameEdit *edit)
{
    // The dialog opens in the current file's folder; a bare name (a sound of the
    // program's own) leaves it in the program's sound folder.
    const QString name = edit->text();
    // Only '/' separates folders here; the folder keeps its trailing slash, e.g. "/a/b/ok.wav"
    // gives "/a/b/". A bare name leaves initialDir at whatever it was, the sound folder or an
    // earlier file's folder.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        edit->initialDir = name.left(slash + 1);
}

// The three box handlers pass their own row to signalRowChecked.
void TForm2::CheckBox8Click()
{
    signalRowChecked(CheckBox8, FilenameEdit1, Test1);
}
void TForm2::CheckBox5Click()
{
    signalRowChecked(CheckBox5, FilenameEdit2, test2);
}
void TForm2::CheckBox11Click()
{
    signalRowChecked(CheckBox11, FilenameEdit3, Test3);
}
// The three text-change handlers pass their row's box and test button to signalRowFileChanged.
void TForm2::FilenameEdit1Change()
{
    signalRowFileChanged(CheckBox8, Test1);
}
void TForm2::FilenameEdit2Change()
{
    signalRowFileChanged(CheckBox5, test2);
}
void TForm2::FilenameEdit3Change()
{
    signalRowFileChanged(CheckBox11, Test3);
}
// The three before-dialog handlers pass their own edit to beforeSoundDialog.
void TForm2::FilenameEdit1BeforeDialog()
{
    beforeSoundDialog(FilenameEdit1);
}
void TForm2::FilenameEdit2BeforeDialog()
{
    beforeSoundDialog(FilenameEdit2);
}
void TForm2::FilenameEdit3BeforeDialog()
{
    beforeSoundDialog(FilenameEdit3);
}
void TForm2::testSound(TFilenameEdit *edit)
{
    // Played whatever SpeakerOnly says; the sound goes on while the dialog does, and
    // a file that cannot be played gives the system's default sound.
    PlayWaveFile(edit->text(), false);
}

// Each test button plays the file named in its own row's edit through testSound.
void TForm2::Test1Click()
{
    testSound(FilenameEdit1);
}
void TForm2::test2Click()
{
    testSound(FilenameEdit2);
}
void TForm2::Test3Click()
{
    testSound(FilenameEdit3);
}

} // namespace zorvik
