// The shipyard's mouse rules on the real ship outlines and art: the launch button as drawn, drags
// from the palette and off the ship, drops inside and outside the areas, overlapping outlines, and
// the releases that come without a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship::Battle;
using spaceship::GameOver;
using spaceship::MissionClear;
using spaceship::NoPart;
using spaceship::Shipyard;
using spaceship_test::AreaPoint;
using spaceship_test::Art;
using spaceship_test::Near;
using spaceship_test::Pixel;
using spaceship_test::SpaceshipHarness;

constexpr Pixel PaletteCentre[3] = {{144, 178}, {144, 254}, {144, 330}};
constexpr Pixel EmptyPanel{600, 150};  // inside the panel, on no cell, part or area
constexpr Pixel OffShip{750, 550};     // outside the panel and every area

std::string Parts(const spaceship::SpaceshipProgram& program) {
  std::string text;
  for (const spaceship::ShipArea& area : program.game.ship.ShipAreas) text += std::to_string(area.partKind) + " ";
  return text;
}

void ExpectPartAt(const spaceship::SpaceshipProgram& program, int area, int kind, Pixel at) {
  const spaceship::ShipArea& a = program.game.ship.ShipAreas[area];
  EXPECT_EQ(a.partKind, kind) << "area " << area << "; parts " << Parts(program);
  EXPECT_EQ(a.partX, static_cast<float>(at.x)) << "area " << area << " is anchored at the drop point";
  EXPECT_EQ(a.partY, static_cast<float>(at.y)) << "area " << area;
  const spaceship::Box box = spaceship::Bounds(a.partRegion);
  EXPECT_EQ(box.x, static_cast<float>(at.x - 20)) << "area " << area << ": the part's box follows its anchor";
  EXPECT_EQ(box.y, static_cast<float>(at.y - 16)) << "area " << area;
  EXPECT_EQ(box.width, 64.0f);
  EXPECT_EQ(box.height, 32.0f);
}

struct RealShipyard : ::testing::Test {
  SpaceshipHarness h;
  void SetUp() override { ASSERT_TRUE(h.Load()) << "the committed data files must load"; }
};

TEST_F(RealShipyard, APressOnALetterOfTheLaunchButtonDoesNotLaunchAndOneOnTheYellowDiscDoes) {
  h.Frame();
  auto yellow = [&](int x, int y) { return Near(h.At(x, y), 0xFFFFFF00u, 8); };
  auto dark = [&](int x, int y) { return !spaceship_test::Yellowish(h.At(x, y)); };
  auto all8 = [](int x, int y, auto test) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!test(x + dx, y + dy)) return false;
      }
    }
    return true;
  };
  std::vector<Pixel> letters, disc;
  for (int y = 420; y < 480; ++y) {
    for (int x = 620; x < 680; ++x) {
      if ((x - 650) * (x - 650) + (y - 450) * (y - 450) > 27 * 27) continue;
      if (all8(x, y, dark)) letters.push_back({x, y});
      if (all8(x, y, yellow)) disc.push_back({x, y});
    }
  }
  ASSERT_GT(letters.size(), 20u) << "the drawn button shows the strokes of 発進 as openings in the disc";
  ASSERT_GT(disc.size(), 800u) << "the drawn button is a yellow disc";

  // A part chosen before: a press on the button leaves the drag state alone.
  h.Drag(PaletteCentre[1].x, PaletteCentre[1].y, OffShip.x, OffShip.y);
  for (const Pixel& p : letters) {
    h.Down(p.x, p.y);
    ASSERT_EQ(h.program.game.ScreenState, Shipyard) << "a press on the letter stroke at " << p.x << "," << p.y << " launched";
    h.Up(p.x, p.y);
  }
  for (const Pixel& p : disc) {
    h.program.game.drag.selectedPart = 1;
    h.program.game.drag.hoveredArea = 4;
    h.Down(p.x, p.y);
    ASSERT_EQ(h.program.game.ScreenState, Battle) << "a press on the disc at " << p.x << "," << p.y << " did not launch";
    EXPECT_EQ(h.program.game.drag.dragging, 0);
    EXPECT_EQ(h.program.game.drag.selectedPart, 1) << "a launch changes nothing else";
    EXPECT_EQ(h.program.game.drag.hoveredArea, 4);
    h.Up(p.x, p.y);
    h.program.game.ScreenState = Shipyard;
  }
}

