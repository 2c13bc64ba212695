// pairsgame played through the mouse under Xvfb: faces read back from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/pairs_deal.h"

namespace {

// SetUp hands this value to the game and to ExpectedPairsDeal. Both must get the same one, or
// deal_ no longer tells which face lies in which cell.
constexpr unsigned Seed = 4242;  // TK_PAIRS_SEED: the deal the tests play against
// Both markers are negative, so neither can be mistaken for a face number.
constexpr int Back = -1;         // what a cell shows: a face 0..5, the back, or something else
constexpr int Unknown = -2;

e2e::WindowQuery Query(const std::string& title, const std::string& className) {
  e2e::WindowQuery query;
  query.name = title;
  query.className = className;
  return query;
}

// Cells are numbered row by row, four to a row: cell 6 has its top-left corner at x = 2 * 160 =
// 320, y = 1 * 160 = 160.
int CellX(int cell) { return (cell % 4) * 160; }
int CellY(int cell) { return (cell / 4) * 160; }

std::string ShotDir() {
  // mkdir makes one level only, so TK_BIN_DIR must exist. Its result is ignored because it also
  // fails when an earlier test has already made the directory.
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string ShownText(int shown) {
  if (shown == Back) return "the back";
  if (shown == Unknown) return "neither a face nor the back";
  return "face " + std::to_string(shown);
}

// Each test gets a fresh fixture, and so its own display, game process and untouched board. Tests
// click through ClickCell and read the result back with WaitForCells or Shown, comparing it with
// deal_.
class PairsGame : public ::testing::Test {
 protected:
  void SetUp() override {
    faces_ = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/trumpset.png");
    back_ = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/trumpback.png");
    ASSERT_TRUE(faces_.IsValid() && back_.IsValid()) << "card art missing in " << TK_MEDIA_DIR;
    ASSERT_TRUE(display_.IsRunning());
    // The source tree is the working directory here; the start-up test at the end gives an empty
    // directory instead to make the card images missing.
    ASSERT_TRUE(game_.Start(TK_BIN_DIR "/pairsgame/pairsgame", {}, TK_SOURCE_DIR,
                            {display_.Env(), "TK_PAIRS_SEED=" + std::to_string(Seed)}));
    window_ = e2e::WaitForWindow(display_.Name(), Query("", "__TK_SUIJYAKU_WINDOW"), 10000);
    ASSERT_NE(window_, 0u) << game_.Stderr();
    deal_ = e2e::ExpectedPairsDeal(Seed);
    // No test body may click before the whole board has been painted once, as later waits take
    // twelve backs as their starting point.
    ASSERT_TRUE(WaitForCells([](int) { return Back; }, 5000))
        << "the board never showed twelve backs";
  }

  void TearDown() override {
    // TearDown also runs after a failed SetUp, when window_ may still be 0, and after a game that
    // has already ended. Only a window that still exists is closed and its exit code checked.
    if (window_ != 0 && e2e::WindowExists(display_.Name(), window_)) {
      e2e::CloseWindow(display_.Name(), window_);
      EXPECT_EQ(game_.WaitForExit(5000), 0) << "closing the window should end the game with 0";
    }
  }

  // Which picture the cell of the screenshot shows, at a tolerance for the screen's colour depth.
  int Shown(const e2e::Image& shot, int cell) const {
    const e2e::Rect rect{CellX(cell), CellY(cell), 160, 160};
    // One percent of the cell may differ: 256 of its 25600 pixels.
    const int allowed = 160 * 160 / 100;
    if (e2e::CompareRegion(shot, rect, back_, 0, 0, 8).differing <= allowed) return Back;
    for (int v = 0; v < 6; v++) {
      // The faces lie side by side in one strip, so face 3 is compared from x = 480 on.
      if (e2e::CompareRegion(shot, rect, faces_, v * 160, 0, 8).differing <= allowed) return v;
    }
    return Unknown;
  }

  e2e::Image Shot() const { return e2e::Screenshot(display_.Name(), window_); }

  // Polls until every cell shows what expected(cell) says.
  bool WaitForCells(const std::function<int(int)>& expected, int timeoutMs) {
    return e2e::WaitUntil(
        [&] {
          const e2e::Image shot = Shot();
          // A failed screenshot counts as "not yet" and the polling goes on.
          if (!shot.IsValid()) return false;
          // All twelve cells are judged from the same screenshot, so a state pieced together from
          // two moments cannot pass.
          for (int cell = 0; cell < 12; cell++) {
            if (Shown(shot, cell) != expected(cell)) return false;
          }
          return true;
        },
        timeoutMs, 15);
  }

  std::string Describe(const e2e::Image& shot) const {
    std::string text;
    for (int cell = 0; cell < 12; cell++) {
      // Gives the dealt face beside what is shown, so a failure message tells a wrong face from a
      // card that did not turn.
      text += "\n  cell " + std::to_string(cell) + " (face " + std::to_string(deal_.value[cell]) + "): " +
              ShownText(Shown(shot, cell));
    }
    return text;
  }

  // Clicks the middle of the cell: cell 6 is hit at 400, 240.
  void ClickCell(int cell) { ASSERT_TRUE(e2e::Click(display_.Name(), window_, CellX(cell) + 80, CellY(cell) + 80)); }

  // Two cells holding different faces, and a cell holding the same face as the first.
  void FindMismatch(int* first, int* second, int* partnerOfFirst) const {
    *first = 0;
    *second = 1;
    while (deal_.value[*second] == deal_.value[*first]) (*second)++;
    *partnerOfFirst = 1;
    while (deal_.value[*partnerOfFirst] != deal_.value[*first]) (*partnerOfFirst)++;
  }

  // Members are destroyed in reverse order, so game_ goes before the display it draws on.
  e2e::VirtualDisplay display_;
  e2e::Process game_;
  e2e::WindowId window_ = 0;
  e2e::Image faces_, back_;
  e2e::PairsDeal deal_;
};

TEST_F(PairsGame, OpensA640By480BoardOfTwelveBacks) {
  EXPECT_EQ(e2e::GetWindowName(display_.Name(), window_), "神経衰弱");
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(e2e::GetWindowGeometry(display_.Name(), window_, &geometry));
  EXPECT_EQ(geometry.client.width, 640);
  EXPECT_EQ(geometry.client.height, 480);
  e2e::SaveScreenshot(display_.Name(), window_, ShotDir() + "/pairs_face_down.png");
}

TEST_F(PairsGame, AMismatchShowsBothFacesForHalfASecondThenBothBacks) {
  int a, b, partner;
  // The deal holds every face exactly twice, so the searches end: b is cell 1, or cell 2 when cell
  // 1 matches cell 0.
  FindMismatch(&a, &b, &partner);
  ClickCell(a);
  ASSERT_TRUE(WaitForCells([&](int cell) { return cell == a ? deal_.value[a] : Back; }, 3000))
      << "first card not turned up:" << Describe(Shot());

  // Taken before the click is sent, so times counted from it include the delivery of the click and
  // can only come out longer than the game's own.
  const long long clicked = e2e::NowMs();
  ClickCell(b);
  auto bothUp = [&](int cell) { return cell == a || cell == b ? deal_.value[cell] : Back; };
  ASSERT_TRUE(WaitForCells(bothUp, 400)) << "second card not shown:" << Describe(Shot());
  const long long firstSeenUp = e2e::NowMs();

  // Sleeps only for what is left: if the wait above took 180 ms, 70 ms remain; if 250 ms have
  // already passed, it is 0.
  e2e::SleepMs(static_cast<int>(std::max(0LL, clicked + 250 - e2e::NowMs())));
  const e2e::Image during = Shot();
  for (int cell = 0; cell < 12; cell++) {
    EXPECT_EQ(Shown(during, cell), bothUp(cell)) << "250 ms after the second click:" << Describe(during);
  }
  e2e::SleepMs(static_cast<int>(std::max(0LL, clicked + 400 - e2e::NowMs())));
  const e2e::Image stillUp = Shot();
  EXPECT_EQ(Shown(stillUp, b), deal_.value[b]) << "400 ms after the second click:" << Describe(stillUp);

  ASSERT_TRUE(WaitForCells([](int) { return Back; }, 1500)) << "the mismatch never turned back:" << Describe(Shot());
  const long long turnedBack = e2e::NowMs();
  std::printf("%s both faces seen for %lld ms, backs %lld ms after the second click\n", e2e::Timestamp().c_str(),
              turnedBack - firstSeenUp, turnedBack - clicked);
  // The pause starts only once the second face is on screen, so the backs cannot come sooner.
  EXPECT_GE(turnedBack - clicked, 500) << "the backs came before the pause was over";
  // The limit is below the half second because firstSeenUp is when a poll noticed the faces, which
  // is later than when they were painted.
  EXPECT_GE(turnedBack - firstSeenUp, 400) << "both faces were on screen for too short a time";
  EXPECT_LE(turnedBack - clicked, 900) << "the backs came too late";

  // The backs may have been seen well before this, so a second look shows that they stay.
  e2e::SleepMs(static_cast<int>(std::max(0LL, clicked + 800 - e2e::NowMs())));
  const e2e::Image after = Shot();
  for (int cell = 0; cell < 12; cell++) {
    EXPECT_EQ(Shown(after, cell), Back) << "800 ms after the second click:" << Describe(after);
  }
}

TEST_F(PairsGame, AMatchingPairStaysUpAndTheNextClickStartsANewTurn) {
  int a, b, partner;
  FindMismatch(&a, &b, &partner);
  ClickCell(a);
  ASSERT_TRUE(WaitForCells([&](int cell) { return cell == a ? deal_.value[a] : Back; }, 3000));
  ClickCell(partner);
  auto pairUp = [&](int cell) { return cell == a || cell == partner ? deal_.value[cell] : Back; };
  ASSERT_TRUE(WaitForCells(pairUp, 1000)) << Describe(Shot());
  // Longer than the pause after a mismatch, so a pair handled like one would have turned back by
  // now.
  e2e::SleepMs(900);
  const e2e::Image later = Shot();
  for (int cell = 0; cell < 12; cell++) EXPECT_EQ(Shown(later, cell), pairUp(cell)) << "900 ms after the pair:" << Describe(later);

  // The pair cannot be turned again; another card starts a turn.
  ClickCell(partner);
  ClickCell(b);
  auto next = [&](int cell) { return cell == a || cell == partner || cell == b ? deal_.value[cell] : Back; };
  EXPECT_TRUE(WaitForCells(next, 1000)) << Describe(Shot());
}

TEST_F(PairsGame, AClickDuringThePauseTurnsAMismatchedCardUpAsTheFirstPickOfANewTurn) {
  int a, b, partner;
  FindMismatch(&a, &b, &partner);
  ClickCell(a);
  ASSERT_TRUE(WaitForCells([&](int cell) { return cell == a ? deal_.value[a] : Back; }, 3000));
  const long long clicked = e2e::NowMs();
  ClickCell(b);
  ASSERT_TRUE(WaitForCells([&](int cell) { return cell == a || cell == b ? deal_.value[cell] : Back; }, 400));
  // 200 ms after the second click is well inside the half-second pause.
  e2e::SleepMs(static_cast<int>(std::max(0LL, clicked + 200 - e2e::NowMs())));
  ClickCell(a);  // queued while the game pauses

  // After the pause: a up again (a new turn), b down; the board never showed all backs in between.
  auto aAlone = [&](int cell) { return cell == a ? deal_.value[a] : Back; };
  bool sawAllBacks = false;
  const bool settled = e2e::WaitUntil(
      [&] {
        const e2e::Image shot = Shot();
        int backs = 0;
        // The backs are counted over the full board before the next loop, which returns at the
        // first wrong cell and would cut the count short.
        for (int cell = 0; cell < 12; cell++) backs += Shown(shot, cell) == Back ? 1 : 0;
        // Once set, the flag stays set through all later polls, so one all-backs screenshot is
        // enough to fail the test.
        sawAllBacks = sawAllBacks || backs == 12;
        for (int cell = 0; cell < 12; cell++) {
          if (Shown(shot, cell) != aAlone(cell)) return false;
        }
        return true;
      },
      1500, 5);
  // The wait polls every 5 ms instead of 15 to have a better chance of catching a board of backs
  // that shows only briefly.
  ASSERT_TRUE(settled) << "after the pause:" << Describe(Shot());
  EXPECT_GE(e2e::NowMs() - clicked, 450) << "the queued click was handled before the pause ended";
  EXPECT_FALSE(sawAllBacks) << "the backs were painted before the click made during the pause was handled";

  // It is the first pick: its partner completes a pair that stays.
  ClickCell(partner);
  auto pairUp = [&](int cell) { return cell == a || cell == partner ? deal_.value[cell] : Back; };
  ASSERT_TRUE(WaitForCells(pairUp, 1000)) << Describe(Shot());
  // Had the click on a not counted as a first pick, the partner would have no match to stay up
  // with; the wait outlasts a mismatch pause.
  e2e::SleepMs(800);
  const e2e::Image later = Shot();
  for (int cell = 0; cell < 12; cell++) EXPECT_EQ(Shown(later, cell), pairUp(cell)) << Describe(later);
}

TEST_F(PairsGame, SolvingTheBoardLeavesEveryFaceUpAndFurtherClicksDoNothing) {
  bool done[12] = {};
  bool shotHalf = false;
  int found = 0;
  for (int first = 0; first < 12; first++) {
    if (done[first]) continue;
    // The search can start after first: a partner in an earlier cell would have marked this one
    // done already.
    int second = first + 1;
    while (deal_.value[second] != deal_.value[first]) second++;
    ClickCell(first);
    ClickCell(second);
    // Set before the wait, since the lambda below reads done by reference and must expect the new
    // pair face up.
    done[first] = done[second] = true;
    found++;
    ASSERT_TRUE(WaitForCells([&](int cell) { return done[cell] ? deal_.value[cell] : Back; }, 1500))
        << "after " << found << " pairs:" << Describe(Shot());
    if (found == 3 && !shotHalf) {
      shotHalf = true;
      e2e::SaveScreenshot(display_.Name(), window_, ShotDir() + "/pairs_half_turned.png");
    }
  }
  e2e::SaveScreenshot(display_.Name(), window_, ShotDir() + "/pairs_solved.png");
  // One cell from each row: 0 in the top, 5 in the middle, 11 in the bottom.
  for (int cell : {0, 5, 11}) ClickCell(cell);
  e2e::SleepMs(700);
  const e2e::Image after = Shot();
  for (int cell = 0; cell < 12; cell++) EXPECT_EQ(Shown(after, cell), deal_.value[cell]) << Describe(after);
  EXPECT_TRUE(game_.IsRunning());
}

// Does not use the fixture, whose SetUp insists on a board window that must not appear here.
TEST(PairsGameStartUp, AMissingCardImageShowsTheBoxAndNoBoard) {
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  char dir[] = "/tmp/tk_pairs_nomedia_XXXXXX";
  // mkdtemp replaces the X characters in place, so dir has to be a writable array and holds the
  // real path afterwards.
  ASSERT_NE(mkdtemp(dir), nullptr);
  e2e::Process game;
  ASSERT_TRUE(game.Start(TK_BIN_DIR "/pairsgame/pairsgame", {}, dir, {display.Env()}));
  e2e::WindowId box = 0;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        for (e2e::WindowId w : e2e::FindWindows(display.Name(), Query("神経衰弱", ""))) {
          std::string resName, resClass;
          e2e::GetWindowClass(display.Name(), w, &resName, &resClass);
          // The title alone does not rule out the board window, so the class decides: only a
          // window of another class is taken as the box.
          if (resClass != "__TK_SUIJYAKU_WINDOW") box = w;
        }
        return box != 0;
      },
      10000))
      << "no box captioned 神経衰弱" << game.Stderr();
  // Checked while the box is still open, before closing it ends the game.
  EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", "__TK_SUIJYAKU_WINDOW")).empty())
      << "the board window was shown although an image is missing";
  e2e::CloseWindow(display.Name(), box);
  EXPECT_EQ(game.WaitForExit(5000), 0);
  // rmdir removes only an empty directory, which suffices as the test puts nothing in it.
  rmdir(dir);
}

}  // namespace
