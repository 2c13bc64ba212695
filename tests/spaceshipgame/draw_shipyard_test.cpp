// The shipyard as drawn into the back buffer, with synthetic pictures whose pixels tell what lies
// where: the panel and its outline, the body at its offset, the title, the palette, the placed
// parts in area order, the highlight and the dragged part, and the launch button over everything.
#include <gtest/gtest.h>

#include <string>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship_test::AreaPoint;
using spaceship_test::B;
using spaceship_test::G;
using spaceship_test::Near;
using spaceship_test::R;
using spaceship_test::Art;
using spaceship_test::BackgroundAt;
using spaceship_test::BodyColor;
using spaceship_test::Hex;
using spaceship_test::Over;
using spaceship_test::PartColors;
using spaceship_test::Pixel;
using spaceship_test::SpaceshipHarness;

constexpr platform::Argb Yellow = 0xFFFFFF00;
constexpr platform::Argb PanelVeil = 0xAA000000;
constexpr platform::Argb Highlight = 0x66FFFF00;
constexpr int LetterMargin = 16;  // anti-aliasing of a stroke edge one pixel away

platform::Argb Panel(int x, int y) { return Over(PanelVeil, BackgroundAt(x, y)); }
// A pen line lies on the pixels of its integer coordinate, so its 1.5 pixels cover that column or row.
bool OutlinePixel(platform::Argb c) { return c == Yellow; }
bool White(platform::Argb c) { return R(c) > 200 && G(c) > 200 && B(c) > 200; }

// The button's region holds (or misses) the pixel and its eight neighbours, so no edge passes it.
bool Around(const platform::Path& region, int x, int y, bool inside) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (region.IsVisible(x + dx, y + dy) != inside) return false;
    }
  }
  return true;
}

struct DrawShipyardTest : ::testing::Test {
  SpaceshipHarness h{Art::Synthetic};
  void SetUp() override { ASSERT_TRUE(h.Load()); }
  void ExpectPixel(int x, int y, platform::Argb want, int tolerance, const std::string& what) {
    EXPECT_TRUE(Near(h.At(x, y), want, tolerance))
        << what << " at " << x << "," << y << ": expected " << Hex(want) << ", saw " << Hex(h.At(x, y));
  }
  // The part sprite of kind with its top-left corner at (left, top): its corners in, its surround out.
  void ExpectSprite(int left, int top, int kind, const std::string& what) {
    for (const Pixel& p : {Pixel{left, top}, Pixel{left + 63, top}, Pixel{left, top + 31}, Pixel{left + 63, top + 31}}) {
      ExpectPixel(p.x, p.y, PartColors[kind], 0, what + " inside");
    }
    for (const Pixel& p : {Pixel{left - 1, top + 10}, Pixel{left + 64, top + 10}, Pixel{left + 10, top - 1},
                           Pixel{left + 10, top + 32}}) {
      EXPECT_NE(h.At(p.x, p.y), PartColors[kind]) << what << " reaches " << p.x << "," << p.y;
    }
  }
};

TEST_F(DrawShipyardTest, TheEmptyShipyardShowsPanelTitlePaletteBodyAndLaunchButton) {
  h.Frame();
  ExpectPixel(10, 10, BackgroundAt(10, 10), 0, "the background outside the panel");
  ExpectPixel(790, 590, BackgroundAt(790, 590), 0, "the background outside the panel");
  ExpectPixel(200, 450, Panel(200, 450), 2, "the dark panel");
  ExpectPixel(300, 450, Panel(300, 450), 2, "the panel through the body's clear half");
  ExpectPixel(698, 120, Panel(698, 120), 2, "the panel's last column");
  for (const Pixel& p : {Pixel{100, 300}, Pixel{700, 300}, Pixel{400, 500}, Pixel{150, 100}}) {
    EXPECT_TRUE(OutlinePixel(h.At(p.x, p.y))) << "the yellow outline at " << p.x << "," << p.y << ": " << Hex(h.At(p.x, p.y));
  }
  // The body at (220, 100), natural size: its opaque right half from x 412 to 603, y 100 to 483.
  ExpectPixel(412, 300, BodyColor, 0, "the body's opaque half");
  ExpectPixel(411, 300, Panel(411, 300), 2, "the body's clear half");
  ExpectPixel(603, 483, BodyColor, 0, "the body's last pixel");
  ExpectPixel(604, 483, Panel(604, 483), 2, "right of the body");
  ExpectPixel(603, 484, Panel(603, 484), 2, "below the body");
  ExpectPixel(500, 100, BodyColor, 0, "the body over the panel's outline");
  // The area outlines are not drawn: the shared edge of the bow and the bridge shows the body.
  ExpectPixel(520, 292, BodyColor, 0, "the edge between areas 0 and 1");

  // The title in white from (108, 108), on one line.
  const platform::Rect title = pixels::InkBounds(h.shell.BackBuffer(), [](platform::Argb c) { return White(c); });
  EXPECT_GE(title.x, 108) << "the title starts 8 pixels inside the panel";
  EXPECT_LE(title.x, 112);
  EXPECT_GE(title.y, 108);
  EXPECT_LE(title.y, 114);
  EXPECT_GT(title.width, 130) << "スターフリゲート工場 is ten characters of 16 pixels";
  EXPECT_LT(title.height, 22) << "one line";

  // The palette: three outlined cells with the sprites of the three kinds.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(OutlinePixel(h.At(108, 150 + 76 * i))) << "cell " << i << " outline: " << Hex(h.At(108, 150 + 76 * i));
    EXPECT_TRUE(OutlinePixel(h.At(180, 150 + 76 * i))) << "cell " << i << " outline: " << Hex(h.At(180, 150 + 76 * i));
    ExpectSprite(111, 165 + 76 * i, i, "palette cell " + std::to_string(i));
  }

  // The launch button: yellow on its disc, the panel through its letters.
  ExpectPixel(650, 425, Yellow, 0, "the top of the disc");
  ExpectPixel(650, 477, Yellow, 0, "the bottom of the disc");
  int open = 0;
  for (int y = 436; y < 464; ++y) {
    for (int x = 625; x < 675; ++x) {
      if (Around(h.program.view.paths.launchButton, x, y, false)) {
        open++;
        ExpectPixel(x, y, Panel(x, y), LetterMargin, "a letter of 発進");
      }
    }
  }
  EXPECT_GT(open, 20);
}

