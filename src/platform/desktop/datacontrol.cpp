#include "datacontrol.h"

#include "platform/desktop/pipetransfer.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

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

void callbackDone(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}
const wl_callback_listener callbackListener = {&callbackDone};
} // namespace

struct DataControl::Private
{
    DataControl *q;
    Timing timing;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    zwlr_data_control_manager_v1 *manager = nullptr;
    zwlr_data_control_device_v1 *device = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    // Offers announced and not (yet) named by a selection event, and the selection.
    std::vector<std::unique_ptr<Offer>> announced;
    std::unique_ptr<Offer> selection;
    std::unique_ptr<Source> source;
    int pendingWrites = 0;
    bool refusedWriteLogged = false;

    // Set by the events, acted on once the dispatch has returned: the connection is
    // never torn down, nor the selection read, from inside libwayland's dispatch.
    bool selectionDirty = false;
    bool firstSelection = false; // no selection event yet on this connection
    bool onlyFirst = false;      // the events since the last notice: that one alone
    bool ended = false;

    // Keeping the connection alive.
    bool kept = false;  // a connection was made: a loss is repaired
    bool lost = false;  // the connection is being torn down or made again
    QTimer *pingTimer = nullptr;
    QTimer *pingDeadline = nullptr;
    wl_callback *ping = nullptr;
    bool pingAnswered = false;
    QTimer *retryTimer = nullptr;
    int retryMs = 0;

