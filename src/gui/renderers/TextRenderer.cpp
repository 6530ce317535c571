/*
 * Animates a block of text from one clock: update takes the same dt off the remaining life, the
 * alpha and the height, and draw only reads the results. While it lives it also listens to the
 * session's idle request and can refuse it. A missing font makes it finished from the start, and
 * draw guards against that case too.
 */
#include "gui/renderers/TextRenderer.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/level/GameDesktop.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"

#include <utility>

namespace zorva::game::gui {

TextRenderer::TextRenderer(GameDesktop& desktop_, std::int32_t layer_,
                           std::vector<std::wstring> lines, const math::Point2<float>& position,
                           Lumo::Font* font, int red, int green, int blue, int alpha)
    : BasicGameRenderer(desktop_, layer_, k_order),
      m_client(&desktop_.session_of().packet_sender()), m_lines(std::move(lines)),
      m_position(position), m_font(font), m_color(red, green, blue, alpha) {
    m_client.subscribe(logic::k_game_idle_request, [this](logic::GameAction& action) {
        // An allowing renderer leaves the answer as it found it: this handler can refuse, but it
        // does not grant.
        if (m_allow_level_complete)
            return;
        if (auto answer = action.data<logic::GameActionData_Bool>())
            answer->value = false;
    });
}

TextRenderer::~TextRenderer() = default;

void TextRenderer::set_allow_level_complete(bool allow) {
    m_allow_level_complete = allow;
}

bool TextRenderer::is_finished() {
    return !m_font || m_life <= 0.0f;
}

void TextRenderer::draw(Lumo::Graphics& g) {
    if (!m_font)
        return;
    g.set_draw_mode(0);
    g.set_font(m_font);
    g.set_color(
        Lumo::Color(m_color.m_red, m_color.m_green, m_color.m_blue, static_cast<int>(m_alpha)));
    float y = m_position.y;
    // Going backwards keeps the last line on the anchor: with y 300 and a font height of 20, three
    // lines land on 300, 280 and 260.
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        const float x = m_position.x - static_cast<float>(m_font->string_width(*line)) * 0.5f;
        g.draw_string(*line, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        y -= static_cast<float>(m_font->get_height());
    }
}

void TextRenderer::draw_under(Lumo::Graphics&) {}

void TextRenderer::update(float dt) {
    m_life -= dt;
    m_alpha += dt * k_alpha_speed;
    m_position = {m_position.x, m_position.y + dt * k_drift_y};
}

bool TextRenderer::visible_when_locked() const {
    return false;
}

} // namespace zorva::game::gui
