#pragma once

// The speller of the program: one language on one engine library with the speller
// C API (proofing/csapi.h), found through the proofing-tools registry keys.

#include "engine/abstractspeller.h"
#include "csapi.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zorvik {

class TCSAPISpeller : public TAbstractSpeller
{
public:
    // Finds, loads and starts the language's engine. Raises ESpellError when the
    // library cannot be loaded or started; a language without proofing tools gives a
    // disabled speller after telling the user (through the checker's host).
    TCSAPISpeller(TLanguage language, TSpellChecker *checker, TSpellOptions options);
    ~TCSAPISpeller() override;

    QString enginePath() const { return EnginePath; }
    QString dictionaryPath() const { return DictionaryPath; }
    QString userDictPath() const { return UserDictPath; }

protected:
    TSpellReturnCode DoCheckText(const char *text, std::uint16_t len, std::int32_t &errorPos,
                                 std::int32_t &errorLen) override;
    TSpellReturnCode DoCheckTextContinued(const char *text, std::uint16_t len,
                                          std::int32_t &errorPos, std::int32_t &errorLen) override;
    void DoChangeOnce(const QString &word, const QString &newWord) override;
    void DoChangeAlways(const QString &word, const QString &newWord) override;
    void DoAddToUserDict(const QString &word) override;
    void DoIgnoreAlways(const QString &word) override;
    void DoSuggest(const QString &word, QStringList &list) override;
    QString DoGetReplacement() override;
    QString DoGetErrorWord() override;

private:
    struct EntryPoints
    {
        csapi::SpellVerFn SpellVer = nullptr;
        csapi::SpellInitFn SpellInit = nullptr;
        csapi::SpellOptionsFn SpellOptions = nullptr;
        csapi::SpellCheckFn SpellCheck = nullptr;
        csapi::SpellTerminateFn SpellTerminate = nullptr;
        csapi::SpellVerifyMdrFn SpellVerifyMdr = nullptr;
        csapi::SpellOpenMdrFn SpellOpenMdr = nullptr;
        csapi::SpellOpenUdrFn SpellOpenUdr = nullptr;
        csapi::SpellAddUdrFn SpellAddUdr = nullptr;
        csapi::SpellAddChangeUdrFn SpellAddChangeUdr = nullptr;
        csapi::SpellDelUdrFn SpellDelUdr = nullptr;
        csapi::SpellClearUdrFn SpellClearUdr = nullptr;
        csapi::SpellGetSizeUdrFn SpellGetSizeUdr = nullptr;
        csapi::SpellGetListUdrFn SpellGetListUdr = nullptr;
        csapi::SpellCloseMdrFn SpellCloseMdr = nullptr;
        csapi::SpellCloseUdrFn SpellCloseUdr = nullptr;
    };

    // The user dictionary's path: the checker's own, the registered one, or the default
    // beside the main dictionary (then registered).
    void settleUserDictionary(const QString &dictionaryPath);
    void tellNotFound();
    void loadLibrary();
    // Refuses (unloads) a library whose SpellVer fails or gives another API version.
    void checkApiVersion();
    void startEngine();
    void shutDown() noexcept;
    TSpellReturnCode check(const char *text, std::uint16_t len, std::int32_t &errorPos,
                           std::int32_t &errorLen, std::uint16_t state);
    QByteArray encode(const QString &text, bool *exact = nullptr) const;
    void addChange(std::uint32_t list, const QString &word, const QString &newWord);
    QString decode(const char *text) const;

    void *LibraryHandle = nullptr;
    QString EnginePath;
    QString DictionaryPath;
    QString UserDictPath;
    QString LastErrorWord;
    EntryPoints Fn;
    std::uint32_t SpellerId = 0;
    csapi::SpecialChars SpecialChars{};
    csapi::MainDictRecord MainDictRecord{};
    std::uint32_t UserDictId = 0;
    csapi::SpellInput Input{};
    csapi::SpellResult Result{};
    std::vector<char> ResultBuffer;
    std::vector<std::uint8_t> ResultRatings;
    // How far the engine was started, so a failed start is closed again in order.
    bool m_initialised = false;
    bool m_mainDictOpen = false;
    bool m_userDictOpen = false;
    int m_codePage = 1252;
    // Replacements the code page cannot hold, by their converted form.
    QHash<QByteArray, QString> m_replacements;
};

// Makes every new spell checker use CSAPI spellers.
void UseCSAPISpellers();

} // namespace zorvik
