#pragma once
// Memory that the process holds but no longer uses.

namespace platform {

// Every thread allocates from the one heap of the C library, not from an arena of its own: the
// helpers allocate little, and each arena would keep its own free pages and slack. Called before
// any thread starts, as the arenas are picked when a thread first allocates.
void ShareOneHeap();

// Gives the free pages of the C library's heaps back to the system: what start-up decoded, read
// and drew into and then let go of stays mapped otherwise, counted as the program's own.
void ReturnSpareMemory();

}  // namespace platform
