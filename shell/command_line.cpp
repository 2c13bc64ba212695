/*
 * Decides from the arguments whether a program goes on to start or ends with an exit code.
 * ReadCommandLine sets the program's name and has the media root decided before it looks at an
 * argument. Usage builds one text from the caller's ProgramAbout, with MediaLine describing the
 * root, and Print sends it to stdout when asked for or to stderr after a bad argument.
 */
#include "shell/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/media_path.h"
#include "platform/program_name.h"

#ifndef TK_VERSION
#error "TK_PACKAGE and TK_VERSION come from the install rules (cmake/install.cmake)"
#endif

namespace shell {

namespace {

std::string MediaLine(const platform::MediaRoot& root) {
  switch (root.source) {
    case platform::MediaSource::Variable:
      return root.folder + " (named by " + platform::MediaFolderVariable + ")";
    case platform::MediaSource::Installed:
      return root.folder + " (the installed media, whatever the working directory)";
    case platform::MediaSource::WorkingDirectory:
      break;
  }
  return "media/ below the working directory (a program run from the build tree)";
}

std::string Usage(const ProgramAbout& about) {
  std::string text = "Usage: " + std::string(about.name) + " [--help | --version]\n";
  text += std::string(about.title) + ": " + std::string(about.summary) + "\n";
  text += "Controls: " + std::string(about.controls) + "\n";
  text += "Goal: " + std::string(about.goal) + "\n";
  if (about.readsMedia) text += "Media: " + MediaLine(platform::ProgramMediaRoot()) + "\n";
  text += "Environment:\n";
  if (about.readsMedia) {
    text += "  " + std::string(platform::MediaFolderVariable) + "=FOLDER  read the media from FOLDER instead\n";
  }
  // Appended as it stands, so the program's own lines must bring their indent and final newline.
  text += about.environment;
  text += "  TK_REPORT_FIRST_FRAME=1  say on stderr when the first frame is on the screen (for measuring)\n";
  return text;
}

void Print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramAbout& about) {
  platform::SetProgramName(about.name);
  // Decided here, on the only thread there is, from the environment as the program found it.
  platform::ProgramMediaRoot();
  // The flags are acted on only after the whole line is read: "--help extra" still fails with 2,
  // and "--version --help" prints the help.
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else {
      // A lone "-" counts as an unknown option, an empty argument as an unexpected one.
      const char* what = argument.starts_with('-') ? "unknown option" : "unexpected argument";
      Print(stderr, std::string(about.name) + ": " + what + " '" + std::string(argument) + "'\n" + Usage(about));
      return 2;
    }
  }
  if (help) {
    Print(stdout, Usage(about));
    return 0;
  }
  if (version) {
    Print(stdout, std::string(about.name) + " (" TK_PACKAGE ") " TK_VERSION "\n");
    return 0;
  }
  // Callers must test whether a value is present, not whether it is zero, since 0 also means that
  // the program ends.
  return std::nullopt;
}

}  // namespace shell
