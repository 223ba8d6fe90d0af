/*
 * Turns one finding into the bytes printed for it: a colon-separated line, a bare word, or a JSON
 * object, each ending in a line feed so that the output can be read line by line. Places come from
 * a TextPlace already mapped back to the original text, and only the JSON form carries the offset,
 * length and code. Strings go into JSON through appendJsonString, which escapes the UTF-8 bytes.
 */
#include "output.h"

namespace zorvik::check {

QByteArray defaultLine(const QString &file, const TextPlace &place, const Finding &f)
{
    QByteArray out = file.toUtf8();
    out += ':';
    out += QByteArray::number(place.line);
    out += ':';
    out += QByteArray::number(place.column);
    out += ": ";
    out += f.caption.toUtf8();
    out += ": ";
    out += f.word.toUtf8();
    if (!f.suggestions.isEmpty()) {
        out += " -> ";
        out += f.suggestions.join(QLatin1String(", ")).toUtf8();
    }
    out += '\n';
    return out;
}

QByteArray listLine(const Finding &f)
{
    QByteArray out = f.word.toUtf8();
    out += '\n';
    return out;
}

void appendJsonString(QByteArray &out, const QString &s)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = s.toUtf8();
    out += '"';
    for (const char ch : utf8) {
        // Working on unsigned bytes keeps every byte of a multi-byte UTF-8 sequence at 0x80 or
        // above, so it falls to the default case and is copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

QByteArray jsonLine(const QString &file, const TextPlace &place, const Finding &f)
{
    QByteArray out;
    out += "{\"file\":";
    appendJsonString(out, file);
    out += ",\"line\":" + QByteArray::number(place.line);
    out += ",\"column\":" + QByteArray::number(place.column);
    out += ",\"offset\":" + QByteArray::number(place.offset);
    out += ",\"length\":" + QByteArray::number(place.length);
    out += ",\"code\":" + QByteArray::number(f.code);
    out += ",\"caption\":";
    appendJsonString(out, f.caption);
    out += ",\"word\":";
    appendJsonString(out, f.word);
    out += ",\"suggestions\":[";
    for (qsizetype i = 0; i < f.suggestions.size(); ++i) {
        if (i)
            out += ',';
        appendJsonString(out, f.suggestions.at(i));
    }
    out += "]}\n";
    return out;
}

} // namespace zorvik::check
