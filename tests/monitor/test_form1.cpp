// The main form's resident side: LoadConf/SaveConf with the first run, the language
// offer, geometry and odd files; form creation with its pictures, counters and timers.
#include "form1fixture.h"
#include "monitor/librarytests.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using zorvik::test::readFileBytes;
using zorvik::test::writeFileBytes;

using namespace zorvik;
using platform::MessageBox;

namespace {
// A relative name, so every read, write, link and permission change below acts on the file in the
// process's current directory.
const QString Ini = QStringLiteral("Zorvik.ini");

// Collects the warnings of the monitor's logging category while it lives.
class WarningCatcher
{
public:
    // Clears the shared list before installing, so each catcher starts empty even though earlier
    // catchers leave their messages in it.
    WarningCatcher()
    {
        messages.clear();
        // qInstallMessageHandler returns the handler it replaces; it is kept so the destructor can
        // put it back.
        m_previous = qInstallMessageHandler(&WarningCatcher::handler);
    }
    // Restoring the saved handler ends the capture. The list stays filled after this, so it can
    // still be read once the catcher is gone.
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    // A prefix match, so a message counts whatever reason text follows the fixed start.
    int matching(const QString &start) const
    {
        return static_cast<int>(
            std::count_if(messages.cbegin(), messages.cend(),
                          [&](const QString &m) { return m.startsWith(start); }));
    }
    // Static, because the handler is a plain function with no object to reach. Every catcher
    // shares this one list.
    static inline QStringList messages;

private:
    // Keeps only warnings of the category named exactly "zorvik.monitor". Every other message is
    // dropped here and not passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        // qstrcmp compares the category text by content, not by pointer.
        if (type == QtWarningMsg && qstrcmp(ctx.category, "zorvik.monitor") == 0)
            messages.append(msg);
    }
    QtMessageHandler m_previous = nullptr;
};
} // namespace

using Form1Test = Form1Fixture;

// With no settings file, the constructor writes the whole 984-byte record at once, before any save
// at the end.
TEST_F(Form1Test, FirstRunWritesTheFirstRunRecord)
{
    // The one-second margins on both sides bound the date read back from the file, so it must fall
    // within this test's run.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto form = std::make_unique<TForm1>();
    const QByteArray file = readFileBytes(Ini);
    ASSERT_EQ(file.size(), 984);

    // Every byte of the expected image, the date taken from the file after checking it.
    TSettings written;
    written.fromBytes(file);
    const QDateTime firstRun = fromSettingsDate(written.FirstRunDate);
    EXPECT_GE(firstRun, before);
    EXPECT_LE(firstRun, QDateTime::currentDateTime().addSecs(1));

    // Starts all zero, so every byte not set below must be zero in the file.
    QByteArray expected(984, '\0');
    // Little-endian. For example, 200 becomes the bytes 0xC8, 0x00 at 10 and 11.
    auto put16 = [&](int at, int v) {
        expected[at] = char(v & 0xFF), expected[at + 1] = char(v >> 8);
    };
    // Little-endian over four bytes. For example, 0x00FFFFFF becomes FF FF FF 00.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // One length byte and then the text. "WordOk.wav" puts 10 at byte 59 and the text at 60 to 69.
    // The next string starts at 315, so each field spans 256 bytes.
    auto putString = [&](int at, const QByteArray &s) {
        expected[at] = char(s.size());
        expected.replace(at + 1, s.size(), s);
    };
    expected[8] = 1; // MonitorClipboard
    expected[9] = 1; // ShowHints
    put16(10, 200);
    put16(12, 206);
    put16(14, 139);
    put16(16, 318);
    expected[18] = char(255);
    put32(20, 0x00FFFFFF);
    put32(24, 0x0000FF00);
    put32(28, 0x80000008);
    put32(32, 0x80000005);
    put32(36, 0x000000FF);
    put32(40, 0x80000008);
    put32(44, 0x80000005);
    put32(48, 0x80000008);
    put32(52, 0x80000005);
    expected[56] = 9;
    expected[57] = 8;
    expected[58] = 9;
    putString(59, "WordOk.wav");
    putString(315, "TekstOk.wav");
    putString(571, "ClipBoard.wav");
    expected[827] = expected[828] = expected[829] = 1;
    // Bytes 832 to 839 hold the first-run date. It is not known in advance, so it is copied from
    // the file and checked only through fromSettingsDate above.
    expected.replace(832, 8, file.mid(832, 8));
    // ">|" puts 2 at byte 976 and the two characters at 977 and 978. The rest, up to 984, stays
    // zero.
    putString(976, ">|");
    EXPECT_EQ(file, expected);

    // In memory: no language offered, so no default; the start is counted.
    EXPECT_EQ(form->Settings.DefaultLanguage, 255);
    EXPECT_EQ(form->Settings.RunCount, 1u);
    // The only visible slot is the disabled placeholder.
    EXPECT_EQ(visibleSlots(*form), QStringList{QStringLiteral("Nie określono języka")});
    EXPECT_FALSE(form->LanguageSlots[0]->isEnabled());
    EXPECT_EQ(TForm1::tagOf(form->LanguageSlots[0]), 1);
    EXPECT_FALSE(form->isVisible());
    // A first start counts to 1, which does not arm the about timer (see
    // EveryTenthStartArmsTheAboutTimer).
    EXPECT_FALSE(form->AboutTimer->isActive());
    EXPECT_TRUE(boxes.empty());

    // The end saves the counted start and the default language "none".
    form.reset();
    TSettings saved;
    saved.fromBytes(readFileBytes(Ini));
    EXPECT_EQ(saved.RunCount, 1u);
    EXPECT_EQ(saved.DefaultLanguage, 255);
}