// The rules get the button's outline from start-up, cut from the drawn glyphs once: a press hits it
// as it hits the button's path with its curves cut into straight pieces, which is the drawn figure
// but for slivers along the curves.
TEST_F(RealShipyard, TheLaunchButtonIsHitWhereItsDrawnPathIs) {
  const platform::Path drawn = spaceship::LaunchButtonPath(h.program.game.ship.PanelOrigin);
  const spaceship::Outline cut = spaceship::Flattened(drawn);
  int on = 0, off = 0, sliver = 0;
  for (float y = 416.0f; y <= 484.0f; y += 0.25f) {
    for (float x = 616.0f; x <= 684.0f; x += 0.25f) {
      const bool hit = spaceship::Contains(h.program.game.ship.LaunchButton, x, y);
      ASSERT_EQ(hit, spaceship::Contains(cut, x, y)) << "at (" << x << ", " << y << ")";
      (hit ? on : off)++;
      sliver += hit == drawn.IsVisible(x, y) ? 0 : 1;
    }
  }
  EXPECT_GT(on, 10000);
  EXPECT_GT(off, 10000);
  EXPECT_LT(sliver, (on + off) / 200) << "points where the press and the drawn figure disagree";
}

TEST_F(RealShipyard, EachPaletteCellGivesItsPartToTheAreaItIsDroppedIntoAtTheDropPoint) {
  for (int area = 0; area < spaceship::AreaCount; ++area) {
    const int kind = area % 3;
    const Pixel drop = AreaPoint(h.program, area);
    h.Down(PaletteCentre[kind].x, PaletteCentre[kind].y);
    EXPECT_EQ(h.program.game.drag.dragging, 1);
    EXPECT_EQ(h.program.game.drag.selectedPart, kind) << "palette cell " << kind;
    h.Move(drop.x, drop.y);
    EXPECT_EQ(h.program.game.drag.hoveredArea, area) << "the highlight follows the cursor into area " << area;
    EXPECT_EQ(h.program.game.drag.dragX, drop.x);
    EXPECT_EQ(h.program.game.drag.dragY, drop.y);
    h.Up(drop.x, drop.y);
    EXPECT_EQ(h.program.game.drag.dragging, 0);
    ExpectPartAt(h.program, area, kind, drop);
  }
  // Every area holds one part, its own.
  EXPECT_EQ(Parts(h.program), "0 1 2 0 1 2 0 1 2 ");
}

TEST_F(RealShipyard, ADropOutsideTheAreasPlacesNothingAndTheHighlightGoesOff) {
  const Pixel inside = AreaPoint(h.program, 4);
  h.Down(PaletteCentre[0].x, PaletteCentre[0].y);
  h.Move(inside.x, inside.y);
  EXPECT_EQ(h.program.game.drag.hoveredArea, 4);
  for (const Pixel& p : {OffShip, EmptyPanel, PaletteCentre[2]}) {
    h.Move(p.x, p.y);
    EXPECT_EQ(h.program.game.drag.hoveredArea, -1) << "at " << p.x << "," << p.y;
  }
  h.Up(PaletteCentre[2].x, PaletteCentre[2].y);
  EXPECT_EQ(Parts(h.program), "-1 -1 -1 -1 -1 -1 -1 -1 -1 ");
}

TEST_F(RealShipyard, APlacedPartIsLiftedOffTheShipAndDroppedElsewhereOrOffTheShip) {
  const Pixel first = AreaPoint(h.program, 4);
  h.Drag(PaletteCentre[2].x, PaletteCentre[2].y, first.x, first.y);
  ExpectPartAt(h.program, 4, spaceship::Missile, first);

  // Picked up by its box, 30 pixels right of the anchor, and dropped into another area.
  const Pixel second = AreaPoint(h.program, 6);
  h.Down(first.x + 30, first.y - 10);
  EXPECT_EQ(h.program.game.drag.selectedPart, spaceship::Missile);
  EXPECT_EQ(h.program.game.ship.ShipAreas[4].partKind, NoPart) << "the part is lifted off at the press";
  EXPECT_EQ(h.program.game.ship.ShipAreas[4].partX, static_cast<float>(first.x)) << "the lifted part's anchor stays";
  h.Move(second.x, second.y);
  h.Up(second.x, second.y);
  ExpectPartAt(h.program, 6, spaceship::Missile, second);
  EXPECT_EQ(h.program.game.ship.ShipAreas[4].partKind, NoPart);

  // Within its own area, to another point: the anchor moves with it.
  const Pixel nudged{second.x + 2, second.y + 3};
  h.Drag(second.x, second.y, nudged.x, nudged.y);
  ExpectPartAt(h.program, 6, spaceship::Missile, nudged);

  // Lifted and dropped off the ship: gone.
  h.Drag(nudged.x, nudged.y, OffShip.x, OffShip.y);
  EXPECT_EQ(Parts(h.program), "-1 -1 -1 -1 -1 -1 -1 -1 -1 ");
}

