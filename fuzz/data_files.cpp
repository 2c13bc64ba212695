/*
 * Turns one fuzz input into data files on disk and checks the tables that a load of them leaves. A
 * target splits its input, writes the pieces under the loader's file names, loads through
 * DataFolder::Files() and passes the outcome to the Require checks. A failed check ends in Fail,
 * which aborts, so callers get no error to handle. The folder and the test ship are built once, at
 * first use, and later inputs overwrite the same files.
 */
#include "fuzz/data_files.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace data_fuzz {

// The break is matched anywhere, even in mid-line, and its bytes go to neither side: with count 2,
// "ab#file\ncd" gives "ab" and "cd".
std::vector<std::string> SplitFiles(const std::uint8_t* data, std::size_t size, int count) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t breakLength = std::strlen(FileBreak);
  std::vector<std::string> files;
  std::size_t from = 0;
  // Stops one piece short of count, so that the uncut rest always has a place.
  while (static_cast<int>(files.size()) + 1 < count) {
    const std::size_t at = input.find(FileBreak, from);
    if (at == std::string::npos) break;
    files.push_back(input.substr(from, at - from));
    from = at + breakLength;
  }
  files.push_back(from < input.size() ? input.substr(from) : std::string());
  files.resize(static_cast<std::size_t>(count));
  return files;
}

DataFolder& DataFolder::Get() {
  static DataFolder folder;
  return folder;
}

DataFolder::DataFolder() {
  std::error_code error;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "datafuzz.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("no folder for the data files");
  path_ = pattern;
  // Removed at exit; a crash leaves the folder, whose files are the finding's own input anyway.
  static const std::string removed = path_;
  // The handler can't capture, hence the static copy. It can't read path_ through Get() either:
  // the folder object finishes construction after this registration, so it is destroyed before the
  // handler runs.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed, ignored);
  });
}

void DataFolder::Write(const char* name, const std::string& text) const {
  const std::string path = path_ + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes, so the test below also catches a write that fails only then, and the loader
  // finds the whole file.
  out.close();
  if (!out) Fail("a data file could not be written");
}

std::string TestShipFile() {
  std::string text;
  for (int n = 0; n < spaceship::AreaCount; ++n) {
    // Each rectangle is 33 high with a gap of 7 to the next, so none overlap: area 0 spans 5 to
    // 38, area 8 spans 325 to 358.
    const std::string top = std::to_string(5 + 40 * n);
    const std::string bottom = std::to_string(38 + 40 * n);
    text += "4pt\n10," + top + "\n62.5," + top + "\n62.5," + bottom + "\n10," + bottom + "\n";
  }
  return text;
}

const spaceship::ShipData& TestShip() {
  // The first call overwrites starshippart.txt in the shared folder, so it must come before a
  // target writes its own; the targets make it in LLVMFuzzerInitialize.
  static const spaceship::ShipData ship = [] {
    const DataFolder& folder = DataFolder::Get();
    folder.Write("starshippart.txt", TestShipFile());
    spaceship::ShipData loaded;
    Require(spaceship::LoadShipAreas(loaded, folder.Files()) == 0, "the test ship does not load");
    return loaded;
  }();
  return ship;
}

void Fail(const char* what) {
  std::fprintf(stderr, "data fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void RequireInsideTheTables(const spaceship::GameSettings& s, std::int32_t result) {
  Require(result == 0 || result == -1, "a load returned neither 0 nor -1");
  Require(s.settingsLoaded == (result == 0), "settingsLoaded does not follow the result");
  Require(s.patternCount >= 0 && s.patternCount <= spaceship::MaxPatterns, "patternCount outside the table");
  for (int p = s.patternCount; p < spaceship::MaxPatterns; ++p) {
    Require(s.EnemyPatterns[p].empty(), "steps kept beyond patternCount");
  }
  for (int p = 0; p < s.patternCount; ++p) {
    const std::vector<spaceship::PatternStep>& steps = s.EnemyPatterns[p];
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Three steps must hold next values 1, 2 and -1; a pattern without steps passes here.
      const std::int32_t want = i + 1 < steps.size() ? static_cast<std::int32_t>(i + 1) : -1;
      Require(steps[i].next == want, "a step's next is not the following step");
      Require(std::isfinite(steps[i].angle), "a step angle that is not finite");
    }
  }
  if (s.EnemyMap == nullptr) {
    Require(s.mapCount == 0, "map entries counted without a map");
    return;
  }
  Require(s.mapCount >= 0 && s.mapCount <= spaceship::MaxMapEntries, "mapCount outside the table");
  // Strictly less: at least one slot stays free behind the last entry.
  Require(s.mapCount < s.mapCapacity, "the map left full");
  Require(s.mapCapacity % spaceship::MapCapacityStep == 0, "a capacity off the growth step");
  for (std::int32_t i = 0; i < s.mapCount; ++i) {
    const spaceship::MapEntry& e = s.EnemyMap[i];
    Require(spaceship::FindPatternStep(s, e.pattern, 0) != nullptr, "a map entry on a pattern without steps");
    Require(std::isfinite(e.distance) && std::isfinite(e.x) && std::isfinite(e.y), "a map entry not finite");
  }
}

void RequireShipOutlines(const spaceship::ShipData& ship) {
  for (const spaceship::ShipArea& area : ship.ShipAreas) {
    // A polygon of 3 to 20 vertices.
    const spaceship::Polygon& outline = area.areaRegion;
    Require(outline.count >= 3 && outline.count <= spaceship::MaxVertices, "an outline of the wrong size");
    for (int v = 0; v < outline.count; ++v) {
      Require(std::isfinite(outline.points[v].x) && std::isfinite(outline.points[v].y), "an outline vertex not finite");
    }
    Require(area.partKind == spaceship::NoPart, "an area loaded with a part");
  }
}

void RequireSameTables(const spaceship::GameSettings& a, const spaceship::GameSettings& b) {
  // Counts come first, here and for the steps below, because the loops index b by a's bounds.
  // Floats are compared exactly, as both loads parse the same text; a NaN would differ even from
  // itself.
  Require(a.patternCount == b.patternCount && a.mapCount == b.mapCount, "a reload counted other tables");
  for (int p = 0; p < a.patternCount; ++p) {
    Require(a.EnemyPatterns[p].size() == b.EnemyPatterns[p].size(), "a reload read other steps");
    for (std::size_t i = 0; i < a.EnemyPatterns[p].size(); ++i) {
      const spaceship::PatternStep& x = a.EnemyPatterns[p][i];
      const spaceship::PatternStep& y = b.EnemyPatterns[p][i];
      Require(x.frames == y.frames && x.angle == y.angle && x.next == y.next, "a reload read other steps");
    }
  }
  for (std::int32_t i = 0; i < a.mapCount; ++i) {
    const spaceship::MapEntry& x = a.EnemyMap[i];
    const spaceship::MapEntry& y = b.EnemyMap[i];
    Require(x.kind == y.kind && x.pattern == y.pattern && x.distance == y.distance && x.x == y.x && x.y == y.y,
            "a reload read other map entries");
  }
}

}  // namespace data_fuzz
