/*
 * Offers two ways to place a tooltip. The first treats each axis alone: it computes the preferred
 * and the mirrored position, clamps both into the box and keeps the one that moved less, then
 * applies position and mirroring together. The second starts above the point and corrects the
 * result by pushing or mirroring, going round again after a mirroring because the mirror state
 * selects the formula for the position.
 */
#include "lib/drawing/tooltip_fitting.h"

#include "lumo/controls/Tooltip.h"
#include "zorva/log/LogChannel.h"

#include <cstdlib>

namespace zorva::game::lib {

namespace {

// The position moved into [fit_min, fit_max - tooltip_size]; in a box too small the tooltip ends
// at the box's far edge unless it started before the near one.
int clamp_tooltip_position(int position, int tooltip_size, int fit_min, int fit_max) {
    // The near edge is tested first, so it wins when both are crossed. In a box from 0 to 100 a
    // tooltip of 30 at -5 moves to 0 and one at 80 moves to 70.
    if (position < fit_min)
        return fit_min;
    if (position + tooltip_size > fit_max)
        return fit_max - tooltip_size;
    return position;
}

} // namespace

TooltipAxisFit fit_tooltip_axis(int p, float k, int tooltip_size, int fit_min, int fit_max) {
    const int fit_size = fit_max - fit_min;
    ZORVA_EXPECT(tooltip_size <= fit_size);
    // Puts the tooltip's point k on the anchor: p = 50, k = 0.25 and size 40 give 50 - 10 = 40.
    // The cast truncates toward zero.
    const int pos1 = static_cast<int>(static_cast<float>(p) - static_cast<float>(tooltip_size) * k);
    const int c1 = clamp_tooltip_position(pos1, tooltip_size, fit_min, fit_max);
    // How far the box pushed the tooltip off its anchor; 0 means the preferred side fits and the
    // mirrored one is not tried.
    const int d1 = std::abs(c1 - pos1);
    if (d1 == 0)
        return {c1, false};

    // Mirroring moves the anchor's place in the tooltip from k to 1 - k. With p = 90, k = 0, size
    // 40 and a box from 0 to 100, the preferred side is pushed from 90 to 60, while the mirrored
    // one stays at 50 and is chosen.
    const int pos2 =
        static_cast<int>(static_cast<float>(p) - static_cast<float>(tooltip_size) * (1 - k));
    ZORVA_EXPECT(tooltip_size <= fit_size);
    const int c2 = clamp_tooltip_position(pos2, tooltip_size, fit_min, fit_max);
    const int d2 = std::abs(c2 - pos2);
    // A tie keeps the preferred side.
    if (d2 < d1)
        return {c2, true};
    return {c1, false};
}

void fit_tooltip(lumo::Tooltip& tooltip, const math::Point2<int>& p, const math::Point2<float>& k,
                 const math::Box2<int>& fit_box) {
    const math::Dimensions2<int> tooltip_size = tooltip.dimensions();
    const math::Dimensions2<int> box_size = fit_box.dimensions();
    ZORVA_EXPECT_MSG(tooltip_size.width <= box_size.width && tooltip_size.height <= box_size.height,
                     "tooltip_size.lx() <= fit_box.lx() && tooltip_size.ly() <= fit_box.ly()");
    ZORVA_EXPECT(fit_box.contains(p));

    const TooltipAxisFit x =
        fit_tooltip_axis(p.x, k.x, tooltip_size.width, fit_box.left, fit_box.right);
    const TooltipAxisFit y =
        fit_tooltip_axis(p.y, k.y, tooltip_size.height, fit_box.top, fit_box.bottom);
    tooltip.set_position({x.position, y.position});
    // The flip calls toggle, so they are made just where the present state differs from the chosen
    // one; a tooltip placed repeatedly thus does not flip back and forth.
    if (tooltip.flipped_horizontally() != x.flipped)
        tooltip.flip_horizontally();
    if (tooltip.flipped_vertically() != y.flipped)
        tooltip.flip_vertically();
}

void place_tooltip(lumo::TextTooltip& tooltip, int x, int y, int s,
                   const math::Box2<int>& fit_box) {
    // At most two rounds: a mirroring in the first makes the second place by the mirror state.
    for (;;) {
        const int box_height = fit_box.bottom - fit_box.top;
        // A tooltip taller than half the box gets a new width limit: in a box 600 high, a height
        // of 320 sets it to 600 * 2 / 3 = 400. The size is read again below because the limit can
        // change it.
        if (box_height < 2 * tooltip.dimensions().height)
            tooltip.set_max_width(box_height * 2 / 3);
        const math::Dimensions2<int> size = tooltip.dimensions();

        const bool horizontally = tooltip.flipped_horizontally();
        const bool vertically = tooltip.flipped_vertically();
        // Mirrored horizontally, the tooltip starts s left of the point instead of ending s right
        // of it; mirrored vertically, it hangs below the point instead of standing above it.
        if (horizontally && !vertically) {
            tooltip.set_position({x - s, y - size.height});
            return;
        }
        if (horizontally && vertically) {
            tooltip.set_position({x - s, y});
            return;
        }
        if (vertically) {
            tooltip.set_position({x + s - size.width, y});
            return;
        }

        math::Point2<int> at(x + s - size.width, y - size.height);
        tooltip.set_position(at);
        bool pushed = false;
        if (at.x + size.width > fit_box.right) {
            at.x = fit_box.right - size.width;
            pushed = true;
        }
        if (at.y + size.height > fit_box.bottom) {
            at.y = fit_box.bottom - size.height;
            pushed = true;
        }
        // A push ends the placement, so mirroring is considered just when neither the right nor
        // the bottom edge was crossed.
        if (pushed) {
            tooltip.set_position(at);
            return;
        }

        bool mirrored = false;
        // With x = 10, s = 5, width 60 and a left edge of 0, the start is -45, so the tooltip is
        // mirrored and the next round puts it at 10 - 5 = 5.
        if (at.x < fit_box.left) {
            tooltip.flip_horizontally();
            mirrored = true;
        }
        if (at.y < fit_box.top) {
            tooltip.flip_vertically();
            mirrored = true;
        }
        if (!mirrored)
            return;
    }
}

} // namespace zorva::game::lib
