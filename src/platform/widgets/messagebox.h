#pragma once

// Modal message boxes (the Windows MessageBox): every box of the program goes through
// here, so that tests can answer them without a modal loop.

#include <QString>

#include <functional>

class QWidget;

namespace zorvik::platform {

class MessageBox
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
        Question
    };
    enum class Buttons
    {
        Ok,
        YesNo,
        OkCancel
    };
    enum Answer
    {
        Ok = 1,
        Cancel = 2,
        Yes = 6,
        No = 7
    };

    struct Request
    {
        QWidget *owner = nullptr;
        QString text; // as given: "\r" and "\r\n" are line breaks
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
    };
    using Handler = std::function<Answer(const Request &)>;

    // Shows a modal box and returns the button chosen; closing the box counts as
    // Cancel (No for Yes/No boxes), Ok for a box with only an OK button.
    static Answer show(const Request &request);
    static Answer information(QWidget *owner, const QString &text, const QString &title);

    // Tests: a handler that answers every box instead of showing it; empty restores
    // the real boxes.
    static void setHandler(Handler handler);

    // The text as Qt shows it: "\r\n" and lone "\r" become "\n".
    static QString displayText(const QString &text);
};

} // namespace zorvik::platform
