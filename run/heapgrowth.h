#pragma once

namespace run {

// Lets the allocator grow its heaps, and keep them after frees, in steps of
// 16 MiB instead of a few pages. A search run's threads allocate and free
// many small blocks at once; each small growth or trim of a heap changes the
// process's mappings, which takes the address space's lock for writing and
// holds every other thread's page faults and mapping changes meanwhile.
// Memory not touched is not used; called once, at the start of main.
void growHeapsInLargeSteps();

} // namespace run
