// Every file that a program reads, spoilt in each way a player's media folder can spoil it: the
// program shows the box it should within 2 s of its start, never opens its game window, and ends
// with 0 once the box is dismissed; where what is left is still a usable file, it starts as with the
// whole one. One case per program, file and fault, each on a display and in a working directory of
// its own (media/ holds links to the real files and the spoilt one). A box comes with exactly one
// line on stderr that names the program and the file. Each runs with the start-order interposer,
// whose reports count as stray output.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

// The one line of a machine without a sound server.
const char* const NoSoundServerLine = "sound: cannot connect to the sound server; sounds play silently until it answers";

namespace fs = std::filesystem;

constexpr long long BoxDeadlineMs = 2000;  // from the program's start to its box on the screen
constexpr int ExitTimeoutMs = 5000;
const std::string SourceMedia = std::string(TK_SOURCE_DIR) + "/media";

enum class FileKind { Picture, Sound, Data };

enum class Fault {
  Missing, Empty, CutAt10, CutAtHalf, RandomBytes, PictureAsSound, PictureAsData, SoundAsPicture, JpegAsPng,
  Directory, Fifo, SymlinkLoop, HugePicture, OverOneMebibyte
};

struct FaultName {
  Fault fault;
  const char* name;
};
constexpr FaultName FaultNames[] = {
    {Fault::Missing, "missing"},
    {Fault::Empty, "empty"},
    {Fault::CutAt10, "cut_at_10_bytes"},
    {Fault::CutAtHalf, "cut_at_half"},
    {Fault::RandomBytes, "random_bytes"},
    {Fault::PictureAsSound, "picture_as_sound"},
    {Fault::PictureAsData, "picture_as_data"},
    {Fault::SoundAsPicture, "sound_as_picture"},
    {Fault::JpegAsPng, "jpeg_as_png"},
    {Fault::Directory, "directory"},
    {Fault::Fifo, "fifo"},
    {Fault::SymlinkLoop, "symlink_loop"},
    {Fault::HugePicture, "huge_20000x20000"},
    {Fault::OverOneMebibyte, "over_1_mib"},
};

const char* NameOf(Fault fault) {
  for (const FaultName& entry : FaultNames) {
    if (entry.fault == fault) return entry.name;
  }
  return "?";
}

// The faults that make sense for a kind of file, each case in the matrix.
std::vector<Fault> FaultsFor(FileKind kind) {
  std::vector<Fault> faults = {Fault::Missing,     Fault::Empty,     Fault::CutAt10, Fault::CutAtHalf,
                               Fault::RandomBytes, Fault::Directory, Fault::Fifo,    Fault::SymlinkLoop};
  switch (kind) {
    case FileKind::Picture:
      faults.insert(faults.end(), {Fault::SoundAsPicture, Fault::JpegAsPng, Fault::HugePicture});
      break;
    case FileKind::Sound:
      faults.push_back(Fault::PictureAsSound);
      break;
    case FileKind::Data:
      faults.insert(faults.end(), {Fault::PictureAsData, Fault::OverOneMebibyte});
      break;
  }
  return faults;
}

struct Box {
  std::string text;
  std::string caption;
};

const char* const ImageBoxText = "画像ファイルが開けません";
const Box SoundBox{"ファイル読み込みエラー", "Do ZudovoReri Rediro"};
const std::string Spaceship = "スペースシップゲーム";
const Box ShipAreasBox{"船艦領域データの読み込みに失敗", Spaceship};
const Box SettingsBox{"ゲーム設定の読み込み、初期化に失敗", Spaceship};

struct MediaFile {
  std::string name;  // in media/
  FileKind kind;
  Box box;  // what the program shows when it cannot use the file
  std::vector<Fault> stillLoads = {};  // spoilt so that what is left is still a file the game can use
};

struct Program {
  std::string name;  // TK_BIN_DIR/name/name
  std::string windowClass;
  std::vector<MediaFile> files;
};

