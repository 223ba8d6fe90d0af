#pragma once

// The memo: a plain-text edit control without formatting or languages. It serves the
// headless checker and any plain editor; its work copy shares the text until one changes.

#include "platform/text/editcontrol.h"

namespace zorvik::platform {

class MemoControl : public IEditControl
{
public:
    explicit MemoControl(QString text = {}, QString name = QStringLiteral("Memo1"));

    QStringList classChain() const override;
    QString name() const override { return m_name; }
    bool isRichEdit() const override { return false; }
    const QString &text() const override { return m_text; }
    void getSelection(int &start, int &end) const override;
    void setSelection(int start, int end) override;
    void replaceSelection(const QString &newText) override;
    void setHideSelection(bool) override {}
    std::uint16_t selectionLanguage() const override { return 0; }
    std::unique_ptr<IEditControl> createWorkCopy() const override;

    void setText(const QString &text);

private:
    QString m_text;
    QString m_name;
    int m_selStart = 0;
    int m_selEnd = 0;
};

} // namespace zorvik::platform
