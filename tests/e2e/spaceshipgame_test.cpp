// The spaceship game as a player sees it: the real program under Xvfb, real mouse drags and
// presses, screenshots; the start-up's failures with their boxes; the timed return to the shipyard.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/spaceship_driver.h"

namespace {

using namespace spaceship_e2e;

// The first drag is spelled out as move, press, moves and release instead of calling Drag, because
// the screenshots in between need the button still held down.
TEST(SpaceshipGame, TheShipyardTakesADraggedPartWhereItIsDroppedAndTheLaunchButtonStartsTheBattle) {
  const std::vector<Outline> areas = ReadAreas();
  // InnerPoint indexes this list without a bounds check, so a short data file has to stop the test
  // here.
  ASSERT_EQ(areas.size(), 9u);
  Spaceship game;
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(e2e::GetWindowGeometry(game.display.Name(), game.window, &geometry));
  // The screen checks and the mouse targets are fixed pixel positions, such as (650, 425) for the
  // launch button, and hold only at this client size.
  EXPECT_EQ(geometry.client.width, 800);
  EXPECT_EQ(geometry.client.height, 600);

  e2e::Image yard;
  ASSERT_GE(game.WaitForScreen(IsShipyard, 5000, &yard), 0) << "the first frames show the shipyard";
  game.Save(yard, "shipyard");
  EXPECT_GT(Count(yard, {108, 108, 180, 22}, [](std::uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) > 200; }), 150)
      << "the white title スターフリゲート工場";
  for (int kind = 0; kind < 3; ++kind) {
    // At takes the sprite's anchor, not the point to press: cell 0 is pressed at (144, 178) but
    // its part is anchored at (131, 181), and each further cell lies 76 pixels lower.
    EXPECT_TRUE(PartSprite(kind).At(yard, {131, 181 + 76 * kind})) << "palette cell " << kind << " shows its part";
  }

  // A gun picked from the palette; the highlight follows the cursor from the port gun deck to the starboard one.
  const Spot port = InnerPoint(areas, 2), starboard = InnerPoint(areas, 3);
  // The sprite frame starts 20 pixels left of its anchor, so a probe 24 pixels left sees the deck
  // and its highlight, not the gun.
  const Spot portBeside{port.x - 24, port.y}, starboardBeside{starboard.x - 24, starboard.y};
  const PartSprite gun(0);
  ASSERT_TRUE(game.Move(PaletteCell[0]));
  ASSERT_TRUE(e2e::MouseDown(game.display.Name()));
  ASSERT_TRUE(game.Move({300, 200}));
  ASSERT_TRUE(game.Move(port));
  // The expected colour is the highlight laid over the same pixel of the undisturbed shipyard, so
  // yard must be taken before the drag begins. Alpha 0x66 is 102 of 255: over black, red and green
  // become 102 and blue stays 0.
  auto lit = [&](const e2e::Image& shot, Spot at) {
    return e2e::ColorDistance(shot.Pixel(at.x, at.y), Over(Highlight, yard.Pixel(at.x, at.y))) <= 3;
  };
  e2e::Image overPort;
  // Both conditions sit in one predicate so that a single screenshot has to show the gun and the
  // lit deck together.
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
  // The dragged gun has to move with the cursor and leave no copy behind at its last stop.
  EXPECT_FALSE(gun.At(overStarboard, port));
  // The drop lands on the starboard deck because that was the last move before the release.
  ASSERT_TRUE(e2e::MouseUp(game.display.Name()));

  // Placed where it was dropped, no highlight left; then a shield dropped into the bow.
  const Spot bow = InnerPoint(areas, 0);
  ASSERT_TRUE(game.Drag(PaletteCell[1], bow));
  e2e::Image placed;
  // Waiting for both parts also shows that dropping the second one leaves the first in place.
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
  // The end screen has no counter and would differ from the first screenshot too, so the strip
  // comparison below means something only if this is still the battle.
  EXPECT_TRUE(IsBattle(later));
  EXPECT_GT(e2e::CompareRegion(first, {0, 0, 220, 24}, later, 0, 0, 0).differing, 0) << "the distance counts up";
  EXPECT_EQ(game.Close(), 0);
}

