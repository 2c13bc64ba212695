// Reading media\starshippart.txt: the line rules, the area outlines and the shipyard layout.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "spaceshipgame/game_data.h"
#include "spaceshipgame/view.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::AreaBlock;
using shipdata_test::AreaBounds;
using shipdata_test::Comment;
using shipdata_test::CrLf;
using shipdata_test::DataFolder;
using shipdata_test::ExpectRegion;
using shipdata_test::ShipFile;
using spaceship::ShipData;

// One input for LoadShipAreas: the whole text of a ship file and the value the load must return, 0
// when the file is accepted and -1 when it is refused. The name only labels failure messages.
struct ShipCase {
  const char* name;
  std::string text;
  std::int32_t expected;
};

// Blocks are numbered from 0, and the plain block n is the rectangle x 10 to 62.5, y 5 + 40n to 38
// + 40n, so block 4 starts at y 165. A case that expects 0 must keep the bounds of the block it
// replaces, because the test compares all nine areas with AreaBounds.
std::vector<ShipCase> ShipCases() {
  // Puts a comment at each place inside a block: before the count, between count and vertices,
  // between two vertices (a bare asterisk) and after the last vertex. None of them may count as a
  // vertex.
  const std::string commented = "*bow\n4pt\n*top edge\n10,5\n62.5,5\n*\n62.5,38\n*last\n10,38\n*stern next\n";
  std::string twenty = "20pt\n10,5\n";
  // Adds x = 12, 15, ... 60 along the top edge. With the first corner and the two added below,
  // that makes 1 + 17 + 2 = 20 vertices.
  for (int i = 0; i < 17; ++i) twenty += std::to_string(12 + 3 * i) + ",5\n";
  twenty += "62.5,5\n62.5,38\n";  // 20 vertices, the bounds of the rectangle
  // Limits are tested from both sides: 254 against 255 comment characters, 3 and 20 vertices
  // against 2 and 21. The 21-vertex case cuts the five characters of "20pt\n" off the text above
  // and adds a corner. The count 4294967300 is 2^32 + 4, which would pass for 4 if it were cut to
  // 32 bits.
  return {
      {"nine plain blocks", ShipFile(), 0},
      {"comments before, inside and after a block", ShipFile(0, commented), 0},
      {"a count without pt", ShipFile(4, "4\n10,165\n62.5,165\n62.5,198\n10,198\n"), 0},
      {"a count followed by a word", ShipFile(4, "4 points\n10,165\n62.5,165\n62.5,198\n10,198\n"), 0},
      {"spaces after the comma", ShipFile(2, "4pt\n10, 85\n62.5,   85\n62.5,\t118\n10,118\n"), 0},
      {"a space before the comma", ShipFile(2, "4pt\n10 ,85\n62.5,85\n62.5,118\n10,118\n"), -1},
      {"fractions and an exponent", ShipFile(1, "4pt\n10.0,45.000\n6.25e1,45\n62.5,78\n1e1,78\n"), 0},
      {"a blank line inside block 5", ShipFile(5, "4pt\n10,205\n\n62.5,205\n62.5,238\n10,238\n"), -1},
      {"a blank line between blocks", ShipFile(6, "\n" + AreaBlock(6)), -1},
      {"a blank line and text after block 9", ShipFile() + "\n\nnot a block 1,2\n", 0},
      {"only eight blocks", ShipFile(8, ""), -1},
      {"the end of the file inside block 9", ShipFile(8, "4pt\n10,325\n62.5,325\n62.5,358\n"), -1},
      {"a byte-order mark before a comment", "\xEF\xBB\xBF*ship\n" + ShipFile(), -1},
      {"a comment of 254 characters", Comment(254) + ShipFile(), 0},
      {"a comment of 255 characters", Comment(255) + ShipFile(), -1},
      {"a comment of 300 characters", Comment(300) + ShipFile(), -1},
      {"CR LF and a comment of 254 characters", CrLf(Comment(254) + ShipFile()), 0},
      {"3 vertices", ShipFile(3, "3pt\n10,125\n62.5,125\n10,158\n"), 0},
      {"20 vertices", ShipFile(0, twenty), 0},
      {"2 vertices", ShipFile(3, "2pt\n10,125\n62.5,158\n"), -1},
      {"21 vertices", ShipFile(0, "21pt\n" + twenty.substr(5) + "10,38\n"), -1},
      {"a vertex count of 0", ShipFile(3, "0pt\n"), -1},
      {"a negative vertex count", ShipFile(3, "-4pt\n10,125\n62.5,125\n62.5,158\n10,158\n"), -1},
      {"a vertex count that wraps to 4", ShipFile(3, "4294967300pt\n10,125\n62.5,125\n62.5,158\n10,158\n"), -1},
      {"a count line without a number", ShipFile(3, "pt\n10,125\n62.5,125\n62.5,158\n10,158\n"), -1},
      {"a vertex with one number", ShipFile(7, "4pt\n10,285\n62.5\n62.5,318\n10,318\n"), -1},
      {"an infinite vertex", ShipFile(7, "4pt\n10,285\ninf,285\n62.5,318\n10,318\n"), -1},
      {"a vertex beyond float", ShipFile(7, "4pt\n10,285\n1e39,285\n62.5,318\n10,318\n"), -1},
      {"a vertex that is not a number", ShipFile(7, "4pt\n10,285\nnan,285\n62.5,318\n10,318\n"), -1},
  };
}

