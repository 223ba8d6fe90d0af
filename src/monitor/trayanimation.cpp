#include "trayanimation.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace zorvik {

TimerFrameClock::TimerFrameClock(QObject *parent) : FrameClock(parent), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

void TimerFrameClock::start(int intervalMs)
{
    m_timer->start(intervalMs);
}

void TimerFrameClock::stop()
{
    m_timer->stop();
}

bool TimerFrameClock::isActive() const
{
    return m_timer->isActive();
}

int TimerFrameClock::interval() const
{
    return m_timer->interval();
}

TrayAnimation::TrayAnimation(QSystemTrayIcon *icon, QObject *parent) : QObject(parent), m_icon(icon)
{
    setClock(new TimerFrameClock);
}

void TrayAnimation::setFrames(const QList<QIcon> &frames)
{
    if (frames.isEmpty())
        setAnimated(false);
    m_frames = frames;
    m_frame = 0;
    show();
}

void TrayAnimation::setStaticIcon(const QIcon &icon)
{
    m_static = icon;
    show();
}

void TrayAnimation::setAnimated(bool on)
{
    on = on && !m_frames.isEmpty();
    if (on == m_animated)
        return;
    m_animated = on;
    m_frame = 0;
    if (on)
        m_clock->start(Interval);
    else
        m_clock->stop();
    show();
}

void TrayAnimation::setClock(FrameClock *clock)
{
    if (m_clock) {
        m_clock->stop();
        delete m_clock;
    }
    m_clock = clock;
    m_clock->setParent(this);
    connect(m_clock, &FrameClock::tick, this, &TrayAnimation::nextFrame);
    if (m_animated)
        m_clock->start(Interval);
}

void TrayAnimation::nextFrame()
{
    if (!m_animated)
        return;
    m_frame = (m_frame + 1) % static_cast<int>(m_frames.size());
    show();
}

void TrayAnimation::show()
{
    const QIcon &icon = m_animated ? m_frames.at(m_frame) : m_static;
    if (m_icon->icon().cacheKey() != icon.cacheKey())
        m_icon->setIcon(icon);
}

} // namespace zorvik
