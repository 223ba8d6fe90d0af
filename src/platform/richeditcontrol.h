#pragma once

// The rich edit: an edit control over a QTextEdit and its document.

#include "editcontrol.h"

#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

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

    QTextDocument *document() const { return m_document; }
    QTextEdit *editor() const { return m_editor; }

private:
    void attach();
    QTextCursor selectionCursor() const;

    QPointer<QTextEdit> m_editor;
    QTextDocument *m_document = nullptr;
    QString m_name;
    Kind m_kind;
    // Where the selection is kept once the editor is gone.
    int m_selStart = 0;
    int m_selEnd = 0;
    mutable QString m_text;
    mutable bool m_textValid = false;
};

} // namespace zorvik::platform
