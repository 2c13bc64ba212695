#include "platform/spare_memory.h"

#include <malloc.h>

namespace platform {

void ReturnSpareMemory() { malloc_trim(0); }

}  // namespace platform