TEST_F(RealShipyard, ADropIntoAnOccupiedAreaReplacesItsPart) {
  const Pixel gunAt = AreaPoint(h.program, 1);
  h.Drag(PaletteCentre[0].x, PaletteCentre[0].y, gunAt.x, gunAt.y);
  const Pixel shieldAt{gunAt.x - 1, gunAt.y + 1};
  h.Drag(PaletteCentre[1].x, PaletteCentre[1].y, shieldAt.x, shieldAt.y);
  ExpectPartAt(h.program, 1, spaceship::Shield, shieldAt);
  EXPECT_EQ(Parts(h.program), "-1 1 -1 -1 -1 -1 -1 -1 -1 ");
}

TEST_F(RealShipyard, APressOnNothingClearsTheChoiceSoTheNextReleasePlacesNothing) {
  const Pixel a = AreaPoint(h.program, 5);
  h.Drag(PaletteCentre[0].x, PaletteCentre[0].y, a.x, a.y);
  h.Down(EmptyPanel.x, EmptyPanel.y);
  EXPECT_EQ(h.program.game.drag.dragging, 0);
  EXPECT_EQ(h.program.game.drag.selectedPart, -1);
  const Pixel b = AreaPoint(h.program, 2);
  h.Up(b.x, b.y);
  EXPECT_EQ(h.program.game.ship.ShipAreas[2].partKind, NoPart);
}

TEST_F(RealShipyard, AReleaseWithoutAPressPlacesAFurtherCopyOfTheLastChosenPart) {
  const Pixel a = AreaPoint(h.program, 0);
  h.Drag(PaletteCentre[1].x, PaletteCentre[1].y, a.x, a.y);
  // The next press happened outside the window; only its release reaches the shipyard.
  const Pixel b = AreaPoint(h.program, 8);
  h.Up(b.x, b.y);
  ExpectPartAt(h.program, 8, spaceship::Shield, b);
  ExpectPartAt(h.program, 0, spaceship::Shield, a);
  EXPECT_EQ(h.program.game.drag.selectedPart, spaceship::Shield) << "the choice outlives its drops";
}

TEST_F(RealShipyard, WithoutMouseCaptureAPartReleasedOutsideTheWindowStaysOnTheCursor) {
  h.Down(PaletteCentre[2].x, PaletteCentre[2].y);
  const Pixel a = AreaPoint(h.program, 3);
  h.Move(a.x, a.y);
  // Released outside the window: no message. Back over the window the drag goes on.
  const Pixel b = AreaPoint(h.program, 7);
  h.Move(b.x, b.y);
  EXPECT_EQ(h.program.game.drag.dragging, 1);
  EXPECT_EQ(h.program.game.drag.hoveredArea, 7);
  EXPECT_EQ(h.program.game.drag.dragX, b.x);
  // The next press inside starts a new pick: here on a palette cell, with the old highlight until a move.
  h.Down(PaletteCentre[0].x, PaletteCentre[0].y);
  EXPECT_EQ(h.program.game.drag.selectedPart, spaceship::Gun);
  EXPECT_EQ(h.program.game.drag.hoveredArea, 7) << "a press leaves the highlight of the last move";
  h.Move(EmptyPanel.x, EmptyPanel.y);
  EXPECT_EQ(h.program.game.drag.hoveredArea, -1);
  h.Up(EmptyPanel.x, EmptyPanel.y);
  EXPECT_EQ(Parts(h.program), "-1 -1 -1 -1 -1 -1 -1 -1 -1 ");
}

