// A bench helper: builds the image of one dictionary, up to date or not, and prints the
// outcome. image-build-bench.sh compiles it against this tree and a base revision.
#include "imagebuilder.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagebuild DIC IMAGE\n");
        return 2;
    }
    zorvik::proofing::ImageBuildOptions options;
    options.force = true;
    const zorvik::proofing::ImageBuildReport report =
        zorvik::proofing::BuildImage(argv[1], argv[2], options);
    std::printf("outcome %d, %llu forms, %zu compared %s\n", static_cast<int>(report.outcome),
                static_cast<unsigned long long>(report.forms), report.compared,
                report.reason.c_str());
    return report.outcome == zorvik::proofing::ImageBuildReport::Built ? 0 : 1;
}
