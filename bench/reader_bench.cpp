// The project reader per file: from bytes in memory (parse and build) and
// from a file on disk (open, read, parse, build), for each design of the
// benchmark tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "bench/benchfiles.h"
#include "io/projectreader.h"
#include "vexa/osystem.h"

namespace {

using vxpbench::Design;

// Runs the reader the way the search does: a fresh system per file, and a
// rejected file is an ordinary outcome.
bool load(io::ProjectReader& reader, const std::vector<unsigned char>& bytes)
{
    vexa::OSystem system;
    try {
        // A rejected file's time includes throwing and catching the exception, which is part of
        // what the search pays for it.
        reader.read(&system, bytes.data(), bytes.size());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void readFromMemory(benchmark::State& state, Design design)
{
    const auto& files = vxpbench::sampleFiles(design);
    io::ProjectReader reader;
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Cycles through the samples, which must not be empty: with two files, passes read 0, 1,
        // 0, 1.
        const auto& file = files[i++ % files.size()];
        benchmark::DoNotOptimize(load(reader, file));
        // Counts the whole file even when the reader rejects it early, so the byte rate of a
        // damaged design is that of input offered, not of input parsed.
        bytes += static_cast<std::int64_t>(file.size());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations());
}

// A file on disk, which the page cache keeps warm after the first pass.
class DiskFiles {
public:
    explicit DiskFiles(Design design)
    {
        // The process id and the design's name keep apart the folders of runs going on at the same
        // time and of the designs within one run.
        m_folder =
            std::filesystem::temp_directory_path() / ("vxp-reader-bench-" + std::to_string(::getpid()) + "-" +
                                                      std::string(vxpbench::designName(design)));
        std::filesystem::create_directories(m_folder);
        const auto& files = vxpbench::sampleFiles(design);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string path = (m_folder / (std::to_string(i) + ".vxp")).string();
            std::FILE* out = std::fopen(path.c_str(), "wb");
            // An empty file skips fwrite and counts as written, because data() may be null for it.
            const bool written = out && (files[i].empty() || std::fwrite(files[i].data(), 1, files[i].size(),
                                                                         out) == files[i].size());
            // fclose is tested before the result of the write, so an opened stream is closed even
            // after a short write. It also flushes, so an error that shows only then still counts
            // as a failure.
            if (!(out && std::fclose(out) == 0 && written))
                throw std::runtime_error("cannot write " + path);
            m_paths.push_back(path);
        }
    }
    ~DiskFiles() { std::filesystem::remove_all(m_folder); }
    // Not copyable, because the destructor of one copy would delete the folder the other still
    // reads from.
    DiskFiles(const DiskFiles&) = delete;
    DiskFiles& operator=(const DiskFiles&) = delete;

    // Wraps the index, so the caller can count passes without knowing how many files there are.
    const std::string& path(std::size_t i) const { return m_paths[i % m_paths.size()]; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_paths;
};

void readFromDisk(benchmark::State& state, Design design)
{
    // Written before the timed loop and removed on return, so neither is measured.
    const DiskFiles files(design);
    io::ProjectReader reader;
    std::size_t i = 0;
    for (auto _ : state) {
        // Declared outside the try block so that it is still there for DoNotOptimize after a
        // rejected file. Building and destroying it is part of each pass.
        vexa::OSystem system;
        try {
            reader.read(&system, files.path(i++));
        } catch (const std::exception&) {
        }
        benchmark::DoNotOptimize(system);
    }
    state.SetItemsProcessed(state.iterations());
}

void registerAll()
{
    for (const vxpbench::DesignShare& share : vxpbench::designMix()) {
        const std::string name(vxpbench::designName(share.design));
        benchmark::RegisterBenchmark(("read_memory/" + name).c_str(), readFromMemory, share.design);
    }
    // Only these three designs are also read from disk.
    for (Design d : {Design::Doublet, Design::Triplet, Design::Damaged})
        benchmark::RegisterBenchmark(("read_disk/" + std::string(vxpbench::designName(d))).c_str(),
                                     readFromDisk, d);
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
