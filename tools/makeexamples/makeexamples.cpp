// makeexamples FOLDER: writes the sample library (the files of examples/)
// into FOLDER, creating the subfolders it needs.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/makeexamples/exampledesigns.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeexamples FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    try {
        const fs::path root(argv[1]);
        for (const vxpexamples::ExampleFile& file : vxpexamples::exampleFiles()) {
            const fs::path target = root / fs::path(file.path);
            fs::create_directories(target.parent_path());
            const std::vector<unsigned char> bytes = vxpfixture::writeVxp(file.project);
            const std::string text(bytes.begin(), bytes.end());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            if (!out) {
                std::fprintf(stderr, "makeexamples: cannot write %s\n", target.string().c_str());
                return 1;
            }
            std::printf("%s\n", target.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makeexamples: %s\n", e.what());
        return 1;
    }
    return 0;
}
