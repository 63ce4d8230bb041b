// run.examples: the sample library in examples/ is what its generator
// writes, its designs have the first-order data its README gives, and a
// search over it lists what the README shows.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/filescan.h"
#include "run/filesearch.h"
#include "run/resultline.h"
#include "scratchtree.h"
#include "search/match.h"
#include "search/paraxial.h"
#include "tools/makeexamples/exampledesigns.h"
#include "vexa/osystem.h"

namespace {
namespace fs = std::filesystem;
using vxpexamples::ExampleFile;

const fs::path kExamples = VXP_EXAMPLES_DIR;

std::vector<unsigned char> fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Examples, CommittedFilesAreWhatTheGeneratorWrites)
{
    std::set<std::string> known;
    for (const ExampleFile& f : vxpexamples::exampleFiles()) {
        known.insert(f.path);
        const fs::path p = kExamples / fs::path(f.path);
        ASSERT_TRUE(fs::exists(p)) << f.path << ": run makeexamples";
        EXPECT_EQ(fileBytes(p), vxpfixture::writeVxp(f.project)) << f.path << ": run makeexamples";
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kExamples)) {
        if (e.path().extension() != ".vxp")
            continue;
        EXPECT_TRUE(known.count(fs::relative(e.path(), kExamples).generic_string()))
            << e.path() << " is not made by the generator";
    }
}

// A textbook y-nu trace of a prescription, independent of the model: slope
// u, y' = y + t u, n' u' = n u - y (n' - n) c. Returns the ray behind the
// last surface for a ray entering at (y, u) in the object space.
struct Ray {
    double y, u;
};

Ray trace(const vxpfixture::VxpProject& p, Ray in)
{
    double n = p.media[static_cast<std::size_t>(p.objectMedium - 1)].indices[0];
    Ray r = in;
    for (std::size_t i = 0; i < p.surfaces.size(); ++i) {
        const vxpfixture::VxpSurface& s = p.surfaces[i];
        const int row = s.medium < 0 ? -s.medium : s.medium;
        const double n2 = p.media[static_cast<std::size_t>(row - 1)].indices[0] * (s.medium < 0 ? -1.0 : 1.0);
        r.u = (n * r.u - r.y * (n2 - n) * s.curvature) / n2;
        n = n2;
        if (i + 1 < p.surfaces.size())
            r.y += s.thickness * r.u;
    }
    return r;
}

const vxpfixture::VxpProject& design(const std::string& path)
{
    static const std::vector<ExampleFile> files = vxpexamples::exampleFiles();
    for (const ExampleFile& f : files)
        if (f.path == path)
            return f.project;
    throw std::invalid_argument(path);
}

enum class Quantity { BackFocalLength, AngularMagnification, TransverseMagnification };

struct FirstOrderCase {
    const char* path;
    Quantity quantity;
    double readme;    // the figure examples/README.md gives
    double tolerance; // its rounding
};

const char* quantityName(Quantity q)
{
    switch (q) {
        case Quantity::BackFocalLength:
            return "f'";
        case Quantity::AngularMagnification:
            return "angular magnification";
        case Quantity::TransverseMagnification:
            return "transverse magnification";
    }
    return "?";
}

// What the textbook trace gives for the design; with `check`, the trace's
// own consistency (afocal, or image plane conjugate to the object).
double traced(const vxpfixture::VxpProject& p, Quantity q, double& check)
{
    check = 0.0;
    switch (q) {
        case Quantity::BackFocalLength:
            return -1.0 / trace(p, {1.0, 0.0}).u;
        case Quantity::AngularMagnification:
            check = trace(p, {1.0, 0.0}).u; // a parallel ray leaves parallel
            return trace(p, {0.0, 0.01}).u / 0.01;
        case Quantity::TransverseMagnification: {
            // Two rays from the object point at height 1: one through the first
            // vertex, one parallel to the axis. At a conjugate image plane both
            // arrive at the same height, the magnification.
            const double s = -p.objectPosition;
            const Ray throughVertex = trace(p, {0.0, -1.0 / s});
            const Ray parallel = trace(p, {1.0, 0.0});
            const double y1 = throughVertex.y + p.imageDistance * throughVertex.u;
            const double y2 = parallel.y + p.imageDistance * parallel.u;
            check = y1 - y2;
            return y1;
        }
    }
    return NAN;
}

double computed(const search::Paraxial& px, Quantity q)
{
    return q == Quantity::BackFocalLength ? px.backFocalLength : px.magnification;
}

