/*
 * Carries a material object's state to the screen. update takes the object's position and
 * presentation into the drawer, its shadow and its light, and draw and draw_under later paint what
 * the drawer then holds. The object is held weakly, so code that needs it locks it first and gives
 * up when the lock is null. A mode value splits drawing in two: start_appearance sets 0, and
 * update returns it to 1 when the effect ends. Hints run beside this: show_tip picks the data,
 * start_tip starts a star train or adds a loupe, update fires the bursts that are due, and a click
 * can end them.
 */
#include "gui/renderers/objects/ObjRenderer.h"

#include "Core/session/Session.h"
#include "Core/tips/TipData.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/position_transforms.h"
#include "gui/app/tip_data.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/objects/ObjInterfaceByObj.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/text/text_helpers.h"

#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_obj_renderer_draw_contours("debug/@draw_contours", false);
lumo::ConfigValueReadOnly<bool> g_obj_renderer_draw_titles_keys("debug/@draw_titles_keys", false);
lumo::ConfigValueReadOnly<bool> g_obj_renderer_draw_objs_map_bounds("debug/@draw_objs_map_bounds",
                                                                    false);

constexpr std::int32_t k_play_mode_search_pairs = 1;
constexpr const char* k_debug_font = "DebugFont";

using AnimationFinished = logic::GameActionData_Value<std::weak_ptr<logic::MaterialObj>>;

} // namespace

// --- The object only.

BasicObjRenderer::BasicObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj)
    : BasicGameRenderer(desktop, 0, 0), m_obj(std::move(obj)) {
    // The base class was given 0 and 0 as its keys, so they are taken here to have the real plane
    // and level before the first update.
    if (std::shared_ptr<logic::MaterialObj> shown = m_obj.lock())
        take_keys_(*shown);
}

BasicObjRenderer::~BasicObjRenderer() = default;

// The weak pointer alone decides, so a shared_ptr to the object kept as a member would stop the
// renderer from ever finishing. The locks in this code are locals for that reason.
bool BasicObjRenderer::is_finished() {
    return m_obj.expired();
}

void BasicObjRenderer::draw_under(Lumo::Graphics&) {}

// Once the object is gone, the keys keep their last values.
void BasicObjRenderer::update(float) {
    if (std::shared_ptr<logic::MaterialObj> shown = m_obj.lock())
        take_keys_(*shown);
}

std::weak_ptr<logic::Obj> BasicObjRenderer::obj() const {
    return m_obj;
}

bool BasicObjRenderer::visible_when_locked() const {
    return true;
}

void BasicObjRenderer::take_keys_(const logic::MaterialObj& obj) {
    layer = obj.position().m_plane;
    order = obj.position().level();
}

// --- The object renderer.

struct ObjRenderer::Impl {
    // The object pointer is read from the owner's base class, which is complete by then, because
    // Impl is made in ObjRenderer's own initializer list.
    Impl(ObjRenderer& owner_, GameDesktop& desktop_)
        : owner(&owner_), desktop(&desktop_), packet_client(&desktop_.session_of().packet_sender()),
          view(owner_.m_obj, &owner_), drawer(std::make_shared<ObjDrawer>(desktop_)) {}

    void on_obj_clicked(logic::GameAction& action);
    void start_tip(std::int32_t type);
    void run_stars();

    ObjRenderer* owner;
    GameDesktop* desktop;
    logic::GamePacketClient packet_client; // k_obj_click
    int mode = 1;
    ObjInterfaceByObj view;                        // the object as the drawers see it
    std::shared_ptr<ObjDrawer> drawer;             // shared with nothing; its shapes only watch it
    TipStarsTrain stars;                           // of a running hint
    bool tip_shown = false;                        // a hint has been shown on the object before
    std::shared_ptr<AppearanceByAlpha> appearance; // while mode is 0
};

