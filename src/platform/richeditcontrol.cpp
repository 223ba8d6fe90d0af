/*
 * Wraps either a visible QTextEdit or a document the control owns (a work copy) behind the
 * edit-control interface. The text is cached and rebuilt from the document only after a
 * contentsChanged signal marks it stale. The selection goes through the editor's cursor while an
 * editor is present, and otherwise through the two stored offsets. Per-character languages live in
 * a user property of the character format: selectionLanguage reads it and setSelectionLanguage
 * merges it in.
 */
#include "richeditcontrol.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace zorvik::platform {
namespace {
// Where a character's language identifier is kept in its format.
constexpr int LanguageProperty = QTextFormat::UserProperty + 1;
} // namespace

// The editor's object name becomes the control's name; the document belongs to the editor and is
// not deleted here.
RichEditControl::RichEditControl(QTextEdit *editor, Kind kind)
    : m_editor(editor), m_document(editor->document()), m_name(editor->objectName()),
      m_kind(kind)
{
    attach();
}

// Used for work copies: the document given here is deleted together with the control.
RichEditControl::RichEditControl(QTextDocument *ownedDocument, const QString &name, Kind kind)
    : m_document(ownedDocument), m_ownsDocument(true), m_name(name), m_kind(kind)
{
    attach();
}

RichEditControl::~RichEditControl()
{
    if (m_ownsDocument)
        delete m_document;
}

void RichEditControl::attach()
{
    // Any edit, whether through the editor or through a cursor on the document, marks the cached
    // text stale.
    connect(m_document, &QTextDocument::contentsChanged, this, [this] { m_textValid = false; });
}

// Class names run from the most derived to TWinControl; RichEdit98 puts its own two names in front
// of the shared memo ancestors.
QStringList RichEditControl::classChain() const
{
    if (m_kind == Kind::RichEdit98)
        return {QStringLiteral("TRichEdit98"), QStringLiteral("TCustomRichEdit98"),
                QStringLiteral("TCustomMemo"), QStringLiteral("TCustomEdit"),
                QStringLiteral("TWinControl")};
    return {QStringLiteral("TRichEdit"), QStringLiteral("TCustomRichEdit"),
            QStringLiteral("TCustomMemo"), QStringLiteral("TCustomEdit"),
            QStringLiteral("TWinControl")};
}

QString RichEditControl::name() const
{
    return m_name;
}

const QString &RichEditControl::text() const
{
    if (!m_textValid) {
        // The raw text keeps positions as the document counts them; paragraph and
        // line separators read as the rich edit's carriage return and vertical tab.
        m_text = m_document->toRawText();
        // data() gives a writable, unshared buffer, so the separators are rewritten in place. The
        // length does not change, and every position stays the one the document uses.
        char16_t *p = reinterpret_cast<char16_t *>(m_text.data());
        for (qsizetype i = 0, n = m_text.size(); i < n; ++i) {
            if (p[i] == 0x2029)
                p[i] = u'\r';
            else if (p[i] == 0x2028)
                p[i] = u'\v';
        }
        m_textValid = true;
    }
    return m_text;
}

void RichEditControl::getSelection(int &start, int &end) const
{
    if (m_editor) {
        const QTextCursor c = m_editor->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    } else {
        start = m_selStart;
        end = m_selEnd;
    }
}

void RichEditControl::setSelection(int start, int end)
{
    // Out-of-range offsets are clamped, e.g. (-5, 999) on a 20-character text becomes 0..20.
    const int n = textLength();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    // With an editor, the anchor stays at start and the caret at end, so a backward selection
    // keeps its direction. Without one, the pair is stored ordered, e.g. (9, 3) becomes 3..9.
    if (m_editor) {
        QTextCursor c(m_document);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(c);
    } else {
        m_selStart = std::min(start, end);
        m_selEnd = std::max(start, end);
    }
}

void RichEditControl::replaceSelection(const QString &newText)
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    QTextCursor c(m_document);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(newText);
    // As in a rich edit, the caret ends after the inserted text.
    if (m_editor)
        m_editor->setTextCursor(c);
    // Stored even when there is an editor, so the caret position is still known if the editor goes
    // away.
    m_selStart = m_selEnd = c.position();
}

void RichEditControl::setHideSelection(bool hide)
{
    // A QTextEdit draws its selection only while focused unless told otherwise.
    if (!m_editor)
        return;
    // To show the selection, the active highlight colours are copied into the inactive group, so
    // an unfocused editor still draws it.
    QPalette pal = m_editor->palette();
    const QPalette::ColorGroup from = hide ? QPalette::Inactive : QPalette::Active;
    if (!hide) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(from, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(from, QPalette::HighlightedText));
    }
    m_editor->setPalette(pal);
}

std::uint16_t RichEditControl::selectionLanguage() const
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    QTextCursor c(m_document);
    // The format of the first selected character: the one right after `start`.
    c.setPosition(std::min(start + 1, textLength()));
    return static_cast<std::uint16_t>(c.charFormat().intProperty(LanguageProperty));
}

void RichEditControl::setSelectionLanguage(std::uint16_t language)
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    QTextCursor c(m_document);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(LanguageProperty, static_cast<int>(language));
    // Merging sets only the language property and leaves the other formatting of the selected
    // characters as it was.
    c.mergeCharFormat(f);
}

std::unique_ptr<IEditControl> RichEditControl::createWorkCopy() const
{
    // The clone belongs to the copy, which has no editor; the cached text is handed over so the
    // copy need not rebuild it.
    auto copy = std::make_unique<RichEditControl>(m_document->clone(), m_name, m_kind);
    copy->m_text = text();
    copy->m_textValid = true;
    return copy;
}

} // namespace zorvik::platform
