// The advert carousel of the about box: stepping through the adverts of About.dll and
// sliding each new one in.

#include "aboutbox.h"

#include "about/gifviewer.h"

#include <QLabel>
#include <QThread>
#include <QToolButton>

namespace zorvik {
namespace {
const QString NextHint = QStringLiteral("Następna reklama");
const QString PreviousHint = QStringLiteral("Poprzednia reklama");

void setWidth(QWidget *w, int width)
{
    w->resize(std::max(0, width), w->height());
}
} // namespace

void TAboutBox::RxLeftButtonClick()
{
    stepAdvert(-1);
}

void TAboutBox::RxRightButtonClick()
{
    stepAdvert(+1);
}

void TAboutBox::stepAdvert(int direction)
{
    if (!m_advertsAvailable)
        return;
    setSideHints(PreviousHint, NextHint);
    TAboutModule &module = AboutModule();
    if (module.AdvertCount == 0)
        module.AdvertCount = CountAdverts();
    if (module.AdvertCount == 0) {
        // About.dll lost its adverts since the box opened: information view only.
        module.AdvertLibrary.reset();
        setSideHints(QString::fromUtf16(SideHint), QString::fromUtf16(SideHint));
        disableAdverts();
        return;
    }
    if (informationView()) {
        Panel3->hide();
        module.AdvertIndex = m_services.randomAdvert(module.AdvertCount);
    }
    // The first advert after the information view is the random one's neighbour.
    if (direction < 0)
        module.AdvertIndex = module.AdvertIndex <= 1 ? module.AdvertCount : module.AdvertIndex - 1;
    else
        module.AdvertIndex = module.AdvertIndex >= module.AdvertCount ? 1 : module.AdvertIndex + 1;

    // Freeze the advert on screen in the two slide images.
    const int frame = ReklamaGif->currentFrameIndex();
    ReklamaGif->hide();
    ReklamaGif->setAnimate(false);
    Reklama->show();
    Reklama1->show();
    if (frame > 0) {
        for (QLabel *image : {Reklama, Reklama1}) {
            if (image->width() > 0)
                image->setPixmap(ReklamaGif->snapshot());
        }
    }

    ReklamaGif->setPicture(LoadGifResource(module.AdvertLibrary.get(),
                                           QStringLiteral("R%1").arg(module.AdvertIndex),
                                           QString::fromUtf16(AdvertResourceType)));
    slide(direction < 0);

    repaint();
    Label4->setText(QStringLiteral("%1/%2").arg(module.AdvertIndex).arg(module.AdvertCount));
    ReklamaGif->show();
    ReklamaGif->setAnimate(true);
    Reklama->hide();
    Reklama1->hide();
    repaint();
}

void TAboutBox::slide(bool fromLeft)
{
    // The leaving advert is squeezed while the coming one grows; both stretch their
    // picture to their size.
    QLabel *old = Reklama1->width() != 0 ? Reklama1 : Reklama;
    QLabel *coming = old == Reklama1 ? Reklama : Reklama1;
    const int w = AdvertWidth;
    coming->setPixmap(ReklamaGif->snapshot()); // the new advert's first frame
    if (fromLeft) {
        coming->setGeometry(2, coming->y(), 2, coming->height());
        int x = 2;
        do {
            const std::uint32_t start = m_services.tickCount();
            x += SlideStep;
            old->move(x, old->y());
            setWidth(coming, coming->width() + SlideStep);
            setWidth(old, old->width() - SlideStep);
            repaint();
            waitStep(start);
        } while (x <= w - SlideStep);
    } else {
        coming->setGeometry(w, coming->y(), 2, coming->height());
        int x = w;
        do {
            const std::uint32_t start = m_services.tickCount();
            x -= SlideStep;
            coming->move(x, coming->y());
            setWidth(coming, coming->width() + SlideStep);
            setWidth(old, old->width() - SlideStep);
            repaint();
            waitStep(start);
        } while (x > 16);
    }
    coming->setGeometry(2, coming->y(), w, coming->height());
    setWidth(old, 0);
}

void TAboutBox::waitStep(std::uint32_t since) const
{
    // The slide holds the thread for its whole length, as a busy wait on the tick
    // count (unsigned difference, so a wrap-around does not end it early).
    while (static_cast<std::uint32_t>(m_services.tickCount() - since) < SlideStepMs)
        QThread::yieldCurrentThread();
}

void TAboutBox::Image2Click()
{
    if (informationView())
        return;
    Panel3->show();
    setSideHints(QString::fromUtf16(SideHint), QString::fromUtf16(SideHint));
    Label4->clear();
}

void TAboutBox::ReklamaMouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        RxLeftButtonClick();
    else if (button == Qt::RightButton)
        RxRightButtonClick();
}

} // namespace zorvik
