// Bitmaps: loading, creation, pixel access.

#include <gtest/gtest.h>
#include <cairo.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/path.h"
#include "tests/pixels.h"

namespace {

using platform::Argb;
using platform::Bitmap;
using platform::BitmapData;
using platform::ImageLockMode;
using platform::PixelFormat;
using platform::Rect;
using platform::Status;

// Checks how bitmaps load from and save to PNG, how they are created and locked, and when they
// count as opaque. The fixture gives each file test an empty folder of its own; a test puts PNGs
// or raw bytes there, loads them with FromFile and judges the result by status, size and pixels.
// The other tests work in memory only. Pixels are written through a lock or a drawing context,
// then read back with GetPixel or through the locked rows. A lock must be given back, or a context
// closed, before the outcome is read.
class BitmapFiles : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tk_bitmap_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode keeps the bytes exactly as given. The stream is a temporary, closed at the end of
  // its statement, so the file is complete on disk before the path goes back to the caller.
  std::string File(const std::string& name, const std::string& bytes) const {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(BitmapFiles, UnreadableFilesGiveAStatusNotABitmap) {
  Bitmap good = Bitmap::Create(4, 4);
  ASSERT_EQ(good.SaveAsPng((dir_ / "good.png").string()), Status::Ok);
  std::ifstream in(dir_ / "good.png", std::ios::binary);
  // The empty braces stand for the end-of-stream iterator, so the string takes the whole file.
  std::string png((std::istreambuf_iterator<char>(in)), {});
  struct Case {
    const char* what;
    std::string path;
    Status expected;
  };
  // Only a path where nothing exists counts as not found; a folder does exist and so fails as an
  // unknown format. The cut-off PNG still has its whole signature, so a check of the first bytes
  // alone would let it through.
  const Case cases[] = {
      {"missing file", (dir_ / "none.png").string(), Status::FileNotFound},
      {"text file", File("garbage.png", "this is not a picture"), Status::UnknownImageFormat},
      {"empty file", File("empty.png", ""), Status::UnknownImageFormat},
      {"cut-off PNG", File("cut.png", png.substr(0, png.size() / 2)), Status::UnknownImageFormat},
      {"a folder", dir_.string(), Status::UnknownImageFormat},
  };
  for (const Case& c : cases) {
    // A failed load still returns an object, so the status has to be asked before the bitmap is
    // used.
    Bitmap bitmap = Bitmap::FromFile(c.path);
    EXPECT_EQ(bitmap.GetStatus(), c.expected) << c.what;
    EXPECT_EQ(bitmap.GetWidth(), 0) << c.what;
    // A context on a failed bitmap refuses every call instead of crashing.
    platform::Graphics g = platform::Graphics::FromImage(bitmap);
    EXPECT_NE(g.GetStatus(), Status::Ok) << c.what;
    EXPECT_NE(g.Clear(0xFFFFFFFF), Status::Ok) << c.what;
    EXPECT_NE(g.DrawImage(good, 0, 0), Status::Ok) << c.what;
    // The bitmap is good and the rectangle lies inside its 4 x 4 pixels, which leaves the null
    // output pointer as the reason for the refusal.
    EXPECT_NE(good.LockBits({0, 0, 1, 1}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, nullptr), Status::Ok);
  }
}

// A picture is decoded whole into memory, so one far larger than the games' own (960 wide at most,
// 800 x 600 in all) is refused from its header: more than 2048 on a side or 2048 x 1024 in all.
TEST_F(BitmapFiles, PicturesFarLargerThanAnyGamePictureAreRefusedBeforeDecoding) {
  // Writes a blank PNG of exactly this size. Create and SaveAsPng must accept sizes that FromFile
  // refuses, because the limit belongs to loading. The check inside is an EXPECT since an ASSERT
  // cannot leave a function that returns a value.
  auto savedPng = [this](int width, int height) {
    const std::string path = (dir_ / (std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
    EXPECT_EQ(Bitmap::Create(width, height).SaveAsPng(path), Status::Ok);
    return path;
  };
  // Only the signature and a header chunk: whoever decodes further finds no picture data at all.
  const std::string hugeHeader = File("huge.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) +
                                                      std::string("\0\0\x4E\x20\0\0\x4E\x20\x08\x06\0\0\0", 13));
  struct Case {
    const char* what;
    std::string path;
    Status expected;
  };
  // Each limit is tried at its last accepted and first refused value. 2048 x 1024 is 2097152
  // pixels and loads; 2048 x 1025 and its counterpart on end keep both sides within 2048 and fail
  // by their pixel count alone.
  const Case cases[] = {
      {"2048 wide", savedPng(2048, 1), Status::Ok},
      {"2048 high", savedPng(1, 2048), Status::Ok},
      {"2049 wide", savedPng(2049, 1), Status::OutOfMemory},
      {"2049 high", savedPng(1, 2049), Status::OutOfMemory},
      {"2048 x 1024", savedPng(2048, 1024), Status::Ok},
      {"2048 x 1025", savedPng(2048, 1025), Status::OutOfMemory},
      {"1025 x 2048", savedPng(1025, 2048), Status::OutOfMemory},
      {"a header of 20000 x 20000", hugeHeader, Status::OutOfMemory},
  };
  for (const Case& c : cases) {
    Bitmap bitmap = Bitmap::FromFile(c.path);
    EXPECT_EQ(bitmap.GetStatus(), c.expected)
        << c.what << ": status " << static_cast<int>(bitmap.GetStatus()) << " (0 loaded, 3 refused for its size)";
    if (c.expected != Status::Ok) {
      EXPECT_EQ(bitmap.GetWidth(), 0) << c.what;
    }
  }
}

// GetPixel and PNG files use straight colours while locked pixels are premultiplied, so half
// transparent red, 0x80FF0000, is 0x80800000 in premultiplied form and has to come back from it.
TEST_F(BitmapFiles, PngRoundTripKeepsStraightColours) {
  Bitmap bitmap = Bitmap::Create(3, 2);
  platform::Graphics g = platform::Graphics::FromImage(bitmap);
  g.FillRectangle(platform::SolidBrush(0xFF123456), 0, 0, 1, 1);
  g.FillRectangle(platform::SolidBrush(0x80FF0000), 1, 0, 1, 1);
  ASSERT_EQ(bitmap.SaveAsPng((dir_ / "round.png").string()), Status::Ok);

  // The games name their files with a backslash.
  std::filesystem::create_directories(dir_ / "media");
  // The current directory belongs to the whole process. It is put back right after the load and
  // before the next ASSERT, which could otherwise leave the test with the wrong directory set.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // Read with backslashes as separators, the name goes into media and back out to round.png, which
  // is why that folder must exist. Taken literally it would be one odd file name that nobody
  // wrote.
  Bitmap loaded = Bitmap::FromFile("media\\..\\round.png");
  std::filesystem::current_path(old);
  ASSERT_EQ(loaded.GetStatus(), Status::Ok);
  EXPECT_EQ(loaded.GetWidth(), 3);
  EXPECT_EQ(loaded.GetHeight(), 2);
  EXPECT_EQ(loaded.GetPixel(0, 0), 0xFF123456u);
  // A tolerance of 1 allows for rounding when a translucent colour is multiplied by its alpha and
  // divided again; the opaque pixel above must match exactly.
  EXPECT_TRUE(pixels::Near(loaded.GetPixel(1, 0), 0x80FF0000, 1)) << std::hex << loaded.GetPixel(1, 0);
  EXPECT_EQ(loaded.GetPixel(2, 1), 0u);
}

TEST(Bitmap, CreateGivesTransparentBlackOrAnError) {
  Bitmap bitmap = Bitmap::Create(320, 480);
  ASSERT_EQ(bitmap.GetStatus(), Status::Ok);
  BitmapData data;
  ASSERT_EQ(bitmap.LockBits({0, 0, 320, 480}, ImageLockMode::Read, PixelFormat::Argb32Premultiplied, &data),
            Status::Ok);
  for (int y = 0; y < 480; ++y) {
    // The stride counts bytes but the pointer steps in 4-byte pixels, hence the division.
    const auto* row = static_cast<const std::uint32_t*>(data.scan0) + y * data.stride / 4;
    for (int x = 0; x < 320; ++x) ASSERT_EQ(row[x], 0u) << x << "," << y;
  }
  bitmap.UnlockBits(&data);
  // Zero in either direction and a negative side must each give a failed bitmap, not an empty one
  // that claims to be fine.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 5}}) {
    EXPECT_NE(Bitmap::Create(w, h).GetStatus(), Status::Ok) << w << "x" << h;
  }
}

TEST(Bitmap, LockedWritesAreKeptAndStartAtTheRectangle) {
  Bitmap bitmap = Bitmap::Create(16, 8);
  BitmapData data;
  // The rectangle covers columns 3 to 6 and rows 2 to 4, and scan0 points at its first pixel,
  // (3,2), not at the bitmap's.
  ASSERT_EQ(bitmap.LockBits({3, 2, 4, 3}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, &data), Status::Ok);
  // A step of at least 64 bytes is a full row of the bitmap, not the 16 bytes of four locked
  // pixels. Code that walks the rows must therefore go by stride, never by width.
  EXPECT_GE(data.stride, 16 * 4);
  EXPECT_EQ(data.width, 4);
  EXPECT_EQ(data.height, 3);
  for (int y = 0; y < 3; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) + y * data.stride);
    // Each pixel gets its own value, so a shifted row or column shows. Full alpha makes the
    // premultiplied and straight forms equal, so GetPixel returns the same number.
    for (int x = 0; x < 4; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y);
  }
  // One lock at a time.
  BitmapData second;
  EXPECT_NE(bitmap.LockBits({0, 0, 1, 1}, ImageLockMode::Read, PixelFormat::Argb32Premultiplied, &second), Status::Ok);
  // The refused second lock must not have disturbed the first, which still has to be given back
  // normally.
  ASSERT_EQ(bitmap.UnlockBits(&data), Status::Ok);

  // Two opposite corners of the rectangle: the last pixel, x 3 and y 2 within the lock, holds 3 *
  // 16 + 2 = 0x32. The neighbours left and right of the first row must stay untouched.
  EXPECT_EQ(bitmap.GetPixel(3, 2), 0xFF000000u);
  EXPECT_EQ(bitmap.GetPixel(6, 4), 0xFF000032u);
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0u);
  EXPECT_EQ(bitmap.GetPixel(7, 2), 0u);
  // Drawing sees what was written, too.
  Bitmap copy = Bitmap::Create(16, 8);
  platform::Graphics g = platform::Graphics::FromImage(copy);
  g.DrawImage(bitmap, 0, 0);
  EXPECT_EQ(copy.GetPixel(5, 3), 0xFF000021u);
}

