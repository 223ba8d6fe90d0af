#pragma once

// Check runs of the real program's kind: the CSAPI speller on the engine library, with
// Debian's Hunspell dictionaries registered in the test's own registry.

#include "engine/csapispeller.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "fakes.h"
#include "platform/store/registry.h"
#include "platform/text/memocontrol.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zorvik::test {

inline const QString Dicts = QStringLiteral("/usr/share/hunspell/");

inline QString enginePath()
{
    return buildPath(QStringLiteral("lib/libzorvikspell.so"));
}

inline void registerLanguage(TLanguage id, const QString &dictionary,
                             const QString &engine = enginePath())
{
    platform::Registry registry;
    platform::RegistryKey key = registry.createKey(SpellingKeyPath(id));
    ASSERT_TRUE(key.writeString(QStringLiteral("Engine"), engine));
    ASSERT_TRUE(key.writeString(QStringLiteral("Dictionary"), dictionary));
}

inline QString userDictionaryValue()
{
    platform::Registry registry;
    return registry.openKey(CustomDictionariesKeyPath()).readString(QStringLiteral("1"));
}

// A check run over a memo.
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
    }
    bool finished() const { return host.closeCount > 0; }
};

// Polish (1045) and English (1033) registered, and a user dictionary of the test's own.
class RealDictionariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(enginePath())) << "engine library not built";
        registerLanguage(1045, Dicts + QStringLiteral("pl_PL.dic"));
        registerLanguage(1033, Dicts + QStringLiteral("en_US.dic"));
        userDict = testEnv().data + QStringLiteral("/zorvik/CUSTOM.DIC");
        QDir().mkpath(testEnv().data + QStringLiteral("/zorvik"));
        platform::Registry registry;
        OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"), userDict);
    }
    QString userDict;
};

} // namespace zorvik::test
