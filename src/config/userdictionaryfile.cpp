#include "userdictionaryfile.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace zorvik {

QStringList UserDictionaryLines(const QByteArray &bytes)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QStringList lines;
    const platform::CodePage *cp1250 = platform::CodePage::get(1250);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line = data.sliced(start, end - start);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(line);
        if (utf8.hasError() && cp1250)
            text = cp1250->toUnicode(line);
        lines << text;
        if (end < data.size() && data[end] == '\r' && end + 1 < data.size() &&
            data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

TUserDictionaryRead ReadUserDictionary(const QString &path)
{
    TUserDictionaryRead result;
    const QFileInfo info(path);
    result.exists = info.exists() || info.isSymLink();
    if (path.isEmpty() || !info.isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return result;
    result.readable = true;
    result.lines = UserDictionaryLines(bytes);
    return result;
}

bool EnsureUserDictionary(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return true;
    QDir().mkpath(info.absolutePath());
    QFile file(path);
    // NewOnly: a file made meanwhile by someone else is left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    return QFileInfo::exists(path);
}

bool WriteUserDictionary(const QString &path, const QStringList &words, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray content;
    for (const QString &word : words)
        content += word.toUtf8() + '\n';
    if (file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QStringList WordsAddedMeanwhile(const QStringList &list, const QStringList &base,
                                const QStringList &current)
{
    QStringList result;
    const QSet<QString> known(base.cbegin(), base.cend());
    QSet<QString> listed(list.cbegin(), list.cend());
    for (const QString &word : current) {
        if (word.isEmpty() || known.contains(word) || listed.contains(word))
            continue;
        result << word;
        listed.insert(word);
    }
    return result;
}

} // namespace zorvik
