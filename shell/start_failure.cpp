/*
 * Resolves the picture's path once, so that the printed name and the reason concern the same file.
 */
#include "shell/start_failure.h"

#include "platform/media_fault.h"
#include "platform/media_path.h"
#include "platform/program_name.h"

namespace shell {

void ReportPictureFailure(const std::string& mediaPath, platform::Status status) {
  const std::string file = platform::ResolveMediaPath(mediaPath);
  platform::PrintError(file, platform::PictureFault(file, status));
}

}  // namespace shell
