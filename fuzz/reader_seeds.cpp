// Writes the reader's starting corpus: sound files that use every section
// and the edge and damaged forms around them, all made by our own writer.
// Usage: fuzz_reader_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/vxpwriter.h"

namespace {

using vxpfixture::VxpProject;

VxpProject everySection(bool decentred)
{
    VxpProject p = vxpfixture::sampleDoublet();
    p.stopSurface = 2;
    p.stopOffset = 1.5;
    p.surfaces[0].kind = -4;
    p.surfaces[1].kind = 6;
    p.surfaces[2].kind = 2;
    p.aspheric.emplace().pool = {0.5f, 10.0f, 1e-5f, -2e-7f, -1.0f, 12.0f, 3e-6f, 4e-9f, 0.25f};
    p.clearHeights.emplace();
    p.surfaces[2].clearHeight = 1e19f;
    p.vignetting.emplace().zones = {{0.7f, 0.2f, -0.3f, 1.0, 2.0, 3.0}, {1.0f, 0.1f, 0.1f}};
    p.section11.emplace().count = 2;
    p.weights.emplace().weights = {1.0f, 0.5f, 0.5f};
    if (decentred) {
        auto& d = p.decentring.emplace();
        d.objectShift = {1.0, 0.5, 5.0};
        d.stopShift = {0.0, 0.0, 2.0};
        d.imageShift = {0.0, 0.1, 0.0};
        d.objectRotationItem = 1;
        d.imageRotationItem = -2;
        d.items = {{"x Z", {0.1, 0.5, 0.2}}, {"XYz", {0.01, 0.02, 0.03}}};
        d.trailingBytes = 6;
        p.surfaces[0].rotationItem = 2;
        p.surfaces[1].decentreX = 0.25;
        auto& z = p.pupilZones.emplace();
        z.lead = 8;
        z.fieldMode = -1;
        z.zones = {{0.5f, 0.5f, 1.0, 1.0, {2.0f, 1.0f, 0.1f, 0.0f, 0.2f}}, {0.0f, 1.0f}};
    }
    p.section29.emplace().lead = 4;
    return p;
}

std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds()
{
    std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
    auto add = [&](std::string name, const VxpProject& p) {
        out.emplace_back(std::move(name), vxpfixture::writeVxp(p));
    };

    add("doublet", vxpfixture::sampleDoublet());
    add("every-section", everySection(false));
    add("decentred", everySection(true));
    add("empty-header", VxpProject{});
    out.emplace_back("four-bytes", std::vector<unsigned char>{1, 2, 3, 4});

    VxpProject p = vxpfixture::sampleDoublet();
    p.stopSurface = 99;
    p.stopOffset = -20.0;
    add("entrance-pupil", p);

    p = vxpfixture::sampleDoublet();
    p.stopSurface = 3;
    p.stopOffset = -1.0;
    p.surfaces[1].medium = -3;
    p.surfaces[2].medium = -1;
    add("mirror-stop-in-front", p);

    p = VxpProject{};
    p.wavelengths.assign(8, 0.55f);
    p.media = {{{1.0, 1.0, 1.0, 1.0, 1.0}}};
    p.surfaces.assign(159, {0.001, 1.0, 1});
    p.stopSurface = 99;
    add("most-surfaces", p);

    p = vxpfixture::sampleDoublet();
    p.flagsSet = 1ull << 7;
    add("unsupported", p);

    p = everySection(false);
    p.aspheric->diffractiveCount = 2;
    add("diffractive", p);

    p = everySection(true);
    p.decentring->words = 10;
    add("decentring-too-short", p);

    p = everySection(false);
    p.surfaceCount = 200;
    add("too-many-surfaces", p);

    p = everySection(false);
    p.surfaces[0].kind = 32767;
    add("pool-exhausted", p);

    p = vxpfixture::sampleDoublet();
    p.media.clear();
    add("no-media", p);

    const auto full = vxpfixture::writeVxp(everySection(true));
    out.emplace_back("decentred-cut",
                     std::vector<unsigned char>(full.begin(), full.begin() + full.size() / 2));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_reader_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds()) {
        std::ofstream file(folder / (name + ".vxp"), std::ios::binary | std::ios::trunc);
        for (unsigned char b : bytes)
            file.put(static_cast<char>(b));
        if (!file) {
            std::fprintf(stderr, "fuzz_reader_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