TEST(SpaceshipGame, AnEmptyMapClearsTheMissionAndTheShipyardComesBackTenSecondsLaterWithItsParts) {
  const std::vector<Outline> areas = ReadAreas();
  ASSERT_EQ(areas.size(), 9u);
  // Declared before the game, so the folder is deleted only after the game object has been
  // destroyed.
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
  // The result is a time in milliseconds, negative on failure; it is subtracted from the later one
  // to measure how long the end screen stayed.
  const long long clearAt = game.WaitForScreen(IsMissionClear, 3000, &clear);
  ASSERT_GE(clearAt, 0) << "no mission-clear screen";
  game.Save(clear, "mission_clear");
  EXPECT_FALSE(missile.At(clear, wing)) << "the end screen shows no parts";
  // While it is up, the mouse does nothing; a release only ends a drag.
  ASSERT_TRUE(game.Drag(PaletteCell[0], InnerPoint(areas, 1)));
  ASSERT_TRUE(game.Press(LaunchButton));

  e2e::Image back;
  // The wait is longer than the latest accepted return, so a somewhat late shipyard is still
  // measured and reported as a number.
  const long long backAt = game.WaitForScreen(IsShipyard, 14000, &back);
  ASSERT_GE(backAt, 0) << "the shipyard did not come back";
  std::printf("%s the shipyard came back %lld ms after the first mission-clear screenshot\n", e2e::Timestamp().c_str(),
              backAt - clearAt);
  // Screenshots catch each change a little late. If the end screen is noticed 300 ms late and the
  // shipyard at once, a true 10000 ms reads as 9700, hence the slack below as well as above.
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
  // The map may be spoiled only now: the launch has already got through with the good one, and the
  // return to the shipyard about ten seconds later has yet to read the file.
  ASSERT_GE(game.WaitForScreen(IsMissionClear, 3000), 0);
  media.Write("enemymap.txt", "0,0\n");  // fewer than four numbers: the reload fails

  ASSERT_TRUE(e2e::WaitUntil([&] { return game.Boxes().size() == 1; }, 14000)) << "no box for the failed reload";
  e2e::Image behind;
  // The box is still open here, so this also checks that the game window keeps showing its screen
  // meanwhile.
  EXPECT_GE(game.WaitForScreen(IsShipyard, 2000, &behind), 0) << "the shipyard behind the box";
  game.Save(behind, "reload_failed");

  // A launch press loads again, fails again, shows the same box and stays in the shipyard.
  ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
  ASSERT_TRUE(game.Press(LaunchButton));
  // The first box was left open on purpose, so the second failure brings the count to two.
  EXPECT_TRUE(e2e::WaitUntil([&] { return game.Boxes().size() == 2; }, 5000)) << "no second box";
  // Gives a wrongly started battle time to appear before the single screenshot below.
  e2e::SleepMs(300);
  EXPECT_TRUE(IsShipyard(game.Shot())) << "no battle on a map that failed to load";
  // Boxes returns a list of its own, so closing windows does not disturb the loop. The key press
  // names no window, so each box needs the focus first.
  for (e2e::WindowId box : game.Boxes()) {
    ASSERT_TRUE(e2e::Focus(game.display.Name(), box));
    ASSERT_TRUE(e2e::Key(game.display.Name(), "Return"));
  }
  ASSERT_TRUE(e2e::WaitUntil([&] { return game.Boxes().empty(); }, 5000));

  // Mended, the next press launches.
  media.Write("enemymap.txt", goodMap);
  // The focus was last given to a box, so the game window has to get it back before the press.
  ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
  ASSERT_TRUE(game.Press(LaunchButton));
  EXPECT_GE(game.WaitForScreen(IsMissionClear, 3000), 0) << "the launch after the mended file";
  EXPECT_EQ(game.Close(), 0);
}

// One way to break the start-up: spoil alters a fresh media copy before the program starts, and
// name labels the failure messages and the screenshot file.
struct StartFailure {
  const char* name;
  std::function<void(const MediaCopy&)> spoil;
  const char* caption;  // the box's caption
};

// Runs the process directly, since Spaceship::Start looks for the game window, which must not
// appear here.
TEST(SpaceshipGame, EachStartUpFailureShowsItsBoxThenEndsWithZeroAndNoGameWindow) {
  // Seven cases show the game's own title; the missing laser.wav brings up the box that the sound
  // box test also looks for, with its different caption.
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
    // Every case uses the same folder name; deleting and copying it anew keeps one case's damage
    // out of the next.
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
    // The game window has the same title as most of these boxes, so only the class tells them
    // apart.
    EXPECT_NE(resClass, ClassName) << "the game window itself came up";
    // The first eight characters of the case name go into the file name, "sshipbac" and "sshipbod"
    // for the first two. A new case needs a different beginning or it overwrites another's
    // picture.
    e2e::SaveScreenshot(display.Name(), 0, ShotDir() + "/spaceship_box_" + std::string(c.name).substr(0, 8) + ".png");
    // Leaves time for a second box or a late game window to turn up before they are counted.
    e2e::SleepMs(300);
    EXPECT_EQ(e2e::FindWindows(display.Name(), Query(c.caption, "")).size(), 1u) << "one box";
    // The false argument includes windows that are not visible, so a game window created but kept
    // hidden fails the test too.
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << "no game window";
    ASSERT_TRUE(e2e::Focus(display.Name(), box));
    ASSERT_TRUE(e2e::Key(display.Name(), "Return"));
    EXPECT_EQ(process.WaitForExit(5000), 0) << "after the box was closed";
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << "no game window ever";
  }
}

}  // namespace