ObjRenderer::ObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj)
    : BasicObjRenderer(desktop, std::move(obj)), m(std::make_unique<Impl>(*this, desktop)) {
    // The handler keeps a plain pointer to Impl. Impl stays at one heap address for the renderer's
    // whole life and itself holds the client, so the pointer stays good as long as the client
    // exists.
    m->packet_client.subscribe(logic::k_obj_click, [impl = m.get()](logic::GameAction& action) {
        impl->on_obj_clicked(action);
    });
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
ObjRenderer::~ObjRenderer() = default;

void ObjRenderer::draw(Lumo::Graphics& g) {
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown || !shown->position().m_placed)
        return;
    const BasicStrDup name = shown->presentation_curr_name();
    if (name.empty())
        return;
    // The effect's picture stands in for the drawer's, so the normal picture, the highlight and
    // the debug marks below are all skipped. It still follows the object, because its place is
    // read from the drawer, which update keeps moving in this mode.
    if (m->mode == 0) {
        if (m->appearance)
            m->appearance->draw(g, current_drawer_position(*m->drawer));
        return;
    }
    const logic::Game& game = desktop->game();
    bool highlight = g_obj_renderer_draw_contours.value();
    // The debug switch comes first and outlines whatever is drawn. Otherwise the object must be
    // the selected one of the pairs mode. A selection that has expired locks to null and cannot
    // match, since shown is not null here.
    if (!highlight && game.play_mode() == k_play_mode_search_pairs && game.mode_search_pairs())
        highlight = game.mode_search_pairs()->selected_obj().lock() == shown;
    m->drawer->draw(g, m->view, highlight);
    const std::shared_ptr<logic::ObjsDataManager>& manager = game.objs_data_manager();
    if (g_obj_renderer_draw_titles_keys.value() && manager && manager->presentation_data(name)) {
        g.set_color(Lumo::Color(255, 255, 255));
        g.set_font(lumo::skin().find_font(k_debug_font));
        const math::Point2<float> at = position_to_screen(game, shown->position());
        g.draw_string(to_wstring(logic::presentation_title_key(*manager, name)),
                      static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    }
    if (g_obj_renderer_draw_objs_map_bounds.value()) {
        // Only the top left corner goes through the screen transform; the size is the box's own. A
        // box from 10 to 50 across and 20 to 45 down is drawn 40 wide and 25 high, with fractions
        // cut off by the casts.
        const math::Box2<float> box = desktop->game().objs_map().obj_box(*shown);
        const math::Point2<float> corner = position_to_screen(
            game, shown->position().m_window, shown->position().m_plane, {box.left, box.top});
        g.set_color(Lumo::Color(0, 0, 255));
        g.draw_rect(static_cast<std::int32_t>(corner.x), static_cast<std::int32_t>(corner.y),
                    static_cast<std::int32_t>(box.right - box.left),
                    static_cast<std::int32_t>(box.bottom - box.top));
    }
}

void ObjRenderer::draw_under(Lumo::Graphics& g) {
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown || !shown->position().m_placed || shown->presentation_curr_name().empty() ||
        m->mode != 1)
        return;
    const logic::Game& game = desktop->game();
    const std::shared_ptr<logic::ObjsDataManager>& manager = game.objs_data_manager();
    const std::shared_ptr<Lumo::MemoryImage>& shadow = m->drawer->shadow_image();
    // The same object data id is the key for this test, for the offset below and for update_shadow
    // in update. All three must keep using one key, or the image and its offset would belong to
    // different shadows.
    if (!manager || !manager->shadow_exists(shown->obj_data_id()) || !shadow)
        return;
    // The offset the designer gave the shadow of the object's place.
    m->drawer->draw_shadow(g, object_image_screen_position(game, shown->position(), shadow.get(),
                                                           shown->obj_data_id(),
                                                           shown->creation_data().shadow_offset()));
}

// The drawer is updated in both modes, so the presentation's animation goes on beneath a running
// appearance. When the appearance ends, the mode changes before the drawer's update in the same
// call, and the next draw shows a picture that is already up to date.
void ObjRenderer::update(float dt) {
    BasicObjRenderer::update(dt);
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown)
        return;
    const logic::Position& position = shown->position();
    const math::Point2<float> screen = position_to_screen(desktop->game(), position);
    if (m->mode == 0 && m->appearance) {
        m->appearance->update(dt);
        if (m->appearance->finished()) {
            m->appearance.reset();
            m->mode = 1;
        }
    }
    m->drawer->update(shown->presentation_curr_name(), screen, position.m_drawing_params,
                      shown->presentation_curr_stats().compound_parts_stats, dt, nullptr);
    m->drawer->update_shadow(shown->obj_data_id().str(), position.m_shadow_params, dt);
    m->drawer->update_light(m->view, dt);
    // Repeated while it stays so: the listeners count on hearing it every update.
    if (const std::shared_ptr<PresentationDrawer> drawer = m->drawer->current_drawer())
        if (drawer_animation_finished(*drawer)) {
            // The payload is a weak pointer, so a packet that is kept for a while does not keep
            // the object alive.
            logic::GameAction finished(logic::k_obj_presentation_finished,
                                       std::make_shared<AnimationFinished>(shown));
            desktop->session_of().packet_sender().send_packet(finished);
        }
    m->run_stars();
}

ObjDrawer& ObjRenderer::presentation_view() const {
    return *m->drawer;
}

std::shared_ptr<logic::Shape> ObjRenderer::shape() const {
    return m->drawer->shape();
}

std::shared_ptr<BasicGameRenderer> ObjRenderer::tip_target() const {
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown)
        return nullptr;
    if (shown->position().m_placed)
        return desktop->renderer_of(shown.get());
    // Just one step is taken up the chain: the parent's renderer is returned without asking
    // whether the parent itself is placed.
    const std::shared_ptr<logic::MaterialObj> parent = shown->parent().lock();
    return parent ? desktop->renderer_of(parent.get()) : nullptr;
}

// A later hint falls back to the first hint's data when its own is missing. The flag is set only
// after data was found, so a call that finds none does not count, and the next one starts with
// tip_data_0 again.
void ObjRenderer::show_tip() {
    std::shared_ptr<core::TipData> data;
    if (m->tip_shown)
        data = tip_data_1();
    if (!data)
        data = tip_data_0();
    if (!data)
        return;
    m->start_tip(data->type);
    m->tip_shown = true;
}

void ObjRenderer::Impl::start_tip(std::int32_t type) {
    if (type == core::TipData::k_loupe) {
        const std::shared_ptr<BasicGameRenderer> target = owner->tip_target();
        // The loupe needs this renderer itself as the target, so an object that is not placed gets
        // stars, as does one the loupe does not fit. The nested call passes the star type and so
        // cannot come back into this branch.
        if (target.get() != owner || !tip_loupe_fits(*owner)) {
            start_tip(core::TipData::k_stars_by_contour);
            return;
        }
        const auto self = std::dynamic_pointer_cast<ObjRenderer>(target);
        if (std::shared_ptr<BasicGameRenderer> loupe = create_tip_loupe_renderer(*desktop, self))
            desktop->add_renderer(loupe);
        return;
    }
    // The first burst comes with the next update.
    if (type == core::TipData::k_stars_by_contour)
        stars.start(desktop->game_time());
}

// Called at the end of update, after the drawer has taken the object's present state. It adds at
// most one burst per call, even if a long frame has passed.
void ObjRenderer::Impl::run_stars() {
    const std::shared_ptr<logic::MaterialObj> shown = owner->m_obj.lock();
    if (!stars.due(desktop->game_time()) || !shown)
        return;
    // The target is taken now: the object may have become invisible since the hint began.
    const auto target = std::dynamic_pointer_cast<ObjRenderer>(owner->tip_target());
    // The drawing parameters are the object's own even when the target is its parent's renderer.
    const std::shared_ptr<BasicGameRenderer> burst =
        create_tip_stars_renderer(*desktop, target, shown->position().m_drawing_params);
    // Without a burst, fired is not called, so the train is left as it was and the next update
    // tries again.
    if (!burst)
        return;
    desktop->add_renderer(burst);
    stars.fired(desktop->game_time());
}

// Each ObjRenderer subscribes to this action, so the pointer comparison picks out the click meant
// for this one. With 3 bursts left, such a click sets the count to 0 at once. If the hint points
// at the parent instead, the click leaves the train running.
void ObjRenderer::Impl::on_obj_clicked(logic::GameAction& action) {
    const auto clicked = action.data<logic::GameActionData_ObjClick>();
    const std::shared_ptr<logic::MaterialObj> shown = owner->m_obj.lock();
    if (!clicked || !shown || clicked->obj != shown.get() || stars.left <= 0)
        return;
    if (owner->tip_target().get() == owner)
        stars.left = 0;
}

// The snapshot is taken before anything changes, so a failure leaves the renderer drawing as
// before. Mode and effect must be set together, because draw shows nothing in mode 0 without an
// effect. A call during a running appearance replaces it with a new one.
void ObjRenderer::start_appearance(const AlphaChangeParams& params) {
    const std::shared_ptr<Lumo::Image> snapshot = current_drawer_image(*m->drawer);
    if (!snapshot)
        return;
    m->mode = 0;
    m->appearance = std::make_shared<AppearanceByAlpha>(snapshot, 0.0f, params);
}

void ObjRenderer::take_precomputed_drawer(const presentation_drawer::PrecomputeData& record) {
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    const std::shared_ptr<logic::ObjsDataManager>& manager = desktop->game().objs_data_manager();
    if (is_finished() || !shown || !manager)
        return;
    // Without the first update: the parameters are the record's, so its work stays valid.
    const GameInterfaceByGameDesktop game(*desktop);
    const std::shared_ptr<PresentationDrawer> drawer = make_presentation_drawer(
        game, manager->presentation_data(record.id), record.params,
        shown->presentation_curr_stats().compound_parts_stats, nullptr, false);
    if (!drawer)
        return;
    // The record is handed over before the drawer enters the cache, so the cache never holds this
    // drawer without its finished work.
    drawer->set_precomputed(record);
    m->drawer->cache_drawer(drawer);
}

int ObjRenderer::mode() const {
    return m->mode;
}

bool ObjRenderer::tip_shown() const {
    return m->tip_shown;
}

int ObjRenderer::stars_left() const {
    return m->stars.left;
}

float ObjRenderer::next_stars_time() const {
    return m->stars.next_time;
}

} // namespace zorva::game::gui
