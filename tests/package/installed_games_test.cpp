// The Debian package as a player gets it: each program of the unpacked package, started from a
// folder whose media/ holds another game's files, reads the installed media, paints its first frame,
// shows its menu entry's icon, carries its own instance name that the entry's StartupWMClass names,
// and ends with 0 when closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Root = TK_PACKAGE_ROOT;  // the unpacked package
const std::string Media = Root + "/usr/share/games/asobako/media";

// What shows that a program's first frame is on the screen.
enum class FirstFrame {
  Picture,  // a region shows an installed picture unchanged, and little of the white background is left
  Painted,  // little of the white window background is left
  Button,   // the window stays white but for its push button
};

struct InstalledGame {
  std::string program;
  const char* title;
  const char* className;
  int width, height;
  FirstFrame firstFrame;
  const char* picture;  // for Picture
  e2e::Rect region;     // for Picture, in client and picture coordinates alike
};

const InstalledGame Games[] = {
    // Left of the falling ship and above the pad, the frame is the background itself.
    {"landinggame", "着陸ゲーム", "__TK_LANDER_WINDOW", 320, 480, FirstFrame::Picture, "landerback.png", {0, 150, 60, 250}},
    // The title screen ripples and darkens the background, so only the painting is checked.
    {"seabedlanding", "着陸ゲーム", "__TK_LANDER_WINDOW", 320, 480, FirstFrame::Painted, nullptr, {}},
    // The top-left card lies face down.
    {"pairsgame", "神経衰弱", "__TK_SUIJYAKU_WINDOW", 640, 480, FirstFrame::Picture, "trumpback.png", {0, 0, 160, 160}},
    {"spaceshipgame", "スペースシップゲーム", "__TK_SPACESHIP_WINDOW", 800, 600, FirstFrame::Painted, nullptr, {}},
    {"testwindow", "テストウィンドウ", "__MyTest Window", 400, 200, FirstFrame::Button, nullptr, {}},
};

void PrintTo(const InstalledGame& game, std::ostream* out) { *out << game.program; }

// The programs this build packages, as the build lists them ("a,b,c").
std::vector<InstalledGame> PackagedGames() {
  std::vector<InstalledGame> games;
  std::stringstream list(TK_PACKAGED_PROGRAMS);
  std::string name;
  while (std::getline(list, name, ',')) {
    InstalledGame unknown{name, "", "", 0, 0, FirstFrame::Painted, nullptr, {}};
    for (const InstalledGame& game : Games) {
      if (name == game.program) unknown = game;
    }
    games.push_back(unknown);
  }
  return games;
}

// Near-white pixels: the window's own background before anything is painted.
int WhitePixels(const e2e::Image& shot) {
  const e2e::Rect all{0, 0, shot.Width(), shot.Height()};
  return shot.Width() * shot.Height() - e2e::CountPixelsNotNear(shot, all, 0xFFFFFFFFu, 8);
}

// A field of the program's menu entry in the package ("Icon"); empty when it has no entry.
std::string LauncherField(const std::string& program, const std::string& field) {
  std::ifstream entry(Root + "/usr/share/applications/" TK_APP_ID_PREFIX "." + program + ".desktop");
  std::string line;
  while (std::getline(entry, line)) {
    if (line.rfind(field + "=", 0) == 0) return line.substr(field.size() + 1);
  }
  return {};
}

bool HasLauncher(const std::string& program) {
  return fs::exists(Root + "/usr/share/applications/" TK_APP_ID_PREFIX "." + program + ".desktop");
}

// What xprop says of the window's WM_CLASS: WM_CLASS(STRING) = "instance", "class".
std::string XpropClass(const std::string& display, e2e::WindowId window) {
  const std::string command = "DISPLAY=" + display + " xprop -id " + std::to_string(window) + " WM_CLASS 2>&1";
  std::string said;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    pclose(pipe);
  }
  return said;
}

// Colours compared as drawn: a faint pixel's colour is rounded more when loaded than when shown.
std::uint32_t Premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
}

int PixelsUnlike(const e2e::Image& a, const e2e::Image& b) {
  int unlike = 0;
  for (int y = 0; y < a.Height(); y++) {
    for (int x = 0; x < a.Width(); x++) {
      if (e2e::ColorDistance(Premultiplied(a.Pixel(x, y)), Premultiplied(b.Pixel(x, y))) > 1) unlike++;
    }
  }
  return unlike;
}

