// The desktop's renderer list and the drawing of the scene: the order of the renderers, the
// depths at which the lighting and the display come among them, the darkening behind a dynamic
// object shown in a separate window, and what is left to the upper control.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/CoinsDrawerRenderer.h"
#include "gui/renderers/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/objects/DynamicObj.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

// Alpha of the black fill that draw_darkening_ lays over what is already drawn, read anew on every
// draw; 150 is the default given to the config value.
lumo::ConfigValueReadOnly<int>
    g_separate_window_dark_alpha("draw/@dyn_obj_in_separate_window__dark_alpha", 150);

// The lighting goes before the first group of layer -1, or of layer 0 above this order.
constexpr std::int32_t k_lighting_order = 545000000;
// The display goes before the first group of layer -1 above this order.
constexpr std::int32_t k_interface_order = 650000000;
// Layer -1 above this order is left to the upper control.
constexpr std::int32_t k_upper_order = 812500000;
// The renderers of a window object's layer up to this order are lifted with it.
constexpr std::int32_t k_lift_order_max = 499999999;

} // namespace

// The walk in update_renderers holds an iterator over this list while renderers are appended to
// it, so the container has to keep iterators valid across push_back, as a std::list does. A
// renderer that is already finished on arrival is dropped at once and reaches neither the ghosts
// nor the coins drawer.
void GameDesktop::add_renderer(const std::shared_ptr<BasicGameRenderer>& renderer) {
    Impl_& d = *m;
    d.m_renderers.push_back(renderer);
    if (renderer->is_finished()) {
        d.m_renderers.pop_back();
        return;
    }
    // A second list beside the main one, so that has_ghost can answer by expiry without casting
    // every renderer.
    if (auto ghost = std::dynamic_pointer_cast<GhostRenderer>(renderer))
        d.m_ghost_renderers.push_back(ghost);
    // The latest coins drawer added replaces the one remembered before.
    if (auto coins = std::dynamic_pointer_cast<CoinsDrawerRenderer>(renderer))
        d.m_coins_drawer = coins;
}

// Returns the first match in list order. A renderer whose object has expired locks to null, so a
// null argument would match it; callers that may hold null go through renderer_or_empty.
std::shared_ptr<BasicGameRenderer> GameDesktop::renderer_of(const logic::Obj* obj) const {
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m->m_renderers)
        if (renderer->obj().lock().get() == obj)
            return renderer;
    return nullptr;
}

std::shared_ptr<BasicGameRenderer> GameDesktop::renderer_or_empty(const logic::Obj* obj) const {
    return obj ? renderer_of(obj) : nullptr;
}

// Finds the owning pointer for a raw one. Only addresses are compared and the argument is not
// dereferenced, so a renderer that has left the list simply gives null.
std::shared_ptr<BasicGameRenderer>
GameDesktop::shared_renderer(const BasicGameRenderer* renderer) const {
    for (const std::shared_ptr<BasicGameRenderer>& listed : m->m_renderers)
        if (listed.get() == renderer)
            return listed;
    return nullptr;
}

