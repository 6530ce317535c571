#include "minigames/walk/editor.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/walk/game.h"
#include "minigames/walk/settings.h"

#include <cmath>
#include <cstdint>

namespace zorva::walk {

namespace {

// Half the markers' side.
lumo::ConfigValueReadOnly<float> g_editor_place_radius("editor/@place_radius", 3.0f);

} // namespace

void draw_marker(Lumo::Graphics& g, const Point& point, const Lumo::Color& color) {
    const float half = g_editor_place_radius.value();
    const auto side = static_cast<std::int32_t>(std::lround(2 * half));
    g.set_color(color);
    g.fill_rect(static_cast<std::int32_t>(std::lround(point.x - half)),
                static_cast<std::int32_t>(std::lround(point.y - half)), side, side);
}

void draw_arrow(Lumo::Graphics& g, const Point& from, const Point& to, const Lumo::Color& color) {
    if (!(distance2(from, to) > 1))
        return;
    const Vec d = segment_direction({from, to});
    const Vec n(d.y, -d.x);
    const auto line = [&g](const Point& a, const Point& b) {
        g.draw_line(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y),
                    static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y));
    };
    g.set_color(color);
    line(from, to);
    line(shift(to, d * -10 + n * -3), to);
    line(shift(to, d * -10 + n * 3), to);
}

bool WalkEditor::load_enemy_paths() {
    const bool whole = walk::load_enemy_paths(m_game->settings().enemies_path(), m_paths);
    m_modified = false;
    return whole;
}

bool WalkEditor::save_enemy_paths() {
    if (!walk::save_enemy_paths(m_game->settings().enemies_path(), m_paths))
        return false;
    m_modified = false;
    return true;
}

} // namespace zorva::walk
