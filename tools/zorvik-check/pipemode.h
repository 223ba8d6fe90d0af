#pragma once

// zorvik-check -a: the pipe protocol of ispell, as hunspell -a and aspell -a speak it.
// A version line first; then for each line read, one answer per word and an empty line:
//   *                         the word is correct
//   & WORD COUNT OFFSET: S1, S2, ...   a wrong word with suggestions
//   # WORD OFFSET             a wrong word without suggestions
// OFFSET counts characters (code points) from the start of the line as it was read,
// a leading "^" included. A line that begins with one of * & @ # ! % + - ~ is a
// command and gets no answer; "^" makes the rest of the line text.

#include "textcheck.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zorvik::check {

// The runs of a line that get an answer of their own when correct: letters, digits and
// marks (an apostrophe between two of them included) that hold at least one letter or
// mark, as [start, end) in UTF-16 units. Wrong words are the checker's findings.
std::vector<std::pair<qsizetype, qsizetype>> wordSpans(const QString &text);

// Code points of text[0, end).
qsizetype codePointsBefore(const QString &text, qsizetype end);

class PipeSession
{
public:
    using Writer = std::function<void(const QByteArray &)>;
    using Messenger = std::function<void(const QString &)>;

    PipeSession(TextChecker &checker, Writer write, Messenger message)
        : m_checker(checker), m_write(std::move(write)), m_message(std::move(message))
    {
    }

    // Handles one line read (without its line end). False when the speller cannot be
    // used any more: the message has been given and the pipe must end.
    bool handleLine(const QString &line);

    bool terse() const { return m_terse; }
    // Whether a line or a command failed (the message was given and the pipe went on).
    bool errorSeen() const { return m_errorSeen; }

private:
    bool answerText(const QString &text, qsizetype prefix);
    bool addWord(const QString &word, bool forThisSessionOnly);

    TextChecker &m_checker;
    Writer m_write;
    Messenger m_message;
    bool m_terse = false;
    bool m_errorSeen = false;
};

// Reads lines from `fd` until its end and hands each to the session, answering each
// line as soon as it is read. The session's end on a failing speller ends it too.
// Returns false when reading failed or the session ended early.
bool runPipe(PipeSession &session, int fd, const std::function<void()> &flush);

} // namespace zorvik::check
