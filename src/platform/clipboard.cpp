#include "clipboard.h"

#include "platform/session.h"
#include "platform/waylandclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>

#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace zorvik::platform {

Clipboard::Clipboard(QObject *parent)
    : QObject(parent), m_ownMark(QByteArray::number(static_cast<qint64>(getpid())) + ':' +
                                 QByteArray::number(reinterpret_cast<quintptr>(this), 16))
{
}

void Clipboard::watch()
{
    if (m_watch != Watch::None)
        return;
    if (IsWayland(DetectSession(SessionEnvironment::current()))) {
        auto *wayland = new WaylandClipboard(m_ownMark, this);
        if (wayland->start(&m_focusOnlyReason)) {
            m_wayland = wayland;
            m_watch = Watch::DataControl;
            qCInfo(lcSession, "clipboard: watched through Wayland data-control");
            connect(m_wayland, &WaylandClipboard::changed, this, &Clipboard::changed);
            connect(m_wayland, &WaylandClipboard::watchingChanged, this,
                    &Clipboard::setCanWatch);
            return; // the first notice comes once the selection is read
        }
        delete wayland;
        m_watch = Watch::FocusOnly;
        qCWarning(lcSession,
                  "clipboard: %s; changes are seen only while a window of the "
                  "program has the focus",
                  qUtf8Printable(m_focusOnlyReason));
    } else {
        m_watch = Watch::X11;
    }
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { emit changed(); });
    emit changed();
}

void Clipboard::setCanWatch(bool canWatch)
{
    if (canWatch == m_canWatch)
        return;
    m_canWatch = canWatch;
    qCInfo(lcSession, "clipboard: %s", canWatch ? "watched again" : "cannot be watched");
    emit canWatchChanged(canWatch);
}

Clipboard::Content Clipboard::content() const
{
    if (m_wayland)
        return m_wayland->content();
    Content c;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return c;
    c.ours = mime->data(QString::fromLatin1(OwnerFormat)) == m_ownMark;
    c.secret = mime->data(QString::fromLatin1(SecretHintFormat)).trimmed() == "secret";
    c.text = mime->hasText();
    if (c.text && !c.secret)
        c.value = mime->text();
    return c;
}

void Clipboard::setText(const QString &text)
{
    if (m_wayland)
        return m_wayland->setText(text);
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(QString::fromLatin1(OwnerFormat), m_ownMark);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace zorvik::platform
