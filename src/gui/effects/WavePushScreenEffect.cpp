#include "gui/effects/WavePushScreenEffect.h"

#include "framework/display/direct3d/D3DImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/push_screen_effect.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

const char* const k_wave_settings = "menu/wave_push_screen_effect";

} // namespace

WavePushScreenEffect::WavePushScreenEffect(lumo::BasicScreen& screen)
    : PushScreenEffect(&screen), m_step(push_effect_step_seconds()) {
    lumo::Skin& common = lumo::skin_common();
    const float fade_time = common.float_value(k_wave_settings, "fade_time");
    // 0 for a fade of no time, which is over at its first step.
    m_progress_speed = fade_time > 0 ? 1.0f / fade_time : 0.0f;
    m_segment_height = common.int_value(k_wave_settings, "segment_height");
    // Strips of no height would never reach the bottom.
    ZORVA_EXPECT(m_segment_height > 0);
    m_segment_height = std::max(1, m_segment_height);
    m_wave_speed = common.float_value(k_wave_settings, "wave_speed");
    m_amplitude_max = common.float_value(k_wave_settings, "wave_amplitude_max");
    m_stretching = common.float_value(k_wave_settings, "wave_stretching");
}

WavePushScreenEffect::~WavePushScreenEffect() = default;

void WavePushScreenEffect::stop() {
    PushScreenEffect::stop();
    m_capture.reset();
}

void WavePushScreenEffect::start() {
    PushScreenEffect::start();
    m_progress = 0;
    m_phase = 0;
    m_capture.reset(lumo::create_screen_image(m_screen));
    if (!is_3d_accelerated())
        m_progress = 1;
}

bool WavePushScreenEffect::calculate() {
    return advance(m_step);
}

bool WavePushScreenEffect::advance(float dt) {
    PushScreenEffect::advance(dt);
    m_phase += dt * m_wave_speed;
    m_amplitude = (1 - m_progress) * m_amplitude_max;
    m_progress = m_progress_speed > 0 ? std::min(1.0f, m_progress + dt * m_progress_speed) : 1.0f;
    return m_progress < 1;
}

void WavePushScreenEffect::draw(Lumo::Graphics& g) {
    PushScreenEffect::draw(g);
    fill_push_effect_backdrop(g, *m_screen, m_progress);
    if (!m_capture)
        return;
    const math::Dimensions2<int>& area = lumo::screen_size();
    const int width = m_capture->get_width();
    const int height = m_capture->get_height();
    const float x0 = static_cast<float>(area.width / 2 - width / 2);
    const float y0 = static_cast<float>(area.height / 2 - height / 2);
    const Lumo::Color kept = g.get_color();
    const bool colorized = g.get_colorize_images();
    g.set_colorize_images(true);
    g.set_color(Lumo::Color(255, 255, 255, static_cast<int>(std::floor(m_progress * 255 + 0.5f))));
    // A memory image's sub-pixel blit samples every pixel's 2 x 2 neighbourhood inside the part
    // it is given, so it draws a part one row short: on any target but the 3-D device each strip
    // but the last takes one more row, which the next strip covers, and no seam shows between
    // them. The part is never wider than the capture: the blit draws nothing of a part that
    // reaches past its picture.
    const bool through_3d = is_3d_accelerated() && g.m_destination &&
                            (g.m_destination->is_3d_screen() ||
                             dynamic_cast<Lumo::D3DImage*>(g.m_destination) != nullptr);
    const int overlap = through_3d ? 0 : 1;
    for (int d = 0; d < height; d += m_segment_height) {
        const int rows = std::min(m_segment_height, height - d);
        const int grow = d + rows < height ? overlap : 0;
        const float shift = std::sin(m_phase + m_stretching * static_cast<float>(d)) * m_amplitude;
        g.draw_image_part_f(m_capture.get(), x0 + shift, y0 + static_cast<float>(d),
                            Lumo::Rect(0, d, width, rows + grow));
    }
    g.set_colorize_images(colorized);
    g.set_color(kept);
}

} // namespace zorva::game::gui
