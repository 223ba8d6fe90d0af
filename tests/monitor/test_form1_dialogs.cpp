// The real configuration dialog and about box opened from the main form's tray menu:
// one of each at a time, the about box closed before the options and at the end.
#include "form1fixture.h"

#include "about/aboutbox.h"
#include "config/form2.h"
#include "monitor/form1.h"
#include "support/testenv.h"

#include <QAction>
#include <QTimer>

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
