#include "x11clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcX11Clipboard, "zorvik.platform.x11clipboard", QtInfoMsg)

namespace zorvik::platform {
namespace {
constexpr qint64 MaxMarkBytes = 256;
constexpr qint64 MaxTargetsBytes = 64 * 1024;
// Each request has a property of its own (in turn), so that a late answer to an
// abandoned request is not taken for the answer to the current one.
constexpr unsigned PropertyCount = 8;

struct FreeReply
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

const char *stepName(int step)
{
    static const char *const names[] = {"targets", "mark", "secret hint", "text"};
    return names[step];
}
} // namespace

struct X11Clipboard::Atoms
{
    xcb_atom_t clipboard = 0, targets = 0, incr = 0, utf8String = 0, text = 0, textPlain = 0,
               textPlainUtf8 = 0, mark = 0, hint = 0;
    QList<xcb_atom_t> fileLists;
    xcb_atom_t properties[PropertyCount] = {};
};

X11Clipboard::X11Clipboard(QByteArray ownMark, QObject *parent)
    : QObject(parent), m_ownMark(std::move(ownMark)), m_deadline(new QTimer(this)),
      m_atoms(new Atoms)
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &X11Clipboard::timedOut);
}

X11Clipboard::~X11Clipboard()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
    delete m_atoms;
}

bool X11Clipboard::start(QString *why)
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        *why = QStringLiteral("the X display cannot be reached");
        return false;
    }
    xcb_connection_t *c = m_connection;
    const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!fixes || !fixes->present) {
        *why = QStringLiteral("the X server has no XFixes extension");
        return false;
    }
    m_fixesEvent = fixes->first_event;
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version) {
        *why = QStringLiteral("the X server's XFixes extension does not answer");
        return false;
    }

    // All names asked for at once, then the answers.
    QList<QByteArray> names = {"CLIPBOARD",
                               "TARGETS",
                               "INCR",
                               "UTF8_STRING",
                               "TEXT",
                               "text/plain",
                               "text/plain;charset=utf-8",
                               Clipboard::OwnerFormat,
                               Clipboard::SecretHintFormat};
    const qsizetype firstFileList = names.size();
    for (const char *type : Clipboard::FileListFormats)
        names.append(type);
    const qsizetype firstProperty = names.size();
    for (unsigned i = 0; i < PropertyCount; ++i)
        names.append("ZORVIK_SELECTION_" + QByteArray::number(i));
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &name : names)
        cookies.append(xcb_intern_atom(c, 0, name.size(), name.constData()));
    QList<xcb_atom_t> atoms;
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        atoms.append(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    if (atoms.contains(XCB_ATOM_NONE)) {
        *why = QStringLiteral("the X server does not name the clipboard's types");
        return false;
    }
    Atoms &a = *m_atoms;
    a.clipboard = atoms[0];
    a.targets = atoms[1];
    a.incr = atoms[2];
    a.utf8String = atoms[3];
    a.text = atoms[4];
    a.textPlain = atoms[5];
    a.textPlainUtf8 = atoms[6];
    a.mark = atoms[7];
    a.hint = atoms[8];
    a.fileLists = atoms.mid(firstFileList, firstProperty - firstFileList);
    for (unsigned i = 0; i < PropertyCount; ++i)
        a.properties[i] = atoms[firstProperty + i];

    // An unmapped window of our own receives the answers; its property changes carry
    // the INCR transfers.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    m_window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_xfixes_select_selection_input(c, m_window, a.clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // An answer to a later request means the server has taken the watch: every copy it
    // makes from now on is told of, so a copy made once the program says it is ready is
    // never taken for what the clipboard held at start.
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a.clipboard), nullptr));
    if (!owner) {
        *why = QStringLiteral("the X server does not answer");
        return false;
    }
    qCDebug(lcX11Clipboard, "clipboard: watched; the owner at start is 0x%x, not read",
            owner->owner);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Clipboard::pump);
    // WORKAROUND: xcb moves events into its own queue while it waits for any reply, and an
    // event taken in that way leaves nothing on the socket to wake the notifier. A slow
    // poll of the queue makes sure no owner change waits there unseen.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &X11Clipboard::pollQueue);
    poll->start(QueuePollMs);
    pump();
    return true;
}

Clipboard::Content X11Clipboard::take()
{
    Clipboard::Content content = m_content;
    m_content.value = QString(); // the caller holds the only copy of the text
    return content;
}

quint64 X11Clipboard::foreignChanges()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return ++m_foreign; // nothing known: never what a content was stamped with
    // Every owner change the server made before this answer is in our queue once the
    // answer is here.
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboard), nullptr));
    if (!owner)
        return ++m_foreign;
    pump();
    return m_foreign;
}

void X11Clipboard::learnOwnOwner()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    // QClipboard has made sure the server took its ownership before returning, so the
    // owner now is its window; its notice, still ahead in our queue, is then ours.
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboard), nullptr));
    if (owner && owner->owner != XCB_NONE && QGuiApplication::clipboard()->ownsClipboard())
        m_ownOwner = owner->owner;
    pump();
}

