#include "pipemode.h"

#include "engine/abstractspeller.h"
#include "engine/spelltypes.h"

#include <algorithm>

#include <cerrno>
#include <unistd.h>

namespace zorvik::check {
namespace {

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019';
}

// The findings that are wrong words; the checker's other findings (repeated words,
// spacing, capitals at a sentence start, digits at a word start) have no answer in
// the protocol and are left out.
bool isWordError(int code)
{
    switch (code & 0x7F) {
    case srcUnknownWord:
    case srcChangeAlways:
    case srcChangeOnce:
    case srcIllegalJoin:
    case srcCapitalization:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<std::pair<qsizetype, qsizetype>> wordSpans(const QString &text)
{
    // The code point at `i` and where the next one starts.
    auto at = [&text](qsizetype i, qsizetype &next) -> char32_t {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            next = i + 2;
            return QChar::surrogateToUcs4(c, text.at(i + 1));
        }
        next = i + 1;
        return c.unicode();
    };
    auto isWordChar = [](char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); };

    std::vector<std::pair<qsizetype, qsizetype>> spans;
    qsizetype start = -1;
    qsizetype lastEnd = 0; // end of the run's last word character
    bool hasLetter = false;
    auto finish = [&]() {
        if (start >= 0 && hasLetter)
            spans.emplace_back(start, lastEnd);
        start = -1;
        hasLetter = false;
    };
    for (qsizetype i = 0, next = 0; i < text.size(); i = next) {
        const char32_t c = at(i, next);
        if (isWordChar(c)) {
            if (start < 0)
                start = i;
            hasLetter = hasLetter || !QChar::isNumber(c);
            lastEnd = next;
            continue;
        }
        // An apostrophe joins two word characters ("don't").
        if (start >= 0 && isApostrophe(c) && lastEnd == i && next < text.size()) {
            qsizetype after = 0;
            if (isWordChar(at(next, after)))
                continue;
        }
        finish();
    }
    finish();
    return spans;
}

qsizetype codePointsBefore(const QString &text, qsizetype end)
{
    qsizetype count = end;
    for (qsizetype i = 1; i < end && i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            --count;
    }
    return count;
}

bool PipeSession::handleLine(const QString &line)
{
    if (line.isEmpty())
        return answerText(line, 0);
    const QChar first = line.at(0);
    const QString rest = line.mid(1);
    switch (first.unicode()) {
    case u'^':
        return answerText(rest, 1);
    case u'*':
        return addWord(rest.trimmed(), false);
    case u'&':
        return addWord(rest.trimmed().toLower(), false);
    case u'@':
        return addWord(rest.trimmed(), true);
    case u'#':
        // Each word added is written to the user dictionary at once: nothing is left
        // to save.
        return true;
    case u'!':
        m_terse = true;
        return true;
    case u'%':
        m_terse = false;
        return true;
    case u'+': // TeX mode
    case u'-': // nroff mode
    case u'~': // a formatter chosen by a file name's extension
        // The checker has no TeX or nroff filter (HTML is chosen with -H at the start):
        // the text is checked as it is.
        return true;
    default:
        return answerText(line, 0);
    }
}

bool PipeSession::addWord(const QString &word, bool forThisSessionOnly)
{
    if (word.isEmpty())
        return true;
    RunResult failure;
    TAbstractSpeller *speller = m_checker.speller(failure);
    if (!speller) {
        m_message(failure.message);
        return false;
    }
    try {
        if (forThisSessionOnly)
            speller->IgnoreAlways(word);
        else
            speller->AddToUserDict(word);
    } catch (const ESpellError &e) {
        m_message(QStringLiteral("cannot add '%1': %2").arg(word, e.message()));
        m_errorSeen = true;
    }
    return true;
}

bool PipeSession::answerText(const QString &text, qsizetype prefix)
{
    struct Answer
    {
        qsizetype position;
        qsizetype length;
        QByteArray line;
    };
    std::vector<Answer> errors;
    const RunResult result = m_checker.check(text, [&](const Finding &f, const QString &) {
        if (!isWordError(f.code) || f.length == 0)
            return;
        const QByteArray offset = QByteArray::number(prefix + codePointsBefore(text, f.position));
        QByteArray line;
        if (f.suggestions.isEmpty()) {
            line = "# " + f.word.toUtf8() + ' ' + offset;
        } else {
            line = "& " + f.word.toUtf8() + ' ' + QByteArray::number(f.suggestions.size()) + ' ' +
                   offset + ": " + f.suggestions.join(QLatin1String(", ")).toUtf8();
        }
        errors.push_back({f.position, f.length, line});
    });
    switch (result.outcome) {
    case RunOutcome::Finished:
        break;
    case RunOutcome::SpellerMissing:
    case RunOutcome::SpellerFailed:
        m_message(result.message);
        return false;
    case RunOutcome::EngineError:
    case RunOutcome::Stuck:
        // The line's answers so far, then on with the next line.
        m_message(result.message);
        m_errorSeen = true;
        break;
    }

    QByteArray out;
    if (m_terse) {
        for (const Answer &a : errors)
            out += a.line + '\n';
    } else {
        // The correct words in text order among the wrong ones: a run that a finding
        // overlaps is answered by the finding.
        auto e = errors.begin();
        qsizetype errorsEnd = 0; // the furthest end of the findings written
        for (const auto &[start, end] : wordSpans(text)) {
            for (; e != errors.end() && e->position < end; ++e) {
                out += e->line + '\n';
                errorsEnd = std::max(errorsEnd, e->position + e->length);
            }
            if (errorsEnd <= start)
                out += "*\n";
        }
        for (; e != errors.end(); ++e)
            out += e->line + '\n';
    }
    out += '\n';
    m_write(out);
    return true;
}

bool runPipe(PipeSession &session, int fd, const std::function<void()> &flush)
{
    QByteArray pending;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        pending.append(buffer, n);
        qsizetype from = 0;
        for (qsizetype nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n', from)) {
            qsizetype end = nl;
            if (end > from && pending.at(end - 1) == '\r')
                --end;
            if (!session.handleLine(QString::fromUtf8(pending.constData() + from, end - from)))
                return false;
            flush();
            from = nl + 1;
        }
        pending.remove(0, from);
    }
    // A last line without its line end.
    if (!pending.isEmpty()) {
        if (pending.endsWith('\r'))
            pending.chop(1);
        if (!session.handleLine(QString::fromUtf8(pending)))
            return false;
        flush();
    }
    return true;
}

} // namespace zorvik::check