TEST_F(Form1Test, OfferKeepsOnlyInstalledLanguages)
{
    // Of the three languages in the record below, only 1033 and 1045 count as installed.
    install({1033, 1045});
    struct Case
    {
        std::uint8_t storedDefault;
        std::uint8_t defaultAfter;
        int checkedSlot;
    };
    // 1033 (table index 7), 1049 (index 46, not installed), 1045 (index 43).
    const Case cases[] = {{1, 1, 1}, {0, 0, 0}, {2, 255, -1}, {5, 255, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.storedDefault));
        ASSERT_TRUE(writeFileBytes(Ini, record({1033, 1049, 1045}, c.storedDefault).toBytes()));
        auto form = std::make_unique<TForm1>();
        // The uninstalled 1049 is cleared from the record in memory during loading.
        EXPECT_EQ(form->Settings.Languages[45], 0);
        EXPECT_EQ(form->Settings.Languages[6], 1033);
        EXPECT_EQ(form->Settings.Languages[42], 1045);
        EXPECT_EQ(visibleSlots(*form), (QStringList{LanguageName(1033), LanguageName(1045)}));
        EXPECT_EQ(form->Settings.DefaultLanguage, c.defaultAfter);
        // Only the default's slot may be checked. With 255, no slot is.
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(form->LanguageSlots[static_cast<std::size_t>(n)]->isChecked(),
                      n == c.checkedSlot)
                << n;
        EXPECT_EQ(TForm1::tagOf(form->LanguageSlots[1]), 11);
        // Each visible language has its flag picture; the third, unused position has none.
        EXPECT_FALSE(form->FlagBitmaps[0].isNull());
        EXPECT_FALSE(form->FlagBitmaps[1].isNull());
        EXPECT_TRUE(form->FlagBitmaps[2].isNull());
        if (c.defaultAfter == 1) {
            EXPECT_EQ(form->GetDefLangName(), LanguageName(1045));
            // One radio group: choosing the checked language again keeps it checked.
            form->LanguageSlots[1]->trigger();
            EXPECT_TRUE(form->LanguageSlots[1]->isChecked());
        }
        // The file loses the dropped language at the next save, here the end.
        EXPECT_EQ(readFileBytes(Ini).mid(856 + 2 * 45, 2), QByteArray("\x19\x04", 2));
        form.reset();
        // The save made by destruction writes the cleaned record.
        EXPECT_EQ(readFileBytes(Ini).mid(856 + 2 * 45, 2), QByteArray(2, '\0'));
    }
    // A language dropped before the default: the default stays the same language.
    {
        // 1031 is not installed. Dropping it moves 1045 from position 1 to 0, so the stored
        // default 1 becomes 0 and still names 1045.
        ASSERT_TRUE(writeFileBytes(Ini, record({1031, 1045}, 1).toBytes()));
        auto form = std::make_unique<TForm1>();
        EXPECT_EQ(visibleSlots(*form), QStringList{LanguageName(1045)});
        EXPECT_EQ(form->Settings.DefaultLanguage, 0);
        EXPECT_TRUE(form->LanguageSlots[0]->isChecked());
        EXPECT_EQ(form->GetDefLangName(), LanguageName(1045));
    }
    // The language's own key only: no fall-back to the primary language.
    TForm1 form;
    // 2057 is reported as not installed even though 1033 is installed.
    EXPECT_TRUE(form.LangIsInRegistry(1045));
    EXPECT_FALSE(form.LangIsInRegistry(1049));
    EXPECT_FALSE(form.LangIsInRegistry(2057));
}

