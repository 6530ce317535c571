// Placing a tooltip inside a box (usually the screen) so that it points at its anchor: on the
// preferred side when it fits there, mirrored when the mirrored side needs less displacement.
// Renderers, the heads-up display, persons and the tutorial place their tooltips with these.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

namespace zorva::lumo {
class TextTooltip;
class Tooltip;
} // namespace zorva::lumo

namespace zorva::game::lib {

// One axis of a placement: the tooltip's near edge, and whether the mirrored side was chosen.
struct TooltipAxisFit {
    int position = 0;
    bool flipped = false;
};

// k is where the anchor lies inside the tooltip along the axis (0 at its near edge, 1 at its far
// edge). A box smaller than the tooltip is reported; the position is still clamped into it.
TooltipAxisFit fit_tooltip_axis(int p, float k, int tooltip_size, int fit_min, int fit_max);

// Moves the tooltip by both axes' fits and mirrors it where a fit chose the mirrored side, so
// that its pointer still points at the anchor.
void fit_tooltip(lumo::Tooltip& tooltip, const math::Point2<int>& p, const math::Point2<float>& k,
                 const math::Box2<int>& fit_box);

// The placement of timed tooltips: above the point, ending s pixels right of it, pushed back
// into the box at the right and bottom, mirrored where it leaves the box at the left or top. A
// tooltip already mirrored is placed by its mirror state and not checked against the box.
void place_tooltip(lumo::TextTooltip& tooltip, int x, int y, int s, const math::Box2<int>& fit_box);

} // namespace zorva::game::lib