TEST(Examples, FirstOrderDataAsTheReadmeGivesThem)
{
    const FirstOrderCase cases[] = {
        {"lenses/singlet-f100.vxp", Quantity::BackFocalLength, 99.67, 0.005},
        {"lenses/achromat-f100.vxp", Quantity::BackFocalLength, 99.41, 0.005},
        {"lenses/cooke-triplet-f50.vxp", Quantity::BackFocalLength, 50.0, 0.05},
        {"telescopes/kepler-8x50.vxp", Quantity::AngularMagnification, -8.10, 0.005},
        {"telescopes/galilean-3x30.vxp", Quantity::AngularMagnification, 3.01, 0.005},
        {"telescopes/mersenne-4x200.vxp", Quantity::AngularMagnification, 4.0, 1e-9},
        {"microscope/objective-10x.vxp", Quantity::TransverseMagnification, -10.0, 0.005},
        {"microscope/relay-1to1.vxp", Quantity::TransverseMagnification, -1.0, 0.005},
    };
    for (const FirstOrderCase& c : cases) {
        SCOPED_TRACE(c.path);
        const vxpfixture::VxpProject& p = design(c.path);
        double check = 0.0;
        const double byTrace = traced(p, c.quantity, check);
        EXPECT_NEAR(byTrace, c.readme, c.tolerance) << c.path << " " << quantityName(c.quantity);
        EXPECT_NEAR(check, 0.0, 1e-3) << c.path << ": not afocal, or image plane not conjugate";

        // The committed file, read and computed by the program, agrees.
        vexa::OSystem system;
        io::ProjectReader reader;
        reader.read(&system, (kExamples / c.path).string());
        EXPECT_NEAR(computed(search::computeParaxial(system), c.quantity), byTrace, 1e-6 * std::abs(byTrace))
            << c.path << " " << quantityName(c.quantity);
    }
}

// What each tab lists for the whole sample folder: matched files by their
// path below examples/, and the two files the reader rejects, by message.
struct TabCase {
    const char* name;
    search::Criteria criteria;
    std::set<std::string> matched;
};

TEST(Examples, SearchingTheFolder)
{
    using namespace search;
    PhotoCriteria backFocus90to110;
    backFocus90to110.backFocus = Range{90, 110};
    PhotoCriteria fNumber35to5;
    fNumber35to5.fNumber = Range{3.5, 5};
    TelescopeCriteria inverting;
    inverting.magnification = Range{-9, -7};
    TelescopeCriteria mirrorsOnly;
    mirrorsOnly.type = TelescopeType::Mirror;
    MicroCriteria tenTimes;
    tenTimes.magnification = Range{-11, -9};
    AdvancedCriteria withMirrors;
    withMirrors.mirrors = Answer::Yes;

    const std::set<std::string> lenses = {"lenses/singlet-f100.vxp", "lenses/achromat-f100.vxp",
                                          "lenses/cooke-triplet-f50.vxp"};
    const std::set<std::string> telescopes = {"telescopes/kepler-8x50.vxp", "telescopes/galilean-3x30.vxp",
                                              "telescopes/mersenne-4x200.vxp"};
    const std::set<std::string> microscope = {"microscope/objective-10x.vxp", "microscope/relay-1to1.vxp"};
    std::set<std::string> coaxial = lenses;
    coaxial.insert(telescopes.begin(), telescopes.end());
    coaxial.insert(microscope.begin(), microscope.end());

    // Through the one dispatch that the front ends use.
    const TabCase cases[] = {
        {"advanced, every group off", AdvancedCriteria{}, coaxial},
        {"telescope, every group off", TelescopeCriteria{}, telescopes},
        {"photo, every group off", PhotoCriteria{}, lenses},
        {"micro, every group off", MicroCriteria{}, microscope},
        {"photo, f' 90 to 110", backFocus90to110, {"lenses/singlet-f100.vxp", "lenses/achromat-f100.vxp"}},
        {"photo, f-number 3.5 to 5",
         fNumber35to5,
         {"lenses/achromat-f100.vxp", "lenses/cooke-triplet-f50.vxp"}},
        {"telescope, magnification -9 to -7", inverting, {"telescopes/kepler-8x50.vxp"}},
        {"telescope, mirrors only", mirrorsOnly, {"telescopes/mersenne-4x200.vxp"}},
        {"micro, magnification -11 to -9", tenTimes, {"microscope/objective-10x.vxp"}},
        {"advanced, with mirrors", withMirrors, {"telescopes/mersenne-4x200.vxp"}},
    };

    const std::string root = kExamples.string();
    std::vector<std::string> files;
    run::collectFiles(root, files);
    ASSERT_EQ(files.size(), 11u);

    const std::multiset<std::string> failures = {
        "Ошибка при чтении файла: файл поврежден",
        "Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются",
    };
    const QDir base(QString::fromStdString(root));
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> matched;
        std::multiset<std::string> failed;
        const run::SystemTest test = [&c](const search::Facts& s) { return search::explain(c.criteria, s); };
        run::searchFolder(root, test, 1, [&](int, const std::string& path, const run::FileResult& r) {
            if (r.outcome == run::FileOutcome::Matched)
                matched.insert(base.relativeFilePath(run::shownPath(path)).toStdString());
            if (r.outcome == run::FileOutcome::Failed)
                failed.insert(r.message.toStdString());
        });
        EXPECT_EQ(matched, c.matched) << c.name;
        EXPECT_EQ(failed, failures) << c.name;
    }
}

// The README's table lists the files in the order the search visits them.
TEST(Examples, TheReadmeTableIsInScanOrder)
{
    std::ifstream readme(kExamples / "README.md");
    ASSERT_TRUE(readme) << "cannot read examples/README.md";
    QStringList tableOrder;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `", 0) != 0)
            continue;
        const std::size_t end = line.find('`', 3);
        tableOrder.append(QString::fromStdString(line.substr(3, end - 3)));
    }
    std::vector<std::string> files;
    run::collectFiles(kExamples.string(), files);
    QStringList scanned;
    for (const std::string& f : files)
        scanned.append(QString::fromStdString(fs::path(f).lexically_relative(kExamples).generic_string()));
    EXPECT_EQ(tableOrder, scanned);
}

} // namespace