// Nine installed and offered languages, but the menu has seven language slots.
TEST_F(Form1Test, MoreThanSevenLanguagesFillOnlySevenSlots)
{
    const std::initializer_list<TLanguage> nine = {1078, 1052, 3081, 4105, 5129,
                                                   7177, 1033, 2057, 1025};
    install(nine);
    // Position 6 is 1033, which has the seventh slot. Positions 7 and 8 are 2057 and 1025, which
    // have no slot, so the default falls to 255.
    for (std::uint8_t storedDefault : {std::uint8_t(6), std::uint8_t(7), std::uint8_t(8)}) {
        SCOPED_TRACE(int(storedDefault));
        ASSERT_TRUE(writeFileBytes(Ini, record(nine, storedDefault).toBytes()));
        auto form = std::make_unique<TForm1>();
        QStringList firstSeven;
        for (TLanguage id : {1078, 1052, 3081, 4105, 5129, 7177, 1033})
            firstSeven << LanguageName(id);
        EXPECT_EQ(visibleSlots(*form), firstSeven);
        for (const QPixmap &flag : form->FlagBitmaps)
            EXPECT_FALSE(flag.isNull());
        EXPECT_EQ(form->LanguageSlots[6]->isChecked(), storedDefault == 6);
        // Only a default with a slot survives. The languages themselves stay offered.
        EXPECT_EQ(form->Settings.DefaultLanguage, storedDefault == 6 ? 6 : 255);
        // The further languages stay in the record.
        EXPECT_EQ(form->Settings.Languages[7], 2057);
        EXPECT_EQ(form->Settings.Languages[8], 1025);
    }
}

// The position is stored in unsigned 16-bit fields and must come back signed.
TEST_F(Form1Test, WindowComesBackAtSignedPositions)
{
    TSettings s = record({}, 0);
    // -50 is stored as 65536 - 50 = 65486, that is 0xFFCE. -20 is stored as 0xFFEC.
    s.WindowLeft = static_cast<std::uint16_t>(-50);
    s.WindowTop = static_cast<std::uint16_t>(-20);
    s.EditorWidth = 250;
    s.EditorVisible = true;
    ASSERT_TRUE(writeFileBytes(Ini, s.toBytes()));
    auto form = std::make_unique<TForm1>();
    // The loaded fields are read as signed 16-bit values, giving the negative position.
    EXPECT_EQ(form->pos(), QPoint(-50, -20));
    EXPECT_EQ(form->RichPanel->width(), 250);
    form.reset();
    TSettings saved;
    saved.fromBytes(readFileBytes(Ini));
    EXPECT_EQ(saved.WindowLeft, 0xFFCE);
    EXPECT_EQ(saved.WindowTop, 0xFFEC);
    EXPECT_EQ(saved.EditorWidth, 250);
}

// A hidden editor takes no width from the form, but its stored width survives a start and a save.
TEST_F(Form1Test, HiddenEditorKeepsItsWidthAcrossStarts)
{
    TSettings s = record({}, 0);
    s.EditorWidth = 280;
    ASSERT_TRUE(writeFileBytes(Ini, s.toBytes()));
    auto form = std::make_unique<TForm1>();
    EXPECT_FALSE(form->Settings.EditorVisible);
    // Hidden, the form is only the panel plus the picture strip.
    EXPECT_EQ(form->width(), form->Panel1->width() + TCheckWindow::PicPanelWidth);
    form.reset();
    TSettings saved;
    saved.fromBytes(readFileBytes(Ini));
    EXPECT_EQ(saved.EditorWidth, 280);
}

