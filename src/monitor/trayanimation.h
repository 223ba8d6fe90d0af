#pragma once

// The tray icon's animation: a list of frames shown in turn at a fixed interval while
// animation is on, and a static icon while it is off.

#include <QIcon>
#include <QList>
#include <QObject>

#include <memory>

class QSystemTrayIcon;
class QTimer;

namespace zorvik {

// What drives the frames: a timer in the program, a clock turned by hand in tests.
class FrameClock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

signals:
    void tick();
};

class TimerFrameClock : public FrameClock
{
    Q_OBJECT
public:
    explicit TimerFrameClock(QObject *parent = nullptr);
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

private:
    QTimer *m_timer;
};

class TrayAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int Interval = 400; // ms per frame

    TrayAnimation(QSystemTrayIcon *icon, QObject *parent = nullptr);

    void setFrames(const QList<QIcon> &frames);
    const QList<QIcon> &frames() const { return m_frames; }
    // The icon shown while animation is off.
    void setStaticIcon(const QIcon &icon);
    const QIcon &staticIcon() const { return m_static; }

    // On: the first frame at once, the next one at every tick. Off: the static icon.
    void setAnimated(bool on);
    bool animated() const { return m_animated; }
    // The frame on show (meaningful while animated).
    int frame() const { return m_frame; }

    // Replaces the clock (taking it over), keeping the animation's state.
    void setClock(FrameClock *clock);
    FrameClock *clock() const { return m_clock; }

private:
    void nextFrame();
    void show();

    QSystemTrayIcon *m_icon;
    FrameClock *m_clock = nullptr;
    QList<QIcon> m_frames;
    QIcon m_static;
    bool m_animated = false;
    int m_frame = 0;
};

} // namespace zorvik
