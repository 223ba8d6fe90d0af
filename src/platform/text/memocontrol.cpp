/*
 * Keeps a plain text and a selection in memory; the base class's find and word-break helpers read
 * the text through text(). setSelection keeps start no greater than end and both within the text,
 * and setText resets the caret to 0.
 */
#include "memocontrol.h"

namespace zorvik::platform {

MemoControl::MemoControl(QString text, QString name)
    : m_text(std::move(text)), m_name(std::move(name))
{
}

QStringList MemoControl::classChain() const
{
    return {QStringLiteral("TMemo"), QStringLiteral("TCustomMemo"), QStringLiteral("TCustomEdit"),
            QStringLiteral("TWinControl")};
}

void MemoControl::getSelection(int &start, int &end) const
{
    start = m_selStart;
    end = m_selEnd;
}

void MemoControl::setSelection(int start, int end)
{
    const int n = textLength();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

void MemoControl::replaceSelection(const QString &newText)
{
    m_text.replace(m_selStart, m_selEnd - m_selStart, newText);
    // The caret moves to the end of the inserted text: replacing 1..3 of "abcdef" with "XYZW"
    // gives "aXYZWdef" with the caret at 5.
    m_selStart = m_selEnd = m_selStart + static_cast<int>(newText.size());
}

std::unique_ptr<IEditControl> MemoControl::createWorkCopy() const
{
    return std::make_unique<MemoControl>(m_text, m_name);
}

void MemoControl::setText(const QString &text)
{
    m_text = text;
    m_selStart = m_selEnd = 0;
}

} // namespace zorvik::platform
