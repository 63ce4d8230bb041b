#include "bench/benchfiles.h"

#include <map>

namespace vxpbench {

const std::vector<std::vector<unsigned char>>& sampleFiles(Design design)
{
    static std::map<Design, std::vector<std::vector<unsigned char>>> samples;
    auto& files = samples[design];
    if (files.empty()) {
        std::mt19937_64 rng(static_cast<unsigned>(design) + 1);
        for (int i = 0; i < 64; ++i)
            files.push_back(designFile(design, rng));
    }
    return files;
}

} // namespace vxpbench
