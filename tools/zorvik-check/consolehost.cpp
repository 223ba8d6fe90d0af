/*
 * Implements the checker's host interface with no window: display callbacks record a plain
 * caption, a suggestion list and a displayed flag for the driver to read after each step, and
 * close and termination requests become flags. attach supplies the checker that suggestions are
 * asked of; startRun resets per-run state, but not a termination request or the last information
 * message.
 */
#include "consolehost.h"

#include "engine/spellchecker.h"
#include "engine/spellres.h"

namespace zorvik::check {

void ConsoleHost::startRun()
{
    m_errorSeen = false;
    m_closed = false;
    m_displayed = false;
    m_caption.clear();
    // A null m_captionShown makes the next display rebuild the caption.
    m_captionShown = QString();
    m_suggestions.clear();
}

bool ConsoleHost::suggestionsContain(const QString &text) const
{
    return m_suggestions.contains(text, Qt::CaseInsensitive);
}

void ConsoleHost::display(const QString &caption)
{
    m_displayed = true;
    // plainCaption runs only when the caption changes; the isNull test covers the first call after
    // a reset.
    if (m_captionShown.isNull() || caption != m_captionShown) {
        m_caption = plainCaption(caption);
        m_captionShown = caption;
    }
}

void ConsoleHost::ShowMisspelling(const QString &caption)
{
    display(caption);
    // The suggestion list is filled as the check window fills it.
    m_suggestions.clear();
    // The list is already cleared, so no stale suggestions remain when none are wanted or no
    // checker is attached.
    if (!m_wantSuggestions || !m_checker)
        return;
    const QString word = m_checker->errorWord();
    // The low seven bits of the code choose how suggestions are made; codes not listed leave the
    // list empty.
    switch (m_checker->lastCode() & 0x7F) {
    case srcUnknownWord:
    case srcChangeOnce:
    case srcIllegalJoin:
    case srcCapitalization:
        m_checker->GetSuggestions(word, m_suggestions, m_checker->CurrentLanguage());
        break;
    case srcSentenceCapital:
        m_suggestions << m_checker->UpperFirstChar(word);
        break;
    case srcExtraSpaces:
        m_suggestions << TSpellChecker::CollapseSpaces(word);
        break;
    default:
        break;
    }
}

void ConsoleHost::ShowNotice(const QString &caption)
{
    display(caption);
    m_suggestions.clear();
}

void ConsoleHost::ShowRepeatedWord()
{
    display(SpellRes::text(SpellRes::SRepeatedWord));
    m_suggestions.clear();
}

void ConsoleHost::showInformation(const QString &caption, const QString &text)
{
    Q_UNUSED(caption);
    // One line: the message box's line breaks become spaces.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    m_information = line.simplified();
}

QString plainCaption(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            // "&&" stands for one ampersand.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                plain += caption.at(++i);
            continue;
        }
        plain += caption.at(i);
    }
    // Only colons at the very end are removed: "Word: " keeps its colon, because trimming comes
    // after.
    while (plain.endsWith(u':'))
        plain.chop(1);
    return plain.trimmed();
}

} // namespace zorvik::check