// Every field of the record is checked against the file's length before it is read.
TEST_F(Form1Test, ShortAndLongFilesReadNothingPastTheirEnd)
{
    TSettings s = record({}, 0);
    s.MonitorClipboard = false;
    s.RunCount = 41;
    s.WordOkSound.setText(QStringLiteral("Mój.wav"));
    const QByteArray whole = s.toBytes();

    // A file cut inside WordOkSound: what it holds is read, the rest takes first-run values.
    ASSERT_TRUE(writeFileBytes(Ini, whole.left(62)));
    {
        auto form = std::make_unique<TForm1>();
        EXPECT_FALSE(form->Settings.MonitorClipboard);
        // The tooltip follows MonitorClipboard read from the short file.
        EXPECT_EQ(form->TrayIcon->toolTip(), QStringLiteral("Zorvik - Status: Nieaktywny"));
        // RunCount takes its first-run value and is counted to 1.
        EXPECT_EQ(form->Settings.RunCount, 1u);
        EXPECT_EQ(form->Settings.IgnoreLinePrefixes.text(), QStringLiteral(">|"));
        EXPECT_EQ(form->Settings.TextOkSound.text(), QStringLiteral("TekstOk.wav"));
        // Loading a present file, even a short one, leaves it untouched. Only the save at the end
        // rewrites it, at full size.
        EXPECT_EQ(readFileBytes(Ini).size(), 62); // loading does not rewrite it
    }
    EXPECT_EQ(readFileBytes(Ini).size(), 984);

    // A longer file: the record is its first 984 bytes; the save writes the record only.
    ASSERT_TRUE(writeFileBytes(Ini, whole + QByteArray(500, '\x7F')));
    {
        auto form = std::make_unique<TForm1>();
        EXPECT_EQ(form->Settings.RunCount, 42u);
        EXPECT_EQ(form->Settings.WordOkSound.text(), QStringLiteral("Mój.wav"));
    }
    // The trailing bytes are not written back.
    EXPECT_EQ(readFileBytes(Ini).size(), 984);

    // An empty file.
    ASSERT_TRUE(writeFileBytes(Ini, {}));
    {
        auto form = std::make_unique<TForm1>();
        EXPECT_TRUE(form->Settings.MonitorClipboard);
        EXPECT_EQ(form->Settings.RunCount, 1u);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Form1Test, FailedSaveIsReportedAndKeepsTheOldFile)
{
    auto form = std::make_unique<TForm1>();
    const QByteArray old = readFileBytes(Ini);
    form->Settings.RunCount = 99;

    bool ok = false;
    {
        // A size limit of 300 bytes makes writing the 984-byte record fail while the limit is in
        // scope.
        zorvik::test::FileSizeLimit limit(300);
        ASSERT_TRUE(limit.active());
        // SaveConf reports the failure in its return value and with one information box.
        ok = form->SaveConf();
    }

    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
    EXPECT_EQ(boxes[0].icon, MessageBox::Icon::Information);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Nie udało się zapisać ustawień w pliku Zorvik.ini.")));
    // The old file stays byte for byte, and no leftover file is left beside it in the folder.
    EXPECT_EQ(readFileBytes(Ini), old);
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{Ini});
}