void GameDesktop::update_renderers(float dt) {
    Impl_& d = *m;
    // Stays -1 when no object is shown in a window or it has no renderer, which turns the lifting
    // below off.
    std::int32_t window_layer = -1;
    std::int32_t window_order = 0;
    if (const std::shared_ptr<logic::DynamicObj> window_obj =
            d.m_game.dyn_obj_in_separate_window().lock())
        if (const std::shared_ptr<BasicGameRenderer> renderer = renderer_of(window_obj.get())) {
            // A zero step brings the layer and order up to date before the other renderers are
            // compared with them; the same renderer gets its real step in the walk.
            renderer->update(0.0f);
            // Copies, because the walk sets the window renderer's own layer to -1 as it passes.
            // With layer 2 and order 1000, the renderers of layer 2 from order 1000 to 499999999
            // are lifted, while one at order 999 stays behind the darkening.
            window_layer = renderer->layer;
            window_order = renderer->order;
        }
    // A renderer's update may append renderers; they are updated later in the same walk.
    for (auto it = d.m_renderers.begin(); it != d.m_renderers.end();) {
        // Its own reference keeps the renderer alive to the end of this pass, even after erase
        // drops the list's.
        const std::shared_ptr<BasicGameRenderer> renderer = *it;
        if (renderer->is_finished()) {
            it = d.m_renderers.erase(it);
            continue;
        }
        renderer->update(dt);
        // Asked again after the update, so that a renderer which ended in this step is gone before
        // the next draw.
        if (renderer->is_finished()) {
            it = d.m_renderers.erase(it);
            continue;
        }
        // Lifted above the darkening, with the window object's own renderer.
        if (window_layer >= 0 && renderer->layer == window_layer &&
            window_order <= renderer->order && renderer->order <= k_lift_order_max)
            renderer->layer = -1;
        ++it;
    }
}

// Filters the renderers, then sorts them from back to front. With an editor limit of 3, layers 0
// to 2 are skipped, while layer -1 becomes 4294967295 when unsigned and stays.
std::vector<GameDesktop::Impl_::DrawItem> GameDesktop::Impl_::draw_items_() const {
    std::vector<DrawItem> items;
    const bool locked = m_game.is_locked();
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderers) {
        if (locked && !renderer->visible_when_locked())
            continue;
        // Compared unsigned, so that the overlays of layer -1 always pass; the editor's value is
        // 0 while it is hidden, which lets every layer pass.
        if (m_editor && static_cast<std::uint32_t>(renderer->layer) <
                            static_cast<std::uint32_t>(m_editor->layer_limit()))
            continue;
        items.push_back({renderer->layer, renderer->order, renderer});
    }
    // Higher layers come first and layer -1 last, in front; within a layer the order rises. Layer
    // and order pairs (0,2), (-1,7), (1,5), (0,1) become (1,5), (0,1), (0,2), (-1,7). The sort is
    // stable, so equal pairs keep the order in which they were added.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.order < b.order;
    });
    return items;
}

// The colour is put back afterwards, since the renderers drawn next share this Graphics.
void GameDesktop::Impl_::draw_darkening_(Lumo::Graphics& g) const {
    const Lumo::Color previous = g.get_color();
    g.set_color(Lumo::Color(0, 0, 0, g_separate_window_dark_alpha.value()));
    const math::Dimensions2<int> size = m_desktop->dimensions();
    g.fill_rect(0, 0, size.width, size.height);
    g.set_color(previous);
}

// Plans the frame without drawing: the lighting and the display are each inserted once, before the
// first item past their threshold.
std::vector<GameDesktop::Impl_::SceneStep>
GameDesktop::Impl_::scene_steps_(bool with_lighting) const {
    std::vector<SceneStep> steps;
    // Held locked through the loop, so that the address compared below stays that of a living
    // object.
    const std::shared_ptr<logic::DynamicObj> window_obj =
        m_game.dyn_obj_in_separate_window().lock();
    const logic::Obj* window = window_obj.get();
    // A part that is not wanted counts as already placed, which keeps it out of both the loop and
    // the tail.
    bool lighting_placed = !with_lighting;
    bool interface_placed = !m_interface;
    for (const DrawItem& item : draw_items_()) {
        if (!lighting_placed &&
            (item.layer == -1 || (item.layer == 0 && item.order > k_lighting_order))) {
            steps.push_back({SceneStep::k_lighting, nullptr});
            lighting_placed = true;
        }
        // One item can pass both tests: if the first item of layer -1 has order 700000000, the
        // lighting goes in, then the display, then the item itself.
        if (!interface_placed && item.layer == -1 && item.order > k_interface_order) {
            steps.push_back({SceneStep::k_interface, nullptr});
            interface_placed = true;
        }
        // Whatever was drawn before this renderer is darkened; the renderer itself and all that
        // follow are not.
        if (window && item.renderer->obj().lock().get() == window)
            steps.push_back({SceneStep::k_darkening, nullptr});
        const bool upper = item.layer == -1 && item.order > k_upper_order;
        steps.push_back({upper ? SceneStep::k_upper : SceneStep::k_renderer, item.renderer});
    }
    // No item passed the threshold, as in an empty scene: the part still gets drawn, the lighting
    // before the display.
    if (!lighting_placed)
        steps.push_back({SceneStep::k_lighting, nullptr});
    if (!interface_placed)
        steps.push_back({SceneStep::k_interface, nullptr});
    return steps;
}

