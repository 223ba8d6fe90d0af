/*
 * Each test of the main form gets a temporary root with work and config subfolders: SetUp makes
 * work the current folder and config the XDG config home, points resource libraries at the build's
 * bin folder and installs a message-box handler that appends to boxes. TearDown undoes each of
 * these, going back to the shared test environment's folders rather than to whatever was set
 * before. The static helpers write registry keys for languages, build a first-run settings record
 * and list the captions of visible language slots.
 */
#pragma once

// A main form in folders of its own: the working folder (Zorvik.ini), the registry of
// the proofing tools, the resource libraries of the build; message boxes are recorded
// and answered OK.

#include "monitor/form1.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

class Form1Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every later step uses this path, so a failed temporary folder stops the test here.
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
        QDir::setCurrent(m_root.filePath(QStringLiteral("work")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
        zorvik::TResourceLibrary::setFolder(zorvik::test::buildPath(QStringLiteral("bin")));
        zorvik::platform::MessageBox::setHandler(
            [this](const zorvik::platform::MessageBox::Request &r) {
                boxes.push_back(r);
                return zorvik::platform::MessageBox::Ok;
            });
    }
    void TearDown() override
    {
        // The handler captures this, so it must be cleared before the fixture is destroyed.
        zorvik::platform::MessageBox::setHandler({});
        zorvik::TResourceLibrary::setFolder({});
        QDir::setCurrent(zorvik::test::testEnv().work);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(zorvik::test::testEnv().config));
    }

    static void install(std::initializer_list<zorvik::TLanguage> languages)
    {
        zorvik::platform::Registry registry;
        // A fatal assertion inside this helper returns only from install; the calling test goes
        // on.
        for (zorvik::TLanguage id : languages)
            ASSERT_TRUE(registry.createKey(zorvik::SpellingKeyPath(id)).isOpen());
    }
    // A record as the first run writes it, with the given languages offered.
    static zorvik::TSettings record(std::initializer_list<zorvik::TLanguage> offered,
                                    std::uint8_t defaultLanguage)
    {
        zorvik::TSettings s;
        s.MonitorClipboard = s.ShowHints = true;
        s.Reserved10 = 200;
        s.WindowLeft = 206;
        s.WindowTop = 139;
        s.EditorWidth = 318;
        s.TrayDefaultItem = 255;
        s.PopFontSize = s.ListFontSize = 9;
        s.EditFontSize = 8;
        for (zorvik::TLanguage id : offered)
            s.Languages[static_cast<std::size_t>(zorvik::LanguageIndex(id) - 1)] = id;
        s.DefaultLanguage = defaultLanguage;
        s.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
        return s;
    }
    static QStringList visibleSlots(const zorvik::TForm1 &form)
    {
        QStringList captions;
        for (QAction *slot : form.LanguageSlots) {
            if (slot->isVisible())
                captions << slot->text();
        }
        return captions;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/zorvik-form-XXXXXX")};
    std::vector<zorvik::platform::MessageBox::Request> boxes;
};
