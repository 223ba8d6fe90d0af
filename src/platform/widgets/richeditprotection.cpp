// Protected text in the rich edit: colours and protection of character ranges, and
// the guard that refuses the user's edits of protected characters before the editor
// carries them out.
#include "platform/widgets/richeditcontrol.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>

#include <optional>

namespace zorvik::platform {
namespace {
constexpr int ProtectedProperty = QTextFormat::UserProperty + 2;

struct Edit
{
    int start;
    int end;
    bool inserts; // the edit puts text in (typing, paste, a line break)
};

// The range a key would change, as the editor would change it; nothing for keys that
// do not edit.
std::optional<Edit> editOfKey(const QKeyEvent *e, const QTextCursor &cursor)
{
    const int a = cursor.selectionStart();
    const int b = cursor.selectionEnd();
    auto moved = [&](QTextCursor::MoveOperation op) {
        QTextCursor c = cursor;
        c.clearSelection();
        c.movePosition(op, QTextCursor::KeepAnchor);
        return Edit{c.selectionStart(), c.selectionEnd(), false};
    };
    const bool selection = a != b;
    if (e->matches(QKeySequence::Cut))
        return selection ? std::optional<Edit>(Edit{a, b, false}) : std::nullopt;
    if (e->matches(QKeySequence::Paste))
        return Edit{a, b, true};
    if (e->matches(QKeySequence::DeleteStartOfWord))
        return selection ? Edit{a, b, false} : moved(QTextCursor::PreviousWord);
    if (e->matches(QKeySequence::DeleteEndOfWord))
        return selection ? Edit{a, b, false} : moved(QTextCursor::NextWord);
    if (e->matches(QKeySequence::DeleteEndOfLine))
        return selection ? Edit{a, b, false} : moved(QTextCursor::EndOfLine);
    if (e->matches(QKeySequence::DeleteCompleteLine)) {
        QTextCursor c = cursor;
        c.select(QTextCursor::LineUnderCursor);
        return Edit{c.selectionStart(), c.selectionEnd(), false};
    }
    if (e->key() == Qt::Key_Backspace)
        return selection ? Edit{a, b, false} : moved(QTextCursor::PreviousCharacter);
    if (e->key() == Qt::Key_Delete)
        return selection ? Edit{a, b, false} : moved(QTextCursor::NextCharacter);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return Edit{a, b, true};
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::MetaModifier;
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & commands) &&
        (text.at(0).isPrint() || text.at(0) == u'\t'))
        return Edit{a, b, true};
    return std::nullopt;
}
} // namespace

