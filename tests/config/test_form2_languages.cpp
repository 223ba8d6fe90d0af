// The pages "Dostępne języki" and "Słownik użytkownika": the installed languages, the
// flags, the limit of seven, and the user dictionary shared with the engine library.
#include "form2fixture.h"

#include "../engine/fakes.h"
#include "config/checklistbox.h"
#include "config/pagecontrol.h"
#include "config/simplecombo.h"
#include "config/userdictionaryfile.h"
#include "engine/csapispeller.h"
#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "platform/store/registry.h"
#include "platform/text/memocontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

const QString Hunspell = QStringLiteral("/usr/share/hunspell/");

QString enginePath()
{
    return buildPath(QStringLiteral("lib/libzorvikspell.so"));
}

void registerLanguage(TLanguage id, const QString &dictionary)
{
    platform::Registry registry;
    platform::RegistryKey key = registry.createKey(SpellingKeyPath(id));
    ASSERT_TRUE(key.writeString(QStringLiteral("Engine"), enginePath()));
    ASSERT_TRUE(key.writeString(QStringLiteral("Dictionary"), dictionary));
}

void setUserDictionaryValue(const QString &path)
{
    platform::Registry registry;
    ASSERT_TRUE(OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"), path));
}

QString userDictionaryValue()
{
    platform::Registry registry;
    return registry.openKey(CustomDictionariesKeyPath()).readString(QStringLiteral("1"));
}

// A check run of the real program's kind over a memo, on the real engine library.
struct RealRun
{
    FakeHost host;
    platform::MemoControl edit;
    TSpellChecker checker{&host};

    RealRun(const QString &text, TLanguage language) : edit(text, QStringLiteral("RichEdit1"))
    {
        TSpellChecker::RegisterStandardEditClasses();
        UseCSAPISpellers();
        checker.Language = language;
        checker.Options = TSpellOptions{};
        host.editor = text;
        checker.Check(&edit);
    }
    bool accepted() const { return host.closeCount > 0 && host.displays.isEmpty(); }
    QString flagged() const { return host.displays.isEmpty() ? QString() : checker.errorWord(); }
};

class LanguagesTest : public Form2Test
{
protected:
    void SetUp() override
    {
        Form2Test::SetUp();
        // Each test starts without registered languages or user dictionary.
        QFile::remove(platform::Registry::defaultFilePath());
        dictFolder = testEnv().data + QStringLiteral("/dicts/");
        QDir(dictFolder).removeRecursively();
        QDir().mkpath(dictFolder);
        userDict = testEnv().data + QStringLiteral("/zorvik/CUSTOM.DIC");
        QDir(testEnv().data + QStringLiteral("/zorvik")).removeRecursively();
    }
    // Polish and English (US) installed with Debian's dictionaries, the user
    // dictionary registered and holding `words`.
    void installPolishAndEnglish(const QByteArray &words)
    {
        registerLanguage(1045, Hunspell + QStringLiteral("pl_PL.dic"));
        registerLanguage(1033, Hunspell + QStringLiteral("en_US.dic"));
        QDir().mkpath(QFileInfo(userDict).absolutePath());
        ASSERT_TRUE(writeFileBytes(userDict, words));
        setUserDictionaryValue(userDict);
    }
    QStringList listed() const { return dialog->DictCombo->items(); }
    void type(const QString &text)
    {
        QLineEdit *edit = dialog->DictCombo->edit();
        edit->clear();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    QString dictFolder;
    QString userDict;
};

} // namespace

TEST_F(LanguagesTest, ListShowsAllLanguagesAndOnlyInstalledOnesCanBeChosen)
{
    installPolishAndEnglish("");
    host.settings.Languages[42] = 1045; // Polish, installed
    host.settings.Languages[37] = 1031; // German, not installed (tools removed)
    TForm2 &d = open();
    ASSERT_EQ(d.CheckListBox->count(), 57);
    // The rows in the Polish order of the names, each naming its language.
    const std::array<int, LanguageCount> order = LanguagesInPolishOrder();
    for (int row = 0; row < 57; ++row) {
        EXPECT_EQ(d.CheckListBox->item(row)->data(TForm2::LanguageIndexRole).toInt(),
                  order[static_cast<std::size_t>(row)])
            << row;
    }
    EXPECT_LT(d.CheckListBox->row(d.LanguageItem(LanguageIndex(1036))),  // francuski (Francja)
              d.CheckListBox->row(d.LanguageItem(LanguageIndex(3084)))); // francuski (Kanada)
    for (int i = 1; i <= 57; ++i) {
        const TLanguage id = LanguageIds[i];
        const QListWidgetItem *item = d.LanguageItem(i);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->text(), LanguageName(id) + QLatin1Char(' ') + QString::number(id));
        const bool installed = id == 1045 || id == 1033;
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsUserCheckable), installed) << id;
        EXPECT_EQ(item->checkState() == Qt::Checked, id == 1045 || id == 1031) << id;
    }
    EXPECT_EQ(d.Label7->text(), QStringLiteral("Zainstalowane języki: 2"));
    EXPECT_EQ(d.Label6->text(), QStringLiteral("Wybrane języki: 2"));
    EXPECT_EQ(d.Label1->text(),
              QStringLiteral("Wybierz języki które mają być \ndostępne w PopUp menu:"));
    EXPECT_EQ(d.CheckListBox->geometry(), QRect(16, 48, 329, 121));
    EXPECT_EQ(d.Image1->geometry(), QRect(16, 16, 36, 24));

    // Space toggles the focused item when it is installed, and the count follows.
    d.PageControl1->setCurrentIndex(3);
    d.CheckListBox->setFocus();
    d.CheckListBox->setCurrentItem(d.LanguageItem(LanguageIndex(1033))); // English (US)
    QTest::keyClick(d.CheckListBox->viewport(), Qt::Key_Space);
    EXPECT_EQ(d.LanguageItem(LanguageIndex(1033))->checkState(), Qt::Checked);
    EXPECT_EQ(d.Label6->text(), QStringLiteral("Wybrane języki: 3"));
    d.CheckListBox->setCurrentItem(d.LanguageItem(LanguageIndex(1031))); // German: stays checked
    QTest::keyClick(d.CheckListBox->viewport(), Qt::Key_Space);
    EXPECT_EQ(d.LanguageItem(LanguageIndex(1031))->checkState(), Qt::Checked);
    // - unchecks and + checks every installed item; the others stay as they are.
    QTest::keyClick(d.CheckListBox, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(d.CountCheckedLanguages(), 1); // German only
    EXPECT_EQ(d.Label6->text(), QStringLiteral("Wybrane języki: 1"));
    QTest::keyClick(d.CheckListBox, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(d.CountCheckedLanguages(), 3);
    // OK writes the checked ones, the uninstalled German too.
    d.Ok->click();
    for (int i = 1; i <= 57; ++i) {
        const TLanguage id = LanguageIds[i];
        EXPECT_EQ(host.settings.Languages[i - 1], (id == 1045 || id == 1033 || id == 1031) ? id : 0)
            << id;
    }
}

TEST_F(LanguagesTest, SelectingALanguageShowsItsFlag)
{
    installPolishAndEnglish("");
    TForm2 &d = open();
    EXPECT_TRUE(d.Image1->pixmap().isNull()); // empty at opening
    // The focus makes the first item current without selecting it: still no flag.
    d.PageControl1->setCurrentIndex(3);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d.CheckListBox, &focusIn);
    EXPECT_EQ(d.CheckListBox->currentRow(), 0);
    EXPECT_TRUE(d.Image1->pixmap().isNull());
    auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
    ASSERT_TRUE(library);
    for (TLanguage id : {1045, 1033, 1078, 3084}) {
        d.CheckListBox->setCurrentItem(d.LanguageItem(LanguageIndex(id)));
        const QImage expected = library->bitmap(QStringLiteral("F%1").arg(id)).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(d.Image1->pixmap().toImage().convertToFormat(expected.format()), expected) << id;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguagesTest, CheckBoxesLieInTheirRowsAndThoseOfDisabledItemsAreGreyed)
{
    installPolishAndEnglish("");
    host.settings.Languages[42] = 1045; // Polish: installed, checked
    host.settings.Languages[37] = 1031; // German: not installed, checked
    TForm2 &d = open();
    d.PageControl1->setCurrentIndex(3);
    auto *list = qobject_cast<TCheckListBox *>(d.CheckListBox);
    ASSERT_NE(list, nullptr);
    // The check box of each row as drawn, with the row in view.
    const auto box = [list](int row) {
        list->scrollToItem(list->item(row));
        const QImage image =
            list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return image.copy(list->checkRect(row));
    };
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const QRect item = list->visualItemRect(list->item(row));
        EXPECT_EQ(item.height(), 13);
        EXPECT_TRUE(item.contains(list->checkRect(row))) << "the check box sticks out of its row";
    }
    // Afrikaans (0) and Albanian (1) are not installed, English (6) is: unchecked; German
    // (37, not installed) and Polish (42) are checked. A disabled item's box differs
    // from an enabled one's in the same state, and equals another disabled one's.
    EXPECT_NE(box(0), box(6));
    EXPECT_NE(box(37), box(42));
    EXPECT_EQ(box(0), box(1));
}

