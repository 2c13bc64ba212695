#pragma once
// Fonts, the alignment of text in its layout rectangle, and the text library's start.

#include <memory>
#include <string>
#include <utility>

namespace platform {

namespace native {
struct DrawingAccess;
}

class FontFamily {
 public:
  static FontFamily GenericSansSerif();
  const std::string& Name() const { return name_; }

 private:
  explicit FontFamily(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

enum class FontStyle { Regular = 0, Bold = 1 };

// A font of the family at a size in pixels.
class Font {
 public:
  Font(const FontFamily& family, float emSizePixels, FontStyle style);
  const FontFamily& Family() const { return family_; }
  float EmSize() const { return emSize_; }
  FontStyle Style() const { return style_; }

 private:
  friend struct native::DrawingAccess;
  FontFamily family_;
  float emSize_;
  FontStyle style_;
  // The pango font description, built once per font so that drawing text does not rebuild it.
  std::shared_ptr<void> description_;
};

// Loads the font configuration and looks up the generic family once, so that the first text a game
// draws finds that done. A library's start: for start-up, before any helper thread.
void StartText();

enum class StringAlignment { Near = 0, Center = 1, Far = 2 };

class StringFormat {
 public:
  void SetAlignment(StringAlignment alignment) { alignment_ = alignment; }
  StringAlignment GetAlignment() const { return alignment_; }

 private:
  StringAlignment alignment_ = StringAlignment::Near;
};

}  // namespace platform
