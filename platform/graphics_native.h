#pragma once
// Helpers shared by the cairo and pango side of the drawing layer; not for code outside platform/.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/path.h"
#include "platform/text.h"

namespace platform::native {

// What the drawing layer's own code reaches inside its objects: the cairo and pango handles.
struct DrawingAccess {
  static cairo_surface_t* Surface(const Bitmap& bitmap) { return static_cast<cairo_surface_t*>(bitmap.surface_); }
  static std::shared_ptr<SharedPixels> PixelsToShowAsIs(const Bitmap& bitmap) {
    const bool asItIs = bitmap.shared_ && bitmap.opaque_ && bitmap.surface_ && !bitmap.locked_;
    return asItIs ? bitmap.shared_ : nullptr;
  }
  static PangoFontDescription* Description(const Font& font) {
    return static_cast<PangoFontDescription*>(font.description_.get());
  }
  static cairo_t* Context(const Graphics& graphics) { return static_cast<cairo_t*>(graphics.cr_); }
  static Graphics FromContext(cairo_t* cr) {
    return cr ? Graphics(cairo_reference(cr), false) : Graphics(nullptr, false);
  }
};

// The bitmap's image surface; null for one that did not load.
inline cairo_surface_t* SurfaceOf(const Bitmap& bitmap) { return DrawingAccess::Surface(bitmap); }
// The shared pixels of a bitmap for a window that a window can show as they are: every pixel
// opaque, none locked; null for any other bitmap.
inline std::shared_ptr<SharedPixels> PixelsToShowAsIs(const Bitmap& bitmap) {
  return DrawingAccess::PixelsToShowAsIs(bitmap);
}
// Built once per font, so that drawing text does not rebuild it.
inline PangoFontDescription* DescriptionOf(const Font& font) { return DrawingAccess::Description(font); }
// The context a Graphics draws through; null for one that draws nothing.
inline cairo_t* ContextOf(const Graphics& graphics) { return DrawingAccess::Context(graphics); }
// For the window layer: wraps a cairo context it is handed (not owned beyond the result).
inline Graphics GraphicsFromNative(cairo_t* cr) { return DrawingAccess::FromContext(cr); }

// Our status for a cairo status.
Status FromCairo(cairo_status_t status);

// A context on a 1x1 image of this thread, for geometry queries; identity matrix, empty path.
cairo_t* ScratchContext();

// Appends the path's segments to the context's current path, in user coordinates.
void AppendPath(cairo_t* cr, const Path& path);
// Replaces the path's segments with the context's current path (in user coordinates).
void CopyPathFrom(cairo_t* cr, Path* path);

cairo_fill_rule_t FillRule(FillMode mode);

// Lays out text as Graphics::DrawString does for that rectangle and hint; the layout's top-left
// belongs at (originX, layout.y). The caller unrefs the layout.
PangoLayout* CreateTextLayout(cairo_t* cr, std::string_view text, const Font& font, const RectF& layout,
                              const StringFormat* format, TextRenderingHint hint, double* originX);

}  // namespace platform::native
