// The game's native drawing objects over a whole run: start-up, picks and paints, teardown.
#include <functional>

#include "pairsgame/rules.h"
#include "pairsgame/start_up.h"
#include "pairsgame/view.h"
#include "shell/game_shell.h"
#include "tests/live_objects.h"

namespace {

TEST(PairsLiveObjects, NoneGrowOverPaintsAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    pairs::PairsGame game;
    std::vector<platform::Bitmap> images;
    images.push_back(live_objects::MediaPicture("trumpset.png"));
    images.push_back(live_objects::MediaPicture("trumpback.png"));
    ASSERT_TRUE(pairs::DealAtStartUp(game, shell::StartStep::Late, images));
    platform::Bitmap window = platform::Bitmap::Create(pairs::Columns * pairs::CellSize, pairs::Rows * pairs::CellSize);
    const std::function<void()> noPause = [] {};
    live_objects::ExpectFlatOverFrames(30, 300, [&](int frame) {
      // Cards picked in a fixed stride, so that pairs are found and missed; every pick is painted.
      const int cell = (frame * 5) % pairs::CellCount;
      pairs::PickCard(game, (cell % pairs::Columns) * pairs::CellSize + 10, (cell / pairs::Columns) * pairs::CellSize + 10);
      platform::Graphics graphics = platform::Graphics::FromImage(window);
      pairs::PaintBoard(game, shell::FrameView{images, nullptr}, graphics);
      pairs::CheckPicks(game, noPause);
    });
    images.clear();
  });
}

}  // namespace