TEST_F(DrawShipyardTest, PlacedPartsStandAtTheirAnchorsAndLaterAreasDrawOverEarlierOnes) {
  // Area 1 at (470, 262) and area 2 at (470, 245): their sprites overlap from y 246 to 260.
  h.Drag(144, 254, 470, 262);
  h.Drag(144, 178, 470, 245);
  const Pixel p4 = AreaPoint(h.program, 4);
  h.Drag(144, 330, p4.x, p4.y);
  ASSERT_EQ(h.program.game.ship.ShipAreas[1].partKind, spaceship::Shield);
  ASSERT_EQ(h.program.game.ship.ShipAreas[2].partKind, spaceship::Gun);
  h.Frame();
  ExpectSprite(p4.x - 20, p4.y - 16, spaceship::Missile, "the missile in area 4");
  ExpectPixel(480, 255, PartColors[spaceship::Gun], 0, "area 2's part over area 1's");
  ExpectPixel(480, 270, PartColors[spaceship::Shield], 0, "area 1's part below area 2's");
  ExpectPixel(450, 277, PartColors[spaceship::Shield], 0, "area 1's part, bottom-left");
  ExpectPixel(449, 277, BodyColor, 0, "left of area 1's part");

  // An anchor between pixels is truncated before the anchor offset is taken off.
  h.program.game.ship.ShipAreas[4].partX = static_cast<float>(p4.x) + 0.75f;
  h.program.game.ship.ShipAreas[4].partY = static_cast<float>(p4.y) + 0.5f;
  h.Frame();
  ExpectSprite(p4.x - 20, p4.y - 16, spaceship::Missile, "the missile at a fractional anchor");
}

TEST_F(DrawShipyardTest, ADragHighlightsTheAreaUnderThePartAndTheLaunchButtonStaysOnTop) {
  const Pixel over = AreaPoint(h.program, 0, 6);
  const Pixel beside{over.x - 24, over.y};  // left of the dragged sprite, still on the bow
  h.Frame();
  const platform::Argb plain = h.At(beside.x, beside.y);
  h.Down(144, 330);
  h.Move(over.x, over.y);
  ASSERT_EQ(h.program.game.drag.hoveredArea, 0);
  h.Frame();
  ExpectSprite(over.x - 20, over.y - 16, spaceship::Missile, "the dragged missile");
  // Beside the sprite, still on the bow: the translucent yellow over what was there.
  ASSERT_TRUE(spaceship::Contains(h.program.game.ship.ShipAreas[0].areaRegion, static_cast<float>(beside.x), static_cast<float>(beside.y)));
  ExpectPixel(beside.x, beside.y, Over(Highlight, plain), 2, "the highlight of area 0");
  const Pixel bridge = AreaPoint(h.program, 1);
  ExpectPixel(bridge.x, bridge.y, BodyColor, 0, "an area not under the cursor");

  // Over the launch button: the disc covers the part, and the part shows through the letters.
  h.Move(650, 450);
  ASSERT_EQ(h.program.game.drag.hoveredArea, -1);
  h.Frame();
  ExpectPixel(beside.x, beside.y, plain, 0, "no highlight off the ship");
  int disc = 0, letters = 0;
  const platform::Path& button = h.program.view.paths.launchButton;
  for (int y = 436; y < 464; ++y) {
    for (int x = 631; x < 694; ++x) {
      const bool inDisc = (x - 650) * (x - 650) + (y - 450) * (y - 450) < 27 * 27;
      if (inDisc && Around(button, x, y, true)) {
        disc++;
        ExpectPixel(x, y, Yellow, 0, "the disc over the dragged part");
      } else if (inDisc && Around(button, x, y, false)) {
        letters++;
        ExpectPixel(x, y, PartColors[spaceship::Missile], LetterMargin, "the dragged part through a letter");
      }
    }
  }
  EXPECT_GT(disc, 300);
  EXPECT_GT(letters, 20);

  // Released: the part stays nowhere, and no highlight is left.
  h.Move(over.x, over.y);
  h.Up(750, 550);
  h.Frame();
  ExpectPixel(beside.x, beside.y, plain, 0, "no highlight after the release");
}

}  // namespace
