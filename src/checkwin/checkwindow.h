#pragma once

// The check-window side of the main form: its controls with their names, design
// places, fonts, hints and glyph slots, and the docking of its panels.

#include "settings/settings.h"

#include <QWidget>

class QAbstractButton;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPixmap;
class QTextEdit;
class QToolButton;

namespace zorvik {

class Anchors;

class TCheckWindow : public QWidget
{
    Q_OBJECT
public:
    // Design client size and place of the window, and its width limits.
    static constexpr int DesignLeft = 206;
    static constexpr int DesignTop = 139;
    static constexpr int DesignWidth = 534;
    static constexpr int DesignHeight = 248;
    static constexpr int DesignMinWidth = 409;
    static constexpr int DesignMaxWidth = 700;
    static constexpr int PicPanelWidth = 7;

    explicit TCheckWindow(QWidget *parent = nullptr);
    ~TCheckWindow() override;

    // The form's live settings record, loaded and saved by the resident side.
    TSettings Settings;
    // The one-word layout is in force.
    bool OneWordMode = false;

    // Hides the editor panel: the window shrinks to the left panel and the strip with
    // the show/hide button, whose arrow turns round.
    void HideEditor();
    // A left-to-right mirror image of a bitmap.
    static QPixmap MirrorBitmap(const QPixmap &source);

    // The design font sizes (points) and colours of the misspelling box, the
    // suggestion list and the editor.
    int designPopFontSize() const;
    int designListFontSize() const;
    int designEditFontSize() const;
    static constexpr std::uint32_t DesignPopTextColor = clWindowText;
    static constexpr std::uint32_t DesignPopBackColor = clWindow;
    static constexpr std::uint32_t DesignListTextColor = clWindowText;
    static constexpr std::uint32_t DesignListBackColor = clWindow;
    static constexpr std::uint32_t DesignEditTextColor = clWindowText;
    static constexpr std::uint32_t DesignEditBackColor = clWindow;

    // A control's hint as written ("\r\n" line breaks); the tool tip shows it with
    // plain line breaks.
    static QString hintOf(const QWidget *widget);
    static void setHint(QWidget *widget, const QString &hint);
    // Puts a glyph on a speed button. With numGlyphs 2 the bitmap holds the normal and
    // the disabled image side by side.
    static void setGlyph(QAbstractButton *button, const QPixmap &bitmap, int numGlyphs);
    // The glyph bitmap last put on a button, as given.
    static QPixmap glyphOf(const QAbstractButton *button);

    QFrame *Panel1 = nullptr;
    QGroupBox *InfoMsg = nullptr;
    QTextEdit *Misspelling = nullptr;
    QGroupBox *Label2 = nullptr;
    QListWidget *Variants = nullptr;
    QToolButton *ChangeButton = nullptr;
    QToolButton *DelButton = nullptr;
    QToolButton *StartButton = nullptr;
    QToolButton *ChangeAllButton = nullptr;
    QToolButton *SkipButton = nullptr;
    QToolButton *SkipAllButton = nullptr;
    QToolButton *AddButton = nullptr;
    QToolButton *CancelEdit = nullptr;
    QToolButton *CancelButton = nullptr;
    QToolButton *HotKey = nullptr;
    QLabel *LangImg = nullptr;
    QFrame *TloPanel = nullptr;
    QFrame *PicPanel = nullptr;
    QToolButton *RxSpeedButton1 = nullptr;
    QFrame *RichPanel = nullptr;
    QTextEdit *RichEdit1 = nullptr;

    // Docks the panels for the window's current width: Panel1 on the left, TloPanel
    // filling the rest; inside it PicPanel on the left and RichPanel filling the
    // rest; RichEdit1 fills RichPanel. Also right after a size change of the hidden
    // form, whose resize events Qt delivers only when it is shown.
    void dockPanels();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *speedButton(const char *name, QWidget *parent, const QRect &place,
                             const QString &hint, unsigned anchors);

    Anchors *m_anchors = nullptr;
    QFont m_designPopFont, m_designListFont, m_designEditFont;
};

} // namespace zorvik
