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
// The star frigate, bow to the right, in its 384 x 384 body picture; rim is the width of the ink line
// round it (4.5 there, half of it outside). Its two drive plumes go under it: from the nozzle mouths
// at x 28, y 164 and 220, they reach 28 * length to the left (length 1 in the picture). They add
// light, so a vector target wants them as a picture of their own.
void SpaceshipHullArt(cairo_t* cr, double rim);
void SpaceshipExhaustArt(cairo_t* cr, double length);
// The battle's sky and nebulae in the 800 x 600 backdrop's pixels: its (x, y, w, h) window into that
// box of user space, rendered at the target's resolution times fine.
void SpaceSkyArt(cairo_t* cr, double x, double y, double w, double h, int fine);
// A bright near star of the backdrop: halo, four-point flare, hot core; tint 0 to 4.
void SpaceFlareStarArt(cairo_t* cr, double x, double y, double size, int tint);

}  // namespace media_gen