// Each picture of the window's icon is the package's icon of that size for the program's menu entry;
// a program without an entry keeps the default.
void ExpectLauncherIcon(const std::string& program, const std::string& display, e2e::WindowId window) {
  const std::string icon = LauncherField(program, "Icon");
  const std::vector<e2e::Image> shown = e2e::GetWindowIcons(display, window);
  if (icon.empty()) {
    EXPECT_TRUE(shown.empty()) << program << " has no menu entry but its window has " << shown.size() << " icon pictures";
    return;
  }
  EXPECT_GE(shown.size(), 8u) << program << "'s window shows " << shown.size() << " pictures of " << icon
                              << ", not one for each of the 8 installed sizes";
  for (const e2e::Image& picture : shown) {
    const std::string size = std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
    const std::string file = Root + "/usr/share/icons/hicolor/" + size + "/apps/" + icon + ".png";
    const e2e::Image installed = e2e::Image::LoadPng(file);
    ASSERT_TRUE(installed.IsValid()) << program << "'s window shows a " << size << " icon, but the package has no " << file;
    EXPECT_EQ(PixelsUnlike(picture, installed), 0) << program << "'s " << size << " window icon is not its menu entry's " << file;
  }
}

class InstalledGameTest : public ::testing::TestWithParam<InstalledGame> {};

TEST_P(InstalledGameTest, ReadsItsInstalledMediaFromAnyFolderPaintsAndEndsWithZero) {
  const InstalledGame& game = GetParam();
  ASSERT_GT(game.width, 0) << game.program << " is packaged but this test has no row for it";
  const std::string program = Root + "/usr/games/" + game.program;
  ASSERT_TRUE(fs::exists(program)) << program << " is not in the package";

  // Every installed media name there, holding something else: read, any of them would end in a box.
  const fs::path foreign = fs::temp_directory_path() / ("tk_package_" + game.program + "_" + std::to_string(getpid()));
  fs::remove_all(foreign);
  fs::create_directories(foreign / "media");
  for (const fs::directory_entry& entry : fs::directory_iterator(Media)) {
    std::ofstream(foreign / "media" / entry.path().filename()) << "another game's file\n";
  }
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  e2e::Process process;
  ASSERT_TRUE(process.Start(program, {}, foreign.string(), {display.Env()}));

  e2e::WindowQuery query;
  query.name = game.title;
  query.className = game.className;
  const e2e::WindowId window = e2e::WaitForWindow(display.Name(), query, 15000);
  ASSERT_NE(window, 0u) << game.program << " showed no game window (a box about the foreign media?); stderr: "
                        << process.Stderr();

  e2e::Image picture;
  if (game.firstFrame == FirstFrame::Picture) {
    picture = e2e::Image::LoadPng(Media + "/" + game.picture);
    ASSERT_TRUE(picture.IsValid()) << Media << "/" << game.picture;
  }
  e2e::Image shot;
  e2e::RegionComparison comparison;
  const bool painted = e2e::WaitUntil(
      [&] {
        shot = e2e::Screenshot(display.Name(), window);
        if (!shot.IsValid() || shot.Width() != game.width || shot.Height() != game.height) return false;
        if (game.firstFrame == FirstFrame::Button) {
          return e2e::CountPixelsNotNear(shot, {150, 75, 100, 50}, 0xFFFFFFFFu, 8) > 500;
        }
        if (WhitePixels(shot) > shot.Width() * shot.Height() / 20) return false;
        if (game.firstFrame == FirstFrame::Painted) return true;
        comparison = e2e::CompareRegion(shot, game.region, picture, game.region.x, game.region.y, 3);
        return comparison.differing == 0;
      },
      15000, 50);
  EXPECT_TRUE(painted) << game.program << ": client " << shot.Width() << "x" << shot.Height() << ", "
                       << WhitePixels(shot) << " white pixels, " << comparison.differing << " pixels unlike "
                       << (game.picture ? game.picture : "the picture") << " (largest difference "
                       << comparison.maxDifference << ")";
  if (!painted) shot.SavePng(std::string(TK_BIN_DIR) + "/package_" + game.program + ".png");
  ExpectLauncherIcon(game.program, display.Name(), window);
  // A dock matches the window to its launcher by the instance name; the class stays the game's own.
  EXPECT_EQ(XpropClass(display.Name(), window),
            "WM_CLASS(STRING) = \"" + game.program + "\", \"" + game.className + "\"\n");
  if (HasLauncher(game.program)) {
    EXPECT_EQ(LauncherField(game.program, "StartupWMClass"), game.program) << game.program << "'s menu entry";
  }

  ASSERT_TRUE(e2e::CloseWindow(display.Name(), window));
  EXPECT_EQ(process.WaitForExit(10000), 0) << game.program << " after its window was closed; stderr: "
                                           << process.Stderr();
  fs::remove_all(foreign);
}

INSTANTIATE_TEST_SUITE_P(Package, InstalledGameTest, ::testing::ValuesIn(PackagedGames()),
                         [](const ::testing::TestParamInfo<InstalledGame>& info) {
                           return info.param.program;
                         });

}  // namespace
