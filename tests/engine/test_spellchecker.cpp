/*
 * Drives TSpellChecker through a fake host and a scripted speller. The speller reports findings
 * only for words listed in the script and logs every call, so tests can check the chunks handed to
 * spellers, the decisions passed on to them, and what the host was asked to show. A run starts
 * with Check on an edit control and stops at each finding. The test then makes a decision and
 * resumes with ContinueCheck. The run has ended once the host's close count rises. CheckRun
 * bundles one such run over a MemoControl in language 1045, while the rich-edit tests build their
 * own checker so that text spans can carry different languages.
 */
#include "engine/spellchecker.h"
#include "engine/spellres.h"
#include "fakes.h"
#include "platform/text/memocontrol.h"
#include "platform/widgets/richeditcontrol.h"

#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;
using platform::MemoControl;

namespace {

// Spellers of `checker` answer from `script`.
void scriptSpellers(TSpellChecker &checker, ScriptedSpeller::Script &script)
{
    // The factory captures script by reference, so the script must outlive every speller it
    // creates. CheckRun declares script before checker, which means the checker is destroyed
    // first.
    checker.setSpellerFactory([&script](TLanguage l, TSpellChecker *c, TSpellOptions o) {
        return std::make_unique<ScriptedSpeller>(l, c, o, script);
    });
}

// One check run over a memo with a scripted speller.
struct CheckRun
{
    FakeHost host;
    std::vector<SpellerCall> log;
    ScriptedSpeller::Script script;
    MemoControl edit;
    std::unique_ptr<TSpellChecker> checker;
    // Holds the (position, length, new text) reported by each OnChangeText call, in positions of
    // the text as it was just before the change.
    std::vector<std::tuple<int, int, QString>> changes; // OnChangeText

    // findings maps a word to the return code the speller reports for it. A word not in the map is
    // accepted, so the default finds nothing.
    explicit CheckRun(const QString &text, QMap<QString, TSpellReturnCode> findings = {})
        : edit(text, QStringLiteral("RichEdit1"))
    {
        // Check only accepts edit classes that have been registered, as RefusesForeignEditClasses
        // shows.
        TSpellChecker::RegisterStandardEditClasses();
        script.findings = std::move(findings);
        script.log = &log;
        host.editor = text;
        checker = std::make_unique<TSpellChecker>(&host);
        checker->Language = 1045;
        scriptSpellers(*checker, script);
        checker->OnChangeText = [this](TSpellChecker *, int pos, int len, const QString &n) {
            changes.emplace_back(pos, len, n);
        };
    }

    // A run counts as over once the host has been asked to close.
    bool finished() const { return host.closeCount > 0; }

    // The chunks handed to the spellers: "T:" for a fresh start, "C:" for a continuation.
    QStringList chunks() const
    {
        QStringList out;
        for (const SpellerCall &c : log) {
            if (c.op == QLatin1String("CheckText"))
                out << QStringLiteral("T:") + c.text;
            else if (c.op == QLatin1String("CheckTextContinued"))
                out << QStringLiteral("C:") + c.text;
        }
        return out;
    }

    // Lists every speller call that is not a check, formatted as "op:text" with ">arg" added when
    // there is an argument, for example "ChangeOnce:bad>good".
    QStringList ops() const
    {
        QStringList out;
        for (const SpellerCall &c : log) {
            if (!c.op.startsWith(QLatin1String("Check")))
                out << c.op + QLatin1Char(':') + c.text +
                           (c.arg.isEmpty() ? QString() : QLatin1Char('>') + c.arg);
        }
        return out;
    }

    // Positions of every finding, ignoring each once, to the end of the run.
    QList<int> allFindings()
    {
        QList<int> found;
        checker->Check(&edit);
        for (int guard = 0; !finished() && guard < 1000; ++guard) {
            found << checker->errorPos();
            checker->ContinueCheck();
        }
        return found;
    }
};

// The message expected for codes 1, 3 and 129 in DisplaysByReturnCode.
const QString NotInDict = SpellRes::text(SpellRes::SNotInDictionary);

} // namespace

TEST(SpellChecker, ChunksAreCutAtLineBreaksTagsAndRegionEnd)
{
    // "\r\n" and a lone "\r" end a chunk, and so does the end of the region. In HTML mode a tag
    // cuts the text, and the piece after a tag goes on as a continuation: "ab cd" then "ef " are
    // fresh starts, "gh" and " ij" are continuations, and "kl" starts fresh after "\r".
    CheckRun run(QStringLiteral("ab cd\r\nef <b>gh</b> ij\rkl"));
    run.checker->HTMLSupport = true;
    run.checker->Check(&run.edit);
    EXPECT_EQ(run.chunks(), (QStringList{"T:ab cd", "T:ef ", "C:gh", "C: ij", "T:kl"}));
    EXPECT_TRUE(run.finished());
    // Nothing was found, so the run ends with one confirmation.
    EXPECT_EQ(run.host.confirmCount, 1);

    CheckRun plain(QStringLiteral("a <b> c\nd\re"));
    plain.checker->Check(&plain.edit);
    // Outside HTML mode a tag is text, and a line feed alone does not end a chunk.
    EXPECT_EQ(plain.chunks(), (QStringList{"T:a <b> c\nd", "T:e"}));
}

