// The spaceship game as a player sees it: the real program under Xvfb, real mouse drags and
// presses, screenshots; the start-up's failures with their boxes; the timed return to the shipyard.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Program = std::string(TK_BIN_DIR) + "/spaceshipgame/spaceshipgame";
const std::string SourceDir = TK_SOURCE_DIR;
const std::string MediaDir = TK_MEDIA_DIR;
const std::string Title = "スペースシップゲーム";
const std::string ClassName = "__TK_SPACESHIP_WINDOW";

constexpr long long ReturnMs = 10000;
constexpr std::uint32_t Yellow = 0xFFFFFF00;
constexpr std::uint32_t Highlight = 0x66FFFF00;

int R(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

std::uint32_t Over(std::uint32_t top, std::uint32_t bottom) {
  const int a = static_cast<int>(top >> 24);
  auto mix = [a](int t, int b) { return static_cast<std::uint32_t>((t * a + b * (255 - a) + 127) / 255); };
  return 0xFF000000u | mix(R(top), R(bottom)) << 16 | mix(G(top), G(bottom)) << 8 | mix(B(top), B(bottom));
}

e2e::WindowQuery Query(const std::string& name, const std::string& className, bool onlyVisible = true) {
  e2e::WindowQuery query;
  query.name = name;
  query.className = className;
  query.onlyVisible = onlyVisible;
  return query;
}

std::string ShotDir() {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

int Count(const e2e::Image& shot, const e2e::Rect& rect, bool (*test)(std::uint32_t)) {
  int n = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) n += test(shot.Pixel(x, y)) ? 1 : 0;
  }
  return n;
}

bool IsYellow(std::uint32_t c) { return e2e::ColorDistance(c, Yellow) <= 8; }
bool TextYellow(std::uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) < 90; }
bool CounterRed(std::uint32_t c) { return R(c) > 200 && G(c) < 60 && B(c) < 60; }

// The panel's outline and the launch button's disc are up.
bool IsShipyard(const e2e::Image& shot) {
  return IsYellow(shot.Pixel(650, 425)) && IsYellow(shot.Pixel(100, 300)) && IsYellow(shot.Pixel(700, 300)) &&
         IsYellow(shot.Pixel(400, 500));
}
// No panel, and the red distance counter at the top left.
bool IsBattle(const e2e::Image& shot) {
  return !IsYellow(shot.Pixel(650, 425)) && !IsYellow(shot.Pixel(100, 300)) &&
         Count(shot, {0, 0, 220, 24}, CounterRed) > 60;
}
// Two lines of yellow text across the middle, no panel and no counter.
bool IsMissionClear(const e2e::Image& shot) {
  return !IsYellow(shot.Pixel(100, 300)) && Count(shot, {0, 260, 800, 120}, TextYellow) > 1500 &&
         Count(shot, {0, 0, 220, 24}, CounterRed) == 0;
}

// The nine area outlines of the committed data file, on the screen.
struct Outline {
  std::vector<std::pair<double, double>> points;
  bool Contains(double x, double y) const {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto& [xi, yi] = points[i];
      const auto& [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  }
};

std::vector<Outline> ReadAreas() {
  std::vector<Outline> areas;
  std::ifstream in(MediaDir + "/starshippart.txt");
  int left = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '*') continue;
    if (left == 0) {
      left = std::stoi(line);
      areas.emplace_back();
      continue;
    }
    double x = 0, y = 0;
    std::sscanf(line.c_str(), "%lf,%lf", &x, &y);
    areas.back().points.emplace_back(x + 220, y + 100);
    left--;
  }
  return areas;
}

struct Spot {
  int x = 0, y = 0;
};

// A point of the area, inside no other outline, with a margin around it.
Spot InnerPoint(const std::vector<Outline>& areas, int area, int margin = 4) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& [x, y] : areas[static_cast<std::size_t>(area)].points) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  const int cx = static_cast<int>((x0 + x1) / 2), cy = static_cast<int>((y0 + y1) / 2);
  auto clear = [&](int x, int y) {
    for (int dy = -margin; dy <= margin; ++dy) {
      for (int dx = -margin; dx <= margin; ++dx) {
        for (std::size_t a = 0; a < areas.size(); ++a) {
          if (areas[a].Contains(x + dx + 0.5, y + dy + 0.5) != (static_cast<int>(a) == area)) return false;
        }
      }
    }
    return true;
  };
  for (int r = 0; r < 60; ++r) {
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (clear(cx + dx, cy + dy)) return {cx + dx, cy + dy};
      }
    }
  }
  return {cx, cy};
}