    bool usable() const { return display && !lost; }
    bool connect(QString *why);
    bool roundtrip(int waitMs);
    void flush();
    void dispatch();
    void afterDispatch();
    void lose(const char *why);
    void teardown();
    void retry();
    void sendPing();
    void pingDone();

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

void DataControl::Private::dataOffer(void *data, zwlr_data_control_device_v1 *,
                                     zwlr_data_control_offer_v1 *object)
{
    // Its types follow at once; the selection event then names it.
    auto *d = static_cast<Private *>(data);
    d->announced.push_back(std::make_unique<Offer>());
    d->announced.back()->object = object;
    zwlr_data_control_offer_v1_add_listener(object, &offerListener, d->announced.back().get());
}

void DataControl::Private::selectionEvent(void *data, zwlr_data_control_device_v1 *,
                                          zwlr_data_control_offer_v1 *object)
{
    auto *d = static_cast<Private *>(data);
    d->selection.reset();
    for (auto &offer : d->announced)
        if (offer->object == object)
            d->selection = std::move(offer);
    // An offer that no selection named is of no use: only the newest one counts.
    d->announced.clear();
    d->onlyFirst = d->firstSelection && !d->selectionDirty;
    d->firstSelection = false;
    d->selectionDirty = true;
}

void DataControl::Private::finished(void *data, zwlr_data_control_device_v1 *)
{
    static_cast<Private *>(data)->ended = true;
}

void DataControl::Private::send(void *data, zwlr_data_control_source_v1 *, const char *mimeType,
                                int32_t fd)
{
    auto *source = static_cast<Source *>(data);
    Private *d = source->owner->d.get();
    // A reader that asks again and again without reading would otherwise hold a pipe
    // and its data for each request.
    if (d->pendingWrites >= MaxPendingWrites) {
        if (!d->refusedWriteLogged)
            qCWarning(lcDataControl, "too many unfinished requests for our selection: "
                                     "further ones are refused");
        d->refusedWriteLogged = true;
        ::close(fd);
        return;
    }
    for (const auto &[type, bytes] : std::as_const(source->representations)) {
        if (type == mimeType) {
            PipeWriter *writer = PipeWriter::start(fd, bytes, SendTimeoutMs, source->owner);
            ++d->pendingWrites;
            QObject::connect(writer, &QObject::destroyed, source->owner, [d] {
                if (--d->pendingWrites == 0)
                    d->refusedWriteLogged = false;
            });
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

bool DataControl::Private::connect(QString *why)
{
    display = wl_display_connect(nullptr);
    if (!display) {
        *why = QStringLiteral("cannot connect to the Wayland display %1: %2")
                   .arg(qEnvironmentVariable("WAYLAND_DISPLAY"),
                        QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    const bool answered = roundtrip(timing.connectWaitMs);
    if (!answered || !manager || !seat) {
        *why = !answered   ? QStringLiteral("the compositor does not answer")
               : !manager ? QStringLiteral("the compositor offers no data-control protocol")
                          : QStringLiteral("the compositor offers no seat");
        teardown();
        return false;
    }
    firstSelection = true;
    device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, this);
    // A compositor may end the watch as soon as it is asked for: that is no connection.
    if (!roundtrip(timing.connectWaitMs) || ended) {
        *why = ended ? QStringLiteral("the compositor ended the clipboard watch")
                     : QStringLiteral("the compositor does not answer");
        teardown();
        return false;
    }
    const int fd = wl_display_get_fd(display);
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, q);
    QObject::connect(readNotifier, &QSocketNotifier::activated, q, [this] { dispatch(); });
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, q);
    writeNotifier->setEnabled(false);
    QObject::connect(writeNotifier, &QSocketNotifier::activated, q, [this] { flush(); });
    flush();
    pingTimer->start(timing.pingIntervalMs);
    // The selection that came with the round trip is announced from the event loop.
    if (selectionDirty)
        QTimer::singleShot(0, q, [this] { afterDispatch(); });
    return true;
}

// A round trip that waits at most `waitMs` for the compositor's answer, dispatching
// what comes meanwhile.
bool DataControl::Private::roundtrip(int waitMs)
{
    if (!display)
        return false;
    bool done = false;
    wl_callback *callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &callbackListener, &done);
    const QDeadlineTimer deadline(waitMs);
    const int fd = wl_display_get_fd(display);
    while (!done) {
        if (wl_display_dispatch_pending(display) < 0)
            break;
        if (done)
            break;
        if (wl_display_prepare_read(display) != 0)
            continue;
        pollfd p{fd, POLLIN, 0};
        if (wl_display_flush(display) < 0 && errno == EAGAIN)
            p.events |= POLLOUT;
        const int r = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (r <= 0 && !(r < 0 && errno == EINTR)) {
            wl_display_cancel_read(display);
            break;
        }
        if (p.revents & POLLIN) {
            if (wl_display_read_events(display) < 0)
                break;
        } else {
            wl_display_cancel_read(display);
        }
    }
    wl_callback_destroy(callback);
    return done;
}

// Sends what is queued; a full socket is written to once it takes more.
void DataControl::Private::flush()
{
    if (!usable())
        return;
    if (wl_display_flush(display) >= 0) {
        writeNotifier->setEnabled(false);
        return;
    }
    if (errno == EAGAIN) {
        writeNotifier->setEnabled(true);
        return;
    }
    lose(std::strerror(errno));
}

// What the socket holds is read and dispatched; nothing here waits (wl_display_dispatch
// would wait for a compositor that takes no more requests).
void DataControl::Private::dispatch()
{
    if (!usable())
        return;
    if ((wl_display_prepare_read(display) == 0 && wl_display_read_events(display) < 0) ||
        wl_display_dispatch_pending(display) < 0) {
        lose(std::strerror(errno));
        return;
    }
    afterDispatch();
}

void DataControl::Private::afterDispatch()
{
    if (pingAnswered)
        pingDone();
    if (ended) {
        ended = false;
        lose("the compositor ended the clipboard watch");
        return;
    }
    flush();
    if (selectionDirty && usable()) {
        selectionDirty = false;
        emit q->selectionChanged(onlyFirst);
    }
}

// The connection no longer serves: it is torn down from the event loop, outside any
// dispatch, and made again after a pause.
void DataControl::Private::lose(const char *why)
{
    if (lost || !display)
        return;
    lost = true;
    qCWarning(lcDataControl, "the clipboard watch is lost: %s", why);
    readNotifier->setEnabled(false);
    writeNotifier->setEnabled(false);
    pingTimer->stop();
    pingDeadline->stop();
    QTimer::singleShot(0, q, [this] {
        teardown();
        retryMs = retryMs == 0 ? timing.firstRetryMs : std::min(2 * retryMs, timing.lastRetryMs);
        retryTimer->start(retryMs);
        emit q->connectionChanged(false);
    });
}

void DataControl::Private::teardown()
{
    delete readNotifier;
    delete writeNotifier;
    readNotifier = writeNotifier = nullptr;
    pingTimer->stop();
    pingDeadline->stop();
    announced.clear();
    selection.reset();
    source.reset();
    selectionDirty = firstSelection = onlyFirst = ended = false;
    if (ping)
        wl_callback_destroy(ping);
    ping = nullptr;
    pingAnswered = false;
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
    if (display)
        wl_display_disconnect(display);
    display = nullptr;
}

void DataControl::Private::retry()
{
    QString why;
    lost = false;
    if (!connect(&why)) {
        lost = true;
        retryMs = std::min(2 * retryMs, timing.lastRetryMs);
        qCInfo(lcDataControl, "the clipboard watch is not made again yet: %s; next try in %d ms",
               qUtf8Printable(why), retryMs);
        retryTimer->start(retryMs);
        return;
    }
    // The pause grows again only after this connection has answered a round trip.
    qCInfo(lcDataControl, "the clipboard is watched again");
    emit q->connectionChanged(true);
}

void DataControl::Private::sendPing()
{
    if (!usable() || ping)
        return;
    pingAnswered = false;
    ping = wl_display_sync(display);
    wl_callback_add_listener(ping, &callbackListener, &pingAnswered);
    flush();
    pingDeadline->start(timing.pingWaitMs);
}

void DataControl::Private::pingDone()
{
    wl_callback_destroy(ping);
    ping = nullptr;
    pingAnswered = false;
    pingDeadline->stop();
    retryMs = 0; // the connection works: a later loss starts with the shortest pause
}

DataControl::DataControl(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->pingTimer = new QTimer(this);
    connect(d->pingTimer, &QTimer::timeout, this, [this] { d->sendPing(); });
    d->pingDeadline = new QTimer(this);
    d->pingDeadline->setSingleShot(true);
    connect(d->pingDeadline, &QTimer::timeout, this,
            [this] { d->lose("the compositor does not answer"); });
    d->retryTimer = new QTimer(this);
    d->retryTimer->setSingleShot(true);
    connect(d->retryTimer, &QTimer::timeout, this, [this] { d->retry(); });
}

DataControl::~DataControl()
{
    d->teardown();
}

void DataControl::setTiming(const Timing &timing)
{
    d->timing = timing;
    if (d->pingTimer->isActive())
        d->pingTimer->start(timing.pingIntervalMs);
}

bool DataControl::connectToCompositor(QString *why)
{
    if (d->display || d->kept)
        return d->kept;
    d->kept = d->connect(why);
    return d->kept;
}

bool DataControl::isConnected() const
{
    return d->usable();
}

QList<QByteArray> DataControl::selectionTypes() const
{
    return d->selection ? d->selection->types : QList<QByteArray>();
}

int DataControl::receive(const QByteArray &mimeType)
{
    if (!d->selection || !d->usable())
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
    if (!d->usable())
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
