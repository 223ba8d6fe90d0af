#include "waylandclipboard.h"

#include "platform/desktop/datacontrol.h"
#include "platform/desktop/pipetransfer.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDataControl)

namespace zorvik::platform {
namespace {
// An owner that has not handed over its data by then is passed over.
constexpr int ReadTimeoutMs = 5000;
constexpr qint64 MaxMarkBytes = 256;

// The text representations, best first.
const QList<QByteArray> &textTypes()
{
    static const QList<QByteArray> types = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                            "STRING", "TEXT"};
    return types;
}
} // namespace

WaylandClipboard::WaylandClipboard(QByteArray ownMark, QObject *parent)
    : QObject(parent), m_control(new DataControl(this)), m_ownMark(std::move(ownMark))
{
    connect(m_control, &DataControl::selectionChanged, this, &WaylandClipboard::readSelection);
    connect(m_control, &DataControl::connectionChanged, this,
            &WaylandClipboard::connectionChanged);
}

// Copies made while the connection was lost were not seen; the content that a new
// connection finds is known without being announced as a new copy, as at the start.
void WaylandClipboard::connectionChanged(bool connected)
{
    delete m_reader;
    m_reader = nullptr;
    m_reading = {};
    m_reconnected = m_reconnected || connected;
    emit watchingChanged(connected);
}

bool WaylandClipboard::start(QString *why)
{
    return m_control->connectToCompositor(why);
}

QByteArray WaylandClipboard::textType(const QList<QByteArray> &types)
{
    for (const QByteArray &wanted : textTypes())
        for (const QByteArray &type : types)
            if (type.compare(wanted, Qt::CaseInsensitive) == 0)
                return type;
    return {};
}

QString WaylandClipboard::decodeText(const QByteArray &type, const QByteArray &bytes)
{
    // STRING is Latin-1 by the X11 rules; every other text type is UTF-8.
    if (type == "STRING")
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(bytes);
}

void WaylandClipboard::setText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    DataControl::Representations representations;
    for (const QByteArray &type : textTypes())
        representations.append({type, type == "STRING" ? text.toLatin1() : utf8});
    representations.append({Clipboard::OwnerFormat, m_ownMark});
    m_control->setSelection(representations);
}

// A new selection: our mark first (our own write is not read further), then the secret
// hint (a secret's text is never read), then the text; the notice comes when all that
// is known. A newer selection abandons the reading of the one before.
void WaylandClipboard::readSelection(bool first)
{
    delete m_reader;
    m_reader = nullptr;
    m_quiet = first && m_reconnected;
    const QList<QByteArray> types = m_control->selectionTypes();
    m_reading = {};
    const QByteArray textType = WaylandClipboard::textType(types);
    m_reading.text = !textType.isEmpty();
    m_reading.files = Clipboard::offersFileList(types); // not a text: its text is not read

    auto readText = [this, textType] {
        if (!m_reading.text || m_reading.files)
            return publish(m_reading);
        read(textType, MaxTextBytes, [this, textType](const QByteArray &bytes) {
            m_reading.value = decodeText(textType, bytes);
            publish(m_reading);
        }, [this] {
            // Larger than any text the program checks: its beginning is not a text.
            qCWarning(lcDataControl, "the clipboard's text is larger than %lld bytes",
                      static_cast<long long>(MaxTextBytes));
            m_reading.tooLarge = true;
            publish(m_reading);
        });
    };
    auto readHint = [this, types, readText] {
        if (!types.contains(Clipboard::SecretHintFormat))
            return readText();
        read(Clipboard::SecretHintFormat, MaxMarkBytes, [this, readText](const QByteArray &hint) {
            m_reading.secret = hint.trimmed() == "secret";
            if (m_reading.secret)
                return publish(m_reading);
            readText();
        });
    };
    if (!types.contains(Clipboard::OwnerFormat))
        return readHint();
    read(Clipboard::OwnerFormat, MaxMarkBytes, [this, readHint](const QByteArray &mark) {
        m_reading.ours = mark == m_ownMark;
        if (m_reading.ours)
            return publish(m_reading);
        readHint();
    });
}

void WaylandClipboard::read(const QByteArray &type, qint64 maxBytes, Step then,
                            std::function<void()> cutOff)
{
    const int fd = m_control->receive(type);
    if (fd < 0)
        return publish({});
    m_reader = new PipeReader(fd, maxBytes, ReadTimeoutMs, this);
    connect(m_reader, &PipeReader::finished, this,
            [this, type, then = std::move(then), cutOff = std::move(cutOff)](
                PipeReader::Outcome outcome, const QByteArray &data) {
                m_reader->deleteLater();
                m_reader = nullptr;
                if (outcome == PipeReader::Outcome::CutOff && cutOff)
                    return cutOff();
                if (outcome != PipeReader::Outcome::Complete) {
                    // Nothing is taken from a content that could not be read whole.
                    qCWarning(lcDataControl, "the clipboard's %s could not be read%s",
                              type.constData(),
                              outcome == PipeReader::Outcome::CutOff ? " whole" : "");
                    return publish({});
                }
                then(data);
            });
}

void WaylandClipboard::publish(const Clipboard::Content &content)
{
    m_content = content;
    if (m_quiet) {
        m_quiet = false;
        return;
    }
    emit changed();
}

} // namespace zorvik::platform
