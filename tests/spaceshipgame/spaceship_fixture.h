#pragma once
// A headless spaceship game: a shell without window, either the real pictures or synthetic ones
// whose every pixel tells what was drawn there, the game's fonts, its data files from a folder of
// the test's own, and the boxes it asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/game_shell.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/shipyard.h"
#include "spaceshipgame/spaceship_game.h"
#include "tests/pixels.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace spaceship_test {

using pixels::A;
using pixels::B;
using pixels::G;
using pixels::Near;
using pixels::R;

using pixels::Hex;

inline std::string ReadMediaFile(const std::string& name) {
  std::FILE* file = std::fopen((std::string(TK_MEDIA_DIR) + "/" + name).c_str(), "rb");
  std::string text;
  if (file == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Writes every pixel of a bitmap from a function of its position (opaque colours, or 0).
inline platform::Bitmap Pattern(int width, int height, const std::function<platform::Argb(int, int)>& color) {
  platform::Bitmap bitmap = platform::Bitmap::Create(width, height);
  platform::BitmapData data;
  const platform::Rect all{0, 0, width, height};
  if (bitmap.LockBits(all, platform::ImageLockMode::Write, bitmap.GetPixelFormat(), &data) != platform::Status::Ok) {
    return bitmap;
  }
  for (int y = 0; y < data.height; y++) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) +
                                                 static_cast<std::ptrdiff_t>(data.stride) * y);
    for (int x = 0; x < data.width; x++) row[x] = color(x, y);  // opaque or clear: premultiplied as it is
  }
  bitmap.UnlockBits(&data);
  return bitmap;
}

// The synthetic background tells its position: 0xFF, x % 256, x / 256, y % 256.
inline platform::Argb BackgroundAt(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(x % 256) << 16) | (static_cast<std::uint32_t>(x / 256) << 8) |
         static_cast<std::uint32_t>(y % 256);
}
// The synthetic ship body: opaque grey in its right half, clear in its left half.
constexpr platform::Argb BodyColor = 0xFF506070;
constexpr int BodySize = 384;
inline platform::Argb BodyAt(int x, int) { return x >= BodySize / 2 ? BodyColor : 0u; }
// The synthetic part frames: one opaque colour per kind, none of them yellow, white or grey.
constexpr platform::Argb PartColors[3] = {0xFF0000FF, 0xFF00C000, 0xFFC000C0};
constexpr platform::Argb EnemyColor = 0xFF00FFFF;

// A colour over another, as the drawing layer blends it (straight alpha, rounded).
inline platform::Argb Over(platform::Argb top, platform::Argb bottom) {
  const int a = A(top);
  auto mix = [a](int t, int b) { return (t * a + b * (255 - a) + 127) / 255; };
  return 0xFF000000u | (static_cast<std::uint32_t>(mix(R(top), R(bottom))) << 16) |
         (static_cast<std::uint32_t>(mix(G(top), G(bottom))) << 8) | static_cast<std::uint32_t>(mix(B(top), B(bottom)));
}

inline bool Yellowish(platform::Argb c) { return R(c) > 200 && G(c) > 200 && B(c) < 60; }

enum class Art { Real, Synthetic };

// The game as the shell runs it, without a window: frames, handlers and returns, wired as the
// program wires them, with what a test may want to see around the game's own calls.
struct SpaceshipHarness {
  spaceship::SpaceshipProgram program;
  shipdata_test::DataFolder folder;
  std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
  std::function<void()> beforeUpdate;
  std::function<void(const shell::FrameRequests&)> afterUpdate;
  std::function<void()> beforeReturn;
  std::uint32_t now = 1000;  // the tick clock of Tick()
  const shell::GameShellConfig<SpaceshipHarness> config = Config();
  shell::GameShell shell;

