#pragma once
// A whole battle without a window or a sound device: a ship build and a media folder in, the
// outcome, the areas' hit points and what the battle did out.

#include <array>
#include <charconv>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"

#include "platform/bitmap.h"

namespace battle_runner {

struct PlacedPart {
  int area = 0;
  std::int32_t kind = spaceship::Gun;
  bool atCentre = true;  // at the centre of the area's outline bounds, else at (x, y)
  float x = 0.0f;
  float y = 0.0f;
};

struct RunSetup {
  std::string mediaFolder = "media";  // the four pictures, and the data files unless dataFolder is given
  std::string dataFolder;
  std::vector<PlacedPart> parts;
  std::uint32_t seed = 1;                   // of the shield's flicker bits
  std::uint32_t frameCountAtLaunch = 0;     // FrameCount when the battle starts
  int maxFrames = 100000;                   // a battle still going then is reported unfinished
  std::vector<std::pair<int, std::string>> snapshots;  // battle frame, PNG file
  bool fullFrames = true;  // false: the frames are not drawn, which plays the same battle faster
  std::function<void(const spaceship::SpaceshipGame&)> onFrame;  // after each frame's update and draw
};

struct RunResult {
  std::string error;  // empty when the battle was played
  std::int32_t screen = spaceship::Battle;
  int frames = 0;
  std::array<std::int32_t, spaceship::AreaCount> hitPoints{};
  spaceship::BattleTally tally;
  spaceship::SoundCounts sounds;
};

// The whole text as one number of the type, nothing before or after it.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// "AREA=KIND" or "AREA=KIND@X,Y", KIND gun, shield, missile or 0 to 2; false when malformed.
bool ParsePart(std::string_view text, PlacedPart& part);

// The four pictures a battle draws with.
struct Pictures {
  platform::Bitmap background, shipBody, weapons, enemies;
};
std::optional<Pictures> LoadPictures(const std::string& folder, std::string& error);

RunResult RunBattle(const RunSetup& setup);
// The same with pictures already loaded; the setup's media folder is then only read for data.
RunResult RunBattle(const RunSetup& setup, const Pictures& pictures);

// The result as lines of "name: value".
std::string FormatReport(const RunResult& result);

}  // namespace battle_runner
