// Replays inputs through a fuzz target without libFuzzer: every file of the folders (and
// every file) given is passed to LLVMFuzzerTestOneInput, in name order, in one process,
// as libFuzzer replays a corpus. A target reports a fault by aborting, so a failing input
// fails the run; its name is printed before it runs. The target's scratch files go to a
// temporary HOME, XDG folders and TMPDIR of this run, removed at its end.
// Usage: replay_<target> FOLDER|FILE...

#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const fs::path arg = fs::absolute(argv[i], error);
        std::vector<fs::path> files;
        if (fs::is_directory(arg, error)) {
            for (const fs::directory_entry &entry : fs::directory_iterator(arg, error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else if (fs::is_regular_file(arg, error)) {
            files.push_back(arg);
        } else if (!error) {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        if (error) {
            std::fprintf(stderr, "replay: %s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no input files (usage: %s FOLDER|FILE...)\n", argv[0]);
        return 2;
    }

    const zorvik::test::TestEnv &env = zorvik::test::isolateEnvironment();
    const QString tmp = env.root + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    qputenv("TMPDIR", QFile::encodeName(tmp));

    for (const fs::path &path : inputs) {
        std::fprintf(stderr, "%s\n", path.c_str());
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 2;
        }
        const QByteArray bytes = file.readAll();
        // A buffer of exactly the input's size, as libFuzzer gives it, so that a sanitized
        // build sees a read past its end.
        const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), std::size_t(bytes.size()));
    }
    std::fprintf(stderr, "replay: %zu inputs passed\n", inputs.size());
    zorvik::test::removeEnvironment();
    return 0;
}