// Sits in front of the editor and its viewport and refuses the user's edits of
// protected text.
class RichEditControl::ProtectionGuard : public QObject
{
public:
    explicit ProtectionGuard(RichEditControl *control) : QObject(control), m_control(control) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QTextEdit *editor = m_control->m_editor;
        if (!editor || editor->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto edit = editOfKey(static_cast<QKeyEvent *>(event), editor->textCursor());
            return edit && !admit(*edit);
        }
        case QEvent::InputMethod: {
            const auto *e = static_cast<QInputMethodEvent *>(event);
            if (e->commitString().isEmpty() && e->replacementLength() == 0)
                return false;
            const QTextCursor c = editor->textCursor();
            return !admit({c.selectionStart(), c.selectionEnd(), true});
        }
        case QEvent::MouseButtonRelease: {
            // The X11 primary selection is pasted with the middle button.
            const auto *e = static_cast<QMouseEvent *>(event);
            if (watched != editor->viewport() || e->button() != Qt::MiddleButton)
                return false;
            const int at = editor->cursorForPosition(e->position().toPoint()).position();
            return !admit({at, at, true});
        }
        case QEvent::ContextMenu: {
            // The standard menu without the commands that change the text behind the
            // guard's back.
            const auto *e = static_cast<QContextMenuEvent *>(event);
            QMenu *menu = editor->createStandardContextMenu(e->pos());
            for (QAction *action : menu->actions()) {
                const QString name = action->objectName();
                if (name == u"edit-undo" || name == u"edit-redo" || name == u"edit-cut" ||
                    name == u"edit-paste" || name == u"edit-delete")
                    menu->removeAction(action);
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(e->globalPos());
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Lets an edit through when it touches no protected character or the handler
    // allows it; inserted text then takes the unprotected format of the run.
    bool admit(const Edit &edit)
    {
        if (m_control->touchesProtected(edit.start, edit.end) &&
            !m_control->userMayChange(edit.start, edit.end))
            return false;
        if (edit.inserts)
            m_control->m_editor->setCurrentCharFormat(
                m_control->insertionFormat(edit.start, edit.end));
        return true;
    }

    RichEditControl *m_control;
};

void RichEditControl::setSelectionColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    selectionCursor().mergeCharFormat(f);
}

void RichEditControl::setSelectionProtected(bool on)
{
    QTextCharFormat f;
    f.setProperty(ProtectedProperty, on);
    selectionCursor().mergeCharFormat(f);
}

bool RichEditControl::isProtected(int pos) const
{
    if (pos < 0 || pos >= textLength())
        return false;
    QTextCursor c(m_document);
    c.setPosition(pos + 1); // the format of the character before the cursor
    return c.charFormat().boolProperty(ProtectedProperty);
}

bool RichEditControl::touchesProtected(int start, int end) const
{
    if (start < end) {
        for (int i = start; i < end; ++i) {
            if (isProtected(i))
                return true;
        }
        return false;
    }
    // An insertion takes the format of the character before it (of the first one at
    // the start of the text); the place of an emptied run stays open for typing.
    if (start == m_emptiedRun)
        return false;
    return isProtected(start > 0 ? start - 1 : 0);
}

QTextCharFormat RichEditControl::insertionFormat(int start, int end) const
{
    if (start == end && start == m_emptiedRun && m_emptiedFormat.isValid())
        return m_emptiedFormat;
    QTextCursor c(m_document);
    c.setPosition(start < end ? start + 1 : start);
    QTextCharFormat f = c.charFormat();
    if (!touchesProtected(start, end))
        f.setProperty(ProtectedProperty, false);
    return f;
}

void RichEditControl::unprotectedRun(int &start, int &length) const
{
    const QString &t = text();
    const int n = textLength();
    start = 0;
    while (start < n && isProtected(start))
        ++start;
    if (start == n && m_emptiedRun >= 0) {
        start = std::min(m_emptiedRun, n);
        length = 0;
        return;
    }
    int end = start;
    while (end < n && !isProtected(end) && t.at(end) != u'\r' && t.at(end) != u'\n')
        ++end;
    length = end - start;
}

void RichEditControl::setProtectChangeHandler(ProtectChangeHandler handler)
{
    m_protectChange = std::move(handler);
    if (m_guard || !m_editor)
        return;
    m_guard = new ProtectionGuard(this);
    m_editor->installEventFilter(m_guard);
    m_editor->viewport()->installEventFilter(m_guard);
    m_editor->setUndoRedoEnabled(false);
    m_editor->setAcceptDrops(false);
    connect(m_document, &QTextDocument::contentsChange, this, &RichEditControl::noteContentsChange);
}

bool RichEditControl::userMayChange(int start, int end) const
{
    return m_protectChange && m_protectChange(start, end);
}

void RichEditControl::noteContentsChange(int position, int removed, int added)
{
    (void)removed;
    m_textValid = false; // this signal comes before the one that marks the text stale
    // Remember where the last unprotected character went, so that the emptied run
    // can be typed into again; any unprotected character closes that place.
    bool any = false;
    for (int i = 0, n = textLength(); i < n && !any; ++i)
        any = !isProtected(i);
    if (any) {
        m_emptiedRun = -1;
        if (added > 0 && !isProtected(position)) {
            QTextCursor c(m_document);
            c.setPosition(position + 1);
            m_emptiedFormat = c.charFormat();
        }
    } else if (m_hadUnprotected) {
        m_emptiedRun = position;
    } else if (textLength() == 0) {
        m_emptiedRun = -1;
    }
    m_hadUnprotected = any;
}

} // namespace zorvik::platform
