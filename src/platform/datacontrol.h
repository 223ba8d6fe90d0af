#pragma once

// A connection of our own to the Wayland compositor for the seat's clipboard through
// the data-control protocol (wlroots compositors, KDE Plasma): the selection is seen
// and set without a focused window. The connection is separate from Qt's, which goes
// through XWayland when there is one.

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

    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;

    // Connects to the compositor named by WAYLAND_DISPLAY and starts watching; false,
    // with the reason, when it cannot be reached or offers no data-control. The first
    // selection (what the clipboard holds now) comes as a selectionChanged from the
    // event loop.
    bool connectToCompositor(QString *why);

    // The MIME types of the current selection; empty when the clipboard is empty.
    QList<QByteArray> selectionTypes() const;
    // Asks the owner of the current selection for it as `mimeType`; the read end of the
    // pipe it writes to (the caller closes it), -1 when there is no selection.
    int receive(const QByteArray &mimeType);
    // Makes the program the owner of the selection, serving these representations.
    void setSelection(const Representations &representations);

signals:
    // A new selection, or none.
    void selectionChanged();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zorvik::platform
