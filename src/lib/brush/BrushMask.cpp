#include "lib/brush/BrushMask.h"

#include "lib/brush/BrushParams.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/plateau_profile.h"

#include <cmath>
#include <cstddef>

namespace zorva::game::lib {

namespace {

// The profile truncated toward zero. A damaged strength (NaN, or beyond an int) must not reach
// the float-to-int conversion: NaN gives 0, a huge strength the largest int.
int truncated_strength_(float strength) {
    if (!(strength >= 1))
        return 0;
    if (strength >= 2147483520.0f) // the largest float below 2^31
        return 2147483647;
    return static_cast<int>(strength);
}

} // namespace

std::shared_ptr<const BrushMask> create_brush_mask(const BrushParams& params) {
    auto mask = std::make_shared<BrushMask>();
    const float size = params.size;
    // Written so that NaN fails too.
    const bool size_ok = size >= 0 && size <= k_max_brush_size;
    ZORVA_EXPECT_MSG(size_ok, "size >= 0 && size <= 4096");
    if (!size_ok)
        return mask;

    const int r = static_cast<int>(static_cast<double>(size) * 0.5) + 1;
    const std::size_t side = static_cast<std::size_t>(2 * r + 1);
    mask->entries.reserve(side * side);
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y) {
            const float d = std::sqrt(static_cast<float>(x * x + y * y));
            const int strength = truncated_strength_(
                math::plateau_profile(d, size, params.alpha_max, params.smooth_len));
            if (strength > 0)
                mask->entries.push_back({x, y, strength});
        }
    return mask;
}

} // namespace zorva::game::lib