void GameDesktop::draw_scene(Lumo::Graphics& g, bool with_interface, bool with_lighting) {
    Impl_& d = *m;
    if (!d.m_level_started)
        return;
    const float now = game_time();
    // A negative last draw time, as the level's set-up leaves it, means no earlier draw and gives
    // 0. The time is only read here, so a snapshot does not disturb it.
    const float elapsed = d.m_last_draw_time >= 0.0f ? now - d.m_last_draw_time : 0.0f;
    const float step = static_cast<float>(d.m_screen_system->step_ms()) / 1000.0f;
    Interface* hud = d.m_interface.get();
    const bool hud_visible = hud && hud->visible();
    // The display's step stays in the plan even when it is hidden, so its draw is still called;
    // the visibility found on entry is restored at the end.
    if (hud)
        hud->set_visible(with_interface);
    // Refilled by each call, so draw_upper depends on a draw_scene before it.
    d.m_upper_renderers.clear();
    for (const Impl_::SceneStep& scene_step : d.scene_steps_(with_lighting)) {
        switch (scene_step.kind) {
        case Impl_::SceneStep::k_lighting:
            d.m_lighting.draw(g);
            break;
        case Impl_::SceneStep::k_interface:
            hud->draw(g, elapsed, step);
            break;
        case Impl_::SceneStep::k_darkening:
            d.draw_darkening_(g);
            break;
        case Impl_::SceneStep::k_renderer:
            scene_step.renderer->draw_under(g);
            scene_step.renderer->draw(g);
            break;
        case Impl_::SceneStep::k_upper:
            d.m_upper_renderers.push_back(scene_step.renderer);
            break;
        }
    }
    // Over the whole scene, but under what draw_upper adds later.
    d.m_foul_blot.draw(g);
    if (hud)
        hud->set_visible(hud_visible);
}

// The entries are weak, so a renderer destroyed since draw_scene is skipped. The completion effect
// comes last, over all of them.
void GameDesktop::draw_upper(Lumo::Graphics& g) {
    for (const std::weak_ptr<BasicGameRenderer>& entry : m->m_upper_renderers)
        if (const std::shared_ptr<BasicGameRenderer> renderer = entry.lock()) {
            renderer->draw_under(g);
            renderer->draw(g);
        }
    if (m->m_complete_effect)
        m->m_complete_effect->draw(g);
}

// The picture has the lighting but not the display, nor the renderers left to draw_upper. Before
// the level has started draw_scene returns at once and nothing is drawn into the image.
std::shared_ptr<Lumo::MemoryImage> GameDesktop::snapshot() {
    const math::Dimensions2<int> size = dimensions();
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(size.width, size.height);
    Lumo::Graphics g(image.get());
    draw_scene(g, false, true);
    return image;
}

const GameDesktop::Renderers& GameDesktop::renderers() const {
    return m->m_renderers;
}

std::weak_ptr<CoinsDrawerRenderer> GameDesktop::coins_drawer() const {
    return m->m_coins_drawer;
}

// Expired entries are passed over, not removed.
bool GameDesktop::has_ghost() const {
    for (const std::weak_ptr<GhostRenderer>& ghost : m->m_ghost_renderers)
        if (!ghost.expired())
            return true;
    return false;
}

} // namespace zorva::game::gui