TEST(Bitmap, LockOutsideTheBitmapIsRefused) {
  Bitmap bitmap = Bitmap::Create(10, 10);
  // One rectangle starts left of the bitmap, one is a pixel too wide, one starts inside but ends
  // at 6 + 5 = 11, and one has no width.
  const Rect bad[] = {{-1, 0, 5, 5}, {0, 0, 11, 10}, {6, 6, 5, 5}, {0, 0, 0, 4}};
  for (const Rect& r : bad) {
    BitmapData data;
    EXPECT_EQ(bitmap.LockBits(r, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, &data),
              Status::InvalidParameter)
        << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  BitmapData data;
  // No lock is held here, as the four attempts above were refused on this same bitmap, so there is
  // nothing to give back.
  EXPECT_NE(bitmap.UnlockBits(&data), Status::Ok);
}

}  // namespace

namespace {

// A PNG without alpha is copied where it lands; once its pixels may have changed it blends again.
TEST_F(BitmapFiles, OpaquePngIsDrawnInPlaceAndBlendsOnceChanged) {
  // An RGB24 surface makes cairo write a PNG without an alpha channel, the kind of file that this
  // test is about.
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 3);
  cairo_t* cr = cairo_create(rgb);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const std::string path = (dir_ / "opaque.png").string();
  ASSERT_EQ(cairo_surface_write_to_png(rgb, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(rgb);

  constexpr Argb Red = 0xFFFF0000, Green = 0xFF00FF00;
  // Draws the image at (2,1) on a green target. Green shows through wherever the image is blended
  // with alpha 0, whereas a plain copy would leave a transparent hole.
  auto drawOnGreen = [](const Bitmap& image) {
    Bitmap target = Bitmap::Create(10, 8);
    platform::Graphics g = platform::Graphics::FromImage(target);
    g.Clear(Green);
    platform::Path clip;
    clip.AddRectangle(platform::RectF{0, 0, 10, 3});  // cuts off the image's last row
    g.SetClipPath(clip, platform::CombineMode::Replace);
    g.DrawImage(image, 2, 1);
    return target;
  };

  Bitmap image = Bitmap::FromFile(path);
  ASSERT_EQ(image.GetStatus(), Status::Ok);
  Bitmap drawn = drawOnGreen(image);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The 4 x 3 image would reach rows 1 to 3, but the clip ends after row 2. Copying in place
      // must respect that clip just as blending does.
      const bool covered = x >= 2 && x < 6 && y >= 1 && y < 3;
      EXPECT_EQ(drawn.GetPixel(x, y), covered ? Red : Green) << x << "," << y;
    }
  }