// The opaque pixels of one part frame of media/weapons.png.
struct PartSprite {
  struct Sample {
    int x, y;
    std::uint32_t color;
  };
  std::vector<Sample> opaque;
  explicit PartSprite(int kind) {
    const e2e::Image strip = e2e::Image::LoadPng(MediaDir + "/weapons.png");
    for (int y = 0; y < 32 && strip.IsValid(); ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t c = strip.Pixel(x, 32 * kind + y);
        if (c >> 24 == 0xFF) opaque.push_back({x, y, c});
      }
    }
  }
  // The frame drawn with its anchor (20, 16) at the point, within a small margin of pixels.
  bool At(const e2e::Image& shot, Spot anchor) const {
    std::size_t misses = 0;
    for (const Sample& s : opaque) {
      if (e2e::ColorDistance(shot.Pixel(anchor.x - 20 + s.x, anchor.y - 16 + s.y), s.color) > 12) misses++;
    }
    return !opaque.empty() && misses <= opaque.size() / 20;
  }
};

constexpr Spot PaletteCell[3] = {{144, 178}, {144, 254}, {144, 330}};
constexpr Spot LaunchButton{650, 425};

struct Spaceship : e2e::ProgramUnderTest {
  bool Start(const std::string& workingDirectory = SourceDir) {
    return ProgramUnderTest::Start(Program, Query(Title, ClassName), workingDirectory) &&
           e2e::Focus(display.Name(), window);
  }
  void Save(const e2e::Image& shot, const std::string& name) const { shot.SavePng(ShotDir() + "/spaceship_" + name + ".png"); }
  bool Move(Spot at) const { return e2e::MouseMove(display.Name(), window, at.x, at.y); }
  // A drag from one point to another in a few moves, the button released at the end.
  bool Drag(Spot from, Spot to) const {
    if (!Move(from) || !e2e::MouseDown(display.Name())) return false;
    for (int step = 1; step <= 4; ++step) {
      Move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
      e2e::SleepMs(20);
    }
    return e2e::MouseUp(display.Name());
  }
  bool Press(Spot at) const { return e2e::Click(display.Name(), window, at.x, at.y); }
  // The message boxes of the game: its title as caption, another class than the game window.
  std::vector<e2e::WindowId> Boxes() const {
    std::vector<e2e::WindowId> boxes;
    for (e2e::WindowId w : e2e::FindWindows(display.Name(), Query(Title, ""))) {
      std::string name, cls;
      if (e2e::GetWindowClass(display.Name(), w, &name, &cls) && cls != ClassName) boxes.push_back(w);
    }
    return boxes;
  }
};

// A media folder of its own below a temporary working directory, a copy of the committed one.
struct MediaCopy {
  std::string dir;
  explicit MediaCopy(const std::string& label) {
    dir = fs::temp_directory_path().string() + "/tk_spaceship_e2e_" + label + "_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/media");
    for (const auto& entry : fs::directory_iterator(MediaDir)) fs::copy_file(entry.path(), dir + "/media/" + entry.path().filename().string());
  }
  ~MediaCopy() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void Write(const std::string& name, const std::string& text) const {
    fs::remove(dir + "/media/" + name);
    std::ofstream(dir + "/media/" + name, std::ios::binary) << text;
  }
  void Remove(const std::string& name) const { fs::remove(dir + "/media/" + name); }
};

