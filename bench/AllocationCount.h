// Heap allocations of the benchmark program so far: every operator new of the program goes
// through a counter, so that a benchmark can report the allocations of its steady frames.
#pragma once

long AllocationCount();