TEST_F(LanguagesTest, WithoutInstalledLanguagesNothingCanBeChosenAndNoFileIsMade)
{
    TForm2 &d = open();
    for (int i = 0; i < 57; ++i)
        EXPECT_FALSE(d.CheckListBox->item(i)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(d.Label7->text(), QStringLiteral("Zainstalowane języki: 0"));
    EXPECT_EQ(d.DictCombo->count(), 0);
    EXPECT_EQ(d.Label8->text(), QStringLiteral("Liczba wyrazów w słowniku: 0"));
    EXPECT_TRUE(TForm2::DictFileName.isEmpty());
    EXPECT_TRUE(userDictionaryValue().isEmpty());
    platform::Registry registry;
    EXPECT_TRUE(registry.openKey(CustomDictionariesKeyPath()).isOpen()); // the key is made
    // No file to keep words in: the list cannot be edited, and OK still works.
    EXPECT_TRUE(d.dictionaryLocked());
    EXPECT_FALSE(d.AddButton->isEnabled());
    EXPECT_FALSE(d.DelButton->isEnabled());
    EXPECT_TRUE(!d.DictMessage->isHidden());
    d.DelButton->click();
    EXPECT_FALSE(TForm2::DictModified);
    d.Ok->click();
    EXPECT_EQ(host.calls, (QStringList{"SaveConf", "LoadConf"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguagesTest, DefaultUserDictionaryIsMadeBesideTheLastInstalledLanguage)
{
    // Both main dictionaries in writable folders; German comes after Polish... no:
    // the last installed in table order wins (niemiecki 1031 is index 38, polski 1045
    // index 43).
    const QString de = dictFolder + QStringLiteral("de/");
    const QString pl = dictFolder + QStringLiteral("pl/");
    QDir().mkpath(de);
    QDir().mkpath(pl);
    registerLanguage(1031, de + QStringLiteral("de_DE.dic"));
    registerLanguage(1045, pl + QStringLiteral("pl_PL.dic"));
    {
        open();
        EXPECT_EQ(TForm2::DictFileName, pl + QStringLiteral("CUSTOM.DIC"));
        EXPECT_TRUE(QFileInfo(pl + QStringLiteral("CUSTOM.DIC")).isFile());
        EXPECT_FALSE(QFile::exists(de + QStringLiteral("CUSTOM.DIC")));
        EXPECT_EQ(userDictionaryValue(), pl + QStringLiteral("CUSTOM.DIC"));
        EXPECT_EQ(dialog->Label8->text(), QStringLiteral("Liczba wyrazów w słowniku: 0"));
        dialog->reject();
    }
    // An existing default file is left untouched and shown.
    ASSERT_TRUE(QFile::remove(platform::Registry::defaultFilePath()));
    registerLanguage(1045, pl + QStringLiteral("pl_PL.dic"));
    ASSERT_TRUE(writeFileBytes(pl + QStringLiteral("CUSTOM.DIC"), "kot\npies\n"));
    open();
    EXPECT_EQ(listed(), (QStringList{"kot", "pies"}));
    EXPECT_EQ(readFileBytes(pl + QStringLiteral("CUSTOM.DIC")), QByteArray("kot\npies\n"));
    // A main dictionary in a folder the user cannot write (Debian's): the user's data
    // folder, as the engine does.
    EXPECT_EQ(DefaultUserDictionaryFor(QStringLiteral("/nonexistent/pl_PL.dic")),
              UserDataUserDictionaryPath());
}

TEST_F(LanguagesTest, RegisteredFileThatIsMissingIsMadeOnlyBySaving)
{
    registerLanguage(1045, Hunspell + QStringLiteral("pl_PL.dic"));
    setUserDictionaryValue(userDict); // its folder does not exist either
    TForm2 &d = open();
    EXPECT_FALSE(QFile::exists(userDict));
    EXPECT_FALSE(d.dictionaryLocked());
    EXPECT_EQ(d.DictCombo->count(), 0);
    type(QStringLiteral("źdźbło"));
    d.AddButton->click();
    d.Ok->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("źdźbło\n"));
}

TEST_F(LanguagesTest, AddKeepsTheListSortedAndSkipsEmptyAndExactDuplicates)
{
    installPolishAndEnglish("");
    setUserDictionaryValue(userDict);
    TForm2 &d = open();
    EXPECT_FALSE(d.AddButton->isEnabled());
    EXPECT_TRUE(d.DelButton->isEnabled());
    const struct
    {
        const char *typed;
        QStringList list;
    } steps[] = {
        {"Zorvik", {"Zorvik"}},
        {"alfa", {"alfa", "Zorvik"}},
        {"Alfa", {"alfa", "Alfa", "Zorvik"}}, // differs in case only: a second entry
        {"alfa", {"alfa", "Alfa", "Zorvik"}}, // exactly listed: nothing
        {"beta", {"alfa", "Alfa", "beta", "Zorvik"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        type(QString::fromUtf8(step.typed));
        EXPECT_TRUE(d.AddButton->isEnabled()); // typing enables it
        d.AddButton->click();
        EXPECT_EQ(listed(), step.list);
        EXPECT_EQ(d.Label8->text(),
                  QStringLiteral("Liczba wyrazów w słowniku: %1").arg(step.list.size()));
    }
    EXPECT_TRUE(d.DictCombo->text().isEmpty());
    EXPECT_TRUE(d.AddButton->isEnabled()); // clearing by code leaves it
    d.AddButton->click();                  // finds the edit empty
    EXPECT_EQ(listed().size(), 4);
    EXPECT_TRUE(TForm2::DictModified);
    // Picking a word in the list puts it into the edit and enables Add.
    d.AddButton->setEnabled(false);
    d.DictCombo->list()->setCurrentRow(2);
    EXPECT_EQ(d.DictCombo->text(), QStringLiteral("beta"));
    EXPECT_TRUE(d.AddButton->isEnabled());
    d.Ok->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("alfa\nAlfa\nbeta\nZorvik\n"));
}

// The word list in the Polish order whatever the locale: "ą" after "a", "ć" after "c",
// "ł" after "l", "ź" and "ż" after "z" (letter case aside); an added word takes its place.
TEST(DictionaryList, PolishOrderUnderEveryLocale)
{
    TSimpleCombo combo;
    combo.setItems({QStringLiteral("żaba"), QStringLiteral("Zebra"), QStringLiteral("źdźbło"),
                    QStringLiteral("łoś"), QStringLiteral("lis"), QStringLiteral("ąb"),
                    QStringLiteral("ac"), QStringLiteral("Ćma"), QStringLiteral("cyna")});
    EXPECT_EQ(combo.items(), (QStringList{"ac", "ąb", "cyna", "Ćma", "lis", "łoś", "Zebra",
                                          "źdźbło", "żaba"}));
    EXPECT_EQ(combo.addItem(QStringLiteral("ad")), 1);
    EXPECT_EQ(combo.addItem(QStringLiteral("mama")), 7);
}

TEST_F(LanguagesTest, DeleteSelectsTheNextWordAndMarksTheListChanged)
{
    installPolishAndEnglish("a\nb\nc\n");
    TForm2 &d = open();
    // Nothing selected: nothing removed, but the list counts as changed.
    d.DelButton->click();
    EXPECT_EQ(listed(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(TForm2::DictModified);
    EXPECT_EQ(d.DictCombo->itemIndex(), -1);
    EXPECT_TRUE(d.DictCombo->text().isEmpty());
    // The word after the deleted one is selected and shown.
    d.DictCombo->list()->setCurrentRow(0);
    d.DelButton->click();
    EXPECT_EQ(listed(), (QStringList{"b", "c"}));
    EXPECT_EQ(d.DictCombo->itemIndex(), 0);
    EXPECT_EQ(d.DictCombo->text(), QStringLiteral("b"));
    EXPECT_EQ(d.Label8->text(), QStringLiteral("Liczba wyrazów w słowniku: 2"));
    // The last word: nothing is selected afterwards.
    d.DictCombo->list()->setCurrentRow(1);
    d.DelButton->click();
    EXPECT_EQ(listed(), QStringList{"b"});
    EXPECT_EQ(d.DictCombo->itemIndex(), -1);
    d.Ok->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("b\n"));
}

TEST_F(LanguagesTest, ListOnceChangedIsSavedByEveryLaterOkOfTheRun)
{
    installPolishAndEnglish("a\n");
    open();
    type(QStringLiteral("b"));
    dialog->AddButton->click();
    dialog->Anuluj->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("a\n")); // cancel wrote nothing
    // Another dialog of the same run: OK writes the list, changed or not.
    ASSERT_TRUE(writeFileBytes(userDict, "\xEF\xBB\xBFz\r\na\r\n"));
    open().Ok->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("a\nz\n"));
}

TEST_F(LanguagesTest, ReadsTheFileAsTheEngineDoes)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"LF", "kot\npies\n", {"kot", "pies"}},
        {"no final line end", "kot\npies", {"kot", "pies"}},
        {"byte order mark and CR LF",
         "\xEF\xBB\xBF"
         "kot\r\npies\r\n",
         {"kot", "pies"}},
        {"lone CR", "kot\rpies\r", {"kot", "pies"}},
        {"UTF-8", "żółw\nłódź\n", {"żółw", "łódź"}},
        {"a cp1250 line among UTF-8 ones", "żółw\n\xbf\xf3\xb3w\n", {"żółw", "żółw"}},
        {"empty lines are entries", "kot\n\npies\n", {"kot", "", "pies"}},
        {"empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserDictionaryLines(c.bytes), c.lines);
    }
}

TEST_F(LanguagesTest, SavingReplacesTheFileAtomicallyAndKeepsItsPermissions)
{
    installPolishAndEnglish("kot\n");
    ASSERT_EQ(::chmod(QFile::encodeName(userDict).constData(), 0640), 0);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(userDict).constData(), &before), 0);
    TForm2 &d = open();
    type(QStringLiteral("pies"));
    d.AddButton->click();
    d.Ok->click();
    EXPECT_EQ(readFileBytes(userDict), QByteArray("kot\npies\n"));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(userDict).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file renamed over the old one
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(userDict).absolutePath()).entryList(QDir::Files),
              QStringList{"CUSTOM.DIC"});
}

TEST_F(LanguagesTest, FileThatCannotBeReadIsNeverReplaced)
{
    installPolishAndEnglish("");
    TForm2::DictModified = true; // a list changed earlier in the run
    const QString loop = userDict + QStringLiteral(".loop");
    struct Case
    {
        const char *name;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"a folder",
         [&] {
             QFile::remove(userDict);
             QDir().mkpath(userDict);
         }},
        {"a link to itself",
         [&] {
             QDir(userDict).removeRecursively();
             QFile::remove(userDict);
             ASSERT_EQ(::symlink(QFile::encodeName(userDict).constData(),
                                 QFile::encodeName(userDict).constData()),
                       0);
         }},
    };
    if (::geteuid() != 0) {
        cases.push_back({"a file without read permission", [&] {
                             QFile::remove(userDict);
                             writeFileBytes(userDict, "tajne\n");
                             ::chmod(QFile::encodeName(userDict).constData(), 0);
                         }});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QFileInfo before(userDict);
        host.calls.clear();
        TForm2 &d = open();
        EXPECT_TRUE(d.dictionaryLocked());
        EXPECT_EQ(d.DictCombo->count(), 0);
        EXPECT_TRUE(!d.DictMessage->isHidden());
        EXPECT_TRUE(
            d.DictMessage->text().startsWith(QStringLiteral("Nie można odczytać pliku słownika:")));
        EXPECT_FALSE(d.AddButton->isEnabled());
        EXPECT_FALSE(d.DelButton->isEnabled());
        type(QStringLiteral("słowo"));
        EXPECT_FALSE(d.AddButton->isEnabled());
        d.Ok->click(); // saves the settings, leaves the file alone
        EXPECT_EQ(host.calls, (QStringList{"SaveConf", "LoadConf"}));
        const QFileInfo after(userDict);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguagesTest, FailedSaveIsReportedAndStopsOkBeforeTheSettingsAreSaved)
{
    registerLanguage(1045, Hunspell + QStringLiteral("pl_PL.dic"));
    // The file's folder is a regular file: the list cannot be written there.
    ASSERT_TRUE(writeFileBytes(dictFolder + QStringLiteral("blocker"), "x"));
    const QString path = dictFolder + QStringLiteral("blocker/CUSTOM.DIC");
    setUserDictionaryValue(path);
    TForm2 &d = open();
    type(QStringLiteral("kot"));
    d.AddButton->click();
    d.CheckBox7->setChecked(!host.settings.ShowAtMouse);
    const bool wanted = d.CheckBox7->isChecked();
    d.Ok->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Nie można utworzyć pliku \"") + path +
                                         QStringLiteral("\".")));
    EXPECT_EQ(boxes[0].icon, platform::MessageBox::Icon::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(host.calls.isEmpty());            // neither saved nor applied...
    EXPECT_EQ(host.settings.ShowAtMouse, wanted); // ...but written to the record
}

