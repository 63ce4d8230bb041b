// The paraxial characteristics and the advanced tab's test with every group
// off (what `vxpsearch advanced FOLDER` runs per file), on systems loaded
// once, for each coaxial design of the benchmark tree.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchfiles.h"
#include "io/projectreader.h"
#include "search/match.h"
#include "search/paraxial.h"
#include "vexa/osystem.h"

namespace {

using vxpbench::Design;

// Parses the design's samples before any timing starts, so the loops below measure no reading.
// Exceptions from the reader are not caught here and would end the benchmark run.
std::vector<std::unique_ptr<vexa::OSystem>> loaded(Design design)
{
    std::vector<std::unique_ptr<vexa::OSystem>> systems;
    io::ProjectReader reader;
    for (const auto& bytes : vxpbench::sampleFiles(design)) {
        auto system = std::make_unique<vexa::OSystem>();
        reader.read(system.get(), bytes.data(), bytes.size());
        systems.push_back(std::move(system));
    }
    return systems;
}

void paraxial(benchmark::State& state, Design design)
{
    const auto systems = loaded(design);
    std::size_t i = 0;
    // The systems are taken in turn: with three of them, passes use 0, 1, 2, 0 and so on. The list
    // must not be empty, since its size is the divisor.
    for (auto _ : state) {
        const search::Paraxial p = search::computeParaxial(*systems[i++ % systems.size()]);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void advancedAllOff(benchmark::State& state, Design design)
{
    const auto systems = loaded(design);
    // Left as constructed and shared by the passes, so that none of them pays for building
    // criteria.
    const search::AdvancedCriteria criteria;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(search::matchAdvanced(criteria, *systems[i++ % systems.size()]));
    state.SetItemsProcessed(state.iterations());
}

void registerAll()
{
    for (const vxpbench::DesignShare& share : vxpbench::designMix()) {
        // These two are left out because loaded() does not handle a rejected file, and because the
        // figures measured here are those of coaxial systems.
        if (share.design == Design::Damaged || share.design == Design::Decentred)
            continue;
        const std::string name(vxpbench::designName(share.design));
        benchmark::RegisterBenchmark(("paraxial/" + name).c_str(), paraxial, share.design);
        benchmark::RegisterBenchmark(("advanced_all_off/" + name).c_str(), advancedAllOff, share.design);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the run below, which finds only benchmarks already registered.
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
