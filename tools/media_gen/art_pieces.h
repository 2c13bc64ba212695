#pragma once
// Pieces of the games' art for other pictures (the launcher icons), each in its sprite's own units.
#include <cairo.h>

#include <cstdint>

namespace media_gen {

void LanderShipArt(cairo_t* cr);  // the craft in its 32 x 32 frame
void LanderJetArt(cairo_t* cr);   // its downward jet in the 32 x 32 frame just below the craft's
void LanderPadArt(cairo_t* cr);   // the pad in its 128 x 50 picture, deck top at y 7
void SeabedWeedArt(cairo_t* cr, double x, double y, double height, uint32_t seed);
void SeabedRockArt(cairo_t* cr, double cx, double baseY, double w, double h, uint32_t seed);
// One card without the table, centred on the origin (108 x 144); face 0 to 5 as in trumpset.png, else the back.
void CardArt(cairo_t* cr, int face);

}  // namespace media_gen