MediaFile Picture(const std::string& name, const std::string& title) {
  return {name, FileKind::Picture, {ImageBoxText, title}};
}
// A sound cut in half still plays its first half.
MediaFile Sound(const std::string& name) { return {name, FileKind::Sound, SoundBox, {Fault::CutAtHalf}}; }
MediaFile Data(const std::string& name, const Box& box, std::vector<Fault> stillLoads = {}) {
  return {name, FileKind::Data, box, std::move(stillLoads)};
}

// Every program that reads files, with every file it reads.
const std::vector<Program>& Programs() {
  static const std::string Lander = "着陸ゲーム";
  static const std::vector<Program> programs = {
      {"landinggame",
       "__TK_LANDER_WINDOW",
       {Picture("landerback.png", Lander), Picture("landerbase.png", Lander), Picture("landership.png", Lander)}},
      {"seabedlanding",
       "__TK_LANDER_WINDOW",
       {Sound("music01.mp3"), Sound("bom.wav"), Sound("laser.wav"), Picture("landerback.png", Lander),
        Picture("landerbase.png", Lander), Picture("landership.png", Lander)}},
      {"pairsgame",
       "__TK_SUIJYAKU_WINDOW",
       {Picture("trumpset.png", "神経衰弱"), Picture("trumpback.png", "神経衰弱")}},
      {"spaceshipgame",
       "__TK_SPACESHIP_WINDOW",
       {Sound("music01.mp3"), Sound("bom.wav"), Sound("laser.wav"), Sound("fire.wav"), Sound("clash.wav"),
        Sound("power.wav"), Picture("sshipback.png", Spaceship), Picture("sshipbody.png", Spaceship),
        Picture("weapons.png", Spaceship), Picture("enemies.png", Spaceship), Data("starshippart.txt", ShipAreasBox),
        // Every pattern that the map names must be there; a cut pattern file loses some.
        Data("enemypattern.txt", SettingsBox),
        // No entries, or entries up to a cut that still ends in a whole one: a battle with fewer enemies.
        Data("enemymap.txt", SettingsBox, {Fault::Empty, Fault::CutAt10, Fault::CutAtHalf})}},
  };
  return programs;
}

struct Case {
  const Program* program;
  const MediaFile* file;
  Fault fault;
};

std::string CaseName(const Case& c) {
  std::string name = c.program->name + "_" + c.file->name + "_" + NameOf(c.fault);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Program& program : Programs()) {
    for (const MediaFile& file : program.files) {
      for (Fault fault : FaultsFor(file.kind)) cases.push_back({&program, &file, fault});
    }
  }
  return cases;
}

bool StillLoads(const Case& c) {
  return std::find(c.file->stillLoads.begin(), c.file->stillLoads.end(), c.fault) != c.file->stillLoads.end();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

void AppendChunk(std::string* png, const char* type, const std::string& data) {
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) png->push_back(static_cast<char>((length >> shift) & 0xFF));
  const std::string body = std::string(type, 4) + data;
  png->append(body);
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) png->push_back(static_cast<char>((crc >> shift) & 0xFF));
}