  struct Change {
    const char* what;
    std::function<void(Bitmap&)> apply;
  };
  // Both changes leave the image's pixel (0,0) transparent and (1,0) red, one by writing memory
  // directly and the other through a context.
  const Change changes[] = {
      {"written through a lock",
       [](Bitmap& b) {
         BitmapData data;
         ASSERT_EQ(b.LockBits({0, 0, 1, 1}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, &data), Status::Ok);
         std::memset(data.scan0, 0, 4);
         b.UnlockBits(&data);
       }},
      {"drawn on",
       [](Bitmap& b) {
         platform::Graphics g = platform::Graphics::FromImage(b);
         g.Clear(0);
         g.FillRectangle(platform::SolidBrush(Red), 1, 0, 3, 3);
       }},
  };
  for (const Change& change : changes) {
    // Loaded afresh for each change, so that one change cannot hide what the other does.
    Bitmap changed = Bitmap::FromFile(path);
    change.apply(changed);
    Bitmap result = drawOnGreen(changed);
    // Pixel (2,1) of the target is the image's (0,0), and (3,1) is its (1,0).
    EXPECT_EQ(result.GetPixel(2, 1), Green) << change.what << ": a transparent pixel was copied, not blended";
    EXPECT_EQ(result.GetPixel(3, 1), Red) << change.what;
  }
}

}  // namespace

