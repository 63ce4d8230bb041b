// vxp-gentree: writes a tree of project files of mixed designs for the
// benchmarks.
//
//   vxp-gentree [--files N] [--seed S] FOLDER
//
// FOLDER must not exist yet. The files spread over nested folders (an
// archive, its projects, their revisions, and an "old" folder below every
// fourth revision), a few per folder, plus some notes that are no project
// files. The same N and seed give the same bytes.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/designs.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    long files = 20000;
    unsigned long long seed = 1;
    fs::path folder;
};

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "vxp-gentree: %s\nusage: vxp-gentree [--files N] [--seed S] FOLDER\n", problem);
    std::exit(2);
}

long long parseNumber(const char* option, const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0) {
        std::fprintf(stderr, "vxp-gentree: %s: '%s' is not a count\n", option, text);
        std::exit(2);
    }
    return v;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--files" || a == "--seed") && i + 1 < argc) {
            const long long v = parseNumber(argv[i], argv[i + 1]);
            ++i;
            if (a == "--files")
                o.files = static_cast<long>(v);
            else
                o.seed = static_cast<unsigned long long>(v);
        } else if (!a.empty() && a[0] == '-') {
            usage(("unknown option " + a).c_str());
        } else if (o.folder.empty()) {
            o.folder = a;
        } else {
            usage("more than one folder");
        }
    }
    if (o.folder.empty())
        usage("no folder");
    return o;
}

std::string twoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The folders of the tree, relative to its root; the root itself first.
std::vector<fs::path> folderPlan()
{
    std::vector<fs::path> folders{fs::path{}};
    for (int a = 0; a < 8; ++a) {
        const fs::path archive = "archive-" + twoDigits(a);
        folders.push_back(archive);
        for (int p = 0; p < 8; ++p) {
            const fs::path project = archive / ("project-" + twoDigits(p));
            folders.push_back(project);
            for (int r = 0; r < 8; ++r) {
                const fs::path revision = project / ("rev-" + std::to_string(r));
                folders.push_back(revision);
                if ((a + p + r) % 4 == 0)
                    folders.push_back(revision / "old");
            }
        }
    }
    return folders;
}

void writeFile(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "vxp-gentree: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    std::error_code error;
    if (fs::exists(o.folder, error)) {
        std::fprintf(stderr, "vxp-gentree: %s exists already\n", o.folder.c_str());
        return 1;
    }
    const std::vector<fs::path> folders = folderPlan();
    for (const fs::path& f : folders) {
        fs::create_directories(o.folder / f, error);
        if (error) {
            std::fprintf(stderr, "vxp-gentree: cannot create %s: %s\n", (o.folder / f).c_str(),
                         error.message().c_str());
            return 1;
        }
    }

    std::mt19937_64 rng(o.seed);
    std::map<vxpbench::Design, long> counts;
    std::uintmax_t bytes = 0;
    for (long i = 0; i < o.files; ++i) {
        const vxpbench::Design design = vxpbench::designOf(static_cast<std::uint64_t>(i));
        // A stride prime to the folder count spreads neighbours apart.
        const fs::path& folder = folders[static_cast<std::size_t>(i * 7919) % folders.size()];
        const std::string name = std::string(vxpbench::designName(design)) + "-" + std::to_string(i) + ".vxp";
        const std::vector<unsigned char> file = vxpbench::designFile(design, rng);
        writeFile(o.folder / folder / name, file);
        ++counts[design];
        bytes += file.size();
    }
    // Files the search must pass over.
    for (std::size_t f = 1; f < folders.size(); f += 9)
        writeFile(o.folder / folders[f] / "notes.txt", {'n', 'o', 't', 'e', 's', '\n'});

    std::printf("%ld files, %ju bytes, %zu folders in %s\n", o.files, bytes, folders.size(),
                o.folder.c_str());
    for (const auto& [design, count] : counts)
        std::printf("  %-10s %ld\n", std::string(vxpbench::designName(design)).c_str(), count);
    return 0;
}
