#pragma once

// A connection of our own to the Wayland compositor for the seat's clipboard through
// the data-control protocol (wlroots compositors, KDE Plasma): the selection is seen
// and set without a focused window. The connection is separate from Qt's, which goes
// through XWayland when there is one.
//
// The connection is kept alive: a connection that the compositor ends or drops is made
// again after a pause that doubles with every failed attempt, and a round trip asked
// at intervals finds a connection that no longer answers, which is then made again.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

namespace zorvik::platform {

class DataControl : public QObject
{
    Q_OBJECT
public:
    // The data of one clipboard content, one entry per MIME type.
    using Representations = QList<QPair<QByteArray, QByteArray>>;

    // The intervals of keeping the connection alive.
    struct Timing
    {
        int connectWaitMs = 5000;  // the compositor answers a new connection within this
        int pingIntervalMs = 15000; // a round trip is asked this often
        int pingWaitMs = 5000;      // and answered within this, or the connection is mute
        int firstRetryMs = 1000;    // the first pause before connecting again
        int lastRetryMs = 60000;    // the longest pause
    };
    // Readers of our selection served at once; further requests are refused (closed).
    static constexpr int MaxPendingWrites = 32;

    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;

    void setTiming(const Timing &timing);

    // Connects to the compositor named by WAYLAND_DISPLAY and starts watching; false,
    // with the reason, when it cannot be reached or offers no data-control. The first
    // selection (what the clipboard holds now) comes as a selectionChanged from the
    // event loop. Once this has succeeded, a lost connection is made again.
    bool connectToCompositor(QString *why);
    // The selection is watched now (false while a lost connection is being made again).
    bool isConnected() const;

    // The MIME types of the current selection; empty when the clipboard is empty.
    QList<QByteArray> selectionTypes() const;
    // Asks the owner of the current selection for it as `mimeType`; the read end of the
    // pipe it writes to (the caller closes it), -1 when there is no selection.
    int receive(const QByteArray &mimeType);
    // Makes the program the owner of the selection, serving these representations.
    void setSelection(const Representations &representations);

signals:
    // A new selection, or none; a burst of them gives one notice for the last. `first`:
    // only the selection that the compositor announces to a new connection.
    void selectionChanged(bool first);
    // The connection was lost (false) or made again (true).
    void connectionChanged(bool connected);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zorvik::platform