TEST_F(Form1Test, ReloadAfterAFailedSaveKeepsAndAppliesTheSettingsInMemory)
{
    enum Failure
    {
        DiskFull,
        DiskFullFileGone,
        ReadOnlyFile
    };
    for (const Failure failure : {DiskFull, DiskFullFileGone, ReadOnlyFile}) {
        SCOPED_TRACE(int(failure));
        // Each round starts with no file, so the constructor writes a fresh first-run record.
        ASSERT_TRUE(QFile::remove(Ini) || !QFile::exists(Ini));
        boxes.clear();
        auto form = std::make_unique<TForm1>();
        const QByteArray old = readFileBytes(Ini);
        // What the configuration dialog writes in place before its save.
        form->Settings.RunCount = 57;
        form->Settings.WordOkSound.setText(QStringLiteral("mine.wav"));
        form->Settings.PopFontSize = 14;
        {
            std::optional<zorvik::test::FileSizeLimit> limit;
            std::optional<zorvik::test::PermissionChecks> permissions;
            if (failure == ReadOnlyFile) {
                // chmod 444 on the file and its folder (root replaces a read-only file
                // in a folder it may write).
                const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
                ASSERT_TRUE(QFile::setPermissions(Ini, readOnly));
                // The folder keeps only the owner's search right, so the file can be neither
                // written nor replaced in it.
                ASSERT_TRUE(QFile::setPermissions(QStringLiteral("."), readOnly | QFile::ExeOwner));
                ASSERT_TRUE(permissions.emplace().active());
            } else {
                ASSERT_TRUE(limit.emplace(300).active());
            }
            if (failure == DiskFullFileGone) {
                // With the file gone before the save, the failed save must not recreate it; the
                // check after the scope expects it empty.
                ASSERT_TRUE(QFile::remove(Ini));
            }
            EXPECT_FALSE(form->SaveConf());
            // The failed save leaves the in-memory record marked as unsaved.
            EXPECT_TRUE(form->recordUnsaved());
            // While the record is unsaved, LoadConf keeps the values in memory instead of
            // rereading the file, and still applies them, as the font size check shows.
            form->LoadConf(); // as after the configuration dialog
        }
        EXPECT_EQ(form->Settings.RunCount, 57u);
        EXPECT_EQ(form->Settings.WordOkSound.text(), QStringLiteral("mine.wav"));
        EXPECT_EQ(form->Misspelling->font().pointSize(), 14); // applied
        // The reload after the failure adds no second box.
        EXPECT_EQ(boxes.size(), 1u);                          // the failed save, told once
        EXPECT_EQ(readFileBytes(Ini), failure == DiskFullFileGone ? QByteArray() : old);

        // A later save that succeeds writes what the user confirmed.
        ASSERT_TRUE(QFile::setPermissions(QStringLiteral("."),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // In the file-gone case there is no file to change, so the failure is accepted.
        ASSERT_TRUE(QFile::setPermissions(Ini, QFile::ReadOwner | QFile::WriteOwner) ||
                    failure == DiskFullFileGone);
        EXPECT_TRUE(form->SaveConf());
        // A successful save clears the unsaved mark.
        EXPECT_FALSE(form->recordUnsaved());
        TSettings saved;
        saved.fromBytes(readFileBytes(Ini));
        EXPECT_EQ(saved.RunCount, 57u);
        EXPECT_EQ(saved.PopFontSize, 14);
    }
}

TEST_F(Form1Test, SaveRefusesALinkThatLeadsOutOfTheFolder)
{
    // Someone left Zorvik.ini in a shared folder as a link to a file of the user's.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString bashrc = elsewhere.filePath(QStringLiteral(".bashrc"));
    const QByteArray old("export PATH=$HOME/bin:$PATH\n");
    ASSERT_TRUE(writeFileBytes(bashrc, old));
    // Zorvik.ini becomes a symbolic link to a file in another folder.
    ASSERT_TRUE(QFile::link(bashrc, Ini));

    auto form = std::make_unique<TForm1>();
    // The save is refused rather than followed through the link.
    EXPECT_FALSE(form->SaveConf());

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Nie udało się zapisać ustawień w pliku Zorvik.ini.\r")))
        << qPrintable(boxes[0].text);
    // The link's target is unchanged, and the link itself is still a link.
    EXPECT_EQ(readFileBytes(bashrc), old);
    EXPECT_TRUE(QFileInfo(Ini).isSymLink());
}

// The save made while the form ends reports its failure as a warning in the log, never as a box.
TEST_F(Form1Test, FailedSaveAtTheEndIsLoggedWithoutABox)
{
    auto form = std::make_unique<TForm1>();
    const QByteArray old = readFileBytes(Ini);
    form->Settings.RunCount = 99;
    WarningCatcher warnings;
    {
        zorvik::test::FileSizeLimit limit(300);
        ASSERT_TRUE(limit.active());
        // FormDestroy tries the save. The failure leaves the record marked unsaved.
        form->FormDestroy();
        EXPECT_TRUE(form->recordUnsaved());
        // Destruction after FormDestroy must not try the save again, so exactly one warning is
        // expected.
        form.reset(); // saves once only
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(warnings.matching(QStringLiteral("cannot write the settings: ")), 1)
        << qPrintable(warnings.messages.join(u'\n'));
    EXPECT_EQ(readFileBytes(Ini), old);
}

// The stored count is raised by one at start. The timer is armed when the new count is a multiple
// of ten: 9 becomes 10 and 19 becomes 20 arm it, while 0 becomes 1 and 10 becomes 11 do not.
TEST_F(Form1Test, EveryTenthStartArmsTheAboutTimer)
{
    const std::pair<std::uint32_t, bool> cases[] = {
        {0, false}, {8, false}, {9, true}, {10, false}, {19, true}};
    for (const auto &[stored, armed] : cases) {
        SCOPED_TRACE(stored);
        TSettings s = record({}, 0);
        s.RunCount = stored;
        ASSERT_TRUE(writeFileBytes(Ini, s.toBytes()));
        auto form = std::make_unique<TForm1>();
        EXPECT_EQ(form->Settings.RunCount, stored + 1);
        EXPECT_EQ(form->AboutTimer->isActive(), armed);
        // The 5000 ms interval is set whether or not the timer is armed.
        EXPECT_EQ(form->AboutTimer->interval(), 5000);
    }
}

TEST_F(Form1Test, CreationPutsPicturesOnButtonsAndMenu)
{
    auto form = std::make_unique<TForm1>();
    struct Case
    {
        QToolButton *button;
        QSize iconSize;
    };
    const Case cases[] = {
        {form->StartButton, {16, 16}},  {form->ChangeAllButton, {16, 16}},
        {form->SkipButton, {16, 16}},   {form->SkipAllButton, {16, 16}},
        {form->ChangeButton, {16, 16}}, {form->CancelEdit, {16, 16}},
        {form->CancelButton, {16, 16}}, {form->AddButton, {16, 16}},
        {form->HotKey, {16, 16}},       {form->RxSpeedButton1, {3, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_FALSE(c.button->icon().isNull());
        EXPECT_EQ(c.button->iconSize(), c.iconSize);
    }
    // Two-image glyphs have a disabled image of their own.
    const QImage normal = form->ChangeButton->icon().pixmap({16, 16}, QIcon::Normal).toImage();
    const QImage disabled = form->ChangeButton->icon().pixmap({16, 16}, QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled);
    // Every cell of the picture strip is 16 by 16.
    for (const QPixmap &cell : form->PicClip)
        EXPECT_EQ(cell.size(), QSize(16, 16));

    // The tray menu: captions and tags in order, pictures from the strip.
    const QList<QAction *> items = form->PopupMenu->actions();
    ASSERT_EQ(items.size(), 6);
    const QStringList captions = {QStringLiteral("Kontroluj &Schowek"),
                                  QStringLiteral("Określ &język"),
                                  QStringLiteral("&Opcje"),
                                  QStringLiteral("O &programie"),
                                  QString(),
                                  QStringLiteral("Zam&knij")};
    // The separator carries tag 255. The other items carry 0 to 4.
    const int tags[] = {0, 1, 2, 3, 255, 4};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(items[k]->text(), captions[k]);
        EXPECT_EQ(TForm1::tagOf(items[k]), tags[k]);
        EXPECT_EQ(items[k]->icon().isNull(), k == 4);
    }
    EXPECT_TRUE(items[4]->isSeparator());
    EXPECT_TRUE(form->KontrolujSchowek->isChecked());
    EXPECT_EQ(form->TrayIcon->toolTip(), QStringLiteral("Zorvik - Status: Aktywny"));
    // TrayDefaultItem 255 of the first run marks the separator: double click does nothing.
    EXPECT_EQ(form->PopupMenu->defaultAction(), form->N2);
    // The Sk timer runs every 10000 ms from creation.
    EXPECT_TRUE(form->Sk->isActive());
    EXPECT_EQ(form->Sk->interval(), 10000);
    EXPECT_EQ(form->Label2->title(), QStringLiteral("&Propozycje"));
}

// Tags 0 to 4 pick the matching item. A tag matching no item, such as 77, falls to Zamknij1.
TEST_F(Form1Test, TrayDefaultItemFollowsTheSettings)
{
    const std::pair<std::uint8_t, const char *> cases[] = {
        {0, "KontrolujSchowek"}, {1, "Okreljzyk1"}, {2, "Opcje1"},
        {3, "About1"},           {4, "Zamknij1"},   {77, "Zamknij1"}};
    for (const auto &[tag, name] : cases) {
        SCOPED_TRACE(name);
        TSettings s = record({}, 0);
        s.TrayDefaultItem = tag;
        ASSERT_TRUE(writeFileBytes(Ini, s.toBytes()));
        TForm1 form;
        ASSERT_NE(form.PopupMenu->defaultAction(), nullptr);
        EXPECT_EQ(form.PopupMenu->defaultAction()->objectName(), QLatin1String(name));
    }
}

TEST_F(Form1Test, MissingOrDamagedPictureLibraryEndsTheProgramAfterLoadingTheSettings)
{
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        QTemporaryDir folder;
        // Without damage the folder is empty, so the library is missing. With damage it holds a
        // copy with one byte changed.
        if (damaged) {
            // The one built, with one byte changed after the start test passed it.
            const QString copy = folder.filePath(QStringLiteral("Zorvik.dll"));
            ASSERT_TRUE(QFile::copy(test::buildPath(QStringLiteral("bin/Zorvik.dll")), copy));
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(file.size() / 2));
            char c = 0;
            ASSERT_EQ(file.peek(&c, 1), 1);
            // XOR with 0x40 flips one bit of the middle byte. The size stays the same.
            c = static_cast<char>(c ^ 0x40);
            ASSERT_EQ(file.write(&c, 1), 1);
            file.close();
            ExpectBuiltLibraries();
        }
        // Points the library lookup at the temporary folder for the form built below.
        TResourceLibrary::setFolder(folder.path());
        boxes.clear();
        TSettings s = record({}, 255);
        s.RunCount = 5;
        ASSERT_TRUE(writeFileBytes(Ini, s.toBytes()));
        auto form = std::make_unique<TForm1>();
        TResourceLibrary::clearExpectations();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("Wymagana biblioteka Zorvik.dll\rjest uszkodzona lub nieobecna.\r"
                                 "Program Zorvik zostanie zamknięty"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
        EXPECT_TRUE(form->terminationRequested());
        // The settings are loaded, but the start is not counted when the library check fails.
        EXPECT_EQ(form->Settings.RunCount, 5u); // the start is not counted
        form.reset();
        // The save at destruction writes the loaded record back exactly as it was.
        EXPECT_EQ(readFileBytes(Ini), s.toBytes()); // written back unchanged
    }
}

// Zorvik.dll stays intact in both rounds, and only About.dll's content may differ.
TEST_F(Form1Test, ContentTestOfAboutLibraryEndsTheProgramAtTheSecondTick)
{
    for (bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        QTemporaryDir folder;
        for (const char *name : {"Zorvik.dll", "About.dll"})
            ASSERT_TRUE(QFile::copy(test::buildPath(QStringLiteral("bin/")) + QLatin1String(name),
                                    folder.filePath(QLatin1String(name))));
        if (damage) {
            QFile about(folder.filePath(QStringLiteral("About.dll")));
            ASSERT_TRUE(about.open(QIODevice::ReadWrite));
            about.seek(about.size() / 2);
            char c = 0;
            about.peek(&c, 1);
            // Adding one to the middle byte keeps the size but changes the content, which only a
            // content test notices.
            c = static_cast<char>(c + 1);
            about.write(&c, 1); // same size, other content
        }
        TResourceLibrary::setFolder(folder.path());
        TForm1 form;
        // The first tick runs the content test and records the result without ending the program.
        form.SkTimer();
        EXPECT_EQ(form.AdLibraryBad, damage);
        EXPECT_FALSE(form.terminationRequested());
        // The second tick ends the program only if the first tick found the library bad.
        form.SkTimer();
        EXPECT_EQ(form.terminationRequested(), damage);
        // The Sk timer is stopped after the second tick in both rounds.
        EXPECT_FALSE(form.Sk->isActive());
    }
}
