#pragma once

// The end of the session and kill requests (the Windows end-session messages): SIGTERM,
// SIGINT and SIGHUP are turned into a Qt signal on the GUI thread through a self-pipe.

#include <QObject>

class QSocketNotifier;

namespace zorvik::platform {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one instance per process.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zorvik::platform
