#pragma once
// Every heap allocation of the program, counted by replacements of the global operator new
// (AllocationCount.cpp, in the library tidefang_alloc_count): tests and benchmarks compare the
// count before and after the frames that must allocate nothing.

namespace tfcount {

/// Allocations made so far by any thread.
long Allocations();

}  // namespace tfcount