  explicit SpaceshipHarness(Art art = Art::Real, const std::string& shipFile = ReadMediaFile("starshippart.txt"),
                            const std::string& patterns = ReadMediaFile("enemypattern.txt"),
                            const std::string& map = ReadMediaFile("enemymap.txt"),
                            std::uint32_t returnDelayMs = shell::ReturnDelayMs)
      : shell(*this, config, shell::ShellOptions{[this] { return now; }, returnDelayMs}) {
    std::vector<platform::Bitmap> images;
    if (art == Art::Real) {
      for (const char* name : {"sshipback.png", "sshipbody.png", "weapons.png", "enemies.png"}) {
        images.push_back(platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + "/" + name));
      }
    } else {
      images.push_back(Pattern(800, 600, BackgroundAt));
      images.push_back(Pattern(BodySize, BodySize, BodyAt));
      images.push_back(Pattern(64, 96, [](int, int y) { return PartColors[y / 32]; }));
      images.push_back(Pattern(96, 32, [](int, int) { return EnemyColor; }));
    }
    shell.Prepare(std::move(images), platform::Bitmap::Create(800, 600));
    program.view.showBox = [this](const std::string& text, const std::string& caption) {
      boxes.emplace_back(text, caption);
    };
    spaceship::CreateFonts(program);
    spaceship::BindImages(program, shell.Images());
    folder.WriteShip(shipFile);
    folder.WriteSettings(patterns, map);
    program.game.files = folder.Files();
  }
  SpaceshipHarness(const SpaceshipHarness&) = delete;
  SpaceshipHarness& operator=(const SpaceshipHarness&) = delete;

  // The program's own functions, each with the test's looks around it.
  static shell::GameShellConfig<SpaceshipHarness> Config() {
    shell::GameShellConfig<SpaceshipHarness> config;
    config.className = "__TK_SPACESHIP_WINDOW";
    config.title = spaceship::GameTitle;
    config.clientWidth = 800;
    config.clientHeight = 600;
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.update = [](SpaceshipHarness& h, const shell::FrameInput& input) {
      if (h.beforeUpdate) h.beforeUpdate();
      const shell::FrameRequests requests = spaceship::SpaceshipFrameUpdate(h.program, input);
      if (h.afterUpdate) h.afterUpdate(requests);
      return requests;
    };
    config.draw = [](SpaceshipHarness& h, const shell::FrameView& view, platform::Graphics& graphics) {
      return spaceship::SpaceshipFrameDraw(h.program, view, graphics);
    };
    config.returnToStart = [](SpaceshipHarness& h) {
      if (h.beforeReturn) h.beforeReturn();
      spaceship::ReturnToShipyard(h.program);
    };
    config.lButtonDown = [](SpaceshipHarness& h, int x, int y) { return spaceship::OnLButtonDown(h.program, x, y); };
    config.lButtonUp = [](SpaceshipHarness& h, int x, int y) { return spaceship::OnLButtonUp(h.program, x, y); };
    config.mouseMove = [](SpaceshipHarness& h, int x, int y) { return spaceship::OnMouseMove(h.program, x, y); };
    return config;
  }

  // The start-up's data loads; false after a box.
  bool Load() { return spaceship::LoadGameData(program); }

  // One tick that passes the guard, as the frame clock runs it.
  void Tick() {
    now += 80;
    shell.FrameTick();
  }
  // The frame alone, for tests that look at one frame's drawing.
  shell::FrameRequests Frame() { return shell.Frame(); }
  platform::Argb At(int x, int y) const { return shell.BackBuffer().GetPixel(x, y); }

  // Mouse messages as the window delivers them.
  void Down(int x, int y) { shell.LButtonDown(x, y); }
  void Up(int x, int y) { shell.LButtonUp(x, y); }
  void Move(int x, int y) { shell.MouseMove(x, y); }
  void Drag(int fromX, int fromY, int toX, int toY) {
    Down(fromX, fromY);
    Move((fromX + toX) / 2, (fromY + toY) / 2);
    Move(toX, toY);
    Up(toX, toY);
  }
};

struct Pixel {
  int x = 0;
  int y = 0;
};

// The screen centre of an area's outline bounds.
inline spaceship::Point AreaCentre(const spaceship::SpaceshipProgram& program, int area) {
  const spaceship::Box b = program.game.ship.ShipAreas[area].areaBounds;
  return {b.x + b.width * 0.5f, b.y + b.height * 0.5f};
}

// A pixel of an area that lies inside no other outline, at least margin pixels inside its own.
inline Pixel AreaPoint(const spaceship::SpaceshipProgram& program, int area, int margin = 3) {
  const spaceship::Box b = program.game.ship.ShipAreas[area].areaBounds;
  const int cx = static_cast<int>(b.x + b.width * 0.5f), cy = static_cast<int>(b.y + b.height * 0.5f);
  auto only = [&](int x, int y) {
    for (int a = 0; a < spaceship::AreaCount; ++a) {
      if (spaceship::Contains(program.game.ship.ShipAreas[a].areaRegion, static_cast<float>(x), static_cast<float>(y)) != (a == area)) return false;
    }
    return true;
  };
  auto clear = [&](int x, int y) {
    for (int dy = -margin; dy <= margin; ++dy) {
      for (int dx = -margin; dx <= margin; ++dx) {
        if (!only(x + dx, y + dy)) return false;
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
  ADD_FAILURE() << "area " << area << " has no inner point";
  return {cx, cy};
}

}  // namespace spaceship_test
