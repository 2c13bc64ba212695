#pragma once
// Drawing an image under an enlarging transform, for the drawing layer; not for code outside platform/.

#include <cairo.h>

namespace platform::native {

// Paints an image surface at (x, y) in user space under the context's enlarging transform, bilinear,
// resampling only where the image is not one colour; false (nothing drawn) where that does not apply.
bool PaintResampledSparingly(cairo_t* cr, cairo_surface_t* image, double x, double y);

}  // namespace platform::native
