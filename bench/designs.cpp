#include "bench/designs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tests/support/cp1251text.h"
#include "tests/support/vxpwriter.h"

namespace vxpbench {

namespace {

using vxpfixture::VxpProject;

// A glass by its d-line index and Abbe number; the indices at other
// wavelengths follow a two-term Cauchy law fitted to nd and nF - nC.
struct Glass {
    const char* name;
    char catalogue;
    double nd;
    double abbe;
};

constexpr std::array crowns{
    Glass{"K8", 'O', 1.5163, 64.1},  Glass{"BK10", 'O', 1.5688, 56.0}, Glass{"TK14", 'O', 1.6130, 60.6},
    Glass{"LK7", 'R', 1.4874, 70.0}, Glass{"SK16", ' ', 1.6204, 60.3},
};
constexpr std::array flints{
    Glass{"F1", 'O', 1.6128, 36.9},
    Glass{"TF1", 'O', 1.6475, 33.9},
    Glass{"TF5", 'R', 1.7550, 27.5},
    Glass{"BF12", ' ', 1.6259, 39.1},
};

double indexAt(const Glass& g, double micrometres)
{
    constexpr double lF = 0.4861, lC = 0.6563, ld = 0.5876;
    const double b = (g.nd - 1.0) / g.abbe / (1.0 / (lF * lF) - 1.0 / (lC * lC));
    const double a = g.nd - b / (ld * ld);
    return a + b / (micrometres * micrometres);
}

const std::array<std::vector<float>, 4> wavelengthSets{{
    {0.5876f},
    {0.5876f, 0.4861f, 0.6563f},
    {0.5461f, 0.4800f, 0.6438f},
    {0.5876f, 0.4861f, 0.6563f, 0.4358f, 0.7065f},
}};

double uniform(std::mt19937_64& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

int uniformInt(std::mt19937_64& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

bool chance(std::mt19937_64& rng, double p)
{
    return std::bernoulli_distribution(p)(rng);
}

template <typename T, std::size_t N>
const T& pick(std::mt19937_64& rng, const std::array<T, N>& items)
{
    return items[static_cast<std::size_t>(uniformInt(rng, 0, static_cast<int>(N) - 1))];
}

// Collects surfaces and medium rows; row 1 is always air.
class DesignBuilder {
public:
    explicit DesignBuilder(std::mt19937_64& rng) : m_rng(rng)
    {
        p.wavelengths = pick(rng, wavelengthSets);
        p.objectMedium = addMedium(nullptr);
        p.defaultCatalogue = static_cast<std::int16_t>(uniformInt(rng, 0, 8));
    }

    // Air for nullptr.
    std::int16_t addMedium(const Glass* g)
    {
        vxpfixture::VxpMedium m;
        for (float w : p.wavelengths)
            m.indices.push_back(g ? indexAt(*g, w) : 1.0);
        m.catalogue = g ? g->catalogue : ' ';
        m.name = g ? g->name : "AIR";
        p.media.push_back(m);
        return static_cast<std::int16_t>(p.media.size());
    }

    // A surface of curvature c (1/mm) followed by `thickness` mm of the
    // medium row `medium` (negative: light runs backwards there).
    void surface(double c, double thickness, std::int16_t medium, float clearHeight)
    {
        vxpfixture::VxpSurface s;
        s.curvature = c;
        s.thickness = thickness;
        s.medium = medium;
        s.clearHeight = clearHeight;
        p.surfaces.push_back(s);
    }

    void title(const std::string& utf8) { p.title = vxpfixture::cp1251(utf8); }

    // Object at infinity with a half field angle, radians.
    void objectAtInfinity(double halfField)
    {
        p.objectNear = 0;
        p.objectAngleKind = static_cast<std::int16_t>(uniformInt(m_rng, 0, 2));
        p.fieldSide = 0;
        p.fieldValue = halfField;
    }

    // The optional sections an archive's files carry now and then.
    void extras()
    {
        if (chance(m_rng, 0.5))
            p.clearHeights.emplace();
        if (chance(m_rng, 0.3)) {
            auto& w = p.weights.emplace();
            for (std::size_t i = 0; i < p.wavelengths.size(); ++i)
                w.weights.push_back(static_cast<float>(uniform(m_rng, 0.2, 1.0)));
        }
        if (chance(m_rng, 0.2)) {
            auto& v = p.vignetting.emplace();
            const int zones = uniformInt(m_rng, 1, 3);
            for (int z = 0; z < zones; ++z)
                v.zones.push_back(
                    {static_cast<float>((z + 1) / 3.0), 0.1f * static_cast<float>(z), 0.05f, 0.0, 0.0, 0.0});
        }
        if (chance(m_rng, 0.05))
            p.section11.emplace().count = uniformInt(m_rng, 0, 20);
        if (chance(m_rng, 0.05))
            p.section29.emplace().lead = uniformInt(m_rng, 0, 64);
    }

    VxpProject p;

private:
    std::mt19937_64& m_rng;
};

std::string number(double v)
{
    return std::to_string(static_cast<long>(std::lround(v)));
}

VxpProject singlet(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const Glass& g = pick(rng, crowns);
    const double f = uniform(rng, 30.0, 600.0); // mm
    const double r = 2.0 * (g.nd - 1.0) * f;    // equiconvex thin lens
    const double t = std::max(2.0, f / 15.0);
    const auto glass = b.addMedium(&g);
    const float h = static_cast<float>(f / 8.0);
    b.surface(1.0 / r, t, glass, h);
    b.surface(-1.0 / r, 0.0, 1, h);
    b.title("Линза " + number(f));
    b.objectAtInfinity(uniform(rng, 0.02, 0.3));
    b.p.imageNear = 1;
    b.p.imagePlaneMode = 1;
    b.p.imageDistance = f - t / (2.0 * g.nd);
    b.p.apertureValue = f / uniform(rng, 2.0, 16.0);
    b.p.stopSurface = 1;
    b.p.stopOffset = chance(rng, 0.3) ? -uniform(rng, 1.0, f / 5.0) : 0.0;
    b.extras();
    return b.p;
}

// The cemented achromat of the fixture writer, scaled to focal length f.
void achromat(DesignBuilder& b, std::mt19937_64& rng, double f, std::int16_t airAfter)
{
    const double s = f / 100.0;
    const auto crown = b.addMedium(&pick(rng, crowns));
    const auto flint = b.addMedium(&pick(rng, flints));
    const float h = static_cast<float>(13.0 * s);
    b.surface(1.0 / (61.47 * s), 6.0 * s, crown, h);
    b.surface(-1.0 / (44.64 * s), 2.5 * s, flint, h);
    b.surface(-1.0 / (129.94 * s), 0.0, airAfter, h);
}

VxpProject doublet(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const double f = uniform(rng, 40.0, 1000.0);
    achromat(b, rng, f, 1);
    b.title("Ахромат " + number(f));
    b.objectAtInfinity(uniform(rng, 0.01, 0.1));
    b.p.imageNear = 1;
    b.p.imagePlaneMode = chance(rng, 0.5) ? 1 : 0;
    b.p.imageDistance = b.p.imagePlaneMode ? 0.97 * f : uniform(rng, -0.5, 0.5);
    b.p.apertureKind = chance(rng, 0.5) ? 0 : 1;
    b.p.apertureValue = b.p.apertureKind ? uniform(rng, 0.05, 0.2) : f / uniform(rng, 4.0, 12.0);
    b.p.stopSurface = 1;
    b.extras();
    return b.p;
}

VxpProject triplet(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const double f = uniform(rng, 35.0, 300.0);
    const double s = f / 100.0;
    const auto crown = b.addMedium(&pick(rng, crowns));
    const auto flint = b.addMedium(&pick(rng, flints));
    const float h = static_cast<float>(12.0 * s);
    b.surface(1.0 / (42.96 * s), 4.0 * s, crown, h);
    b.surface(-1.0 / (248.2 * s), 10.5 * s, 1, h);
    b.surface(-1.0 / (38.2 * s), 2.5 * s, flint, h);
    b.surface(1.0 / (44.0 * s), 9.4 * s, 1, h);
    b.surface(1.0 / (657.8 * s), 4.5 * s, crown, h);
    b.surface(-1.0 / (33.4 * s), 0.0, 1, h);
    b.title("Триплет");
    b.objectAtInfinity(uniform(rng, 0.2, 0.45));
    b.p.imageNear = 1;
    b.p.imagePlaneMode = 0; // at the paraxial image
    b.p.apertureValue = f / uniform(rng, 2.8, 8.0);
    b.p.stopSurface = 4; // in the rear air space, behind the flint
    b.p.stopOffset = 4.7 * s;
    b.extras();
    return b.p;
}

VxpProject telescope(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const double f1 = uniform(rng, 150.0, 1200.0);
    const double f2 = uniform(rng, 8.0, 40.0);
    const Glass& eye = pick(rng, crowns);
    const double re = 2.0 * (eye.nd - 1.0) * f2;
    const double te = std::max(2.0, f2 / 5.0);
    achromat(b, rng, f1, 1);
    // Objective to eyepiece: the two focal points meet (thin-lens spacing).
    b.p.surfaces.back().thickness = 0.97 * f1 + f2;
    const auto glass = b.addMedium(&eye);
    b.surface(1.0 / re, te, glass, static_cast<float>(f2 / 3.0));
    b.surface(-1.0 / re, 0.0, 1, static_cast<float>(f2 / 3.0));
    b.title("Труба " + number(f1 / f2) + "x");
    b.objectAtInfinity(uniform(rng, 0.005, 0.04));
    b.p.imageNear = 0;
    b.p.imageAngleKind = b.p.objectAngleKind;
    b.p.imagePlaneMode = 0;
    b.p.apertureValue = f1 / uniform(rng, 5.0, 15.0);
    b.p.stopSurface = 1;
    b.extras();
    return b.p;
}

VxpProject mirror(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const double f = uniform(rng, 300.0, 3000.0);
    const float h = static_cast<float>(f / 10.0);
    const bool cassegrain = chance(rng, 0.5);
    if (cassegrain) {
        // Concave primary, convex secondary, light forwards again behind it.
        b.surface(-1.0 / (0.8 * f), -0.3 * f, -1, h);
        b.surface(-1.0 / (0.35 * f), 0.0, 1, h / 4.0f);
        b.title("Кассегрен " + number(f));
        b.p.imageDistance = 0.45 * f;
    } else {
        // A single primary; a parabola now and then.
        b.surface(-1.0 / (2.0 * f), 0.0, -1, h);
        b.title("Зеркало " + number(f));
        b.p.imageDistance = -f;
        if (chance(rng, 0.5)) {
            b.p.surfaces[0].kind = 2;
            b.p.aspheric.emplace().pool = {1.0f};
        }
    }
    b.objectAtInfinity(uniform(rng, 0.002, 0.02));
    b.p.imageNear = 1;
    b.p.imagePlaneMode = 1;
    b.p.apertureValue = f / uniform(rng, 4.0, 12.0);
    b.p.stopSurface = 1;
    b.extras();
    return b.p;
}

VxpProject finiteConjugate(std::mt19937_64& rng)
{
    DesignBuilder b(rng);
    const double f = uniform(rng, 4.0, 60.0);
    const double m = -uniform(rng, 1.0, 40.0); // transverse magnification
    achromat(b, rng, f, 1);
    b.p.surfaces.back().thickness = f / 4.0;
    const Glass& g = pick(rng, crowns);
    const double r = 2.0 * (g.nd - 1.0) * 2.0 * f;
    const auto glass = b.addMedium(&g);
    b.surface(1.0 / r, f / 10.0, glass, static_cast<float>(f / 3.0));
    b.surface(-1.0 / r, 0.0, 1, static_cast<float>(f / 3.0));
    b.title("Объектив " + number(-m) + "x");
    b.p.objectNear = 1;
    b.p.objectPosition = -(1.0 - 1.0 / m) * f;
    b.p.fieldSide = 0;
    b.p.fieldValue = uniform(rng, 0.1, 5.0);
    b.p.imageNear = 1;
    b.p.imagePlaneMode = 0; // at the paraxial image
    b.p.apertureKind = -1;  // front aperture, n sin(sigma)
    b.p.apertureValue = uniform(rng, 0.05, 0.65);
    b.p.stopSurface = chance(rng, 0.2) ? 99 : 2; // now and then an entrance pupil
    b.p.stopOffset = b.p.stopSurface == 99 ? uniform(rng, 0.0, f) : 0.0;
    b.extras();
    return b.p;
}

VxpProject aspheric(std::mt19937_64& rng)
{
    VxpProject p = singlet(rng);
    p.title = vxpfixture::cp1251("Асферика");
    auto& a = p.aspheric.emplace();
    // Surface 1 conic; surface 2 of the 'u' or the 'z' form with two
    // coefficients after its eccentricity and normalisation height.
    p.surfaces[0].kind = 2;
    p.surfaces[1].kind = chance(rng, 0.5) ? 6 : -4;
    a.pool = {static_cast<float>(uniform(rng, -1.5, 0.0)), static_cast<float>(uniform(rng, -2.0, 2.0)),
              static_cast<float>(p.apertureValue / 2.0), 1e-6f, -3e-9f};
    return p;
}

VxpProject decentred(std::mt19937_64& rng)
{
    VxpProject p = vxpfixture::sampleDoublet();
    p.title = vxpfixture::cp1251("Децентрированный");
    auto& d = p.decentring.emplace();
    d.objectShapeKind = uniformInt(rng, 0, 1);
    d.stopShapeKind = uniformInt(rng, 0, 1);
    d.items.push_back({"x  ", {uniform(rng, -0.05, 0.05), 0.0, 0.0}});
    d.items.push_back({"yz ", {uniform(rng, -0.05, 0.05), uniform(rng, -0.1, 0.1), 0.0}});
    d.objectRotationItem = 1;
    p.surfaces[0].rotationItem = -2;
    p.surfaces[0].decentreX = uniform(rng, -0.5, 0.5);
    p.surfaces[1].decentreY = uniform(rng, -0.5, 0.5);
    p.apertureY = p.apertureValue;
    p.fieldY = p.fieldValue;
    if (chance(rng, 0.5)) {
        auto& z = p.pupilZones.emplace();
        z.fieldMode = 1;
        z.zones.push_back({0.0f, 1.0f, 0.0, 0.0, {2.0f, 2.0f, 0.0f, 0.0f, 0.0f}});
    }
    return p;
}

VxpProject anySound(std::mt19937_64& rng)
{
    switch (uniformInt(rng, 0, 5)) {
        case 0:
            return singlet(rng);
        case 1:
            return doublet(rng);
        case 2:
            return triplet(rng);
        case 3:
            return telescope(rng);
        case 4:
            return mirror(rng);
        default:
            return finiteConjugate(rng);
    }
}

std::vector<unsigned char> damaged(std::mt19937_64& rng)
{
    VxpProject p = anySound(rng);
    switch (uniformInt(rng, 0, 7)) {
        case 0: { // cut short anywhere
            std::vector<unsigned char> bytes = vxpfixture::writeVxp(p);
            bytes.resize(static_cast<std::size_t>(uniformInt(rng, 0, static_cast<int>(bytes.size()) - 1)));
            return bytes;
        }
        case 1: { // not a project file at all
            std::vector<unsigned char> bytes(static_cast<std::size_t>(uniformInt(rng, 0, 1500)));
            for (auto& byte : bytes)
                byte = static_cast<unsigned char>(rng());
            return bytes;
        }
        case 2: // features we do not read
            p.flagsSet = 1ull << uniformInt(rng, 6, 9);
            break;
        case 3:
            p.aspheric.emplace().diffractiveCount = 1;
            break;
        case 4:
            p.surfaceCount = static_cast<std::int16_t>(chance(rng, 0.5) ? 30000 : -uniformInt(rng, 1, 200));
            break;
        case 5:
            p.mediumCount = static_cast<std::int16_t>(chance(rng, 0.5) ? 32767 : -1);
            break;
        case 6:
            p.wavelengthCount = static_cast<std::int16_t>(chance(rng, 0.5) ? 9 : -7);
            break;
        default: // a space names a medium row that does not exist
            p.surfaces.back().medium = static_cast<std::int16_t>(p.media.size() + 3);
            break;
    }
    return vxpfixture::writeVxp(p);
}

} // namespace

std::string_view designName(Design design)
{
    switch (design) {
        case Design::Singlet:
            return "singlet";
        case Design::Doublet:
            return "doublet";
        case Design::Triplet:
            return "triplet";
        case Design::Telescope:
            return "telescope";
        case Design::Mirror:
            return "mirror";
        case Design::FiniteConjugate:
            return "objective";
        case Design::Aspheric:
            return "aspheric";
        case Design::Decentred:
            return "decentred";
        case Design::Damaged:
            return "damaged";
    }
    return "design";
}

const std::vector<DesignShare>& designMix()
{
    static const std::vector<DesignShare> mix{
        {Design::Singlet, 14},   {Design::Doublet, 20},  {Design::Triplet, 15},
        {Design::Telescope, 10}, {Design::Mirror, 10},   {Design::FiniteConjugate, 16},
        {Design::Aspheric, 5},   {Design::Decentred, 5}, {Design::Damaged, 5},
    };
    return mix;
}

Design designOf(std::uint64_t index)
{
    // A fixed permutation of 0..99 (37 is prime to 100) so that the kinds
    // interleave instead of coming in runs.
    int slot = static_cast<int>((index * 37) % 100);
    for (const DesignShare& share : designMix()) {
        if (slot < share.percent)
            return share.design;
        slot -= share.percent;
    }
    return Design::Doublet;
}

std::vector<unsigned char> designFile(Design design, std::mt19937_64& rng)
{
    switch (design) {
        case Design::Singlet:
            return vxpfixture::writeVxp(singlet(rng));
        case Design::Doublet:
            return vxpfixture::writeVxp(doublet(rng));
        case Design::Triplet:
            return vxpfixture::writeVxp(triplet(rng));
        case Design::Telescope:
            return vxpfixture::writeVxp(telescope(rng));
        case Design::Mirror:
            return vxpfixture::writeVxp(mirror(rng));
        case Design::FiniteConjugate:
            return vxpfixture::writeVxp(finiteConjugate(rng));
        case Design::Aspheric:
            return vxpfixture::writeVxp(aspheric(rng));
        case Design::Decentred:
            return vxpfixture::writeVxp(decentred(rng));
        case Design::Damaged:
            return damaged(rng);
    }
    return {};
}

} // namespace vxpbench
