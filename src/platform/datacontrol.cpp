#include "datacontrol.h"

#include "platform/pipetransfer.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDataControl, "zorvik.platform.datacontrol", QtInfoMsg)

namespace zorvik::platform {
namespace {
// A reader that takes longer than this to take our data is left.
constexpr int SendTimeoutMs = 10000;

// An offer and the MIME types it announced.
struct Offer
{
    zwlr_data_control_offer_v1 *object = nullptr;
    QList<QByteArray> types;

    ~Offer() { zwlr_data_control_offer_v1_destroy(object); }
};

// One of our own selections, served until another one replaces it.
struct Source
{
    DataControl *owner = nullptr;
    zwlr_data_control_source_v1 *object = nullptr;
    DataControl::Representations representations;

    ~Source() { zwlr_data_control_source_v1_destroy(object); }
};
} // namespace

struct DataControl::Private
{
    DataControl *q;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    zwlr_data_control_device_v1 *device = nullptr;
    QSocketNotifier *notifier = nullptr;
    std::unique_ptr<Offer> selection;
    std::unique_ptr<Source> source;

    void flush() const
    {
        if (display)
            wl_display_flush(display);
    }
    void dispatch();
    void disconnect();

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version);
    static void globalRemove(void *, wl_registry *, uint32_t) {}
    static void offerType(void *data, zwlr_data_control_offer_v1 *, const char *mimeType);
    static void dataOffer(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer);
    static void selectionEvent(void *data, zwlr_data_control_device_v1 *,
                               zwlr_data_control_offer_v1 *offer);
    static void finished(void *data, zwlr_data_control_device_v1 *);
    static void send(void *data, zwlr_data_control_source_v1 *, const char *mimeType, int32_t fd);
    static void cancelled(void *data, zwlr_data_control_source_v1 *);

    static const wl_registry_listener registryListener;
    static const zwlr_data_control_offer_v1_listener offerListener;
    static const zwlr_data_control_device_v1_listener deviceListener;
    static const zwlr_data_control_source_v1_listener sourceListener;
};

const wl_registry_listener DataControl::Private::registryListener = {&global, &globalRemove};
const zwlr_data_control_offer_v1_listener DataControl::Private::offerListener = {&offerType};
const zwlr_data_control_device_v1_listener DataControl::Private::deviceListener = {
    &dataOffer, &selectionEvent, &finished};
const zwlr_data_control_source_v1_listener DataControl::Private::sourceListener = {&send,
                                                                                   &cancelled};

void DataControl::Private::global(void *data, wl_registry *registry, uint32_t name,
                                  const char *interface, uint32_t version)
{
    auto *d = static_cast<Private *>(data);
    // The first seat is the clipboard's: the desktops this runs on have one.
    if (!d->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        d->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!d->manager &&
             std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        d->manager = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    (void)version;
}

void DataControl::Private::offerType(void *data, zwlr_data_control_offer_v1 *, const char *mimeType)
{
    static_cast<Offer *>(data)->types.append(QByteArray(mimeType));
}

void DataControl::Private::dataOffer(void *, zwlr_data_control_device_v1 *,
                                     zwlr_data_control_offer_v1 *object)
{
    // Its types follow at once; the selection event then names it.
    auto *offer = new Offer{object, {}};
    zwlr_data_control_offer_v1_add_listener(object, &offerListener, offer);
}

void DataControl::Private::selectionEvent(void *data, zwlr_data_control_device_v1 *,
                                          zwlr_data_control_offer_v1 *object)
{
    auto *d = static_cast<Private *>(data);
    d->selection.reset(
        object ? static_cast<Offer *>(zwlr_data_control_offer_v1_get_user_data(object)) : nullptr);
    emit d->q->selectionChanged();
}

void DataControl::Private::finished(void *data, zwlr_data_control_device_v1 *)
{
    qCWarning(lcDataControl, "the compositor ended the clipboard watch");
    static_cast<Private *>(data)->disconnect();
}

void DataControl::Private::send(void *data, zwlr_data_control_source_v1 *, const char *mimeType,
                                int32_t fd)
{
    auto *source = static_cast<Source *>(data);
    for (const auto &[type, bytes] : std::as_const(source->representations)) {
        if (type == mimeType) {
            PipeWriter::start(fd, bytes, SendTimeoutMs, source->owner);
            return;
        }
    }
    ::close(fd);
}

void DataControl::Private::cancelled(void *data, zwlr_data_control_source_v1 *)
{
    auto *source = static_cast<Source *>(data);
    Private *d = source->owner->d.get();
    if (d->source.get() == source)
        d->source.reset();
}

void DataControl::Private::dispatch()
{
    if (wl_display_dispatch(display) < 0) {
        qCWarning(lcDataControl, "the Wayland connection is lost: %s", std::strerror(errno));
        disconnect();
        return;
    }
    flush();
}

void DataControl::Private::disconnect()
{
    if (!display)
        return;
    if (notifier)
        notifier->setEnabled(false);
    selection.reset();
    source.reset();
    if (device)
        zwlr_data_control_device_v1_destroy(device);
    if (manager)
        zwlr_data_control_manager_v1_destroy(manager);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    device = nullptr;
    manager = nullptr;
    seat = nullptr;
    registry = nullptr;
    wl_display_disconnect(display);
    display = nullptr;
}

DataControl::DataControl(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
}

DataControl::~DataControl()
{
    d->disconnect();
}

bool DataControl::connectToCompositor(QString *why)
{
    d->display = wl_display_connect(nullptr);
    if (!d->display) {
        *why = QStringLiteral("cannot connect to the Wayland display %1: %2")
                   .arg(qEnvironmentVariable("WAYLAND_DISPLAY"),
                        QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    d->registry = wl_display_get_registry(d->display);
    wl_registry_add_listener(d->registry, &Private::registryListener, d.get());
    if (wl_display_roundtrip(d->display) < 0 || !d->manager || !d->seat) {
        *why = !d->manager ? QStringLiteral("the compositor offers no data-control protocol")
                           : QStringLiteral("the compositor offers no seat");
        d->disconnect();
        return false;
    }
    d->device = zwlr_data_control_manager_v1_get_data_device(d->manager, d->seat);
    zwlr_data_control_device_v1_add_listener(d->device, &Private::deviceListener, d.get());
    d->flush();
    d->notifier = new QSocketNotifier(wl_display_get_fd(d->display), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] { d->dispatch(); });
    return true;
}

QList<QByteArray> DataControl::selectionTypes() const
{
    return d->selection ? d->selection->types : QList<QByteArray>();
}

int DataControl::receive(const QByteArray &mimeType)
{
    if (!d->selection || !d->display)
        return -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    zwlr_data_control_offer_v1_receive(d->selection->object, mimeType.constData(), fds[1]);
    ::close(fds[1]); // the request carries a copy to the owner
    d->flush();
    return fds[0];
}

void DataControl::setSelection(const Representations &representations)
{
    if (!d->display)
        return;
    auto source = std::make_unique<Source>();
    source->owner = this;
    source->representations = representations;
    source->object = zwlr_data_control_manager_v1_create_data_source(d->manager);
    zwlr_data_control_source_v1_add_listener(source->object, &Private::sourceListener,
                                             source.get());
    for (const auto &representation : representations)
        zwlr_data_control_source_v1_offer(source->object, representation.first.constData());
    zwlr_data_control_device_v1_set_selection(d->device, source->object);
    d->source = std::move(source);
    d->flush();
}

} // namespace zorvik::platform
