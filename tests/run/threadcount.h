#pragma once
// How many threads this process has started, counted at pthread_create,
// which every std::thread goes through: a test can tell from it how many
// workers a run used, even those that ended before anyone looked.

namespace run::testing {

int threadsStarted();

} // namespace run::testing