TEST(SpellChecker, LineStartRules)
{
    // The chunk after one that began at position 0 also counts as a line start.
    CheckRun html(QStringLiteral("ab<i>cd<i>ef"));
    html.checker->HTMLSupport = true;
    html.checker->Check(&html.edit);
    // "ab" starts at 0, so "cd" after the first tag is also a line start, while "ef" continues.
    EXPECT_EQ(html.chunks(), (QStringList{"T:ab", "T:cd", "C:ef"}));

    // After a decision the search starts fresh; the rest of the line after the finding
    // is checked even when it begins with a prefix character.
    CheckRun run(QStringLiteral("bad|rest wrong\rnext bad"), {{"bad", 1}, {"wrong", 1}});
    // Ignoring "bad" at 0 restarts the search at 3 with "|rest wrong" as a fresh chunk. It finds
    // "wrong" at 9, then "bad" at 20 on the line that starts at 15 after "\r".
    EXPECT_EQ(run.allFindings(), (QList<int>{0, 9, 20}));
    EXPECT_EQ(run.chunks(), (QStringList{"T:bad|rest wrong", "T:|rest wrong", "T:next bad"}));
}

TEST(SpellChecker, IgnoredLinePrefixesOnlyWhereALineBegins)
{
    const QString quoted = QStringLiteral(">bad\r|bad\r bad\r>bad x\rbad");
    const struct
    {
        const char *name;
        QString text;
        QString prefixes;
        QList<int> findings;
        int selStart = 0;
        int selEnd = 0;
        bool html = false;
    } cases[] = {
        {"quoted lines", quoted, QStringLiteral(">|"), {11, 22}},
        {"no prefixes", quoted, QString(), {1, 6, 11, 16, 22}},
        // "12:00 <@nick> text": after the finding "nick" the rest of the line begins
        // with ">", and is still checked; the quoted line below is not.
        {"rest of a line after a finding",
         QStringLiteral("12 <@bad> bad\r\n> bad"),
         QStringLiteral(">|"),
         {5, 10}},
        {"after a tag in HTML mode",
         QStringLiteral("ok <b>>bad</b>"),
         QStringLiteral(">"),
         {7},
         0,
         0,
         true},
        // A selection that starts inside a line does not start a line.
        {"selection inside a line", QStringLiteral("ab >bad"), QStringLiteral(">"), {4}, 3, 7},
        {"selection at a line start", QStringLiteral("ab\r>bad"), QStringLiteral(">"), {}, 3, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun run(c.text, {{"bad", 1}});
        run.host.prefixes = c.prefixes;
        run.checker->HTMLSupport = c.html;
        // Cases without a selection use 0,0, a caret at the start, so the whole text is checked.
        run.edit.setSelection(c.selStart, c.selEnd);
        EXPECT_EQ(run.allFindings(), c.findings);
    }
}

TEST(SpellChecker, SelectionIsTheRegionAndItsEndFollowsReplacements)
{
    CheckRun run(QStringLiteral("bad one bad two bad"), {{"bad", 1}});
    // The selection 0..11 is the region, which covers the first two "bad" but not the third at 16.
    run.edit.setSelection(0, 11);
    run.checker->Check(&run.edit);
    ASSERT_EQ(run.checker->errorPos(), 0);
    run.checker->Change(QStringLiteral("b"));
    // Replacing "bad" with "b" removes two characters, so the region end moves from 11 to 9. The
    // second "bad" moves from 8 to 6.
    EXPECT_EQ(run.checker->regionEnd(), 9);
    run.checker->ContinueCheck();
    ASSERT_FALSE(run.finished());
    EXPECT_EQ(run.checker->errorPos(), 6);
    run.checker->Change(QStringLiteral("bbbbbbb"));
    // Growing a word by four characters moves the region end from 9 to 13. The last "bad", now at
    // 18, stays outside the region, so the run finishes.
    EXPECT_EQ(run.checker->regionEnd(), 13);
    run.checker->ContinueCheck();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.edit.text(), QStringLiteral("b one bbbbbbb two bad"));
    using Change = std::tuple<int, int, QString>;
    EXPECT_EQ(run.changes, (std::vector<Change>{{0, 3, "b"}, {6, 3, "bbbbbbb"}}));
}

TEST(SpellChecker, CaretInsideAWordStartsAtTheWord)
{
    CheckRun run(QStringLiteral("bad one bad"), {{"bad", 1}});
    // The caret at 9 is inside the second "bad", which spans 8..10, so checking starts at 8. The
    // first "bad" at 0 is before the start and is not reported.
    run.edit.setSelection(9, 9);
    EXPECT_EQ(run.allFindings(), (QList<int>{8}));
}

