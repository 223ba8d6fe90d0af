/*
 * Moves the user dictionary between disk and the dialog as QString lists. The platform format code
 * splits and joins the lines, and each line is converted through UTF-8. ReadUserDictionary and
 * EnsureUserDictionary check the path before touching it. WriteUserDictionary hands the whole text
 * to an atomic replace. WordsAddedMeanwhile merges in words that appeared in the file while the
 * dialog was editing it.
 */
#include "userdictionaryfile.h"

#include "platform/store/replaceerror.h"
#include "platform/store/userdictionaryformat.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace zorvik {

QStringList UserDictionaryLines(const QByteArray &bytes)
{
    QStringList lines;
    for (const std::string &line : platform::UserDictionaryLines(
             std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return lines;
}

TUserDictionaryRead ReadUserDictionary(const QString &path)
{
    TUserDictionaryRead result;
    const QFileInfo info(path);
    // A dangling symbolic link counts as existing, though it is not a readable file.
    result.exists = info.exists() || info.isSymLink();
    if (path.isEmpty() || !info.isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    // A read error after opening leaves readable false and the lines empty.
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
    // A failure to make the folder is not checked here; the open below then fails instead.
    QDir().mkpath(info.absolutePath());
    QFile file(path);
    // NewOnly: a file made meanwhile by someone else is left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    // When creation fails, the call still succeeds if the file exists now, for example because
    // another process made it.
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
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(words.size()));
    for (const QString &word : words)
        lines.push_back(word.toStdString());
    const std::string content = platform::UserDictionaryText(lines);
    return platform::atomicReplaceFile(
        path, 0666, QByteArray(content.data(), static_cast<qsizetype>(content.size())), error);
}

QStringList WordsAddedMeanwhile(const QStringList &list, const QStringList &base,
                                const QStringList &current)
{
    QStringList result;
    const QSet<QString> known(base.cbegin(), base.cend());
    QSet<QString> listed(list.cbegin(), list.cend());
    for (const QString &word : current) {
        // For base {a, b}, list {a, c} and current {a, b, d, d, c, ""}, the result is {d}: d is
        // kept once, c is already listed and the empty line is dropped.
        if (word.isEmpty() || known.contains(word) || listed.contains(word))
            continue;
        result << word;
        listed.insert(word);
    }
    return result;
}

} // namespace zorvik
