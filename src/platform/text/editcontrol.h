#pragma once

// What the spell checker needs of an edit control: the Linux stand-in for the
// Windows edit and rich edit controls. Positions are UTF-16 code units; a paragraph
// end reads as one carriage return ("\r"), as in a rich edit's text.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace zorvik::platform {

// Word-break query codes.
inline constexpr int WB_RIGHT = 1;     // start of the next word to the right
inline constexpr int WB_LEFTBREAK = 6; // the delimiter left of the word at a position

class IEditControl
{
public:
    virtual ~IEditControl();

    // Names of the control's class and its ancestors, most derived first.
    virtual QStringList classChain() const = 0;
    // The component name, used in messages.
    virtual QString name() const = 0;
    // True for descendants of the rich edit base class.
    virtual bool isRichEdit() const = 0;

    // The whole text; the reference stays valid until the text changes.
    virtual const QString &text() const = 0;
    int textLength() const { return static_cast<int>(text().size()); }

    virtual void getSelection(int &start, int &end) const = 0;
    // Selects start..end, clamped to the text.
    virtual void setSelection(int start, int end) = 0;
    virtual void replaceSelection(const QString &newText) = 0;
    // Keeps the selection visible while another control has the focus.
    virtual void setHideSelection(bool hide) = 0;

    // First occurrence of `what` in from..to (downwards, case-insensitive); -1 when none.
    virtual int findText(const QString &what, int from, int to) const;
    // The word-break queries WB_LEFTBREAK and WB_RIGHT from a position.
    virtual int wordBreak(int code, int pos) const;
    // Language identifier of the character format at the selection; 0 when none.
    virtual std::uint16_t selectionLanguage() const = 0;

    // A hidden control of the same class holding the same content and formatting.
    virtual std::unique_ptr<IEditControl> createWorkCopy() const = 0;
};

// Word-break rules shared by the controls: white space delimits words.
bool isWordDelimiter(QChar c);
int findWordBreak(const QString &text, int code, int pos);

} // namespace zorvik::platform