TEST(SpellChecker, EachDecisionChangesTextAndResumesWhereItShould)
{
    struct Case
    {
        const char *name;
        std::function<void(TSpellChecker &)> decide;
        QString text;      // afterwards
        QString nextChunk; // the first chunk checked after the decision
        QStringList ops;   // what the speller was told
        QList<int> laterFindings;
    };
    // With the finding "bad" at 3, ignoring once, a change or a deletion resumes right after the
    // word. AddWord rechecks from the word itself, "bad cc bad". Later findings move with the
    // edits: 10 becomes 11 after "good", 12 after "b-a-d", and 6 after deletion. IgnoreAll,
    // AddWord and ChangeAll leave no later findings, and ChangeAll also rewrites the second "bad".
    const Case cases[] = {
        {"ignore once", [](TSpellChecker &) {}, "aa bad cc bad", "T: cc bad", {}, {10}},
        {"IgnoreAll",
         [](TSpellChecker &c) { c.IgnoreAll(); },
         "aa bad cc bad",
         "T: cc bad",
         {"IgnoreAlways:bad"},
         {}},
        {"AddWord",
         [](TSpellChecker &c) { c.AddWord(); },
         "aa bad cc bad",
         "T:bad cc bad",
         {"AddToUserDict:bad"},
         {}},
        {"Change",
         [](TSpellChecker &c) { c.Change("good"); },
         "aa good cc bad",
         "T: cc bad",
         {"ChangeOnce:bad>good"},
         {11}},
        {"ChangeAll",
         [](TSpellChecker &c) { c.ChangeAll("good"); },
         "aa good cc good",
         "T: cc bad",
         {"ChangeAlways:bad>good"},
         {}},
        {"ReplaceSelection",
         [](TSpellChecker &c) { c.ReplaceSelection("b-a-d"); },
         "aa b-a-d cc bad",
         "T: cc bad",
         {},
         {12}},
        {"DeleteWord", [](TSpellChecker &c) { c.DeleteWord(); }, "aa cc bad", "T: cc bad", {}, {6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun run(QStringLiteral("aa bad cc bad"), {{"bad", 1}});
        run.checker->Check(&run.edit);
        ASSERT_EQ(run.checker->errorPos(), 3);
        ASSERT_EQ(run.checker->errorWord(), QStringLiteral("bad"));
        c.decide(*run.checker);
        // The log is cleared so chunks() shows only what follows the decision.
        run.log.clear();
        run.checker->ContinueCheck();
        ASSERT_FALSE(run.chunks().isEmpty());
        EXPECT_EQ(run.chunks().first(), c.nextChunk);
        QList<int> later;
        for (int guard = 0; !run.finished() && guard < 10; ++guard) {
            later << run.checker->errorPos();
            run.checker->ContinueCheck();
        }
        EXPECT_EQ(run.edit.text(), c.text);
        EXPECT_EQ(later, c.laterFindings);
    }
}

TEST(SpellChecker, DecisionsAreToldToTheSpeller)
{
    CheckRun run(QStringLiteral("bad bad bad bad"), {{"bad", 1}});
    run.checker->Check(&run.edit);
    run.checker->Change(QStringLiteral("x"));
    run.checker->ContinueCheck(); // the next "bad" is now on the change-once list
    // The second "bad" is reported with srcChangeOnce, because the checker told the speller about
    // the one-time change, and the host's list of proposals starts with "x".
    EXPECT_EQ(run.checker->lastCode(), srcChangeOnce);
    EXPECT_EQ(run.host.variants, QStringList{"x"}); // the replacement heads the list
    run.checker->IgnoreAll();
    run.checker->AddWord();
    EXPECT_EQ(run.ops(),
              (QStringList{"ChangeOnce:bad>x", "IgnoreAlways:bad", "AddToUserDict:bad"}));
}

TEST(SpellChecker, SuggestionsAreAskedOnceARunForEachWordAndLanguage)
{
    CheckRun run(QStringLiteral("bad x bad"), {{"bad", 1}});
    // The list passed in already holds "stale", so equality below shows that GetSuggestions
    // replaces the list rather than appending to it.
    run.script.suggestions = {{"bad", {"bed", "bid"}}, {"Bad", {"Bed"}}};
    auto ask = [&](const char *word, TLanguage language) {
        QStringList list{QStringLiteral("stale")};
        run.checker->GetSuggestions(QString::fromLatin1(word), list, language);
        return list;
    };
    auto asked = [&] {
        QStringList words;
        for (const SpellerCall &c : run.log) {
            if (c.op == QLatin1String("Suggest"))
                words << c.text + QLatin1Char('/') + QString::number(c.language);
        }
        return words;
    };
    run.checker->Check(&run.edit);
    const QStringList bad{"bed", "bid"};
    // Suggestions are remembered for each word and language during a run. Repeating ("bad", 1045)
    // does not ask the speller again, but "Bad" and language 1033 each make a new request.
    EXPECT_EQ(ask("bad", 1045), bad);
    EXPECT_EQ(ask("bad", 1045), bad); // the word comes back: from memory
    EXPECT_EQ(ask("Bad", 1045), QStringList{"Bed"});
    EXPECT_EQ(ask("bad", 1033), bad);
    EXPECT_EQ(asked(), (QStringList{"bad/1045", "Bad/1045", "bad/1033"}));

    // A word added to the user dictionary may be suggested from now on: asked again.
    run.checker->AddWord();
    EXPECT_EQ(ask("bad", 1045), bad);
    EXPECT_EQ(asked().size(), 4);

    // A new run asks again.
    run.checker->ContinueCheck();
    run.checker->ContinueCheck();
    ASSERT_TRUE(run.finished());
    // A new Check forgets the remembered suggestions, so the count goes from 4 to 5.
    run.checker->Check(&run.edit);
    EXPECT_EQ(ask("bad", 1045), bad);
    EXPECT_EQ(asked().size(), 5);
}

TEST(SpellChecker, ChangeOnceReplacementIsNotListedTwice)
{
    CheckRun run(QStringLiteral("bad bad"), {{"bad", 1}});
    // "good" differs only in case from "GOOD", which is already in the list, so it is not put at
    // the front.
    run.host.variants = QStringList{"GOOD", "other"};
    run.checker->Check(&run.edit);
    run.checker->Change(QStringLiteral("good"));
    run.checker->ContinueCheck();
    ASSERT_EQ(run.checker->lastCode(), srcChangeOnce);
    EXPECT_EQ(run.host.variants, (QStringList{"GOOD", "other"}));
}

TEST(SpellChecker, ChangeAllReplacesLaterWordsAndCountsAsAnError)
{
    CheckRun run(QStringLiteral("bad one bad"), {{"bad", 1}});
    run.checker->Check(&run.edit);
    // host.seen goes back to true after the run, and no confirmation appears: words rewritten by
    // ChangeAll count as errors of the run.
    run.host.seen = false; // as if the first finding had been cleared
    run.checker->ChangeAll(QStringLiteral("good"));
    run.checker->ContinueCheck();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.edit.text(), QStringLiteral("good one good"));
    EXPECT_TRUE(run.host.seen);
    EXPECT_EQ(run.host.confirmCount, 0);
    EXPECT_EQ(run.host.displays.size(), 1);
    EXPECT_EQ(run.changes.size(), 2u);
    // The second change is at 9, the position of the second "bad" in "good one bad" after the
    // first replacement.
    EXPECT_EQ(std::get<0>(run.changes.back()), 9);
}

TEST(SpellChecker, DisplaysByReturnCode)
{
    const QString misspelling = QStringLiteral("ShowMisspelling:");
    const struct
    {
        int code;
        QString display; // empty: nothing shown, the run waits at the finding
    } cases[] = {
        {1, misspelling + NotInDict},
        {3, misspelling + NotInDict},
        {4, misspelling + QStringLiteral("Nielegalne połączenie")},
        {5, misspelling + QStringLiteral("Błąd wielkości znaków")},
        {6, misspelling + QStringLiteral("Skrót dopuszczalny")},
        {10, misspelling + QStringLiteral("Błąd wielkości znaków zdania")},
        {11, QStringLiteral("ShowRepeatedWord")},
        {12, misspelling + QStringLiteral("Dodatkowe odstępy")},
        {13, QStringLiteral("ShowNotice:Brakujące odstępy")},
        {14, QStringLiteral("ShowNotice:Liczby na początku słowa")},
        {7, {}},
        {8, {}},
        {9, {}},
        {15, {}},
        {64, {}},
        {127, {}},
        {128, {}},
        {130, {}},
        {129, misspelling + NotInDict},
        {139, QStringLiteral("ShowRepeatedWord")},
        {141, QStringLiteral("ShowNotice:Brakujące odstępy")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        CheckRun run(QStringLiteral("ok w1 w2"), {{"w1", static_cast<TSpellReturnCode>(c.code)}});
        run.checker->Check(&run.edit);
        EXPECT_FALSE(run.finished());
        EXPECT_EQ(run.checker->lastCode(), c.code);
        // "w1" spans 3..4 in "ok w1 w2", so the finding is at 3 with length 2 and the selection is
        // 3..5.
        EXPECT_EQ(run.checker->errorPos(), 3);
        EXPECT_EQ(run.checker->errorLen(), 2);
        int s = 0, e = 0;
        run.edit.getSelection(s, e);
        EXPECT_EQ(s, 3);
        EXPECT_EQ(e, 5);
        EXPECT_EQ(run.host.displays, c.display.isEmpty() ? QStringList{} : QStringList{c.display});
        EXPECT_TRUE(run.host.seen);
        // Every busy state the checker opened with the host has been closed again.
        EXPECT_EQ(run.host.busyDepth, 0);
    }
}

TEST(SpellChecker, FinishWritesBackAndConfirms)
{
    CheckRun run(QStringLiteral("all fine"));
    run.host.copyAll = true;
    run.host.editor = QStringLiteral("all fine");
    run.checker->Check(&run.edit);
    EXPECT_EQ(run.host.clipboard, QStringList{"all fine"});
    // Watching is switched off for the run and back on at its end.
    EXPECT_EQ(run.host.monitorHistory, (QList<bool>{false, true}));
    EXPECT_EQ(run.host.confirmCount, 1);
    EXPECT_EQ(run.host.closeCount, 1);
    EXPECT_FALSE(run.checker->hasWorkCopy());

    // One-word mode writes nothing back; watching that was off stays off.
    CheckRun one(QStringLiteral("fine"));
    one.host.copyAll = true;
    one.host.oneWord = true;
    one.checker->Check(&one.edit);
    EXPECT_TRUE(one.host.clipboard.isEmpty());
    EXPECT_TRUE(one.host.monitorHistory.isEmpty());

    CheckRun off(QStringLiteral("fine"));
    off.host.monitoring = false;
    off.checker->Check(&off.edit);
    EXPECT_FALSE(off.host.monitoring);

    // Cancelling a run writes back too, and shows no confirmation.
    CheckRun cancel(QStringLiteral("bad"), {{"bad", 1}});
    cancel.host.copyAll = true;
    cancel.checker->Check(&cancel.edit);
    // FinishCheck ends the run early: the text is still written back and focus is returned to the
    // host, but no confirmation appears.
    cancel.checker->FinishCheck();
    EXPECT_EQ(cancel.host.clipboard.size(), 1);
    EXPECT_EQ(cancel.host.focusCount, 1);
    EXPECT_EQ(cancel.host.confirmCount, 0);
    // A late ContinueCheck finds no run to go on with.
    cancel.log.clear();
    // After the cancel there is no run, so ContinueCheck calls no speller and does not close the
    // host a second time.
    cancel.checker->ContinueCheck();
    EXPECT_TRUE(cancel.log.empty());
    EXPECT_EQ(cancel.host.closeCount, 1);
}

TEST(SpellChecker, DeleteWordRemovesTheWordAndTheWhiteSpaceBeforeIt)
{
    // The repeated word is the second one ("XX" here); it goes with the white space that
    // separates it from the first, never with punctuation, a line break or a tag.
    const struct
    {
        const char *name;
        QString text;
        bool html;
        QString after;
        int changePos, changeLen; // as OnChangeText gives them
    } cases[] = {
        {"full stop after the word", QStringLiteral("To xx XX."), false, QStringLiteral("To xx."),
         5, 3},
        {"line break after the word", QStringLiteral("xx XX\rdalej"), false,
         QStringLiteral("xx\rdalej"), 2, 3},
        {"tag after the word", QStringLiteral("to XX<br>"), true, QStringLiteral("to<br>"), 2, 3},
        {"tab and spaces before", QStringLiteral("a\t XX b"), false, QStringLiteral("a b"), 1, 4},
        {"no space before", QStringLiteral("<i>a</i>XX b"), true, QStringLiteral("<i>a</i> b"), 8,
         2},
        {"end of the text", QStringLiteral("a XX"), false, QStringLiteral("a"), 1, 3},
        {"a pair after the word stays", QStringLiteral("x XX😀 y"), false, QStringLiteral("x😀 y"), 1,
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun run(c.text, {{"XX", 11}});
        run.checker->HTMLSupport = c.html;
        run.checker->Check(&run.edit);
        ASSERT_EQ(run.checker->errorWord(), QStringLiteral("XX"));
        const int regionEnd = run.checker->regionEnd();
        run.checker->DeleteWord();
        EXPECT_EQ(run.edit.text(), c.after);
        EXPECT_EQ(run.changes.back(), std::make_tuple(c.changePos, c.changeLen, QString()));
        EXPECT_EQ(run.checker->errorPos(), c.changePos);
        EXPECT_EQ(run.checker->errorLen(), 0);
        // The region end shrinks by the deleted length. The finding becomes empty where the
        // deletion began, so the run resumes there.
        EXPECT_EQ(run.checker->regionEnd(), regionEnd - c.changeLen);
        run.checker->ContinueCheck();
        EXPECT_TRUE(run.finished());
    }
}

TEST(SpellChecker, RefusesForeignEditClasses)
{
    class ForeignEdit : public MemoControl
    {
    public:
        using MemoControl::MemoControl;
        QStringList classChain() const override
        {
            // Classes past the edit base are never looked at.
            return {"TMaskEdit", "TCustomMaskEdit", "TCustomEdit", "TCustomMemo"};
        }
    };
    FakeHost host;
    TSpellChecker::RegisterStandardEditClasses();
    TSpellChecker checker(&host);
    ForeignEdit edit(QStringLiteral("text"), QStringLiteral("Edit1"));
    try {
        checker.Check(&edit);
        FAIL() << "expected ESpellError";
    } catch (const ESpellError &e) {
        // The message names the control, "Edit1", that was refused.
        EXPECT_EQ(e.message(), QStringLiteral("You can't spell check Edit1."));
    }
    // A refused edit leaves no work copy behind and does not close the host.
    EXPECT_FALSE(checker.hasWorkCopy());
    EXPECT_EQ(host.closeCount, 0);
}

TEST(SpellChecker, LanguagesOfARichEditGetTheirOwnSpellers)
{
    FakeHost host;
    std::vector<SpellerCall> log;
    TSpellChecker::RegisterStandardEditClasses();
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("hello witaj world"));
    platform::RichEditControl edit(&editor, platform::RichEditControl::Kind::RichEdit98);
    edit.setSelection(0, 17);
    // The whole text is in 1033, except 6..12, "witaj ", which is set to 1045.
    edit.setSelectionLanguage(1033);
    edit.setSelection(6, 12);
    edit.setSelectionLanguage(1045);
    edit.setSelection(0, 0);

    TSpellChecker checker(&host);
    ScriptedSpeller::Script script;
    script.log = &log;
    scriptSpellers(checker, script);
    checker.Check(&edit);
    ASSERT_EQ(log.size(), 3u);
    // Each language change starts a new chunk. "world" goes on as a continuation on the 1033
    // speller, which is reused, so two spellers serve three chunks.
    EXPECT_EQ(log[0].text, QStringLiteral("hello "));
    EXPECT_EQ(log[0].language, 1033);
    EXPECT_EQ(log[1].text, QStringLiteral("witaj "));
    EXPECT_EQ(log[1].language, 1045);
    EXPECT_EQ(log[2].op, QStringLiteral("CheckTextContinued"));
    EXPECT_EQ(log[2].text, QStringLiteral("world"));
    EXPECT_EQ(log[2].language, 1033);
    EXPECT_EQ(checker.spellerCount(), 2u);
}

TEST(SpellChecker, ReplacementWithLineBreaksKeepsTheRichEditAndTheRunInStep)
{
    FakeHost host;
    std::vector<SpellerCall> log;
    TSpellChecker::RegisterStandardEditClasses();
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("one bad two\nthree worse"));
    platform::RichEditControl edit(&editor);
    TSpellChecker checker(&host);
    ScriptedSpeller::Script script;
    script.findings = {{"bad", 1}, {"worse", 1}};
    script.log = &log;
    scriptSpellers(checker, script);
    QString changed;
    checker.OnChangeText = [&](TSpellChecker *, int, int, const QString &n) { changed = n; };
    checker.Check(&edit);
    ASSERT_EQ(checker.errorPos(), 4);

    // The edit keeps "\r\n" as one paragraph end.
    checker.ReplaceSelection(QStringLiteral("good\r\nline"));
    EXPECT_EQ(edit.text(), QStringLiteral("one good\rline two\rthree worse"));
    EXPECT_EQ(changed, QStringLiteral("good\rline"));
    EXPECT_EQ(checker.regionEnd(), edit.textLength());
    checker.ContinueCheck();
    ASSERT_EQ(host.closeCount, 0);
    EXPECT_EQ(checker.errorWord(), QStringLiteral("worse"));
    EXPECT_EQ(checker.errorPos(), edit.text().indexOf(QStringLiteral("worse")));
    // The check resumes after the replacement with " two", which is cut at the paragraph break
    // before "three worse".
    EXPECT_EQ(log[1].text, QStringLiteral(" two"));
}

TEST(SpellChecker, ChunkLanguageRulesItsSpellerAndItsLengthLimit)
{
    const QString words = QStringLiteral("word ").repeated(8000); // 40000 characters
    const struct
    {
        const char *name;
        QString text;
        int langStart, langEnd; // the one span given a language; the rest has none
        TLanguage spanLanguage;
        TLanguage checkerLanguage;
        QList<TLanguage> calls; // the language of each chunk handed to a speller
    } cases[] = {
        // Characters without a language are in the checker's language.
        {"unset language",
         QStringLiteral("hello witaj world"),
         6,
         12,
         1045,
         1033,
         {1033, 1045, 1033}},
        // Double-byte chunks are limited to half as many characters.
        {"double-byte chunk", words, 0, 40000, 1042, 1045, {1042, 1042}},
        {"single-byte chunk", words, 0, 40000, 1045, 1042, {1045}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        std::vector<SpellerCall> log;
        TSpellChecker::RegisterStandardEditClasses();
        QTextEdit editor;
        editor.setPlainText(c.text);
        platform::RichEditControl edit(&editor, platform::RichEditControl::Kind::RichEdit98);
        edit.setSelection(c.langStart, c.langEnd);
        edit.setSelectionLanguage(c.spanLanguage);
        edit.setSelection(0, 0);
        TSpellChecker checker(&host);
        checker.Language = c.checkerLanguage;
        ScriptedSpeller::Script script;
        script.log = &log;
        scriptSpellers(checker, script);
        checker.Check(&edit);
        QList<TLanguage> calls;
        QString checked;
        for (const SpellerCall &call : log) {
            calls << call.language;
            checked += call.text;
            EXPECT_LE(call.text.size(), call.language == 1042 ? TSpellChecker::MaxChunkLength / 2
                                                              : TSpellChecker::MaxChunkLength);
        }
        EXPECT_EQ(calls, c.calls);
        // Joining the chunks gives back the whole text, so no character is lost or repeated where
        // a chunk is cut.
        EXPECT_EQ(checked, c.text);
    }
}

TEST(SpellChecker, ARunWithoutASpellerIsNeverConfirmedCorrect)
{
    CheckRun run(QStringLiteral("text"));
    // A factory that throws leaves no speller. The run still ends, but without claiming that the
    // text is correct.
    run.checker->setSpellerFactory(
        [](TLanguage, TSpellChecker *, TSpellOptions) -> std::unique_ptr<TAbstractSpeller> {
            throw ESpellError(QStringLiteral("engine failed"));
        });
    run.checker->Check(&run.edit);
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.host.confirmCount, 0);
    EXPECT_EQ(run.checker->spellerCount(), 0u);
}

TEST(SpellChecker, BadInputNeverHangsOrCrashes)
{
    const int mb = 1 << 20;
    struct Case
    {
        const char *name;
        QString text;
        QList<int> findings;
        int selStart = 0;
        int selEnd = 0;
    };
    // 200000 "<" open nested levels that the 200000 ">" close again, which puts " bad" at 400000
    // and the word at 400001.
    QString deep = QString(200000, u'<') + QString(200000, u'>') + QStringLiteral(" bad");
    const Case cases[] = {
        {"a megabyte of <", QString(mb, u'<'), {}},
        {"unclosed tags", QStringLiteral("<a bad ").repeated(mb / 7), {}},
        {"deeply nested tags", deep, {400001}},
        {"unclosed comment", QStringLiteral("ok <!-- bad <b> bad"), {}},
        {"server block ends at its first closer", QStringLiteral("<% <x %> bad"), {9}},
        {"nested tag", QStringLiteral("<a <b> bad> bad"), {12}},
        {"empty text", QString(), {}},
        {"line breaks only", QStringLiteral("\r\n\r\n\r\r\n\n"), {}},
        // Selections of white space before a tag: the word break passes the selection.
        {"blank selection before a tag", QStringLiteral("ab  <i>bad</i>"), {}, 3, 4},
        {"blank selection, tag after its end", QStringLiteral("!-!\n \r   <"), {}, 7, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun run(c.text, {{"bad", 1}});
        run.checker->HTMLSupport = true;
        run.edit.setSelection(c.selStart, c.selEnd);
        EXPECT_EQ(run.allFindings(), c.findings);
        EXPECT_TRUE(run.finished());
        // The region start never passes the region end, even for a blank selection that the word
        // search moves past.
        EXPECT_LE(run.checker->regionStart(), run.checker->regionEnd());
    }
}

TEST(SpellChecker, CommentsDoNotNestAndQuotedValuesHoldNoTags)
{
    const struct
    {
        QString text;
        QList<int> findings;
    } cases[] = {
        {QStringLiteral("<!-- a < b --> bad"), {15}},
        {QStringLiteral("<!-- x<y --> bad <!-- <b> -->bad"), {13, 29}},
        {QStringLiteral("<a title=\"1<2\">bad</a>"), {15}},
        {QStringLiteral("<img alt = 'a<b'>bad"), {17}},
        {QStringLiteral("<a title=\"x\" <b> bad> bad"), {22}}, // a "<" outside quotes nests
        {QStringLiteral("<a b=\"c>bad"), {8}},                 // ">" still ends the tag
        {QStringLiteral("<a title=it's>bad"), {14}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CheckRun run(c.text, {{"bad", 1}});
        run.checker->HTMLSupport = true;
        EXPECT_EQ(run.allFindings(), c.findings);
    }
}

TEST(SpellChecker, FindingsHoldWholeCharactersAndGoOnAtWholeWords)
{
    // The speller's offsets are taken as they come, then widened to whole characters; the
    // search goes on at the start of a word that a finding's end cut.
    const struct
    {
        const char *name;
        QString text;
        int pos, len; // of the chunk's bytes, as the speller reports them
        int errorPos, errorLen;
        QString nextChunk; // the chunk checked after ignoring the finding
    } cases[] = {
        {"starts at the second half of a pair", QStringLiteral("x \U0001F600  dalej"), 3, 4, 2, 5,
         QStringLiteral("T:dalej")},
        {"ends at the first half of a pair", QStringLiteral("ab\U0001F600c d"), 0, 3, 0, 4,
         QStringLiteral("T:c d")},
        {"ends with the first letter of a word", QStringLiteral("To jest  pise i kot."), 6, 4, 6, 4,
         QStringLiteral("T:pise i kot.")},
        {"a word cut inside", QStringLiteral("abcdef gh"), 0, 3, 0, 3, QStringLiteral("T:def gh")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun run(c.text);
        bool first = true;
        // The finder replaces the word map and reports a single finding in the first chunk only,
        // as srcExtraSpaces.
        run.script.finder = [&](const QString &, int &pos, int &len, TSpellReturnCode &code) {
            if (!first)
                return false;
            first = false;
            pos = c.pos;
            len = c.len;
            code = srcExtraSpaces;
            return true;
        };
        run.checker->Check(&run.edit);
        ASSERT_FALSE(run.finished());
        EXPECT_EQ(run.checker->errorPos(), c.errorPos);
        EXPECT_EQ(run.checker->errorLen(), c.errorLen);
        EXPECT_EQ(run.checker->errorWord(), c.text.mid(c.errorPos, c.errorLen));
        int s = 0, e = 0;
        run.edit.getSelection(s, e);
        EXPECT_EQ(s, c.errorPos);
        EXPECT_EQ(e, c.errorPos + c.errorLen);
        run.log.clear();
        run.checker->ContinueCheck();
        EXPECT_TRUE(run.finished());
        ASSERT_FALSE(run.chunks().isEmpty());
        EXPECT_EQ(run.chunks().first(), c.nextChunk);
    }
}

TEST(SpellChecker, RegionStartingInsideATagStartsAfterIt)
{
    CheckRun run(QStringLiteral("<p class=bad>bad</p>"), {{"bad", 1}});
    run.checker->HTMLSupport = true;
    // The caret at 4 is inside "<p class=bad>", so checking starts after the tag at 13. The
    // attribute value is not reported.
    run.edit.setSelection(4, 4);
    EXPECT_EQ(run.allFindings(), (QList<int>{13}));

    CheckRun inside(QStringLiteral("x <p class=bad>"), {{"bad", 1}});
    inside.checker->HTMLSupport = true;
    // Here the tag runs to the end of the text, so nothing is left to check.
    inside.edit.setSelection(5, 5);
    EXPECT_EQ(inside.allFindings(), (QList<int>{}));
}

TEST(SpellChecker, LongChunksAreSplitForTheSpeller)
{
    const QString words = QStringLiteral("word ").repeated(14000); // 70000 characters
    CheckRun run(words);
    run.checker->Check(&run.edit);
    ASSERT_EQ(run.log.size(), 2u);
    EXPECT_EQ(run.log[0].op, QStringLiteral("CheckText"));
    EXPECT_LE(run.log[0].text.size(), TSpellChecker::MaxChunkLength);
    // Long text is cut after a space when one is available, and the rest goes on as a
    // continuation.
    EXPECT_TRUE(run.log[0].text.endsWith(u' '));
    EXPECT_EQ(run.log[1].op, QStringLiteral("CheckTextContinued"));
    EXPECT_EQ(run.log[0].text + run.log[1].text, words);

    const QString solid(70000, u'a');
    CheckRun hard(solid);
    hard.checker->Check(&hard.edit);
    ASSERT_EQ(hard.log.size(), 2u);
    // Text with no space is cut at exactly MaxChunkLength characters.
    EXPECT_EQ(hard.log[0].text.size(), TSpellChecker::MaxChunkLength);
    EXPECT_EQ(hard.log[1].text.size(), 70000 - TSpellChecker::MaxChunkLength);

    // A finding in the second part is placed in the whole text.
    CheckRun later(QString(70000, u'a') + QStringLiteral(" bad"), {{"bad", 1}});
    // The finding is reported at 70001 in the whole text, not at its offset inside the second
    // chunk.
    EXPECT_EQ(later.allFindings(), (QList<int>{70001}));
}

TEST(SpellChecker, FindingsOnALongLineAreThoseOfSeparateLines)
{
    // Thousands of findings on one line longer than a chunk, among surrogate pairs (one
    // byte for two characters in a double-byte code page), one of them starting right
    // where the line is cut: each is found at the place it has when every word stands on
    // a line of its own. (The scripted speller counts characters, not bytes: only
    // characters of one byte or none, as "😀" in cp949, keep its offsets right.)
    const QString unit = QStringLiteral("bad 😀 kot ");
    for (const TLanguage language : {TLanguage(1045), TLanguage(1042)}) {
        SCOPED_TRACE(language);
        const int limit = language == 1042 ? TSpellChecker::MaxChunkLength / 2
                                           : TSpellChecker::MaxChunkLength;
        // Spaces before the first unit put a unit's start at the cut.
        const QString pad(limit % unit.size(), u' ');
        // Enough units to go past two chunk limits, plus ten more.
        const int count = (2 * limit) / static_cast<int>(unit.size()) + 10;
        const QString line = pad + unit.repeated(count);
        QList<int> expected;
        for (int i = 0; i < count; ++i)
            expected << static_cast<int>(pad.size() + i * unit.size());
        ASSERT_TRUE(expected.contains(limit));
        QString lines = line;
        // The same text with each space turned into "\r", so every word stands on a line of its
        // own. The expected positions are the same for both versions.
        lines.replace(u' ', u'\r');
        for (const QString &text : {line, lines}) {
            CheckRun run(text, {{"bad", 1}});
            run.checker->Language = language;
            run.checker->Check(&run.edit);
            QList<int> found;
            // The loop allows at most count + 1 rounds, so extra findings fail the comparison
            // instead of looping on.
            for (int guard = 0; !run.finished() && guard <= count; ++guard) {
                EXPECT_EQ(run.checker->errorLen(), 3);
                found << run.checker->errorPos();
                run.checker->ContinueCheck();
            }
            EXPECT_EQ(found, expected) << (text == line ? "one line" : "separate lines");
        }
    }
}

TEST(SpellChecker, DoubleByteFindingsAreMappedBackToCharacters)
{
    // The engine counts bytes; the pair before the finding is one byte in cp949.
    CheckRun run(QStringLiteral("x 😀bad end"), {{"bad", 1}});
    run.checker->Language = 1042;
    run.checker->Check(&run.edit);
    // The engine sees "bad" at byte 3 (x, space, and one byte for the pair), which maps back to
    // character 4.
    EXPECT_EQ(run.checker->errorPos(), 4);
    EXPECT_EQ(run.checker->errorLen(), 3);
}

TEST(SpellChecker, Queries)
{
    CheckRun run(QStringLiteral("first line\r\nsecond bad line\rthird"), {{"bad", 1}});
    run.checker->Check(&run.edit);
    int lineStart = -1;
    QString line;
    run.checker->GetLineAt(run.checker->errorPos(), lineStart, line);
    // The second line starts at 12, after "first line" and "\r\n". Position 33 is the end of the
    // text and falls on the last line, "third".
    EXPECT_EQ(lineStart, 12);
    EXPECT_EQ(line, QStringLiteral("second bad line"));
    run.checker->GetLineAt(0, lineStart, line);
    EXPECT_EQ(line, QStringLiteral("first line"));
    run.checker->GetLineAt(33, lineStart, line);
    EXPECT_EQ(line, QStringLiteral("third"));
    EXPECT_EQ(run.checker->CurrentLanguage(), 1045);

    const struct
    {
        QString in, out;
    } spaces[] = {
        {"a   b", "a b"},
        {"a b", "a b"},
        {"word    x", "word x"},
        {"x", "x"},
        {"", ""},
        // Spaces at punctuation go: the proposal differs from the finding.
        {" .", "."},
        {"   ,", ","},
        {"( ", "("},
        {"[   ", "["},
        {"\u201E ", "\u201E"},
        {" \u201D", "\u201D"},
        // Spaces right after a finding: the spaces and the next character, or the spaces
        // alone after an opening mark.
        {"  i", " i"},
        {"  ", ""},
        {"   .", "."},
        // Extra spaces between other characters keep one; a pair stays whole.
        {"t  ,", "t ,"},
        {"\U0001F600  d", "\U0001F600 d"},
    };
    for (const auto &c : spaces)
        EXPECT_EQ(TSpellChecker::CollapseSpaces(c.in), c.out) << c.in.toStdString();

    run.checker->Language = 1055;
    // UpperFirstChar uses the checker's language: under 1055, "i" becomes the dotted "İ".
    EXPECT_EQ(run.checker->UpperFirstChar(QStringLiteral("iyi")), QStringLiteral("İyi"));
}

TEST(SpellChecker, NoSpellerQueriesBeforeARun)
{
    FakeHost host;
    TSpellChecker checker(&host);
    // Before any Check there is no current language, and ContinueCheck does nothing.
    EXPECT_EQ(checker.CurrentLanguage(), 0);
    checker.ContinueCheck(); // no run: nothing happens
    EXPECT_EQ(host.closeCount, 0);
    EXPECT_EQ(checker.Options, DefaultSpellOptions);
    // The default options are the four lowest bits, 0x000F, and HTML mode is off.
    EXPECT_EQ(checker.Options.mask(), 0x000F);
    EXPECT_FALSE(checker.HTMLSupport);
}
