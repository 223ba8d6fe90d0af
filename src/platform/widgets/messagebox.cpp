/*
 * Logs every box, then either hands the request to the test handler or shows a real QMessageBox.
 * The handler is one function-local static, written by setHandler and read by show. For a real
 * box, the request's icon and buttons are mapped to Qt's and the box runs modally. The clicked
 * standard button is then mapped back to an Answer, with a fallback chosen from the request's
 * buttons.
 */
#include "messagebox.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcMessageBox, "zorvik.platform.messagebox")

namespace zorvik::platform {
namespace {
// Built empty on first use; an empty std::function tests false, so show uses real boxes until a
// handler is set.
MessageBox::Handler &handler()
{
    static MessageBox::Handler h;
    return h;
}

// Icon::None, and any value not listed, falls through to NoIcon.
QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Error:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QString MessageBox::displayText(const QString &text)
{
    QString result = text;
    // "\r\n" must go first: replacing lone "\r" first would turn "a\r\nb" into "a\n\nb", doubling
    // the break.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

void MessageBox::setHandler(Handler h)
{
    handler() = std::move(h);
}

MessageBox::Answer MessageBox::show(const Request &request)
{
    // Every box is logged (title and text, line breaks as \r and \n), so that
    // what the user was told can be read back.
    QString logged = request.text;
    // Escaping keeps each entry on one log line, so "a\r\nb" is logged as the literal a\r\nb.
    logged.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    qCInfo(lcMessageBox, "%s: %s", qUtf8Printable(request.title), qUtf8Printable(logged));
    if (handler())
        return handler()(request);

    QMessageBox box(qtIcon(request.icon), request.title, displayText(request.text),
                    QMessageBox::NoButton, request.owner);
    switch (request.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // The escape button is the one a close or Esc counts as, so closing reads as that answer.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // A box without owner stays above the other windows, as a system-modal box would.
    if (!request.owner)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    // A clicked button outside the four maps to a fallback set by the request's buttons: Ok for
    // Ok, No for YesNo, Cancel for OkCancel.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Cancel:
        return Cancel;
    default:
        break;
    }
    return request.buttons == Buttons::Ok ? Ok : (request.buttons == Buttons::YesNo ? No : Cancel);
}

MessageBox::Answer MessageBox::information(QWidget *owner, const QString &text,
                                           const QString &title)
{
    return show({owner, text, title, Icon::Information, Buttons::Ok});
}

} // namespace zorvik::platform