TEST_F(RealShipyard, OutsideTheShipyardTheMouseOnlyEndsADrag) {
  const Pixel placed = AreaPoint(h.program, 4);
  h.Drag(PaletteCentre[0].x, PaletteCentre[0].y, placed.x, placed.y);
  const Pixel other = AreaPoint(h.program, 2);
  for (std::int32_t screen : {Battle, GameOver, MissionClear}) {
    h.program.game.ScreenState = Shipyard;
    h.Down(PaletteCentre[1].x, PaletteCentre[1].y);
    h.Move(other.x, other.y);
    h.program.game.ScreenState = screen;
    h.Move(EmptyPanel.x, EmptyPanel.y);
    h.Down(650, 430);  // the launch button
    h.Down(placed.x, placed.y);
    EXPECT_EQ(h.program.game.drag.dragging, 1) << "screen " << screen;
    EXPECT_EQ(h.program.game.drag.hoveredArea, 2) << "screen " << screen;
    EXPECT_EQ(h.program.game.drag.dragX, other.x) << "screen " << screen;
    h.Up(other.x, other.y);
    EXPECT_EQ(h.program.game.drag.dragging, 0) << "screen " << screen << ": every release ends the drag";
    EXPECT_EQ(h.program.game.ScreenState, screen);
    EXPECT_EQ(Parts(h.program), "-1 -1 -1 -1 0 -1 -1 -1 -1 ") << "screen " << screen;
  }
}

// Nine rectangles, in ship-body pixels: 0 and 1 overlap, and 8 lies beside the palette's first cell.
std::string OverlappingShip() {
  const int rects[9][4] = {{100, 100, 200, 200}, {150, 150, 250, 250}, {0, 0, 20, 20},     {30, 0, 50, 20},
                           {60, 0, 80, 20},      {90, 0, 110, 20},     {120, 0, 140, 20}, {150, 0, 170, 20},
                           {-40, 50, -5, 100}};
  std::string text = "*overlapping outlines\n";
  for (const auto& r : rects) {
    text += "4pt\n" + std::to_string(r[0]) + "," + std::to_string(r[1]) + "\n" + std::to_string(r[2]) + "," +
            std::to_string(r[1]) + "\n" + std::to_string(r[2]) + "," + std::to_string(r[3]) + "\n" +
            std::to_string(r[0]) + "," + std::to_string(r[3]) + "\n";
  }
  return text;
}

TEST(OverlappingShipyard, TheLowerNumberedAreaGetsTheHighlightTheDropAndThePress) {
  SpaceshipHarness h(Art::Real, OverlappingShip());
  ASSERT_TRUE(h.Load());
  // Screen (390, 270) lies in both area 0 (320..420, 200..300) and area 1 (370..470, 250..350).
  h.Down(PaletteCentre[1].x, PaletteCentre[1].y);
  h.Move(390, 270);
  EXPECT_EQ(h.program.game.drag.hoveredArea, 0);
  h.Up(390, 270);
  ExpectPartAt(h.program, 0, spaceship::Shield, {390, 270});
  EXPECT_EQ(h.program.game.ship.ShipAreas[1].partKind, NoPart);

  // A part in area 1 whose box overlaps area 0's: a press in both boxes takes area 0's.
  h.Drag(PaletteCentre[2].x, PaletteCentre[2].y, 440, 290);
  ExpectPartAt(h.program, 1, spaceship::Missile, {440, 290});
  h.Down(425, 280);
  EXPECT_EQ(h.program.game.drag.selectedPart, spaceship::Shield);
  EXPECT_EQ(h.program.game.ship.ShipAreas[0].partKind, NoPart);
  EXPECT_EQ(h.program.game.ship.ShipAreas[1].partKind, spaceship::Missile);
  h.Up(OffShip.x, OffShip.y);

  // A part in area 8 (screen 180..215, 150..200) reaches over palette cell 0: the cell wins the press.
  h.Drag(PaletteCentre[1].x, PaletteCentre[1].y, 190, 170);
  ExpectPartAt(h.program, 8, spaceship::Shield, {190, 170});
  h.Down(175, 170);
  EXPECT_EQ(h.program.game.drag.selectedPart, spaceship::Gun) << "a press on a palette cell never takes a ship part";
  EXPECT_EQ(h.program.game.ship.ShipAreas[8].partKind, spaceship::Shield);
}

}  // namespace
