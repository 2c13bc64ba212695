/*
 * Keeps glibc's malloc to one arena and trims its free pages.
 */
#include "platform/spare_memory.h"

#include <malloc.h>

namespace platform {

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

void ReturnSpareMemory() { malloc_trim(0); }

}  // namespace platform
