#pragma once
// Memory that the process holds but no longer uses.

namespace platform {

// Gives the free pages of the C library's heaps back to the system: what start-up decoded, read
// and drew into and then let go of stays mapped otherwise, counted as the program's own.
void ReturnSpareMemory();

}  // namespace platform