namespace {

// Reads the alpha of each pixel through GetPixel, which gives an answer independent of the flag
// that IsOpaque reports.
bool EveryPixelOpaque(const Bitmap& bitmap) {
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      if ((bitmap.GetPixel(x, y) >> 24) != 0xFF) return false;
    }
  }
  return true;
}

// A window shows a bitmap for a window as it is only when every pixel is opaque, so the flag must
// follow the pixels after every drawing context, whether it is known from the drawing or read.
TEST(BitmapForWindow, IsOpaqueExactlyWhenEveryPixelIsOnceADrawingContextCloses) {
  constexpr int W = 37, H = 11;  // not a multiple of the vector width
  Bitmap cover = Bitmap::CreateForWindow(W, H);
  // The context is a temporary that closes at the end of the statement, so the flag is settled
  // when it is read next.
  platform::Graphics(platform::Graphics::FromImage(cover)).Clear(0xFF336699);
  ASSERT_TRUE(cover.IsOpaque());
  Bitmap half = Bitmap::CreateForWindow(W, H);
  platform::Graphics(platform::Graphics::FromImage(half)).Clear(0xFF996633);

  using Step = std::function<void(platform::Graphics&)>;
  const platform::SolidBrush translucent(0x80FF0000);
  const Step opaqueClear = [](platform::Graphics& g) { g.Clear(0xFF102030); };
  const Step translucentClear = [](platform::Graphics& g) { g.Clear(0x40102030); };
  const Step wholePicture = [&](platform::Graphics& g) { g.DrawImage(cover, 0, 0); };
  const Step sprite = [&](platform::Graphics& g) { g.FillEllipse(translucent, 3.5f, 2.5f, 9, 5); };
  const Step clipLeft = [](platform::Graphics& g) {
    platform::Path left;
    left.AddRectangle(platform::RectF{0, 0, W / 2.0f, H});
    g.SetClipPath(left, platform::CombineMode::Replace);
  };
  struct Case {
    const char* what;
    std::vector<std::vector<Step>> frames;  // one drawing context each
    // One entry per frame, in the same order; the loop indexes it by frame number, so both lists
    // must have the same length.
    std::vector<bool> opaqueAfter;
  };
  // The two halves are placed by integer division: 37 / 2 is 18, so the left one covers columns 0
  // to 18 and the right one 18 to 36. They meet with one column shared, and neither covers the
  // bitmap alone.
  const Case cases[] = {
      {"cleared opaque, then translucent", {{opaqueClear}, {translucentClear}}, {true, false}},
      {"a whole opaque picture, then a translucent sprite over it", {{wholePicture, sprite}, {sprite}}, {true, true}},
      {"an opaque picture that leaves a strip", {{[&](platform::Graphics& g) { g.DrawImage(cover, 2, 0); }}}, {false}},
      {"two opaque halves that cover it together",
       {{[&](platform::Graphics& g) { g.DrawImage(cover, -W / 2, 0); }, [&](platform::Graphics& g) {
           g.DrawImage(half, W / 2, 0);
         }}},
       {true}},
      {"cleared opaque only inside a clip", {{clipLeft, opaqueClear}}, {false}},
      {"cleared opaque, then translucent inside a clip", {{opaqueClear}, {clipLeft, translucentClear}}, {true, false}},
      {"a sprite over nothing", {{sprite}}, {false}},
  };
  for (const Case& c : cases) {
    Bitmap bitmap = Bitmap::CreateForWindow(W, H);
    ASSERT_EQ(bitmap.GetStatus(), Status::Ok);
    EXPECT_FALSE(bitmap.IsOpaque()) << c.what;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      {
        // The inner block closes the context before the checks. The bitmap itself stays the same
        // through all frames of a case, so a later frame starts from what the earlier one left.
        platform::Graphics g = platform::Graphics::FromImage(bitmap);
        for (const Step& step : c.frames[i]) step(g);
      }
      // The table is first checked against the real pixels and then the flag against the table, so
      // a wrong expectation is not mistaken for a wrong flag.
      EXPECT_EQ(EveryPixelOpaque(bitmap), c.opaqueAfter[i]) << c.what << ", frame " << i;
      EXPECT_EQ(bitmap.IsOpaque(), c.opaqueAfter[i]) << c.what << ", frame " << i;
    }
  }

  // Pixels written through a lock may be anything.
  BitmapData data;
  // Done last because the cases above draw cover as their opaque picture, and from here on it has
  // a transparent pixel.
  ASSERT_EQ(cover.LockBits({0, 0, 1, 1}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, &data), Status::Ok);
  std::memset(data.scan0, 0, 4);
  cover.UnlockBits(&data);
  EXPECT_FALSE(cover.IsOpaque());
}

}  // namespace
