#pragma once
// Why a search run could not go on, from what searchFolder threw: no file
// descriptor left even after waiting for one, no memory, or anything else
// a worker or the scan could not get past. No file is to blame for any of
// them, so none is reported as the culprit; the front ends stop and say so.

#include <exception>

namespace run {

enum class RunFailure {
    TooManyOpenFiles,
    OutOfMemory,
    Other, // the exception's what() says what
};

RunFailure failureOf(const std::exception& e);

} // namespace run