void X11Clipboard::pump()
{
    if (!m_connection)
        return;
    if (xcb_connection_has_error(m_connection)) {
        if (m_notifier && m_notifier->isEnabled()) {
            m_notifier->setEnabled(false);
            qCWarning(lcX11Clipboard, "clipboard: the connection to the X display was lost");
            abandon("the connection was lost");
        }
        return;
    }
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
}

void X11Clipboard::pollQueue()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
        qCDebug(lcX11Clipboard, "clipboard: an event found waiting in the queue");
        handle(event);
        std::free(event);
    }
    pump();
}

void X11Clipboard::handle(const void *e)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(e);
    const quint8 type = event->response_type & 0x7f;
    if (type == 0) {
        qCDebug(lcX11Clipboard, "clipboard: X error %d",
                static_cast<const xcb_generic_error_t *>(e)->error_code);
    } else if (type == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *n = static_cast<const xcb_xfixes_selection_notify_event_t *>(e);
        if (n->selection == m_atoms->clipboard)
            ownerChanged(n->owner, n->selection_timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto *n = static_cast<const xcb_selection_notify_event_t *>(e);
        if (n->requestor == m_window && n->selection == m_atoms->clipboard)
            selectionArrived(n->target, n->property);
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto *n = static_cast<const xcb_property_notify_event_t *>(e);
        if (n->window == m_window && n->state == XCB_PROPERTY_NEW_VALUE && m_read.active &&
            m_read.request.incremental && n->atom == m_read.request.property)
            chunkArrived();
    }
}

void X11Clipboard::ownerChanged(quint32 owner, quint32 time)
{
    const bool ours = owner != XCB_NONE && owner == m_ownOwner;
    qCDebug(lcX11Clipboard, "clipboard: the owner is now 0x%x%s", owner,
            ours ? " (our own)" : "");
    if (!ours)
        ++m_foreign;
    if (m_read.active)
        abandon("a newer copy came");
    m_read = {};
    m_read.stamp = m_foreign;
    Clipboard::Content content;
    if (owner == XCB_NONE || ours) {
        content.ours = ours;
        return publish(content);
    }
    m_read.active = true;
    m_read.owner = owner;
    m_read.time = time;
    m_deadline->start(ReadTimeoutMs);
    request(Step::Targets, m_atoms->targets);
}

void X11Clipboard::abandon(const char *why)
{
    if (!m_read.active)
        return;
    qCDebug(lcX11Clipboard, "clipboard: the read of the %s abandoned: %s",
            stepName(static_cast<int>(m_read.request.step)), why);
    if (m_read.request.property && m_connection)
        xcb_delete_property(m_connection, m_window, m_read.request.property);
    m_read.active = false;
    m_read.request = {};
    m_deadline->stop();
}

void X11Clipboard::request(Step step, quint32 target)
{
    Request &r = m_read.request;
    r = {};
    r.step = step;
    r.target = target;
    r.property = m_atoms->properties[m_nextProperty++ % PropertyCount];
    xcb_delete_property(m_connection, m_window, r.property);
    xcb_convert_selection(m_connection, m_window, m_atoms->clipboard, target, r.property,
                          m_read.time);
    xcb_flush(m_connection);
}

static qint64 limitOf(int step)
{
    switch (step) {
    case 0:
        return MaxTargetsBytes;
    case 3:
        return X11Clipboard::MaxTextBytes;
    default:
        return MaxMarkBytes;
    }
}

void X11Clipboard::selectionArrived(quint32 target, quint32 property)
{
    Request &r = m_read.request;
    if (!m_read.active || r.incremental || target != r.target ||
        (property != XCB_NONE && property != r.property)) {
        qCDebug(lcX11Clipboard, "clipboard: an answer that was not asked for, ignored");
        return;
    }
    if (property == XCB_NONE)
        return stepDone(false, {}); // refused
    const qint64 limit = limitOf(static_cast<int>(r.step));
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<uint32_t>((limit + 3) / 4 + 1)),
        nullptr));
    if (!reply || reply->bytes_after > 0) {
        if (reply)
            qCWarning(lcX11Clipboard, "clipboard: the %s offered is larger than is read",
                      stepName(static_cast<int>(r.step)));
        xcb_delete_property(m_connection, m_window, property);
        xcb_flush(m_connection);
        return stepDone(false, {});
    }
    m_lastType = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->type == m_atoms->incr) {
        // The owner sends the data in parts, each a new value of the property, which
        // was deleted by this read; an empty part ends it.
        quint32 lowerBound = 0;
        if (length >= 4)
            std::memcpy(&lowerBound, xcb_get_property_value(reply.get()), 4);
        if (lowerBound > limit) {
            qCWarning(lcX11Clipboard, "clipboard: the %s offered is larger than is read",
                      stepName(static_cast<int>(r.step)));
            return stepDone(false, {});
        }
        r.incremental = true;
        xcb_flush(m_connection);
        return;
    }
    stepDone(true, QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              length));
}

