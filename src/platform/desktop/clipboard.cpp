#include "clipboard.h"

#include "platform/desktop/session.h"
#include "platform/desktop/waylandclipboard.h"
#include "platform/desktop/x11clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>

#include <malloc.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace zorvik::platform {

Clipboard::Clipboard(QObject *parent)
    : QObject(parent), m_ownMark(QByteArray::number(static_cast<qint64>(getpid())) + ':' +
                                 QByteArray::number(reinterpret_cast<quintptr>(this), 16))
{
}

bool Clipboard::offersFileList(const QList<QByteArray> &types)
{
    for (const char *fileList : FileListFormats)
        for (const QByteArray &type : types)
            if (type.compare(fileList, Qt::CaseInsensitive) == 0)
                return true;
    return false;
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
            connect(m_wayland, &WaylandClipboard::changed, this, [this] {
                if (!m_wayland->content().ours)
                    ++m_foreign;
                emit changed();
            });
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
        if (QGuiApplication::platformName() == u"xcb") {
            auto *x11 = new X11Clipboard(m_ownMark, this);
            QString why;
            if (x11->start(&why)) {
                m_x11 = x11;
                connect(m_x11, &X11Clipboard::changed, this, &Clipboard::changed);
                emit changed(); // for what the clipboard holds now, which is not read
                return;
            }
            delete x11;
            qCWarning(lcSession, "clipboard: %s; read through Qt, which waits for its owner",
                      qUtf8Printable(why));
        }
    }
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &Clipboard::qtClipboardChanged);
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

void Clipboard::qtClipboardChanged()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || mime->data(QString::fromLatin1(OwnerFormat)) != m_ownMark)
        ++m_foreign;
    emit changed();
}

Clipboard::Content Clipboard::content()
{
    if (m_x11)
        return m_x11->take();
    Content c;
    if (m_wayland)
        c = m_wayland->content();
    else if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        c.ours = mime->data(QString::fromLatin1(OwnerFormat)) == m_ownMark;
        QList<QByteArray> types;
        for (const QString &format : mime->formats())
            types.append(format.toUtf8());
        c.files = offersFileList(types);
        c.secret = mime->data(QString::fromLatin1(SecretHintFormat)).trimmed() == "secret";
        c.text = mime->hasText();
        if (c.text && !c.secret && !c.files)
            c.value = mime->text();
    }
    c.stamp = m_foreign;
    return c;
}

bool Clipboard::holds(quint64 stamp)
{
    return (m_x11 ? m_x11->foreignChanges() : m_foreign) == stamp;
}

void Clipboard::setText(const QString &text)
{
    if (m_wayland)
        return m_wayland->setText(text);
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(QString::fromLatin1(OwnerFormat), m_ownMark);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    if (m_x11)
        m_x11->learnOwnOwner();
}

void ReturnFreedMemory()
{
    malloc_trim(0);
}

} // namespace zorvik::platform
