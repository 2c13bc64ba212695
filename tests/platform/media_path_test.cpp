// Media lookup: an installed program reads its installed folder, one of the build tree media/ below
// the working directory, and the variable's folder wins over both.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/media_path.h"
#include "tests/platform/install_tree.h"

namespace {

namespace fs = std::filesystem;

// The installed tree with its media folder, and a foreign media folder in the working directory.
class MediaPathTest : public InstallTreeTest {
 protected:
  MediaPathTest() : InstallTreeTest("tk_media_path") {}
  void SetUp() override {
    InstallTreeTest::SetUp();
    // weakly_canonical removes any ".." and resolves links even where the last folders do not
    // exist yet, which matters because this folder is created two lines further down. The tests
    // compare folders as strings, so the expected text must be in this resolved form.
    installed_ = fs::weakly_canonical(fs::path(games_) / platform::InstalledMediaFolder).string();
    fs::create_directories(work_ + "/media");
    fs::create_directories(installed_);
    buildExe_ = (root_ / "build" / "landinggame" / "landinggame").string();
    Touch(buildExe_);
  }

  std::string installed_, buildExe_;
};

TEST_F(MediaPathTest, TheProgramsOwnPlaceDecidesWhereItsMediaAreAndTheVariableOverridesIt) {
  struct Case {
    const char* what;
    const char* variable;
    bool fromBuildTree;
    platform::MediaSource source;
    std::string folder;
  };
  // The build tree's expected folder is the relative "media", not a path under work_:
  // FindMediaRoot does not join the working directory, that is left to FindMediaFile. The
  // variable's folder comes back unchanged, whether absolute or relative.
  const Case cases[] = {
      {"installed", "", false, platform::MediaSource::Installed, installed_},
      {"build tree", "", true, platform::MediaSource::WorkingDirectory, "media"},
      {"installed, with the variable", "/srv/other", false, platform::MediaSource::Variable, "/srv/other"},
      {"build tree, with the variable", "other", true, platform::MediaSource::Variable, "other"},
  };
  for (const Case& c : cases) {
    const platform::MediaRoot root = platform::FindMediaRoot(c.variable, c.fromBuildTree ? buildExe_ : exe_);
    EXPECT_EQ(root.source, c.source) << c.what;
    EXPECT_EQ(root.folder, c.folder) << c.what;
  }
}

TEST_F(MediaPathTest, AnInstalledProgramNeverReadsAForeignMediaFolderInTheWorkingDirectory) {
  // The same file name exists in both folders, so a lookup that merely tried for an existing file
  // could succeed in either, and only the returned path tells which was chosen.
  Touch(work_ + "/media/enemymap.txt");
  Touch(installed_ + "/enemymap.txt");
  const platform::MediaRoot installed = platform::FindMediaRoot("", exe_);
  EXPECT_EQ(platform::FindMediaFile("media\\enemymap.txt", installed, work_), installed_ + "/enemymap.txt");
  // Missing from the installed folder: the program reports that file, not the working directory's.
  Touch(work_ + "/media/only-here.png");
  EXPECT_EQ(platform::FindMediaFile("media\\only-here.png", installed, work_), installed_ + "/only-here.png");
  const platform::MediaRoot tree = platform::FindMediaRoot("", buildExe_);
  // The working directory given as third argument goes in front of the relative root; the call
  // below leaves it out and gets the path relative.
  EXPECT_EQ(platform::FindMediaFile("media\\enemymap.txt", tree, work_), work_ + "/media/enemymap.txt");
  EXPECT_EQ(platform::FindMediaFile("media\\enemymap.txt", tree), "media/enemymap.txt");
}

TEST_F(MediaPathTest, TheInstalledFolderIsBesideTheProgramsFolderWhereverThePrefixIs) {
  const fs::path moved = root_ / "elsewhere" / "opt";
  // rename needs the target's parent to exist, but moved itself must not be there yet. From here
  // on exe_ and installed_ name places that are gone, so the test builds its own paths.
  fs::create_directories(moved.parent_path());
  fs::rename(root_ / "prefix", moved);
  const platform::MediaRoot root = platform::FindMediaRoot("", (moved / "games/landinggame").string());
  EXPECT_EQ(root.source, platform::MediaSource::Installed);
  // No landership.png is created here, so this checks how the path is formed, not that a file is
  // found.
  EXPECT_EQ(platform::FindMediaFile("media\\landership.png", root),
            fs::weakly_canonical(moved / "games" / platform::InstalledMediaFolder / "landership.png").string());
}

// The rejected forms are "..", "." or an empty part anywhere after media, another first folder,
// and no name after media. Each falls back to the working directory with its separators turned and
// nothing collapsed: "media\..\secret.txt" becomes work_ + "/media/../secret.txt".
TEST_F(MediaPathTest, OnlyPlainNamesBelowMediaGoIntoTheMediaFolder) {
  const platform::MediaRoot installed = platform::FindMediaRoot("", exe_);
  const platform::MediaRoot named = platform::FindMediaRoot("/srv/other", exe_);
  const char* const paths[] = {
      "media\\..\\secret.txt", "media\\..\\..\\secret.txt", "media\\sub\\..\\..\\secret.txt",
      "media\\.\\secret.txt",  "media\\\\secret.txt",       "mediax\\..\\secret.txt",
      "..\\secret.txt",         "media\\",                  "media",
  };
  for (const char* path : paths) {
    std::string converted = path;
    for (char& c : converted) {
      if (c == '\\') c = '/';
    }
    EXPECT_EQ(platform::FindMediaFile(path, installed, work_), work_ + "/" + converted) << path;
    // A root named by the variable follows the same rule, so it cannot be left through ".."
    // either.
    EXPECT_EQ(platform::FindMediaFile(path, named, work_), work_ + "/" + converted) << path;
  }
  // Absolute paths (the tests' own pictures) are kept as they are.
  EXPECT_EQ(platform::FindMediaFile(work_ + "/a.png", installed, work_), work_ + "/a.png");
}

TEST_F(MediaPathTest, WithoutAnAbsoluteProgramPathItIsABuildTreeProgram) {
  // A relative path with a folder in it, such as "games/landinggame", counts as little as a bare
  // name: the installed folder is looked for only from an absolute path.
  for (const char* exe : {"", "landinggame", "games/landinggame"}) {
    EXPECT_EQ(platform::FindMediaRoot("", exe).source, platform::MediaSource::WorkingDirectory) << exe;
  }
}

}  // namespace
