// The real configuration dialog and about box opened from the main form's tray menu:
// one of each at a time, the about box closed before the options and at the end.
#include "form1fixture.h"

#include "about/aboutbox.h"
#include "config/form2.h"
#include "monitor/form1.h"
#include "support/testenv.h"

#include <QAction>
#include <QActionGroup>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

using namespace zorvik;
using zorvik::test::writeFileBytes;

class DialogsTest : public Form1Fixture
{
protected:
    std::unique_ptr<TForm1> start()
    {
        EXPECT_TRUE(writeFileBytes(QStringLiteral("Zorvik.ini"), record({}, 255).toBytes()));
        return std::make_unique<TForm1>();
    }
    // Runs `then` once the modal loop of the dialog about to open runs.
    static void whenOpen(std::function<void()> then) { QTimer::singleShot(0, std::move(then)); }
};

TEST_F(DialogsTest, EachDialogOpensModallyWithClipboardNoticesDropped)
{
    auto form = start();
    bool optionsSeen = false, aboutSeen = false;
    whenOpen([&] {
        optionsSeen = Form2 && Form2->isVisible() && form->DialogOpen;
        Form2->reject();
    });
    form->Opcje1->trigger();
    EXPECT_TRUE(optionsSeen);
    EXPECT_FALSE(Form2);
    EXPECT_FALSE(form->DialogOpen);

    whenOpen([&] {
        aboutSeen = AboutBox && AboutBox->isVisible() && form->DialogOpen;
        AboutBox->close();
    });
    form->About1->trigger();
    EXPECT_TRUE(aboutSeen);
    EXPECT_FALSE(AboutBox);
    EXPECT_FALSE(form->DialogOpen);
}

// The options chosen while the about box is open close the box first; the about item
// chosen while it is open only brings it to the front.
TEST_F(DialogsTest, OptionsCloseAnOpenAboutBox)
{
    auto form = start();
    bool aboutClosedForOptions = false, secondAboutWasTheSame = false;
    whenOpen([&] {
        QPointer<TAboutBox> first = AboutBox;
        form->About1->trigger(); // returns at once: the box is brought to the front
        secondAboutWasTheSame = AboutBox == first && AboutBox;
        whenOpen([&] {
            aboutClosedForOptions = Form2 && !AboutBox;
            Form2->reject();
        });
        form->Opcje1->trigger();
    });
    form->About1->trigger();
    EXPECT_TRUE(secondAboutWasTheSame);
    EXPECT_TRUE(aboutClosedForOptions);
    EXPECT_FALSE(AboutBox);
    EXPECT_FALSE(Form2);
}

TEST_F(DialogsTest, ZamknijClosesTheAboutBoxAndEnds)
{
    auto form = start();
    whenOpen([&] { form->Zamknij1->trigger(); });
    form->About1->trigger();
    EXPECT_FALSE(AboutBox);
    EXPECT_TRUE(form->terminationRequested());
}

namespace {
// The caption of the checked language slot of the tray menu; empty when none is (the
// disabled "Nie określono języka" names none).
std::string checkedSlot(const TForm1 &form)
{
    const QAction *checked = form.LanguageGroup->checkedAction();
    return checked && checked->isVisible() && checked->isEnabled() ? checked->text().toStdString()
                                                                   : std::string();
}
std::string nameOf(TLanguage id)
{
    return id ? LanguageName(id).toStdString() : std::string();
}

// Sets the three locale variables for one scope and restores them afterwards.
class LocaleEnv
{
public:
    explicit LocaleEnv(const char *lang)
    {
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
    }
    ~LocaleEnv()
    {
        for (const Saved &s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};
} // namespace

// Languages offered or withdrawn in the dialog before the default one: the tray still
// has the same language checked, and the file keeps it. A withdrawn default leaves
// none checked.
TEST_F(DialogsTest, TheDefaultLanguageStaysWhenTheOfferChanges)
{
    install({1078, 1052, 1030, 1033, 1031, 1045, 1049});
    struct Case
    {
        const char *what;
        std::initializer_list<TLanguage> offered;
        std::uint8_t defaultLanguage; // position among `offered`, in table order
        std::initializer_list<TLanguage> check, uncheck;
        TLanguage expected; // 0: none
    };
    const Case cases[] = {
        {"five added before it", {1045}, 0, {1078, 1052, 1030, 1033, 1031}, {}, 1045},
        {"one withdrawn before it", {1033, 1045}, 1, {}, {1033}, 1045},
        {"one added after it", {1033, 1045}, 1, {1049}, {}, 1045},
        {"itself withdrawn", {1033, 1045}, 0, {}, {1033}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(QStringLiteral("Zorvik.ini"),
                                   record(c.offered, c.defaultLanguage).toBytes()));
        auto form = std::make_unique<TForm1>();
        const TLanguage before = form->Settings.defaultLanguageId();
        ASSERT_NE(before, 0);
        ASSERT_EQ(checkedSlot(*form), nameOf(before));
        whenOpen([&] {
            for (TLanguage id : c.check)
                Form2->LanguageItem(LanguageIndex(id))->setCheckState(Qt::Checked);
            for (TLanguage id : c.uncheck)
                Form2->LanguageItem(LanguageIndex(id))->setCheckState(Qt::Unchecked);
            Form2->Ok->click();
        });
        form->Opcje1->trigger();
        ASSERT_FALSE(Form2);
        EXPECT_EQ(form->Settings.defaultLanguageId(), c.expected);
        EXPECT_EQ(checkedSlot(*form), nameOf(c.expected));
        TSettings saved;
        saved.fromBytes(zorvik::test::readFileBytes(QStringLiteral("Zorvik.ini")));
        EXPECT_EQ(saved.defaultLanguageId(), c.expected);
    }
}

// The first start's dialog confirmed with languages offered and none chosen: the
// language of the desktop's locale becomes the default (or one of its primary language),
// else the first offered. A later opening chooses nothing.
TEST_F(DialogsTest, TheFirstStartChoosesADefaultLanguage)
{
    install({1031, 1033, 1045, 2057});
    struct Case
    {
        const char *lang;
        bool firstStart;
        std::initializer_list<TLanguage> offered;
        TLanguage expected; // 0: none
    };
    const Case cases[] = {
        {"pl_PL.UTF-8", true, {1045}, 1045},
        {"pl_PL.UTF-8", true, {1031, 1033, 1045}, 1045},
        {"en_US.UTF-8", true, {1031, 1033, 1045}, 1033},
        {"en_AU.UTF-8", true, {1031, 2057, 1045}, 2057}, // English of another country
        {"C.UTF-8", true, {1033, 1045}, 1033},           // the first offered
        {"ja_JP.UTF-8", true, {1031, 1045}, 1031},
        {"pl_PL.UTF-8", true, {}, 0},
        {"pl_PL.UTF-8", false, {1033, 1045}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lang << (c.firstStart ? " first start" : " later"));
        const LocaleEnv locale(c.lang);
        auto form = start(); // nothing offered, no default
        whenOpen([&] {
            for (TLanguage id : c.offered)
                Form2->LanguageItem(LanguageIndex(id))->setCheckState(Qt::Checked);
            Form2->Ok->click();
        });
        if (c.firstStart)
            form->OpenFirstStartDialog();
        else
            form->Opcje1->trigger();
        ASSERT_FALSE(Form2);
        EXPECT_FALSE(form->FirstStartDialog());
        EXPECT_EQ(form->Settings.defaultLanguageId(), c.expected);
        EXPECT_EQ(checkedSlot(*form), nameOf(c.expected));
    }
}
