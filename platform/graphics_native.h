#pragma once
// Helpers shared by the cairo and pango side of the drawing layer; not for code outside platform/.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "platform/graphics.h"

namespace platform::native {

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
