#pragma once

// How text is handed to a speller of a single-byte code page: one byte per UTF-16 code
// unit, so that the engine's offsets are offsets in the text. The checker converts its
// chunks and the speller its words this way, so both sides of a decision agree.
//
// A character the code page holds becomes its byte. A letter or combining mark that
// the code page lacks becomes a stand-in letter of the code page (one for capitals, one
// for the rest; both units of a surrogate pair take it): the word around it stays one
// word for the engine, and the engine finds no such word in its dictionary, so the word
// is reported whole. Anything else the code page lacks becomes '?', as before.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zorvik {

namespace platform {
class CodePage;
}

class SpellerText
{
public:
    // The converter of a single-byte code page; nullptr for the others. Made once per
    // code page and kept for the whole process.
    static const SpellerText *forCodePage(int codePage);

    // Writes text.size() bytes to dest. Returns true when every character was held as
    // it is (no stand-in, no '?' that the text did not hold).
    bool encode(QStringView text, char *dest) const;
    QByteArray encode(QStringView text, bool *exact = nullptr) const;
    QString decode(QByteArrayView bytes) const;

    // The stand-ins; '?' where the code page has no suitable letter.
    char lowerStandIn() const { return m_lower; }
    char upperStandIn() const { return m_upper; }

private:
    explicit SpellerText(const platform::CodePage &codePage);
    char standInFor(char32_t c) const;

    const platform::CodePage &m_codePage;
    char m_lower = '?';
    char m_upper = '?';
};

} // namespace zorvik