// A valid black picture, 1 bit per pixel: some 50 kB on disk, 1.6 GB once decoded into pixels.
bool WriteHugePng(const std::string& path, std::uint32_t side) {
  std::string header;
  for (std::uint32_t value : {side, side}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
  header += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, grey, deflate, no filter, no interlace
  std::vector<unsigned char> row(1 + (side + 7) / 8, 0);  // filter byte, then the pixels
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) return false;
  std::string compressed;
  unsigned char out[1 << 16];
  for (std::uint32_t y = 0; y < side; y++) {
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      compressed.append(reinterpret_cast<const char*>(out), sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  std::string png("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(&png, "IHDR", header);
  AppendChunk(&png, "IDAT", compressed);
  AppendChunk(&png, "IEND", "");
  return WriteBytes(path, png);
}

bool WriteJpegOf(const std::string& pngPath, const std::string& path) {
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(pngPath.c_str(), &error);
  if (!picture) {
    g_clear_error(&error);
    return false;
  }
  const bool saved = gdk_pixbuf_save(picture, path.c_str(), "jpeg", &error, "quality", "90", nullptr);
  g_clear_error(&error);
  g_object_unref(picture);
  return saved;
}

// Puts the spoilt file where the program looks for the real one; false if it could not be made.
bool MakeFault(const Case& c, const fs::path& media) {
  const std::string real = SourceMedia + "/" + c.file->name;
  const std::string path = (media / c.file->name).string();
  const std::string bytes = ReadBytes(real);
  std::error_code error;
  switch (c.fault) {
    case Fault::Missing:
      return true;
    case Fault::Empty:
      return WriteBytes(path, "");
    case Fault::CutAt10:
      return WriteBytes(path, bytes.substr(0, 10));
    case Fault::CutAtHalf:
      return WriteBytes(path, bytes.substr(0, bytes.size() / 2));
    case Fault::RandomBytes: {
      std::mt19937 random(20240611);
      std::string noise(4096, '\0');
      for (char& ch : noise) ch = static_cast<char>(random() & 0xFF);
      return WriteBytes(path, noise);
    }
    case Fault::PictureAsSound:
    case Fault::PictureAsData:
      return WriteBytes(path, ReadBytes(SourceMedia + "/landerbase.png"));
    case Fault::SoundAsPicture:
      return WriteBytes(path, ReadBytes(SourceMedia + "/bom.wav"));
    case Fault::JpegAsPng:
      return WriteJpegOf(real, path);
    case Fault::Directory:
      return fs::create_directory(path, error);
    case Fault::Fifo:
      return mkfifo(path.c_str(), 0644) == 0;
    case Fault::SymlinkLoop:
      fs::create_symlink(c.file->name, path, error);  // names itself
      return !error;
    case Fault::HugePicture:
      return WriteHugePng(path, 20000);
    case Fault::OverOneMebibyte: {
      // The real file, still valid, with comment lines after it: only its size is wrong.
      std::string padded = bytes.empty() || bytes.back() == '\n' ? bytes : bytes + "\n";
      while (padded.size() <= 1024 * 1024) padded += "*" + std::string(198, 'c') + "\n";
      return WriteBytes(path, padded);
    }
  }
  return false;
}

// A working directory whose media/ links every real file except the spoilt one.
class CaseDirectory {
 public:
  explicit CaseDirectory(const Case& c) {
    char pattern[] = "/tmp/tk_fault_matrix_XXXXXX";
    if (!mkdtemp(pattern)) return;
    root_ = pattern;
    const fs::path media = root_ / "media";
    fs::create_directories(media);
    for (const fs::directory_entry& entry : fs::directory_iterator(SourceMedia)) {
      if (entry.path().filename() == c.file->name) continue;
      fs::create_symlink(entry.path(), media / entry.path().filename());
    }
    ready_ = MakeFault(c, media);
  }
  ~CaseDirectory() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  bool Ready() const { return ready_; }
  std::string Path() const { return root_.string(); }

 private:
  fs::path root_;
  bool ready_ = false;
};

e2e::WindowQuery AnyWindowOfClass(const std::string& className) {
  e2e::WindowQuery query = e2e::ByClass(className);
  query.onlyVisible = false;  // a game window counts from its creation, shown or not
  return query;
}

// A shown box of the process with that caption: a window titled so that is not the game's own.
e2e::WindowId FindBox(const std::string& display, const std::string& caption, int pid,
                      const std::string& gameClass) {
  e2e::WindowQuery query = e2e::ByName(caption);
  query.pid = pid;
  for (e2e::WindowId window : e2e::FindWindows(display, query)) {
    std::string resClass;
    e2e::GetWindowClass(display, window, nullptr, &resClass);
    if (resClass != gameClass) return window;
  }
  return 0;
}

std::vector<e2e::WindowId> ShownWindowsOf(const std::string& display, int pid) {
  e2e::WindowQuery query;
  query.pid = pid;
  return e2e::FindWindows(display, query);
}

// "\"title\", \"title\"" of the windows the process shows, for a failure message.
std::string ShownTitles(const std::string& display, int pid) {
  std::string titles;
  for (e2e::WindowId window : ShownWindowsOf(display, pid)) {
    titles += (titles.empty() ? "\"" : ", \"") + e2e::GetWindowName(display, window) + "\"";
  }
  return titles.empty() ? "none" : titles;
}

bool SameImage(const e2e::Image& a, const e2e::Image& b) {
  return a.IsValid() && a.Width() == b.Width() && a.Height() == b.Height() &&
         e2e::CompareRegion(a, {0, 0, a.Width(), a.Height()}, b, 0, 0, 0).differing == 0;
}

// The box once it has the focus and has stopped changing: what the player reads.
e2e::Image SettledBox(const std::string& display, e2e::WindowId box) {
  e2e::Focus(display, box);
  e2e::Image last;
  e2e::Image settled;
  e2e::WaitUntil(
      [&] {
        e2e::Image now = e2e::Screenshot(display, box);
        if (SameImage(now, last)) settled = now;
        last = now;
        return settled.IsValid();
      },
      3000, 50);
  return settled;
}

// The box as it should look: the same text and caption shown by the message box itself.
e2e::Image ReferenceBox(const e2e::VirtualDisplay& display, const Box& box, std::string* failure) {
  e2e::Process probe;
  if (!probe.Start(std::string(TK_BIN_DIR) + "/tests/message_box_probe", {box.text, box.caption}, "",
                   {display.Env()})) {
    *failure = "the message box probe did not start";
    return e2e::Image();
  }
  e2e::WindowId window = 0;
  e2e::WaitUntil([&] { return (window = FindBox(display.Name(), box.caption, probe.Pid(), "")) != 0; }, 10000);
  if (window == 0) {
    *failure = "the message box probe showed no box";
    return e2e::Image();
  }
  e2e::Image shot = SettledBox(display.Name(), window);
  e2e::Key(display.Name(), "Return");
  probe.WaitForExit(ExitTimeoutMs);
  return shot;
}

std::string Describe(const std::string& what, const e2e::Process& game) {
  std::string text = what;
  const std::string err = game.Stderr();
  if (!err.empty()) text += "; its stderr: " + err;
  return text;
}

// Anything on stderr besides the notice of a machine without sound output, as "" when there is none.
std::string StrayOutput(const e2e::Process& game) {
  std::istringstream lines(game.Stderr());
  std::string line, stray;
  while (std::getline(lines, line)) {
    if (!line.empty() && line != NoSoundServerLine) stray += line + "\n";
  }
  return stray.empty() ? "" : "printed on stderr: " + stray;
}

// The box's one line on stderr, "program: .../media/file: reason", and nothing else stray; "" when so.
std::string FailureLine(const Case& c, const e2e::Process& game) {
  std::istringstream lines(game.Stderr());
  std::string line, others;
  int named = 0;
  const std::string program = c.program->name + ": ";
  // A map naming a pattern that a spoilt pattern file lost names both files.
  const std::string file = "media/" + c.file->name;
  while (std::getline(lines, line)) {
    if (line.empty() || line == NoSoundServerLine) continue;
    const std::size_t reason = line.find(": ", program.size());
    if (line.rfind(program, 0) == 0 && line.find(file) != std::string::npos && reason != std::string::npos &&
        reason + 2 < line.size()) {
      ++named;
    } else {
      others += line + "\n";
    }
  }
  if (!others.empty()) return "printed on stderr: " + others;
  if (named != 1) return std::to_string(named) + " lines \"" + program + "..." + file + ": REASON\" on stderr, not 1";
  return "";
}

// Plays the case as a player would; empty when the program did what it should, else what went wrong.
std::string RunCase(const Case& c, long long* boxMs) {
  e2e::VirtualDisplay display;
  if (!display.IsRunning()) return "no X server";
  CaseDirectory directory(c);
  if (!directory.Ready()) return "the spoilt file could not be made";
  const std::string& gameClass = c.program->windowClass;
  const std::string caption = c.file->box.caption;
  e2e::Process game;
  const long long start = e2e::NowMs();
  // Under the start-order interposer: a spoilt sound file ends the start-up early, while helpers still read.
  if (!game.Start(std::string(TK_BIN_DIR) + "/" + c.program->name + "/" + c.program->name, {}, directory.Path(),
                  {display.Env(), "LD_PRELOAD=" TK_START_ORDER_LIB})) {
    return "the program did not start";
  }
  bool sawGameWindow = false;
  auto lookForGameWindow = [&] {
    if (!sawGameWindow) sawGameWindow = !e2e::FindWindows(display.Name(), AnyWindowOfClass(gameClass)).empty();
    return sawGameWindow;
  };

  if (StillLoads(c)) {
    e2e::WindowQuery shown = e2e::ByClass(gameClass);
    shown.pid = game.Pid();
    e2e::WindowId window = 0;
    e2e::WaitUntil(
        [&] {
          const std::vector<e2e::WindowId> found = e2e::FindWindows(display.Name(), shown);
          window = found.empty() ? 0 : found[0];
          return window != 0 || !game.IsRunning();
        },
        10000);
    if (window == 0) return Describe("what is left of the file is still usable, but no game window showed", game);
    if (FindBox(display.Name(), caption, game.Pid(), gameClass) != 0) return "a box came with the game window";
    e2e::CloseWindow(display.Name(), window);
    const int code = game.WaitForExit(ExitTimeoutMs);
    if (code != 0) return Describe("exit code " + std::to_string(code) + " after the window was closed", game);
    return StrayOutput(game);
  }

  e2e::WindowId box = 0;
  e2e::WaitUntil(
      [&] {
        box = FindBox(display.Name(), caption, game.Pid(), gameClass);
        return box != 0 || lookForGameWindow() || !game.IsRunning();
      },
      static_cast<int>(BoxDeadlineMs), 10);
  if (box != 0) *boxMs = e2e::NowMs() - start;
  if (sawGameWindow) return Describe("the game window was created instead of the box \"" + caption + "\"", game);
  if (box == 0) {
    const std::string state = game.IsRunning() ? "still running and shows " + ShownTitles(display.Name(), game.Pid())
                                               : "ended with " + std::to_string(game.WaitForExit(0));
    return Describe("no box \"" + caption + "\" within " + std::to_string(BoxDeadlineMs) + " ms; the program is " +
                        state,
                    game);
  }
  const e2e::Image shown = SettledBox(display.Name(), box);
  if (!shown.IsValid()) return "the box never settled on the screen";
  e2e::Key(display.Name(), "Return");

  // Dismissed: the program ends by itself, with no further window of any kind.
  std::string later;
  e2e::WaitUntil(
      [&] {
        for (e2e::WindowId window : ShownWindowsOf(display.Name(), game.Pid())) {
          if (window != box && later.empty()) later = e2e::GetWindowName(display.Name(), window);
        }
        lookForGameWindow();
        return !game.IsRunning();
      },
      ExitTimeoutMs, 10);
  const int code = game.WaitForExit(0);
  if (code < 0) {
    return Describe("still running " + std::to_string(ExitTimeoutMs) + " ms after the box was dismissed", game);
  }
  if (code != 0) return Describe("exit code " + std::to_string(code), game);
  if (!later.empty()) return "a window \"" + later + "\" followed the box";
  if (sawGameWindow) return "the game window was created after the box";

  std::string failure;
  const e2e::Image expected = ReferenceBox(display, c.file->box, &failure);
  if (!failure.empty()) return failure;
  if (!SameImage(shown, expected)) {
    return "the box captioned \"" + caption + "\" does not show \"" + c.file->box.text + "\" (" +
           std::to_string(shown.Width()) + "x" + std::to_string(shown.Height()) + " against " +
           std::to_string(expected.Width()) + "x" + std::to_string(expected.Height()) + ")";
  }
  return FailureLine(c, game);
}

class FaultMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrix, ShowsTheRightBoxAndEndsWithZeroWithoutItsWindow) {
  long long boxMs = -1;
  const std::string failure = RunCase(GetParam(), &boxMs);
  if (boxMs >= 0) std::printf("box after %lld ms\n", boxMs);
  if (!failure.empty()) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryFault, FaultMatrix, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace
