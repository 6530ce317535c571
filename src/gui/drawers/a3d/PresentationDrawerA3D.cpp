/*
 * Plays an a3d animation as an object's presentation. The render comes from the animation loaded
 * ahead in set_precomputed or, failing that, from the first update, and until one exists the other
 * methods fall back to empty or zero answers. Each update sets the mirroring, scale, colour and
 * time, and draw then only adds the position and the stored colour, so an update has to precede a
 * draw for these to be current. The play count kept beside the render's own time decides how the
 * completion question is answered.
 */
#include "gui/drawers/a3d/PresentationDrawerA3D.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/packet_sender.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/a3d/RenderAt.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "lib/drawing/pixel_visibility.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_a3d_drawer_debug_out("debug/@debug_out", false);

} // namespace

PresentationDrawerA3D::PresentationDrawerA3D() {
    if (logic::GamePacketSender* sender = packet_sender()) {
        m_client.set_sender(sender);
        m_client.subscribe(logic::k_game_idle_request,
                           [this](logic::GameAction& action) { on_may_complete_(action); });
    }
}

PresentationDrawerA3D::~PresentationDrawerA3D() = default;

void PresentationDrawerA3D::set_precomputed(const presentation_drawer::PrecomputeData& data) {
    PresentationDrawer::set_precomputed(data);
    if (!presentation)
        return;
    // When nothing was loaded m_render is left as it is, so the first update can still make one.
    if (std::shared_ptr<lumo::a3d::Animation> animation =
            data.cache.load_a3d(presentation_drawer::a3d_presentation_path(*presentation), true)) {
        m_render = std::make_shared<lumo::a3d::AnimationRender>();
        m_render->set_animation(std::move(animation));
        m_played = 0;
    }
}

void PresentationDrawerA3D::start() {
    m_played = 0;
    if (m_render)
        m_render->set_time(0);
}

void PresentationDrawerA3D::draw(Lumo::Graphics& graphics, const math::Point2<float>& position) {
    if (!m_render)
        return;
    // The position is set on every draw because the render is stored without a lasting place of
    // its own; box and pixel_alpha move it only for the length of their question.
    m_render->set_position_point(position);
    m_render->set_color(m_colour.m_red, m_colour.m_green, m_colour.m_blue, m_colour.m_alpha);
    m_render->draw(graphics);
    if (!g_a3d_drawer_debug_out.value())
        return;
    if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
        graphics.set_font(font);
        graphics.set_color(Lumo::Color(255, 255, 255, 255));
        graphics.draw_string(L"animation_3d->time = " + std::to_wstring(m_render->time()),
                             static_cast<int>(position.x), static_cast<int>(position.y));
    }
}

math::Box2<float> PresentationDrawerA3D::box(const math::Point2<float>& position) const {
    if (!m_render)
        return {};
    // The box is computed before the destructor of this local puts the old position back, so it
    // belongs to the asked position. The local must stay named: a temporary would restore the
    // position at once.
    RenderAt moved(*m_render, position);
    return m_render->out_box();
}

unsigned PresentationDrawerA3D::pixel_alpha(const math::Point2<float>& point) const {
    if (!m_render)
        return 0;
    // The render is put at the origin, so the point has to be given relative to the presentation's
    // position, not in screen coordinates.
    RenderAt moved(*m_render, {0.0f, 0.0f});
    return lib::pixel_visibility(*m_render, point);
}

math::Point2<float>
PresentationDrawerA3D::presentation_point(const math::Point2<float>& point) const {
    return {params.m_reflected_hor ? -point.x : point.x,
            params.m_reflected_ver ? -point.y : point.y};
}

void PresentationDrawerA3D::update(const GameInterface& game, float dt,
                                   lib::ImagesCache* images_cache) {
    m_min_play_time = game.a3d_play_time_min_before_level_complete();
    if (!m_render && presentation) {
        const std::string path = presentation_drawer::a3d_presentation_path(*presentation);
        // The render is kept even when the load gives no animation, so the file is not asked for
        // again on every update.
        m_render = std::make_shared<lumo::a3d::AnimationRender>();
        m_render->set_animation(
            images_cache ? images_cache->load_a3d(path, false, lib::ImagesCache::check_existance)
                         : lumo::a3d::load_animation(path, 0));
        m_played = 0;
    }
    if (!m_render)
        return;
    m_render->set_mirror(params.m_reflected_hor);
    m_render->set_scale(params.m_scale);
    m_colour = Lumo::Color(255, 255, 255, 255);
    // Both places that make a render test presentation first, which is why it is dereferenced here
    // without a test. Code that clears presentation must drop the render too.
    if (presentation->color_dependence)
        m_colour = torch_colour_(game);
    float speed = 1.0f;
    if (presentation->playing_speed_dependence)
        speed = presentation->playing_speed_dependence->playing_speed(game.cursor_speed());
    // The render and the play count advance by the same scaled step: at speed 2 and dt 0.02 both
    // gain 0.04.
    m_render->update(speed * dt);
    m_played += speed * dt;
}

Lumo::Color PresentationDrawerA3D::torch_colour_(const GameInterface& game) const {
    const ObjDrawer* linked = game.obj_drawer(presentation->color_dependence->obj_data_id);
    math::Point2<float> torch_position;
    const std::shared_ptr<Lumo::Image> torch =
        linked ? game.light_source_image(torch_position) : nullptr;
    // Without the linked object's drawer or a torch picture nothing is lit, and a colour with
    // alpha 0 is returned.
    if (!torch)
        return {0, 0, 0, 0};
    const math::Box2<float> a = linked->box();
    const math::Box2<float> b = math::Box2<float>::from_corner_and_size(
        torch_position, static_cast<float>(torch->get_width()),
        static_cast<float>(torch->get_height()));
    // The smaller width times the smaller height is the largest overlap the two boxes can have, so
    // the ratio below stays within 0 and 1 whichever box is larger.
    const float smaller =
        std::min(a.right - a.left, b.right - b.left) * std::min(a.bottom - a.top, b.bottom - b.top);
    // Each side is clamped to 0 on its own; boxes apart on both axes would otherwise multiply two
    // negative lengths into a positive area.
    const float clipped = std::max(0.0f, std::min(a.right, b.right) - std::max(a.left, b.left)) *
                          std::max(0.0f, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    // An empty box on either side would make the ratio a division by zero.
    if (!(smaller > 0))
        return {0, 0, 0, 0};
    // With a linked box of 100 by 50, a torch of 200 by 200 and an overlap of 50 by 50, smaller is
    // 5000 and clipped 2500, so v is 127. An additive presentation gets {127, 127, 127, 255},
    // dimmed through its colour, and any other gets {255, 255, 255, 127}, dimmed through its
    // alpha.
    const auto v = static_cast<int>(clipped / smaller * 255.0f);
    if (presentation->additive)
        return {v, v, v, 255};
    return {255, 255, 255, v};
}

float PresentationDrawerA3D::play_time() const {
    return m_render ? m_render->length() : 0.0f;
}

float PresentationDrawerA3D::time() const {
    return m_render ? m_render->time() : 0.0f;
}

bool PresentationDrawerA3D::animation_finished() const {
    if (!m_render)
        return false;
    // A render without an animation counts as finished, so a failed load does not hold the level
    // back in on_may_complete_.
    return !m_render->has_animation() || (!looping() && m_render->finished());
}

bool PresentationDrawerA3D::looping() const {
    return m_render && m_render->has_animation() && m_render->animation()->cyclic();
}

// The count of play, not the render's time, decides: a looping animation shorter than the
// minimum would otherwise hold the level's end back for ever.
void PresentationDrawerA3D::on_may_complete_(logic::GameAction& action) const {
    const std::shared_ptr<logic::GameActionData_Bool> allowed =
        action.data<logic::GameActionData_Bool>();
    // The answer is only ever lowered to false, so a refusal already in the action is kept. With a
    // minimum of 5 seconds, a 2 second loop refuses until m_played reaches 5, while a 3 second
    // animation that does not loop stops refusing at its own end.
    if (allowed && m_render && !animation_finished() && m_played < m_min_play_time)
        allowed->value = false;
}

} // namespace zorva::game::gui
