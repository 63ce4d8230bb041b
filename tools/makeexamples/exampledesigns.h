#pragma once
// The sample library of examples/: every file, by its path below examples/,
// as a description for our fixture writer.

#include <string>
#include <vector>

#include "tests/support/vxpwriter.h"

namespace vxpexamples {

struct ExampleFile {
    std::string path; // below examples/, "/" separated
    vxpfixture::VxpProject project;
};

std::vector<ExampleFile> exampleFiles();

} // namespace vxpexamples
