#pragma once
// Driving the spaceship game under Xvfb: its window and screens as screenshots show them, the
// area outlines of the committed data, the part sprites, drags and presses, and a media folder of
// a test's own.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace spaceship_e2e {

namespace fs = std::filesystem;

inline const std::string Program = std::string(TK_BIN_DIR) + "/spaceshipgame/spaceshipgame";
inline const std::string SourceDir = TK_SOURCE_DIR;
inline const std::string MediaDir = TK_MEDIA_DIR;
inline const std::string Title = "スペースシップゲーム";
inline const std::string ClassName = "__TK_SPACESHIP_WINDOW";

inline constexpr long long ReturnMs = 10000;
inline constexpr std::uint32_t Yellow = 0xFFFFFF00;
inline constexpr std::uint32_t Highlight = 0x66FFFF00;

inline int R(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int B(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

inline std::uint32_t Over(std::uint32_t top, std::uint32_t bottom) {
  const int a = static_cast<int>(top >> 24);
  auto mix = [a](int t, int b) { return static_cast<std::uint32_t>((t * a + b * (255 - a) + 127) / 255); };
  return 0xFF000000u | mix(R(top), R(bottom)) << 16 | mix(G(top), G(bottom)) << 8 | mix(B(top), B(bottom));
}

inline e2e::WindowQuery Query(const std::string& name, const std::string& className, bool onlyVisible = true) {
  e2e::WindowQuery query;
  query.name = name;
  query.className = className;
  query.onlyVisible = onlyVisible;
  return query;
}

inline std::string ShotDir() {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

inline int Count(const e2e::Image& shot, const e2e::Rect& rect, bool (*test)(std::uint32_t)) {
  int n = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) n += test(shot.Pixel(x, y)) ? 1 : 0;
  }
  return n;
}

inline bool IsYellow(std::uint32_t c) { return e2e::ColorDistance(c, Yellow) <= 8; }
inline bool TextYellow(std::uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) < 90; }
inline bool CounterRed(std::uint32_t c) { return R(c) > 200 && G(c) < 60 && B(c) < 60; }

// The panel's outline and the launch button's disc are up.
inline bool IsShipyard(const e2e::Image& shot) {
  return IsYellow(shot.Pixel(650, 425)) && IsYellow(shot.Pixel(100, 300)) && IsYellow(shot.Pixel(700, 300)) &&
         IsYellow(shot.Pixel(400, 500));
}
// No panel, and the red distance counter at the top left.
inline bool IsBattle(const e2e::Image& shot) {
  return !IsYellow(shot.Pixel(650, 425)) && !IsYellow(shot.Pixel(100, 300)) &&
         Count(shot, {0, 0, 220, 24}, CounterRed) > 60;
}
// Two lines of yellow text across the middle, no panel and no counter.
inline bool IsMissionClear(const e2e::Image& shot) {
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

inline std::vector<Outline> ReadAreas() {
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
inline Spot InnerPoint(const std::vector<Outline>& areas, int area, int margin = 4) {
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

inline constexpr Spot PaletteCell[3] = {{144, 178}, {144, 254}, {144, 330}};
inline constexpr Spot LaunchButton{650, 425};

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

}  // namespace spaceship_e2e
