#pragma once

// The rich edit: an edit control over a QTextEdit and its document.

#include "platform/text/editcontrol.h"

#include <QColor>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace zorvik::platform {

class RichEditControl : public QObject, public IEditControl
{
    Q_OBJECT
public:
    // The two rich edit classes: the plain one, and the one that carries a
    // language per character and answers the extended (wide) queries.
    enum class Kind
    {
        RichEdit,
        RichEdit98
    };

    // Wraps a visible editor; the control does not own it.
    explicit RichEditControl(QTextEdit *editor, Kind kind = Kind::RichEdit);
    // Wraps a plain-text editor: one that lays out only the lines it shows, for texts
    // of megabytes. Its characters carry formats as well; protection is not offered.
    explicit RichEditControl(QPlainTextEdit *editor, Kind kind = Kind::RichEdit);
    ~RichEditControl() override;

    QStringList classChain() const override;
    QString name() const override;
    bool isRichEdit() const override { return true; }
    const QString &text() const override;
    void getSelection(int &start, int &end) const override;
    void setSelection(int start, int end) override;
    void replaceSelection(const QString &newText) override;
    void setHideSelection(bool hide) override;
    std::uint16_t selectionLanguage() const override;
    std::unique_ptr<IEditControl> createWorkCopy() const override;

    // Sets the language of the selected characters (stored in their format).
    void setSelectionLanguage(std::uint16_t language);

    // Text colour and protection of the selected characters. The user cannot change
    // protected characters: an edit that would remove or replace one, or insert where
    // the inserted text would take a protected format (after a protected character),
    // asks the protect-change handler and is refused unless it allows the change.
    // The program's own edits through this control or the document are never refused.
    void setSelectionColor(const QColor &color);
    void setSelectionProtected(bool on);
    bool isProtected(int pos) const;
    // The run of unprotected characters: its first position (the first unprotected
    // character from the start) and its length up to the next protected character or
    // the end of the first line. A run that the user emptied keeps its place, and
    // typing there is allowed. Without unprotected characters: the end, length 0.
    void unprotectedRun(int &start, int &length) const;
    using ProtectChangeHandler = std::function<bool(int start, int end)>;
    // Turns protection on for the editor (undo, redo and drops go off with it).
    void setProtectChangeHandler(ProtectChangeHandler handler);
    // Asks the handler, as the editor does before a user's edit of start..end
    // (insertion when start == end).
    bool userMayChange(int start, int end) const;

    QTextDocument *document() const { return m_document; }
    // The rich editor wrapped; null for a plain-text editor.
    QTextEdit *editor() const { return m_editor; }

private:
    class ProtectionGuard;
    friend class ProtectionGuard;
    void attach();
    void noteContentsChange(int position, int removed, int added);
    // The user's edit of start..end (an insertion when start == end) would change
    // protected text; the format that text put in by it takes.
    bool touchesProtected(int start, int end) const;
    QTextCharFormat insertionFormat(int start, int end) const;
    QTextCursor selectionCursor() const;
    // The editor's own cursor, and whether an editor (of either kind) is still there.
    bool hasEditor() const { return m_editor || m_plainEditor; }
    QTextCursor editorCursor() const;
    void setEditorCursor(const QTextCursor &cursor);

    QPointer<QTextEdit> m_editor;
    QPointer<QPlainTextEdit> m_plainEditor;
    QTextDocument *m_document = nullptr;
    QString m_name;
    Kind m_kind;
    // Where the selection is kept once the editor is gone.
    int m_selStart = 0;
    int m_selEnd = 0;
    mutable QString m_text;
    mutable bool m_textValid = false;
    ProtectChangeHandler m_protectChange;
    ProtectionGuard *m_guard = nullptr;
    // Where the unprotected run was when the user emptied it; -1 while it has text.
    int m_emptiedRun = -1;
    QTextCharFormat m_emptiedFormat;
    bool m_hadUnprotected = false;
};

} // namespace zorvik::platform
