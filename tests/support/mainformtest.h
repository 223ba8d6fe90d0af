#pragma once

// A fixture for tests of the main form with real check runs: temporary folders, the
// engine library registered for Debian's Polish and English dictionaries, a user
// dictionary of the test's own, a record offering English and Polish (Polish chosen),
// recorded sounds and answered message boxes.

#include "monitor/form1.h"

#include "engine/csapispeller.h"
#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"
#include "support/fakesoundservice.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvik::test {

inline const QString Dicts = QStringLiteral("/usr/share/hunspell/");
inline constexpr TLanguage English = 1033;
inline constexpr TLanguage Polish = 1045;

inline void registerLanguage(TLanguage id, const QString &dictionary)
{
    platform::Registry registry;
    platform::RegistryKey key = registry.createKey(SpellingKeyPath(id));
    key.writeString(QStringLiteral("Engine"), buildPath(QStringLiteral("lib/libzorvikspell.so")));
    key.writeString(QStringLiteral("Dictionary"), dictionary);
}

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
        QDir(m_root.path()).mkpath(QStringLiteral("data"));
        QDir::setCurrent(m_root.filePath(QStringLiteral("work")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        TResourceLibrary::setFolder(buildPath(QStringLiteral("bin")));
        platform::MessageBox::setHandler([this](const platform::MessageBox::Request &r) {
            boxes.push_back(r);
            return platform::MessageBox::Ok;
        });
        TSpellChecker::RegisterStandardEditClasses();
        UseCSAPISpellers();
        registerLanguage(Polish, Dicts + QStringLiteral("pl_PL.dic"));
        registerLanguage(English, Dicts + QStringLiteral("en_US.dic"));
        // The user dictionary in the test's own folder, never beside the system's
        // dictionaries.
        platform::Registry registry;
        ASSERT_TRUE(registry.createKey(CustomDictionariesKeyPath())
                        .writeString(QStringLiteral("1"),
                                     m_root.filePath(QStringLiteral("data/CUSTOM.DIC"))));
        // A record that offers English and Polish, with Polish (the second) chosen.
        TSettings s;
        s.MonitorClipboard = s.ShowHints = true;
        s.WindowLeft = 206;
        s.WindowTop = 139;
        s.EditorWidth = 318;
        s.EditorVisible = true;
        s.TrayDefaultItem = 255;
        s.PopFontSize = s.ListFontSize = 9;
        s.EditFontSize = 8;
        s.PopTextColor = s.ListTextColor = s.EditTextColor = clWindowText;
        s.PopBackColor = s.ListBackColor = s.EditBackColor = clWindow;
        s.PopMisspelledColor = clRed;
        s.Languages[static_cast<std::size_t>(LanguageIndex(English) - 1)] = English;
        s.Languages[static_cast<std::size_t>(LanguageIndex(Polish) - 1)] = Polish;
        s.DefaultLanguage = 1;
        s.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
        s.WordOkSound.setText(QStringLiteral("WordOk.wav"));
        s.TextOkSound.setText(QStringLiteral("TekstOk.wav"));
        s.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
        s.SoundOnWordOk = s.SoundOnTextOk = s.SoundOnClipboard = true;
        ASSERT_TRUE(writeFileBytes(QStringLiteral("Zorvik.ini"), s.toBytes()));
        form = std::make_unique<TForm1>();
        ASSERT_EQ(form->GetDefLangName(), LanguageName(Polish));
    }
    void TearDown() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TSpellChecker::setDefaultSpellerFactory({});
        platform::MessageBox::setHandler({});
        TResourceLibrary::setFolder({});
        QDir::setCurrent(testEnv().work);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(testEnv().config));
        qputenv("XDG_DATA_HOME", QFile::encodeName(testEnv().data));
    }

    // A new text in the editor, checked from its start in the several-word layout.
    void check(const QString &text, std::uint16_t options = 0, int wordCount = 2)
    {
        form->ButtonTimerTimer(); // a key of the last run is long past
        form->Settings.SpellOptions = options;
        form->RichEdit1->setPlainText(text);
        QTextCursor c = form->RichEdit1->textCursor();
        c.setPosition(0);
        form->RichEdit1->setTextCursor(c);
        form->WordCount = wordCount;
        form->ErrorSeen = false;
        form->StartCheck();
        form->waitForSuggestions();
        if (form->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    }
    QString text() const { return form->RichEdit1->toPlainText(); }
    QString errorWord() const
    {
        return form->SpellChecker() ? form->SpellChecker()->errorWord() : QString();
    }
    // The run has ended: the window is hidden and the checker goes at the next turn
    // of the event loop.
    bool ended()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return !form->isVisible() && !form->SpellChecker();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != form.get())
            target = form.get();
        QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
    }

    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/zorvik-mainform-XXXXXX")};
    std::vector<platform::MessageBox::Request> boxes;
    FakeSoundService sounds;
    std::unique_ptr<TForm1> form;
};

} // namespace zorvik::test
