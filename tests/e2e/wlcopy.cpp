// A Wayland program's copies for the end-to-end tests, set through data-control and
// served until the helper is ended:
//   --secret FILE   as a password manager makes it: the UTF-8 text of a file with the
//                   secret hint beside it (wl-copy offers one type only, so it cannot)
//   --flood N       N copies of the text "kot" at once
//   --types N COUNT N copies at once of COUNT types each (none of them text)
//   --ask N         once the clipboard holds a copy of the program under test, asks it N
//                   times for its text and never reads
// Prints "copied" (or "asked") when done.
#include "platform/desktop/datacontrol.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

using zorvik::platform::DataControl;

namespace {
int usage()
{
    std::fprintf(stderr, "usage: zorvik_wlcopy --secret FILE | --flood N | --types N COUNT | "
                         "--ask N\n");
    return 2;
}

void done(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString mode = args.first();
    DataControl control;
    QString why;
    if (!control.connectToCompositor(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::vector<int> unread;
    if (mode == QLatin1String("--secret") && args.size() == 2) {
        QFile file(args.at(1));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
            return 2;
        }
        const QByteArray text = file.readAll();
        control.setSelection({{"text/plain;charset=utf-8", text},
                              {"text/plain", text},
                              {"x-kde-passwordManagerHint", "secret"}});
        done("copied");
    } else if (mode == QLatin1String("--flood") && args.size() == 2) {
        for (int i = 0, n = args.at(1).toInt(); i < n; ++i)
            control.setSelection({{"text/plain;charset=utf-8", "kot"}});
        done("copied");
    } else if (mode == QLatin1String("--types") && args.size() == 3) {
        for (int i = 0, n = args.at(1).toInt(); i < n; ++i) {
            DataControl::Representations representations;
            for (int k = 0, count = args.at(2).toInt(); k < count; ++k)
                representations.append({"application/x-zorvik-test-type-" + QByteArray::number(k),
                                        QByteArray::number(i)});
            control.setSelection(representations);
        }
        done("copied");
    } else if (mode == QLatin1String("--ask") && args.size() == 2) {
        // The unread ends are kept: more of them than a desktop's usual limit.
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        const int n = args.at(1).toInt();
        // n by value: the handler runs from the event loop, after this block.
        QObject::connect(&control, &DataControl::selectionChanged, [&, n] {
            if (!unread.empty() ||
                !control.selectionTypes().contains("application/x-zorvik-owner"))
                return;
            for (int i = 0; i < n; ++i) {
                const int fd = control.receive("text/plain;charset=utf-8");
                if (fd >= 0)
                    unread.push_back(fd);
            }
            done("asked");
        });
    } else {
        return usage();
    }
    return app.exec();
}