TEST(SpaceshipGame, TheShipyardTakesADraggedPartWhereItIsDroppedAndTheLaunchButtonStartsTheBattle) {
  const std::vector<Outline> areas = ReadAreas();
  ASSERT_EQ(areas.size(), 9u);
  Spaceship game;
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(e2e::GetWindowGeometry(game.display.Name(), game.window, &geometry));
  EXPECT_EQ(geometry.client.width, 800);
  EXPECT_EQ(geometry.client.height, 600);

  e2e::Image yard;
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000, &yard), 0) << "the first frames show the shipyard";
  game.Save(yard, "shipyard");
  EXPECT_GT(Count(yard, {108, 108, 180, 22}, [](std::uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) > 200; }), 150)
      << "the white title スターフリゲート工場";
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_TRUE(PartSprite(kind).At(yard, {131, 181 + 76 * kind})) << "palette cell " << kind << " shows its part";
  }

  // A gun picked from the palette; the highlight follows the cursor from the port gun deck to the starboard one.
  const Spot port = InnerPoint(areas, 2), starboard = InnerPoint(areas, 3);
  const Spot portBeside{port.x - 24, port.y}, starboardBeside{starboard.x - 24, starboard.y};
  const PartSprite gun(0);
  ASSERT_TRUE(game.Move(PaletteCell[0]));
  ASSERT_TRUE(e2e::MouseDown(game.display.Name()));
  ASSERT_TRUE(game.Move({300, 200}));
  ASSERT_TRUE(game.Move(port));
  auto lit = [&](const e2e::Image& shot, Spot at) {
    return e2e::ColorDistance(shot.Pixel(at.x, at.y), Over(Highlight, yard.Pixel(at.x, at.y))) <= 3;
  };
  e2e::Image overPort;
  EXPECT_GE(game.WaitForScreen([&](const e2e::Image& s) { return gun.At(s, port) && lit(s, portBeside); }, 3000, &overPort), 0)
      << "the gun on the cursor over the lit port gun deck";
  game.Save(overPort, "drag_port");
  EXPECT_FALSE(lit(overPort, starboardBeside));
  ASSERT_TRUE(game.Move(starboard));
  e2e::Image overStarboard;
  EXPECT_GE(game.WaitForScreen([&](const e2e::Image& s) { return gun.At(s, starboard) && lit(s, starboardBeside); }, 3000,
                               &overStarboard),
            0)
      << "the highlight follows the cursor";
  EXPECT_FALSE(lit(overStarboard, portBeside));
  EXPECT_FALSE(gun.At(overStarboard, port));
  ASSERT_TRUE(e2e::MouseUp(game.display.Name()));

  // Placed where it was dropped, no highlight left; then a shield dropped into the bow.
  const Spot bow = InnerPoint(areas, 0);
  ASSERT_TRUE(game.Drag(PaletteCell[1], bow));
  e2e::Image placed;
  EXPECT_GE(game.WaitForScreen([&](const e2e::Image& s) { return gun.At(s, starboard) && PartSprite(1).At(s, bow); }, 3000,
                               &placed),
            0)
      << "the gun and the shield where they were dropped";
  game.Save(placed, "placed");
  EXPECT_FALSE(lit(placed, starboardBeside)) << "no highlight after the drop";

  // The launch button: the battle, whose counter counts on.
  ASSERT_TRUE(game.Press(LaunchButton));
  e2e::Image first, later;
  ASSERT_GE(game.WaitForScreen(IsBattle, 3000, &first), 0) << "no battle after the launch";
  e2e::SleepMs(400);
  later = game.Shot();
  game.Save(later, "battle");
  EXPECT_TRUE(IsBattle(later));
  EXPECT_GT(e2e::CompareRegion(first, {0, 0, 220, 24}, later, 0, 0, 0).differing, 0) << "the distance counts up";
  EXPECT_EQ(game.Close(), 0);
}

TEST(SpaceshipGame, AnEmptyMapClearsTheMissionAndTheShipyardComesBackTenSecondsLaterWithItsParts) {
  const std::vector<Outline> areas = ReadAreas();
  ASSERT_EQ(areas.size(), 9u);
  const MediaCopy media("empty_map");
  media.Write("enemymap.txt", "*no enemies\n");
  Spaceship game;
  ASSERT_TRUE(game.Start(media.dir)) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000), 0);
  const Spot wing = InnerPoint(areas, 5);
  const PartSprite missile(2);
  ASSERT_TRUE(game.Drag(PaletteCell[2], wing));
  ASSERT_GE(game.WaitForScreen([&](const e2e::Image& s) { return missile.At(s, wing); }, 3000), 0);

  ASSERT_TRUE(game.Press(LaunchButton));
  e2e::Image clear;
  const long long clearAt = game.WaitForScreen(IsMissionClear, 3000, &clear);
  ASSERT_GE(clearAt, 0) << "no mission-clear screen";
  game.Save(clear, "mission_clear");
  EXPECT_FALSE(missile.At(clear, wing)) << "the end screen shows no parts";
  // While it is up, the mouse does nothing; a release only ends a drag.
  ASSERT_TRUE(game.Drag(PaletteCell[0], InnerPoint(areas, 1)));
  ASSERT_TRUE(game.Press(LaunchButton));

  e2e::Image back;
  const long long backAt = game.WaitForScreen(IsShipyard, 14000, &back);
  ASSERT_GE(backAt, 0) << "the shipyard did not come back";
  std::printf("%s the shipyard came back %lld ms after the first mission-clear screenshot\n", e2e::Timestamp().c_str(),
              backAt - clearAt);
  EXPECT_GE(backAt - clearAt, ReturnMs - 500);
  EXPECT_LE(backAt - clearAt, ReturnMs + 1500);
  game.Save(back, "shipyard_again");
  EXPECT_TRUE(missile.At(back, wing)) << "the missile is still where it was dropped";
  EXPECT_FALSE(PartSprite(0).At(back, InnerPoint(areas, 1))) << "the drag on the end screen placed nothing";

  // Launched again at once, the same way.
  ASSERT_TRUE(game.Press(LaunchButton));
  EXPECT_GE(game.WaitForScreen(IsMissionClear, 3000), 0);
  EXPECT_TRUE(game.Boxes().empty());
  EXPECT_EQ(game.Close(), 0);
}

