// media_gen [--images-only] OUTDIR      writes every picture (and the sounds) of the games into OUTDIR
// media_gen --previews MEDIADIR OUTDIR   composes preview screens from the pictures in MEDIADIR
// media_gen --icons ICONDIR               writes the launcher icons into ICONDIR
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>

#include "tools/media_gen/art_sets.h"
#include "tools/media_gen/icons.h"
#include "tools/media_gen/sounds.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: media_gen [--images-only] OUTDIR\n"
               "       media_gen --previews MEDIADIR OUTDIR\n"
               "       media_gen --icons ICONDIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--icons") return media_gen::WriteIcons(argv[2]) ? 0 : 1;
  if (argc == 4 && std::string_view(argv[1]) == "--previews") {
    return media_gen::WritePreviews(argv[2], argv[3]) ? 0 : 1;
  }
  bool imagesOnly = false;
  std::string outDir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--images-only") {
      imagesOnly = true;
    } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
      outDir = arg;
    } else {
      return Usage();
    }
  }
  if (outDir.empty()) return Usage();
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "media_gen: cannot create %s: %s\n", outDir.c_str(), error.message().c_str());
    return 1;
  }

  bool ok = media_gen::WriteLanderArt(outDir);
  ok = media_gen::WriteCardArt(outDir) && ok;
  ok = media_gen::WriteSpaceshipArt(outDir) && ok;
  if (!imagesOnly) ok = media_gen::WriteSounds(outDir) && ok;
  return ok ? 0 : 1;
}
