// The keys of the check window, seen before the focused control (which receives them
// as well): Esc, Ctrl+H, Enter, Space, + (keypad or main keyboard), Ctrl+Enter and
// Ctrl+Backspace, with the pressed-button feedback, and Ctrl+E.
#include "checkwindow.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

namespace zorvik {
namespace {
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TCheckWindow::shortcutKeysOn() const
{
    return HotKey->isChecked();
}

// A button that a key may press: shown and enabled. A hidden button is never pressed
// by its key (Enter on a repeated word does not run the hidden Change).
QToolButton *TCheckWindow::enabledVisible(QToolButton *button) const
{
    return !button->isHidden() && button->isEnabled() ? button : nullptr;
}

void TCheckWindow::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (ButtonTimer->isActive())
        return;
    if (key == Qt::Key_Escape && CancelButton->isEnabled())
        CancelButtonClick();
    if (key == Qt::Key_H && (shift & Qt::ControlModifier)) {
        HotKey->setChecked(true);
        HotKeyClick();
        return;
    }
    if (!shortcutKeysOn())
        return;
    const bool ctrl = shift & Qt::ControlModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && ctrl) {
        if (QToolButton *b = enabledVisible(ChangeAllButton))
            pressAndRun(b, &TCheckWindow::ChangeAllButtonClick);
    } else if (enter) {
        if (QToolButton *b = enabledVisible(ChangeButton))
            pressAndRun(b, &TCheckWindow::ChangeButtonClick);
    } else if (key == Qt::Key_Space) {
        if (QToolButton *b = enabledVisible(SkipButton))
            pressAndRun(b, &TCheckWindow::SkipButtonClick);
    } else if (key == Qt::Key_Plus) {
        // Keypad + or the main keyboard's (a laptop has no keypad).
        if (QToolButton *b = enabledVisible(AddButton))
            pressAndRun(b, &TCheckWindow::AddButtonClick);
    } else if (key == Qt::Key_Backspace && ctrl) {
        if (QToolButton *b = enabledVisible(CancelEdit))
            pressAndRun(b, &TCheckWindow::CancelEditClick);
    }
    // A modifier pressed on its way to a shortcut does not hold the next key back.
    if (!isModifierKey(key))
        ButtonTimer->start();
}

void TCheckWindow::FormKeyPress(QChar key)
{
    if (key.unicode() == 5) // Ctrl+E
        RxSpeedButton1Click();
}

// The button shows pressed while its command runs, and for the rest of ButtonTimer.
void TCheckWindow::pressAndRun(QToolButton *button, void (TCheckWindow::*command)())
{
    if (m_pressed)
        m_pressed->setDown(false);
    m_pressed = button;
    button->setDown(true);
    button->repaint();
    (this->*command)();
}

void TCheckWindow::ButtonTimerTimer()
{
    ButtonTimer->stop();
    if (m_pressed) {
        m_pressed->setDown(false);
        m_pressed = nullptr;
    }
}

void TCheckWindow::HotKeyClick()
{
    if (!HotKey->isChecked())
        return;
    if (Variants->isEnabled())
        Variants->setFocus();
    else
        Label2->setFocus();
}

} // namespace zorvik
