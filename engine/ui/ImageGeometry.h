#pragma once
// Quads of an image: plain, nine-sliced, and partly filled (bars and radial timers). Pure functions on pixel
// rectangles (top-left origin, y down) so they can be checked on their own.
#include "engine/ui/DrawList.h"

namespace Engine::UI {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts. Horizontal: Left or Right (anything else reads as Left). Vertical: Bottom or Top
/// (anything else reads as Bottom). Radial: the side the sweep starts from, at its middle.
enum class FillOrigin { Bottom, Right, Top, Left };

/// One quad covering `rect`, reading `uv`; source, texture, colour and clip come from `style`.
void AddQuad(const DrawQuad& style, const Rect& rect, const Rect& uv, DrawList& out);

/// Nine quads: the corners keep their size, edges stretch one way, the middle both ways. `border` and
/// `borderUv` are left, bottom, right, top (pixels on screen, and uv units). Borders larger than the
/// rectangle shrink in proportion.
void AddSliced(const DrawQuad& style, const Rect& rect, const Rect& uv, Vector4 border, Vector4 borderUv,
               DrawList& out);

/// The part `amount` (0..1) of the rectangle a fill covers. Radial fills sweep clockwise (as seen on the
/// screen) unless told otherwise, and come out as one quad per fully covered quarter and pixel-wide strips
/// where the edge of the sweep crosses a quarter.
void AddFilled(const DrawQuad& style, const Rect& rect, const Rect& uv, FillMethod method, FillOrigin origin,
               float amount, bool clockwise, DrawList& out);

/// Largest rectangle of the given aspect (width / height) inside `rect`, centred.
Rect FitAspect(const Rect& rect, float aspect);

}  // namespace Engine::UI
