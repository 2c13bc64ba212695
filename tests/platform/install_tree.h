#pragma once
// A working directory and an installed tree below a fresh temporary folder:
// ROOT/work and ROOT/prefix/games/landinggame, removed again after the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class InstallTreeTest : public ::testing::Test {
 protected:
  explicit InstallTreeTest(const char* name) : name_(name) {}
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::canonical(fs::temp_directory_path()) / (name_ + "_" + std::to_string(getpid()));
    fs::remove_all(root_);
    work_ = (root_ / "work").string();
    fs::create_directories(work_);
    games_ = (root_ / "prefix" / "games").string();
    exe_ = games_ + "/landinggame";
    Touch(exe_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  static void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  // A path the code under test gave, with "a/../b" steps folded, for comparing with the files made here.
  static std::string Folded(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }

  std::string name_;
  std::filesystem::path root_;
  std::string work_, games_, exe_;
};
