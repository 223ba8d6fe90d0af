#pragma once

// A GIF viewer: shows an animated GIF held in memory, stretched to the viewer or at
// its natural size, and can give a still picture of the frame on screen.

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QPixmap>

class QBuffer;
class QMovie;

namespace zorvik {

class TGifViewer : public QLabel
{
    Q_OBJECT
public:
    explicit TGifViewer(QWidget *parent = nullptr);
    ~TGifViewer() override;

    // Loads a GIF file's bytes and shows its first frame; the animation runs when
    // `Animate` is on. Bytes that are no picture leave the viewer empty.
    void setPicture(const QByteArray &gif);
    bool hasPicture() const;
    // The GIF file shown, as given.
    const QByteArray &picture() const { return m_data; }
    // Stretch the frames to the viewer's size (else they are centred).
    void setStretch(bool stretch);

    void setAnimate(bool animate);
    bool animate() const { return m_animate; }
    // Number of the frame on screen, 0 for the first (and for no picture).
    int currentFrameIndex() const;
    int frameCount() const;
    // Goes to a frame (tests and the first frame of a new picture).
    bool jumpToFrame(int frame);

    // The picture's background colour from its header (the global colour table's
    // entry); the viewer's own colour when the file has none.
    QColor backgroundColor() const;
    // A new bitmap of the viewer's size filled with the background colour, with the
    // frame on screen drawn stretched over the whole of it.
    QPixmap snapshot() const;

private:
    QByteArray m_data;
    QBuffer *m_buffer = nullptr;
    QMovie *m_movie = nullptr;
    QColor m_background;
    bool m_animate = false;
    bool m_stretch = false;
};

// The background colour named in a GIF file's logical screen descriptor; invalid when
// the file has no global colour table or is too short.
QColor GifBackgroundColor(const QByteArray &gif);

} // namespace zorvik
