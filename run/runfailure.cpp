/*
 * Sorts a caught exception by its dynamic type, with Other for whatever matches neither of the
 * tested types.
 */
#include "run/runfailure.h"

#include <new>

#include "io/projectreader.h"

namespace run {

RunFailure failureOf(const std::exception& e)
{
    if (dynamic_cast<const io::OutOfDescriptors*>(&e))
        return RunFailure::TooManyOpenFiles;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return RunFailure::OutOfMemory;
    return RunFailure::Other;
}

} // namespace run
