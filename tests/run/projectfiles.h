#pragma once
// Small project files for the run tests, written by our own fixture writer.

#include <string>
#include <vector>

#include "tests/support/vxpwriter.h"

namespace run::testing {

class ScratchTree;

// A biconvex singlet of glass n = 1.5 in air, |R| on both sides, 5 mm thick,
// object at infinity, finite image, stop on the first surface.
vxpfixture::VxpProject singlet(const std::string& title, double radius);

// The same singlet with its second surface shifted off the axis.
vxpfixture::VxpProject decentredSinglet(const std::string& title);

// Paraxial focal length f' of singlet(_, radius), mm, from the
// thick-lens power: P = (n-1)(c1-c2) + (n-1)^2 d c1 c2 / n.
double singletFocalLength(double radius);

void addProject(ScratchTree& tree, const std::string& relative, const vxpfixture::VxpProject& project);

// Too short to hold a header.
inline const std::string kDamagedBytes = "VXP";

// The reader's message for a file it cannot use, as the user reads it (UTF-8).
inline const char* const kDamagedMessageUtf8 = "Ошибка при чтении файла: файл поврежден";

} // namespace run::testing
