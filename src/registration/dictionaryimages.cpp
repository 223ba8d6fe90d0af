/*
 * Derives from a registration report which compiled dictionary images to keep, and prepares the
 * folder they live in. ImageTasks skips languages whose key belongs to another program or could
 * not be written. It then lists each canonical dictionary file once, with the path ImagePathFor
 * gives for it. PrepareImageFolder creates the folder and requires that it is a folder owned by
 * the effective user. It also removes group and other write permission, reporting any change
 * through message.
 */
#include "dictionaryimages.h"

#include "imagepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::proofing {

std::vector<TImageTask> ImageTasks(const TRegistrationReport &report)
{
    std::vector<TImageTask> tasks;
    std::set<QString> done;
    for (const TRegistration &r : report.languages) {
        if (r.outcome == TRegistration::KeptOther || r.outcome == TRegistration::Failed)
            continue;
        const QString dic = QFileInfo(r.dictionary.path).canonicalFilePath();
        // The canonical path is empty once the .dic is gone. The set keeps one task per file even
        // when two languages, or a link and a direct path, lead to it; the first language in
        // report order gives the task.
        if (dic.isEmpty() || !done.insert(dic).second)
            continue;
        tasks.push_back({r.dictionary.language, r.dictionary.name, dic.toStdString(), ImagePathFor(dic.toStdString())});
    }
    return tasks;
}

bool PrepareImageFolder(const QString &folder, QString &message)
{
    message.clear();
    const QByteArray path = QFile::encodeName(folder);
    const QString parent = QFileInfo(folder).absolutePath();
    // The parent is made first. mkdir with 0700 leaves a new folder to its owner, and EEXIST lets
    // an existing folder go on to the checks below.
    if (!QDir().mkpath(parent) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
        message = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    struct stat st
    {
    };
    // stat follows links, so a link to a folder is judged as that folder.
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        message = QStringLiteral("%1 is not a folder").arg(folder);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        message = QStringLiteral("%1 belongs to another user; no image built").arg(folder);
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Masking with 07755 clears only the group and other write bits; for example, 0777 becomes
        // 0755. A true result with a non-empty message means the folder was changed.
        if (::chmod(path.constData(), st.st_mode & 07755) != 0) {
            message = QStringLiteral("%1 can be written by others and cannot be changed; no "
                                     "image built")
                          .arg(folder);
            return false;
        }
        message = QStringLiteral("%1 was writable by others; now by its owner only").arg(folder);
    }
    return true;
}

} // namespace zorvik::proofing
