#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pairsgame/view.h"
#include "tests/pixels.h"

namespace {

using platform::Argb;
using platform::Bitmap;

constexpr Argb FaceColours[pairs::FaceCount] = {0xFFE02020, 0xFF20A020, 0xFF2040E0, 0xFFE0C020, 0xFFA020C0, 0xFF20C0C0};
constexpr Argb BackColour = 0xFF303060;
constexpr Argb CornerMark = 0xFF000000;  // top-left 20 x 20 of every face and of the back
constexpr Argb BackMark = 0xFFFFFFFF;    // bottom-right 20 x 20 of the back only

using pixels::Hex;

// A test sheet laid out like media\trumpset.png: face v at (v x 160, 0, 160, 160).
Bitmap MakeFaceSheet() {
  Bitmap sheet = Bitmap::Create(960, 160);
  platform::Graphics g = platform::Graphics::FromImage(sheet);
  for (int v = 0; v < pairs::FaceCount; v++) {
    g.FillRectangle(platform::SolidBrush(FaceColours[v]), v * 160, 0, 160, 160);
    g.FillRectangle(platform::SolidBrush(CornerMark), v * 160, 0, 20, 20);
  }
  return sheet;
}

Bitmap MakeBack() {
  Bitmap back = Bitmap::Create(160, 160);
  platform::Graphics g = platform::Graphics::FromImage(back);
  g.FillRectangle(platform::SolidBrush(BackColour), 0, 0, 160, 160);
  g.FillRectangle(platform::SolidBrush(CornerMark), 0, 0, 20, 20);
  g.FillRectangle(platform::SolidBrush(BackMark), 140, 140, 20, 20);
  return back;
}

TEST(DrawBoard, FacesUpShowTheirSourceRectAndFacesDownShowTheBack) {
  std::vector<Bitmap> images;  // the two pictures in load order
  images.push_back(MakeFaceSheet());
  images.push_back(MakeBack());
  const Bitmap& sheet = images[pairs::FacesImage];
  const Bitmap& back = images[pairs::BackImage];
  ASSERT_EQ(sheet.GetStatus(), platform::Status::Ok);
  ASSERT_EQ(back.GetStatus(), platform::Status::Ok);

  pairs::PairsGame game;
  // Faces in an order unlike the cell order, half of them up, the last column's card up.
  const int values[pairs::CellCount] = {3, 0, 5, 1, 2, 4, 4, 1, 0, 3, 2, 5};
  const int up[pairs::CellCount] = {1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < pairs::CellCount; i++) game.board[i] = {values[i], up[i]};

  // Wider and taller than the board, to see that nothing is drawn past it.
  Bitmap target = Bitmap::Create(700, 540);
  {
    platform::Graphics g = platform::Graphics::FromImage(target);
    pairs::DrawBoard(game, pairs::ViewOf(images), g);
  }

  for (int i = 0; i < pairs::CellCount; i++) {
    const int x = (i % 4) * 160;
    const int y = (i / 4) * 160;
    const std::string cell = "cell " + std::to_string(i) + (up[i] ? " (face " + std::to_string(values[i]) + " up)" : " (down)");
    const Argb body = up[i] ? FaceColours[values[i]] : BackColour;
    const Argb bottomRight = up[i] ? FaceColours[values[i]] : BackMark;
    EXPECT_EQ(Hex(target.GetPixel(x + 80, y + 80)), Hex(body)) << cell << " centre";
    EXPECT_EQ(Hex(target.GetPixel(x + 5, y + 5)), Hex(CornerMark)) << cell << " top-left corner";
    EXPECT_EQ(Hex(target.GetPixel(x + 22, y + 22)), Hex(body)) << cell << " just past the corner mark";
    EXPECT_EQ(Hex(target.GetPixel(x + 155, y + 155)), Hex(bottomRight)) << cell << " bottom-right corner";
  }
  EXPECT_EQ(Hex(target.GetPixel(650, 80)), Hex(0)) << "drawn right of the board";
  EXPECT_EQ(Hex(target.GetPixel(80, 500)), Hex(0)) << "drawn below the board";
}

}  // namespace
