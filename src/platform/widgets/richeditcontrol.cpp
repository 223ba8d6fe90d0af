#include "richeditcontrol.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace zorvik::platform {
namespace {
// Where a character's language identifier is kept in its format.
constexpr int LanguageProperty = QTextFormat::UserProperty + 1;
} // namespace

RichEditControl::RichEditControl(QTextEdit *editor, Kind kind)
    : m_editor(editor), m_document(editor->document()), m_name(editor->objectName()), m_kind(kind)
{
    attach();
}

RichEditControl::RichEditControl(QPlainTextEdit *editor, Kind kind)
    : m_plainEditor(editor), m_document(editor->document()), m_name(editor->objectName()),
      m_kind(kind)
{
    attach();
}

RichEditControl::~RichEditControl() = default;

QTextCursor RichEditControl::editorCursor() const
{
    return m_editor ? m_editor->textCursor() : m_plainEditor->textCursor();
}

void RichEditControl::setEditorCursor(const QTextCursor &cursor)
{
    if (m_editor)
        m_editor->setTextCursor(cursor);
    else if (m_plainEditor)
        m_plainEditor->setTextCursor(cursor);
}

void RichEditControl::attach()
{
    // A stale copy is not kept: after a text of megabytes it would hold as much.
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        m_textValid = false;
        m_text = QString();
    });
}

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
        // The separators are searched for (a vectorised scan) rather than every
        // character compared: a text of megabytes has a paragraph end per line.
        m_text = m_document->toRawText();
        char16_t *p = reinterpret_cast<char16_t *>(m_text.data());
        const auto replaceAll = [&](char16_t from, char16_t to) {
            for (qsizetype i = m_text.indexOf(QChar(from)); i >= 0;
                 i = m_text.indexOf(QChar(from), i + 1))
                p[i] = to;
        };
        replaceAll(0x2029, u'\r');
        replaceAll(0x2028, u'\v');
        m_textValid = true;
    }
    return m_text;
}

void RichEditControl::getSelection(int &start, int &end) const
{
    if (hasEditor()) {
        const QTextCursor c = editorCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    } else {
        start = m_selStart;
        end = m_selEnd;
    }
}

void RichEditControl::setSelection(int start, int end)
{
    const int n = textLength();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    if (hasEditor()) {
        QTextCursor c(m_document);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        setEditorCursor(c);
    } else {
        m_selStart = std::min(start, end);
        m_selEnd = std::max(start, end);
    }
}

QTextCursor RichEditControl::selectionCursor() const
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    QTextCursor c(m_document);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return c;
}

void RichEditControl::replaceSelection(const QString &newText)
{
    QTextCursor c = selectionCursor();
    c.insertText(newText);
    // As in a rich edit, the caret ends after the inserted text.
    setEditorCursor(c);
    m_selStart = m_selEnd = c.position();
}

void RichEditControl::setHideSelection(bool hide)
{
    // A QTextEdit draws its selection only while focused unless told otherwise.
    QWidget *editor = m_editor ? static_cast<QWidget *>(m_editor.data()) : m_plainEditor.data();
    if (!editor)
        return;
    QPalette pal = editor->palette();
    const QPalette::ColorGroup from = hide ? QPalette::Inactive : QPalette::Active;
    if (!hide) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(from, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(from, QPalette::HighlightedText));
    }
    editor->setPalette(pal);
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
    QTextCharFormat f;
    f.setProperty(LanguageProperty, static_cast<int>(language));
    selectionCursor().mergeCharFormat(f);
}

namespace {

// The hidden work copy of a rich edit: the same class and content, held as its text
// and the runs of character languages. Copying the whole document instead would cost
// more than the rest of a check run (and grows faster than the text).
class RichEditWorkCopy : public IEditControl
{
public:
    struct LanguageRun
    {
        int start;
        std::uint16_t language;
    };

    RichEditWorkCopy(QStringList classChain, QString name, QString text,
                     std::vector<LanguageRun> runs)
        : m_classChain(std::move(classChain)), m_name(std::move(name)), m_text(std::move(text)),
          m_runs(std::move(runs))
    {
    }

    QStringList classChain() const override { return m_classChain; }
    QString name() const override { return m_name; }
    bool isRichEdit() const override { return true; }
    const QString &text() const override { return m_text; }
    void getSelection(int &start, int &end) const override
    {
        start = m_selStart;
        end = m_selEnd;
    }
    void setSelection(int start, int end) override
    {
        const int n = textLength();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        m_selStart = std::min(start, end);
        m_selEnd = std::max(start, end);
    }
    void replaceSelection(const QString &newText) override
    {
        const int removed = m_selEnd - m_selStart;
        const int delta = static_cast<int>(newText.size()) - removed;
        m_text.replace(m_selStart, removed, newText);
        // Runs inside the replaced text collapse onto its start; later runs move.
        for (LanguageRun &r : m_runs) {
            if (r.start > m_selStart)
                r.start = std::max(m_selStart, r.start + delta);
        }
        m_selStart = m_selEnd = m_selStart + static_cast<int>(newText.size());
    }
    void setHideSelection(bool) override {}
    std::uint16_t selectionLanguage() const override
    {
        // The language of the first selected character.
        const auto after =
            std::upper_bound(m_runs.begin(), m_runs.end(), m_selStart,
                             [](int pos, const LanguageRun &r) { return pos < r.start; });
        return after == m_runs.begin() ? 0 : std::prev(after)->language;
    }
    std::unique_ptr<IEditControl> createWorkCopy() const override
    {
        return std::make_unique<RichEditWorkCopy>(m_classChain, m_name, m_text, m_runs);
    }

private:
    QStringList m_classChain;
    QString m_name;
    QString m_text;
    std::vector<LanguageRun> m_runs; // by start; each run lasts until the next
    int m_selStart = 0;
    int m_selEnd = 0;
};

} // namespace

std::unique_ptr<IEditControl> RichEditControl::createWorkCopy() const
{
    std::vector<RichEditWorkCopy::LanguageRun> runs;
    if (m_kind == Kind::RichEdit98) {
        for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const auto lang =
                    static_cast<std::uint16_t>(f.charFormat().intProperty(LanguageProperty));
                if (runs.empty() || runs.back().language != lang)
                    runs.push_back({f.position(), lang});
            }
        }
    }
    return std::make_unique<RichEditWorkCopy>(classChain(), m_name, text(), std::move(runs));
}

} // namespace zorvik::platform
