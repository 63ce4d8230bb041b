#pragma once

// The same lens descriptions as project-file bytes, read back by the project
// reader: the path a user's file takes.

#include <memory>
#include <vector>

#include "lensbuilder.h"
#include "tests/support/vxpwriter.h"
#include "vexa/osystem.h"

namespace lenstest {

// The file that describes the lens: one medium row per space, the field value
// on the object side.
vxpfixture::VxpProject toProject(const Lens& lens);
std::unique_ptr<vexa::OSystem> readLens(const Lens& lens);

} // namespace lenstest