TEST(SpaceshipGame, AFailedReloadShowsItsBoxAndKeepsTheShipyardUntilALaunchLoadsTheSettings) {
  const MediaCopy media("reload");
  const std::string goodMap = "*no enemies\n";
  media.Write("enemymap.txt", goodMap);
  Spaceship game;
  ASSERT_TRUE(game.Start(media.dir)) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000), 0);
  ASSERT_TRUE(game.Press(LaunchButton));
  ASSERT_GE(game.WaitForScreen(IsMissionClear, 3000), 0);
  media.Write("enemymap.txt", "0,0\n");  // fewer than four numbers: the reload fails

  ASSERT_TRUE(e2e::WaitUntil([&] { return game.Boxes().size() == 1; }, 14000)) << "no box for the failed reload";
  e2e::Image behind;
  EXPECT_GE(game.WaitForScreen(IsShipyard, 2000, &behind), 0) << "the shipyard behind the box";
  game.Save(behind, "reload_failed");

  // A launch press loads again, fails again, shows the same box and stays in the shipyard.
  ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
  ASSERT_TRUE(game.Press(LaunchButton));
  EXPECT_TRUE(e2e::WaitUntil([&] { return game.Boxes().size() == 2; }, 5000)) << "no second box";
  e2e::SleepMs(300);
  EXPECT_TRUE(IsShipyard(game.Shot())) << "no battle on a map that failed to load";
  for (e2e::WindowId box : game.Boxes()) {
    ASSERT_TRUE(e2e::Focus(game.display.Name(), box));
    ASSERT_TRUE(e2e::Key(game.display.Name(), "Return"));
  }
  ASSERT_TRUE(e2e::WaitUntil([&] { return game.Boxes().empty(); }, 5000));

  // Mended, the next press launches.
  media.Write("enemymap.txt", goodMap);
  ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
  ASSERT_TRUE(game.Press(LaunchButton));
  EXPECT_GE(game.WaitForScreen(IsMissionClear, 3000), 0) << "the launch after the mended file";
  EXPECT_EQ(game.Close(), 0);
}

struct StartFailure {
  const char* name;
  std::function<void(const MediaCopy&)> spoil;
  const char* caption;  // the box's caption
};

TEST(SpaceshipGame, EachStartUpFailureShowsItsBoxThenEndsWithZeroAndNoGameWindow) {
  const StartFailure cases[] = {
      {"sshipback.png missing", [](const MediaCopy& m) { m.Remove("sshipback.png"); }, "スペースシップゲーム"},
      {"sshipbody.png missing", [](const MediaCopy& m) { m.Remove("sshipbody.png"); }, "スペースシップゲーム"},
      {"weapons.png missing", [](const MediaCopy& m) { m.Remove("weapons.png"); }, "スペースシップゲーム"},
      {"enemies.png missing", [](const MediaCopy& m) { m.Remove("enemies.png"); }, "スペースシップゲーム"},
      {"starshippart.txt with one area", [](const MediaCopy& m) { m.Write("starshippart.txt", "3pt\n0,0\n9,0\n0,9\n"); },
       "スペースシップゲーム"},
      {"enemypattern.txt missing", [](const MediaCopy& m) { m.Remove("enemypattern.txt"); }, "スペースシップゲーム"},
      {"enemymap.txt with a blank line", [](const MediaCopy& m) { m.Write("enemymap.txt", "0,0,1,820,300\n\n"); },
       "スペースシップゲーム"},
      {"laser.wav missing", [](const MediaCopy& m) { m.Remove("laser.wav"); }, "Do ZudovoReri Rediro"},
  };
  for (const StartFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaCopy media("start");
    c.spoil(media);
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.IsRunning());
    e2e::Process process;
    ASSERT_TRUE(process.Start(Program, {}, media.dir, {display.Env()}));
    const e2e::WindowId box = e2e::WaitForWindow(display.Name(), Query(c.caption, ""), 10000);
    ASSERT_NE(box, 0u) << "no box; stderr: " << process.Stderr();
    std::string resName, resClass;
    e2e::GetWindowClass(display.Name(), box, &resName, &resClass);
    EXPECT_NE(resClass, ClassName) << "the game window itself came up";
    e2e::SaveScreenshot(display.Name(), 0, ShotDir() + "/spaceship_box_" + std::string(c.name).substr(0, 8) + ".png");
    e2e::SleepMs(300);
    EXPECT_EQ(e2e::FindWindows(display.Name(), Query(c.caption, "")).size(), 1u) << "one box";
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << "no game window";
    ASSERT_TRUE(e2e::Focus(display.Name(), box));
    ASSERT_TRUE(e2e::Key(display.Name(), "Return"));
    EXPECT_EQ(process.WaitForExit(5000), 0) << "after the box was closed";
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << "no game window ever";
  }
}

}  // namespace
