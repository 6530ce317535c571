/*
 * Picks one of three edges of a screen-sized rectangle grown by half the size, then a spot along
 * it.
 */
#include "gui/app/random_helpers.h"

#include "lib/random/random_float.h"
#include "platform/crt/stdlib.h"
#include "zorva/math/Vector2.h"

namespace zorva::game {

namespace {

constexpr float k_logical_width = 1024.0f;
constexpr float k_logical_height = 768.0f;

} // namespace

math::Point2<float> random_offscreen_point(const math::Dimensions2<float>& size) {
    const float w = size.width / 2;
    const float h = size.height / 2;
    const math::Vector2<float> corners[] = {{-w, -h},
                                            {k_logical_width + w, -h},
                                            {k_logical_width + w, k_logical_height + h},
                                            {-w, k_logical_height + h}};
    // Corners run clockwise from the top left, so edge + 1 stops at 3 and the left edge is left
    // out. For size 100 × 50, edge 1 and t 0.5 give (1074, 384).
    const int edge = win::rand() % 3;
    const float t = random_unit_float();
    const math::Vector2<float> along = corners[edge + 1] - corners[edge];
    const math::Vector2<float> point = corners[edge] + along.normalized() * (t * along.length());
    return {point.x, point.y};
}

} // namespace zorva::game
