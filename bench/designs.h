#pragma once

// The mix of project files the benchmark trees are made of: the kinds of
// design an optical archive holds, each drawn with its own focal length,
// glasses, wavelengths and optional sections, plus a share of decentred and
// damaged files. Everything follows from the seed, so a tree is the same on
// every machine.

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace vxpbench {

enum class Design {
    Singlet,         // one lens, object at infinity
    Doublet,         // cemented achromat, object at infinity
    Triplet,         // three separated lenses, stop in the middle air space
    Telescope,       // afocal: objective and eyepiece, both sides at infinity
    Mirror,          // spherical or parabolic primary, light folded back
    FiniteConjugate, // microscope objective or relay: object and image near
    Aspheric,        // a singlet with conic and higher-order surfaces
    Decentred,       // a doublet with decentring and tilts (skipped by the search)
    Damaged,         // cut short, random bytes, unsupported or impossible counts
};

std::string_view designName(Design design);

// The share of each design in a tree, in percent of the files.
struct DesignShare {
    Design design;
    int percent;
};
const std::vector<DesignShare>& designMix();

// The design of file `index` of a tree: the mix spread evenly over the
// indices, so every stretch of a hundred files holds the whole mix.
Design designOf(std::uint64_t index);

// The bytes of one file of that design.
std::vector<unsigned char> designFile(Design design, std::mt19937_64& rng);

} // namespace vxpbench