// The dialog and the engine library share the file: what either writes, the other
// keeps, and the next check run sees the dialog's changes.
class UserDictionaryWithEngineTest : public LanguagesTest
{
protected:
    void SetUp() override
    {
        LanguagesTest::SetUp();
        ASSERT_TRUE(QFile::exists(enginePath())) << "engine library not built";
        installPolishAndEnglish("Zorvikowo\nKwiatolubny\n");
    }
};

TEST_F(UserDictionaryWithEngineTest, WordAddedByTheEngineWhileTheDialogIsOpenIsKept)
{
    TForm2 &d = open();
    EXPECT_EQ(listed(), (QStringList{"Kwiatolubny", "Zorvikowo"}));
    d.DictCombo->list()->setCurrentRow(0);
    d.DelButton->click(); // Kwiatolubny
    type(QStringLiteral("Brzdękołek"));
    d.AddButton->click();
    {
        // Meanwhile a check run adds a word through the engine.
        RealRun run(QStringLiteral("Gżegżółkowy"), 1045);
        ASSERT_EQ(run.flagged(), QStringLiteral("Gżegżółkowy"));
        run.checker.AddWord();
        run.checker.ContinueCheck();
    }
    d.Ok->click();
    const QStringList saved = UserDictionaryLines(readFileBytes(userDict));
    EXPECT_EQ(saved, (QStringList{"Brzdękołek", "Gżegżółkowy", "Zorvikowo"}));
    EXPECT_EQ(listed(), saved);
}

TEST_F(UserDictionaryWithEngineTest, NextCheckAcceptsAnAddedWordAndFlagsADeletedOne)
{
    // A run before the dialog, kept alive meanwhile: the engine has read the file.
    RealRun before(QStringLiteral("Zorvikowo Brzdękołek"), 1045);
    ASSERT_EQ(before.flagged(), QStringLiteral("Brzdękołek"));

    TForm2 &d = open();
    d.DictCombo->list()->setCurrentRow(1); // Zorvikowo
    ASSERT_EQ(d.DictCombo->text(), QStringLiteral("Zorvikowo"));
    d.DelButton->click();
    type(QStringLiteral("Brzdękołek"));
    d.AddButton->click();
    d.Ok->click();

    RealRun added(QStringLiteral("Brzdękołek"), 1045);
    EXPECT_TRUE(added.accepted()) << qPrintable(added.flagged());
    RealRun deleted(QStringLiteral("Zorvikowo"), 1045);
    EXPECT_EQ(deleted.flagged(), QStringLiteral("Zorvikowo"));
    RealRun kept(QStringLiteral("Kwiatolubny"), 1045);
    EXPECT_TRUE(kept.accepted());
}