TEST(LoadShipAreas, ReadsEachLineByTheFileRules) {
  for (const ShipCase& c : ShipCases()) {
    // A new folder and a new ShipData for each case, so outlines from an earlier successful load
    // cannot satisfy a later one.
    DataFolder folder;
    folder.WriteShip(c.text);
    ShipData ship;
    ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), c.expected) << c.name;
    // After a refused load only the return value is checked; the state of the areas is left open.
    if (c.expected != 0) continue;
    for (int n = 0; n < spaceship::AreaCount; ++n) {
      const spaceship::Box bounds = ship.ShipAreas[n].areaBounds;
      const spaceship::Box want = AreaBounds(n);
      EXPECT_NEAR(bounds.x, want.x, 1e-3) << c.name << ", area " << n;
      EXPECT_NEAR(bounds.y, want.y, 1e-3) << c.name << ", area " << n;
      EXPECT_NEAR(bounds.width, want.width, 1e-3) << c.name << ", area " << n;
      EXPECT_NEAR(bounds.height, want.height, 1e-3) << c.name << ", area " << n;
    }
  }
}

TEST(LoadShipAreas, FailsWithoutTheFile) {
  // Nothing is written to the folder, so the load finds no ship file.
  DataFolder folder;
  ShipData ship;
  EXPECT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), -1);
}

TEST(LoadShipAreas, OutlinesLieOnTheShipBodyAndPartsStartOff) {
  DataFolder folder;
  folder.WriteShip(ShipFile(0, "*area 1: bow\n4pt\n10,5\n62.5,5\n62.5,38\n10,38\n"));
  ShipData ship;
  // Area 0 gets a part and a shield outline before the load, so the checks below show that loading
  // resets them rather than that they were empty from the start.
  ship.ShipAreas[0].partKind = spaceship::Missile;
  ship.ShipAreas[0].shieldRegion = spaceship::RectanglePolygon(spaceship::Box{0, 0, 10, 10});
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0);

  // The file's coordinates are relative to the ship body, which lies at (220, 100) on the screen:
  // 10 + 220 = 230 and 5 + 100 = 105 for the first corner.
  const spaceship::ShipArea& bow = ship.ShipAreas[0];
  // The example block: the rectangle from (230, 105) to (282.5, 138) on the screen.
  ExpectRegion(bow.areaRegion, {{231, 106}, {282.4f, 137.9f}},
               {{229.5f, 120.0f}, {282.6f, 120.0f}, {250.0f, 104.5f}, {250.0f, 138.5f}}, "the bow");
  EXPECT_FALSE(spaceship::Contains(ship.ShipAreas[1].areaRegion, 231, 106)) << "each block is its own area";

  for (const spaceship::ShipArea& area : ship.ShipAreas) {
    EXPECT_EQ(area.partKind, spaceship::NoPart);
    EXPECT_EQ(area.shieldRegion.count, 0);
    // The part box around the anchor (0, 0): x -20 to 44, y -16 to 16.
    ExpectRegion(area.partRegion, {{-19.5f, -15.5f}, {43.5f, 15.5f}}, {{-20.5f, 0.0f}, {44.5f, 0.0f}, {0.0f, 16.5f}},
                 "the part box");
  }
}

