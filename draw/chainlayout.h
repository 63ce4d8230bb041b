#pragma once

// Where the nodes of a coaxial chain lie along the axis, and paraxial rays
// traced through them with the system's own chain matrices.

#include <vector>

namespace vexa {
class ONode;
class OSystem;
} // namespace vexa

namespace draw {

struct ChainLayout {
    std::vector<vexa::ONode*> nodes; // first .. last node, chain order
    std::vector<double> z;           // vertex of each node, mm, z[0] = 0
    // A node that only carries the stop: a plane with the same medium and
    // direction on both sides. It is no surface of the file.
    std::vector<bool> insertedPlane;
    // The first and the last node that are surfaces of the file (the object
    // position and the image plane are given from them); 0 and the last
    // node when every node is an inserted plane.
    std::size_t firstSurface = 0;
    std::size_t lastSurface = 0;
    // Direction of travel in each space: [0] the object space, [i + 1] the
    // space behind node i; +1 towards +z.
    std::vector<int> direction;
    // Signed refractive index at wavelength index 0 in the same spaces.
    std::vector<double> index;

    bool empty() const { return nodes.empty(); }
    double zMin() const;
    double zMax() const;
};

ChainLayout layoutChain(const vexa::OSystem& s);

// A paraxial ray [h; u] (h mm above the axis, u = -dh/dz) followed through
// the chain. Space 0 lies in front of the first node, space i + 1 behind
// node i; in each the ray is a straight line through the vertex plane of
// the node that starts it.
struct ParaxialRay {
    double h0 = 0.0, u0 = 0.0; // in front of the first node, at its vertex plane
    std::vector<double> h;     // at the vertex plane of node i
    std::vector<double> u;     // behind node i

    // Height in a space at axial position z, mm.
    double heightAt(const ChainLayout& c, std::size_t space, double z) const;
    // Angle in a space.
    double angleIn(std::size_t space) const { return space == 0 ? u0 : u[space - 1]; }
    ParaxialRay scaled(double k) const;
    bool empty() const { return h.empty(); }
};

// Traces [h0; u0], given in front of the first node, through every node:
// behind node i it is chainMatrix(first, node i) times [h0; u0].
ParaxialRay traceRay(const vexa::OSystem& s, const ChainLayout& c, double h0, double u0);

} // namespace draw