void X11Clipboard::chunkArrived()
{
    Request &r = m_read.request;
    const qint64 limit = limitOf(static_cast<int>(r.step));
    const qint64 room = limit - r.data.size();
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, r.property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<uint32_t>((room + 3) / 4 + 1)),
        nullptr));
    xcb_flush(m_connection);
    if (!reply)
        return stepDone(false, {});
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->bytes_after > 0 || length > room) {
        qCWarning(lcX11Clipboard, "clipboard: the %s offered is larger than is read",
                  stepName(static_cast<int>(r.step)));
        return stepDone(false, {});
    }
    if (length == 0) {
        const QByteArray data = std::exchange(r.data, {});
        return stepDone(true, data);
    }
    m_lastType = reply->type;
    r.data.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
    // An owner that goes on handing over parts is not waited for: the time runs while
    // it is silent.
    m_deadline->start(ReadTimeoutMs);
}

void X11Clipboard::stepDone(bool ok, const QByteArray &data)
{
    const Step step = m_read.request.step;
    m_read.request = {};
    switch (step) {
    case Step::Targets: {
        if (!ok || data.size() % 4 != 0) {
            qCDebug(lcX11Clipboard, "clipboard: the owner names no targets");
            return publish({});
        }
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(data.constData());
        m_read.targets = QList<quint32>(atoms, atoms + data.size() / 4);
        if (offers(m_atoms->mark))
            return request(Step::Mark, m_atoms->mark);
        return afterMark(false, {});
    }
    case Step::Mark:
        return afterMark(ok, data);
    case Step::Hint:
        return afterHint(ok, data);
    case Step::Text:
        return afterText(ok, data, m_lastType);
    }
}

bool X11Clipboard::offers(quint32 target) const
{
    return m_read.targets.contains(target);
}

void X11Clipboard::afterMark(bool ok, const QByteArray &mark)
{
    Clipboard::Content content;
    if (ok && mark == m_ownMark) {
        content.ours = true;
        return publish(content);
    }
    // A file manager's copy is not a text, whatever text it also offers.
    for (quint32 type : std::as_const(m_atoms->fileLists)) {
        if (offers(type)) {
            content.files = true;
            return publish(content);
        }
    }
    readHint();
}

void X11Clipboard::readHint()
{
    if (offers(m_atoms->hint))
        return request(Step::Hint, m_atoms->hint);
    readText();
}

void X11Clipboard::afterHint(bool ok, const QByteArray &hint)
{
    // A hint offered and not handed over may hide a secret: taken for one.
    if (!ok || hint.trimmed() == "secret") {
        Clipboard::Content content;
        content.secret = true;
        return publish(content);
    }
    readText();
}

void X11Clipboard::readText()
{
    const xcb_atom_t wanted[] = {m_atoms->utf8String, m_atoms->textPlainUtf8, XCB_ATOM_STRING,
                                 m_atoms->textPlain, m_atoms->text};
    for (xcb_atom_t type : wanted)
        if (offers(type))
            return request(Step::Text, type);
    publish({}); // not a text
}

void X11Clipboard::afterText(bool ok, const QByteArray &bytes, quint32 type)
{
    if (!ok) {
        qCWarning(lcX11Clipboard, "clipboard: the text offered could not be read");
        return publish({});
    }
    // The text must come from the owner that named the targets: one that took the
    // clipboard in between may have answered, and its hint was never read. Its notice
    // is in our queue by now and reads its content afresh.
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboard), nullptr));
    if (!owner || owner->owner != m_read.owner) {
        qCInfo(lcX11Clipboard, "clipboard: the owner changed during the read; the text is dropped");
        abandon("the owner changed");
        return;
    }
    Clipboard::Content content;
    content.text = true;
    // STRING is Latin-1 by the X11 rules; the other text types are UTF-8.
    content.value = type == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    publish(std::move(content));
}

void X11Clipboard::timedOut()
{
    if (!m_read.active)
        return;
    qCWarning(lcX11Clipboard, "clipboard: the owner did not hand over its %s within %d s",
              stepName(static_cast<int>(m_read.request.step)), ReadTimeoutMs / 1000);
    Clipboard::Content content;
    content.secret = m_read.request.step == Step::Hint;
    abandon("no answer in time");
    publish(content);
}

void X11Clipboard::publish(Clipboard::Content content)
{
    content.stamp = m_read.stamp;
    m_read.active = false;
    m_deadline->stop();
    // Delivered from the event loop: the caller may be in the middle of a write-back.
    m_pending.push_back(std::move(content));
    QMetaObject::invokeMethod(this, &X11Clipboard::deliver, Qt::QueuedConnection);
}

void X11Clipboard::deliver()
{
    if (m_pending.empty())
        return;
    m_content = std::move(m_pending.front());
    m_pending.pop_front();
    emit changed();
}

} // namespace zorvik::platform
