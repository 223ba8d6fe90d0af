/*
 * Plays GIF bytes kept in memory through a QBuffer and QMovie that the viewer owns, and reads the
 * background colour straight from the file's header. Until setPicture succeeds the frame,
 * animation and snapshot calls return 0, false or a plain background bitmap.
 */
#include "gifviewer.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

namespace zorvik {

QColor GifBackgroundColor(const QByteArray &gif)
{
    // Header (6 bytes), then the logical screen descriptor: width, height (2 bytes
    // each), flags, background colour index, aspect; the global colour table follows
    // when bit 7 of the flags is set, with 2^(1 + (flags & 7)) entries of 3 bytes.
    if (gif.size() < 13 || !(gif.startsWith("GIF87a") || gif.startsWith("GIF89a")))
        return {};
    // For example, flags 0xF7 give a table of 2^(1+7) = 256 entries, and index 5 is read from
    // bytes 28 to 30.
    const auto flags = static_cast<quint8>(gif[10]);
    const auto index = static_cast<quint8>(gif[11]);
    if (!(flags & 0x80))
        return {};
    const int entries = 1 << (1 + (flags & 7));
    // The size check covers the three bytes of the chosen entry, so a cut-off table yields an
    // invalid colour rather than a read past the end.
    if (index >= entries || gif.size() < 13 + 3 * (index + 1))
        return {};
    const int at = 13 + 3 * index;
    return QColor(static_cast<quint8>(gif[at]), static_cast<quint8>(gif[at + 1]),
                  static_cast<quint8>(gif[at + 2]));
}

TGifViewer::TGifViewer(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

TGifViewer::~TGifViewer()
{
    setMovie(nullptr);
}

void TGifViewer::setPicture(const QByteArray &gif)
{
    // The old movie and buffer are deleted only after the label has been given the new movie or
    // none, so the label never holds a deleted movie.
    QMovie *old = m_movie;
    QBuffer *oldBuffer = m_buffer;
    m_data = gif;
    m_background = GifBackgroundColor(gif);
    // m_data is the buffer's backing store and must stay unchanged while the movie reads from it;
    // invalid bytes clear it and leave hasPicture false.
    m_buffer = new QBuffer(&m_data, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, "gif", this);
    m_movie->setCacheMode(QMovie::CacheAll);
    if (!m_movie->isValid()) {
        delete m_movie;
        delete m_buffer;
        m_movie = nullptr;
        m_buffer = nullptr;
        m_data.clear();
        setMovie(nullptr);
        clear();
    } else {
        setMovie(m_movie);
        m_movie->jumpToFrame(0);
        if (m_animate)
            m_movie->start();
    }
    delete old;
    delete oldBuffer;
}

bool TGifViewer::hasPicture() const
{
    return m_movie != nullptr;
}

void TGifViewer::setStretch(bool stretch)
{
    m_stretch = stretch;
    setScaledContents(stretch);
}

void TGifViewer::setAnimate(bool animate)
{
    m_animate = animate;
    if (!m_movie)
        return;
    if (!animate)
        m_movie->setPaused(true);
    else if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

int TGifViewer::currentFrameIndex() const
{
    // A negative frame number is shown as 0.
    return m_movie ? std::max(0, m_movie->currentFrameNumber()) : 0;
}

int TGifViewer::frameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

bool TGifViewer::jumpToFrame(int frame)
{
    return m_movie && m_movie->jumpToFrame(frame);
}

QColor TGifViewer::backgroundColor() const
{
    return m_background.isValid() ? m_background : palette().color(backgroundRole());
}

QPixmap TGifViewer::snapshot() const
{
    QPixmap bitmap(size());
    bitmap.fill(backgroundColor());
    if (m_movie) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The frame is always stretched over the whole bitmap, whatever setStretch chose.
        painter.drawPixmap(bitmap.rect(), m_movie->currentPixmap());
    }
    return bitmap;
}

} // namespace zorvik
