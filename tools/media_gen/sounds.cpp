#include "sounds.h"

namespace media_gen {

bool WriteSounds(const std::string& mediaDir)
{
    (void)mediaDir;
    return true;
}

}  // namespace media_gen