TEST(LoadShipAreas, PaletteCellsStandInAColumnInsideThePanel) {
  DataFolder folder;
  folder.WriteShip(ShipFile());
  ShipData ship;
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0);
  EXPECT_EQ(ship.PanelOrigin.x, 100);
  EXPECT_EQ(ship.PanelOrigin.y, 100);
  for (int i = 0; i < spaceship::PaletteCellCount; ++i) {
    const spaceship::Polygon& cell = ship.PaletteCells[i];
    // Cells are 72 pixels high and start 76 apart, at y 142, 218 and 294, which leaves a gap of 4.
    // The probe at top + 72.5 therefore falls into the gap and not into the next cell.
    const float top = 142.0f + 76.0f * i;
    ExpectRegion(cell, {{108.5f, top + 0.5f}, {179.5f, top + 71.5f}},
                 {{107.5f, top + 30.0f}, {180.5f, top + 30.0f}, {140.0f, top - 0.5f}, {140.0f, top + 72.5f}},
                 "cell " + std::to_string(i));
  }
}

// The label's outline alone, as the button is made: bold sans-serif 24 px from (-1, 16), moved to (620, 420).
platform::Path LaunchLabel() {
  platform::Path label;
  // Text, font, style, size and origin must match those used by LaunchButtonPath, or the
  // point-by-point comparison in the test below fails.
  label.AddString("発進", platform::FontFamily::GenericSansSerif(), platform::FontStyle::Bold, 24.0f,
                  platform::Rect{-1, 16, 0, 0}, nullptr);
  platform::Matrix move;
  // This is the panel origin (100, 100) plus (520, 320), written as fixed numbers, so it holds
  // only while the panel stays there.
  move.Translate(620.0f, 420.0f);
  label.Transform(move);
  return label;
}

TEST(LaunchButton, IsADiscWithItsLetterStrokesCutOut) {
  DataFolder folder;
  folder.WriteShip(ShipFile());
  ShipData ship;
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0);
  const spaceship::Outline button = spaceship::Flattened(spaceship::LaunchButtonPath(ship.PanelOrigin));
  // The glyph outlines turn against the disc with this font: the even-odd rule cuts them out.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  // The letters lie within the disc, so the extremes over all figures are those of the disc: 60
  // pixels wide, centred on (650, 450).
  for (const std::vector<spaceship::Point>& figure : button.figures) {
    for (const spaceship::Point& p : figure) {
      left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    }
  }
  EXPECT_NEAR(left, 620.0f, 0.5f);
  EXPECT_NEAR(top, 420.0f, 0.5f);
  EXPECT_NEAR(right - left, 60.0f, 0.5f);
  EXPECT_NEAR(bottom - top, 60.0f, 0.5f);
  // One pixel beyond the left edge at 620, then one below the bottom edge at 480.
  EXPECT_FALSE(spaceship::Contains(button, 619, 450));
  EXPECT_FALSE(spaceship::Contains(button, 650, 481));
  // The distance to the centre is 26 times the square root of 2, about 36.8, which is more than
  // the radius of 30.
  EXPECT_FALSE(spaceship::Contains(button, 624, 424)) << "the corner of the bounding box is outside the disc";

  // Inside the disc (kept 2 px from its rim), a point is on the button exactly when it is off the strokes,
  // the strokes' curves cut into the same pieces as the button's.
  const spaceship::Outline label = spaceship::Flattened(LaunchLabel());
  int strokePoints = 0;
  int discPoints = 0;
  for (int y = 420; y <= 480; ++y) {
    for (int x = 620; x <= 680; ++x) {
      // Samples pixel centres, which keeps the points off edges that run along whole coordinates.
      const float px = x + 0.5f;
      const float py = y + 0.5f;
      // Near the rim the flattened circle runs slightly inside the true one, so a point there
      // could be off the button without being on a stroke.
      if (std::hypot(px - 650.0f, py - 450.0f) > 28.0f) continue;
      const bool onStroke = spaceship::Contains(label, px, py);
      (onStroke ? strokePoints : discPoints)++;
      // Checks both directions at once: a stroke point that hits the button fails, and so does a
      // bare point that misses it.
      ASSERT_EQ(spaceship::Contains(button, px, py), !onStroke)
          << "at (" << px << ", " << py << ") " << (onStroke ? "on a letter stroke" : "on the bare disc");
    }
  }
  // Bold 24-pixel letters cover a good part of the disc; an empty label would leave it whole.
  EXPECT_GT(strokePoints, 300);
  // About 2460 points lie within 28 pixels of the centre; this bound makes sure that enough of
  // them tested the bare disc too.
  EXPECT_GT(discPoints, 1000);
}

}  // namespace
