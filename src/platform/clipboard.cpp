#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <unistd.h>

namespace zorvik::platform {

Clipboard::Clipboard(QObject *parent)
    : QObject(parent), m_ownMark(QByteArray::number(static_cast<qint64>(getpid())) + ':' +
                                 QByteArray::number(reinterpret_cast<quintptr>(this), 16))
{
}

void Clipboard::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { emit changed(); });
    emit changed();
}

Clipboard::Content Clipboard::content() const
{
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
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(QString::fromLatin1(OwnerFormat), m_ownMark);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace zorvik::platform
