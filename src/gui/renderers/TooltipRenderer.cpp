/*
 * Shows one tooltip from a picture painted once in the constructor. update takes it through three
 * stages in a fixed order, the fade-in, the countdown of m_life and the fade-out, and draw picks
 * the stage by the same tests. Closing early, by the hide interface or by a press, just sets
 * m_life to 0, so the fades still play. A null m_image stands for a tooltip with nothing to show,
 * and the methods check it before they touch the fades.
 */
#include "gui/renderers/TooltipRenderer.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "lib/drawing/tooltip_fitting.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <limits>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_tooltip_renderer_debug_out("debug/@debug_out", false);

constexpr const char* k_tooltip_debug_font = "DebugFont";
constexpr float k_instant = std::numeric_limits<float>::infinity();

// The fade's parameters from the common skin's node when it exists; else an instant fade to
// the target.
AlphaChangeParams tooltip_fade_params(const std::string& node, float alpha_dst, bool appearing) {
    if (!alpha_params_exist(node))
        return {alpha_dst, k_instant};
    return appearing ? AppearanceByAlpha::load_params(node)
                     : DisappearanceByAlpha::load_params(node);
}

} // namespace

std::atomic<int> TooltipRenderer::s_living{0};

TooltipRenderer::TooltipRenderer(GameDesktop& desktop_, logic::GameActionCreateTooltip& payload)
    : BasicGameRenderer(desktop_, k_layer, k_order),
      m_client(&desktop_.session_of().packet_sender()), m_created_at(desktop_.game_time()),
      m_expired_callback(payload.expired_callback) {
    // The logic may still hold the interface when the renderer has gone: the token tells.
    m_hide_interface =
        std::make_shared<logic::TooltipHideCallback>([this, alive = std::weak_ptr<int>(m_alive)] {
            // This ends the full display, not a fade-in still running: update completes that first
            // and then goes on to the fade-out.
            if (alive.lock())
                m_life = 0.0f;
        });
    // Handed back before the early return below, so the payload gets an interface even when the
    // tooltip turns out to have no text.
    payload.tooltip_interface = m_hide_interface;
    // Counted before the early return too, because the destructor takes one off for a tooltip
    // without text as well.
    ++s_living;

    const std::string& skin_path = payload.skin_path;
    lumo::Skin& language = lumo::skin();
    m_life = language.float_value_or_default(skin_path, "life_time", 10.0f);

    m_text = payload.text;
    // The sources are tried in order of priority: the payload's own text, the text under its
    // language key, then the object's title. A later one is used only while the text is still
    // empty.
    if (m_text.empty() && !payload.lang_text_key.empty())
        m_text = language.text(payload.lang_text_key);
    if (m_text.empty() && !payload.title_key.empty() && has_object_title(payload.title_key))
        m_text = object_title(payload.title_key);
    if (m_text.empty())
        return;

    // Painting comes before the fades are made, because both are given the m_image that it
    // creates.
    paint_(skin_path, payload);
    const AlphaChangeParams appear =
        tooltip_fade_params(skin_path + "/AppearanceByAlphaParams", 255.0f, true);
    const AlphaChangeParams disappear =
        tooltip_fade_params(skin_path + "/DisappearanceByAlphaParams", 0.0f, false);
    // The fade-out starts from the fade-in's target, not from a fixed 255: with a skin target of
    // 200 the two run from 0 to 200 and from 200 down.
    m_appearance = std::make_shared<AppearanceByAlpha>(m_image, 0.0f, appear);
    m_disappearance = std::make_shared<DisappearanceByAlpha>(m_image, appear.alpha_dst, disappear);

    m_client.subscribe(logic::k_scene_press, [this](logic::GameAction&) {
        // The exact comparison of floats is enough here: both are readings of the same desktop
        // clock, equal until it moves on.
        if (desktop->game_time() != m_created_at)
            m_life = 0.0f;
    });
}

TooltipRenderer::~TooltipRenderer() {
    --s_living;
}

int TooltipRenderer::living_count() {
    return s_living.load();
}

// The control lives only inside this call: it is placed, attached, drawn into the picture and
// detached. Its position is copied to m_position because the control is gone afterwards.
void TooltipRenderer::paint_(const std::string& skin_path,
                             const logic::GameActionCreateTooltip& payload) {
    auto tooltip = std::make_shared<lumo::TextTooltip>(skin_path, m_text);
    const math::Box2<int> area = payload.flag
                                     ? desktop->playfield_rect()
                                     : math::Box2<int>(desktop->position(), desktop->dimensions());
    // An offset of exactly (0, 0) counts as none and takes the fixed distance instead; (0.5, 1) is
    // passed on as (-0.5, -1).
    if (payload.offset.x != 0.0f || payload.offset.y != 0.0f)
        // The offset is in tooltip sizes: the anchor's place inside the tooltip, negated.
        lib::fit_tooltip(*tooltip, payload.position, {-payload.offset.x, -payload.offset.y}, area);
    else
        lib::place_tooltip(*tooltip, payload.position.x, payload.position.y, k_distance, area);

    desktop->add_control(tooltip.get());
    m_position = tooltip->position();
    const math::Dimensions2<int> size = tooltip->dimensions();
    // Without an area no picture is made, and the null m_image lets is_finished report the end at
    // once.
    if (size.width > 0 && size.height > 0) {
        m_image = std::make_shared<Lumo::MemoryImage>();
        m_image->Create(size.width, size.height);
        m_image->clear();
        Lumo::Graphics graphics(m_image.get());
        tooltip->draw_into(graphics, 0, 0);
    }
    // The desktop was given a raw pointer, so the control must leave it before the shared pointer
    // here destroys it.
    tooltip->remove_from_parent();
}

// Asking has a side effect: the first call that finds the fade-out complete also tells the logic
// that the tooltip has gone.
bool TooltipRenderer::is_finished() {
    if (!m_image)
        return true;
    if (!m_disappearance->finished())
        return false;
    if (!m_expiry_told) {
        // Set before the call, so a callback that leads back here cannot run a second time.
        m_expiry_told = true;
        if (const std::shared_ptr<logic::TooltipExpiredCallback> expired =
                m_expired_callback.lock())
            (*expired)();
    }
    return true;
}

// One stage advances per call and left-over time is not carried on: with 0.01 s of life and a dt
// of 0.05, the fade-out begins with the next update.
void TooltipRenderer::update(float dt) {
    if (!m_image)
        return;
    if (!m_appearance->finished())
        m_appearance->update(dt);
    else if (m_life > 0.0f)
        m_life -= dt;
    else if (!m_disappearance->finished())
        m_disappearance->update(dt);
}

void TooltipRenderer::draw(Lumo::Graphics& g) {
    // Only the drawing stops while tooltips are blocked; update does not ask, so the life time
    // goes on running down.
    if (!m_image || !desktop->tooltips_allowed())
        return;
    if (!m_appearance->finished())
        m_appearance->draw(g, m_position);
    else if (m_life > 0.0f)
        g.draw_image(m_image.get(), m_position.x, m_position.y);
    else if (!m_disappearance->finished())
        m_disappearance->draw(g, m_position);
    if (!g_tooltip_renderer_debug_out.value())
        return;
    if (Lumo::Font* font = lumo::skin().find_font(k_tooltip_debug_font)) {
        g.set_font(font);
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.draw_string(L"n = " + std::to_wstring(living_count()), m_position.x, m_position.y);
    }
}

void TooltipRenderer::draw_under(Lumo::Graphics&) {}

bool TooltipRenderer::visible_when_locked() const {
    return false;
}

} // namespace zorva::game::gui
