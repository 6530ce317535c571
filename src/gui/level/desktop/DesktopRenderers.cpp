// The desktop's renderer list and the drawing of the scene: the renderers made for the level's
// objects and task elements by their class, the object shapes the level game asks for, the order
// of the renderers, the depths at which the lighting and the display come among them, the
// darkening behind a dynamic object shown in a separate window, and what is left to the upper
// control.
#include "gui/level/desktop/DesktopRenderers.h"
#include "gui/level/GameDesktop.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/characters/PersonRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/persons/Person.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/errors/raise.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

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

// Where the level game asks for the shape of an object it made no renderer for.
constexpr const char* k_shape_source = "GameDesktop_Game";
constexpr std::int32_t k_shape_line = 1700;
constexpr const char* k_shape_function = "zorva::game::gui::GameDesktop::obj_shape_function";

// Appended as made: none is a ghost or a coins drawer, so the checks of add_renderer have
// nothing to do; one finished already goes at the next update.
template <class T>
std::shared_ptr<T> appended(DesktopRenderers::Renderers& renderers, std::shared_ptr<T> renderer) {
    if (renderer)
        renderers.push_back(renderer);
    return renderer;
}

} // namespace

DesktopRenderers::DesktopRenderers(GameDesktop& desktop, const logic::Game& game,
                                   const std::unique_ptr<EditorInterface>& editor,
                                   Interface* interface)
    : m_desktop(&desktop), m_game(game), m_editor(editor), m_interface(interface) {}

DesktopRenderers::~DesktopRenderers() = default;

// --- The renderers of the level's objects and task elements.

void DesktopRenderers::on_obj_created(const std::weak_ptr<logic::Obj>& obj) {
    const std::shared_ptr<logic::Obj> created = obj.lock();
    if (!created)
        return;
    // The first class that matches; a person is no material object.
    if (auto material = std::dynamic_pointer_cast<logic::MaterialObj>(created))
        create_obj_renderer(material);
    else if (auto person = std::dynamic_pointer_cast<logic::Person>(created))
        create_person_renderer(person);
    else if (auto place_task = std::dynamic_pointer_cast<logic::TaskPlaceObjManager>(created))
        create_task_place_object_renderer(place_task);
    else if (auto group =
                 std::dynamic_pointer_cast<logic::TaskElementGroupElementsManager>(created))
        create_group_elements_renderer(group);
}

void DesktopRenderers::on_obj_recreated(logic::Obj* obj) {
    // Compared by address only: what is at the address may be another object by now.
    std::weak_ptr<logic::Obj> recreated;
    for (auto it = m_renderers.begin(); it != m_renderers.end();) {
        std::weak_ptr<logic::Obj> shown = (*it)->obj();
        if (obj && shown.lock().get() == obj) {
            recreated = shown;
            it = m_renderers.erase(it);
        } else {
            ++it;
        }
    }
    on_obj_created(recreated);
}

void DesktopRenderers::on_obj_removed(const std::weak_ptr<logic::Obj>&) {}

std::shared_ptr<ObjRenderer>
DesktopRenderers::create_obj_renderer(const std::weak_ptr<logic::MaterialObj>& obj) {
    return appended(m_renderers, std::make_shared<ObjRenderer>(*m_desktop, obj));
}

std::shared_ptr<PersonRenderer>
DesktopRenderers::create_person_renderer(const std::weak_ptr<logic::Person>& person) {
    return appended(m_renderers, std::make_shared<PersonRenderer>(*m_desktop, person));
}

std::shared_ptr<TaskPlaceObjectRenderer> DesktopRenderers::create_task_place_object_renderer(
    const std::weak_ptr<logic::TaskPlaceObjManager>& manager) {
    return appended(m_renderers, std::make_shared<TaskPlaceObjectRenderer>(*m_desktop, manager));
}

std::shared_ptr<TaskElementGroupElementsRenderer> DesktopRenderers::create_group_elements_renderer(
    const std::weak_ptr<logic::TaskElementGroupElementsManager>& manager) {
    return appended(m_renderers,
                    std::make_shared<TaskElementGroupElementsRenderer>(*m_desktop, manager));
}

std::shared_ptr<CompoundObjItemsRenderer> DesktopRenderers::create_compound_items_renderer(
    const std::shared_ptr<logic::TaskElementBase>& element) {
    return appended(m_renderers, std::make_shared<CompoundObjItemsRenderer>(*m_desktop, element));
}

void DesktopRenderers::on_compound_items_request(logic::GameAction& action) {
    const auto index = action.data<logic::GameActionData_Value<int>>();
    if (!index || !m_interface)
        return;
    const TaskListInterface* panel = m_interface->task_list();
    const std::shared_ptr<logic::TaskList> list = panel ? panel->task_list() : nullptr;
    // An index from another list, or from a list that changed meanwhile, finds nothing.
    if (!list || index->value < 0 ||
        static_cast<std::uint32_t>(index->value) >= list->num_elements())
        return;
    const std::shared_ptr<logic::TaskElementBase> element =
        list->element_data(static_cast<std::uint32_t>(index->value));
    const auto* compound = dynamic_cast<const logic::TaskElementCompoundComplete*>(element.get());
    if (compound && compound->type == logic::k_compound_complete && compound->draw_items)
        create_compound_items_renderer(element);
}

void DesktopRenderers::take_prepared_drawers(const GameScreenData& screen_data) {
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderers) {
        const auto obj_renderer = std::dynamic_pointer_cast<ObjRenderer>(renderer);
        if (!obj_renderer)
            continue;
        const std::shared_ptr<logic::Obj> obj = obj_renderer->obj().lock();
        const auto* material = dynamic_cast<const logic::MaterialObj*>(obj.get());
        if (!material)
            continue;
        if (const std::shared_ptr<presentation_drawer::PrecomputeData> prepared =
                screen_data.precomputed(material->presentation_curr_name(),
                                        material->position().m_drawing_params))
            obj_renderer->take_precomputed_drawer(*prepared);
    }
}

std::shared_ptr<logic::Shape> DesktopRenderers::obj_shape(const logic::MaterialObj& obj) const {
    // The object's own renderer comes before any effect bound to the object: it is appended
    // when the object is created or re-created.
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderers)
        if (renderer->obj().lock().get() == &obj)
            if (auto shown = std::dynamic_pointer_cast<ObjRenderer>(renderer))
                return shown->shape();
    raise_runtime_error(SourcePosition{k_shape_source, k_shape_line, k_shape_function},
                        "Can not find Renderer for MaterialObj");
}

void DesktopRenderers::add(const std::shared_ptr<BasicGameRenderer>& renderer) {
    m_renderers.push_back(renderer);
    if (renderer->is_finished()) {
        m_renderers.pop_back();
        return;
    }
    if (auto ghost = std::dynamic_pointer_cast<GhostRenderer>(renderer))
        m_ghost_renderers.push_back(ghost);
    if (auto coins = std::dynamic_pointer_cast<CoinsDrawerRenderer>(renderer))
        m_coins_drawer = coins;
}

std::shared_ptr<BasicGameRenderer> DesktopRenderers::renderer_of(const logic::Obj* obj) const {
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m_renderers)
        if (renderer->obj().lock().get() == obj)
            return renderer;
    return nullptr;
}

std::shared_ptr<BasicGameRenderer>
DesktopRenderers::shared_renderer(const BasicGameRenderer* renderer) const {
    for (const std::shared_ptr<BasicGameRenderer>& listed : m_renderers)
        if (listed.get() == renderer)
            return listed;
    return nullptr;
}

void DesktopRenderers::update(float dt) {
    std::int32_t window_layer = -1;
    std::int32_t window_order = 0;
    if (const std::shared_ptr<logic::DynamicObj> window_obj =
            m_game.dyn_obj_in_separate_window().lock())
        if (const std::shared_ptr<BasicGameRenderer> renderer = renderer_of(window_obj.get())) {
            renderer->update(0.0f);
            window_layer = renderer->layer;
            window_order = renderer->order;
        }
    // A renderer's update may append renderers; they are updated later in the same walk.
    for (auto it = m_renderers.begin(); it != m_renderers.end();) {
        const std::shared_ptr<BasicGameRenderer> renderer = *it;
        if (renderer->is_finished()) {
            it = m_renderers.erase(it);
            continue;
        }
        renderer->update(dt);
        if (renderer->is_finished()) {
            it = m_renderers.erase(it);
            continue;
        }
        // Lifted above the darkening, with the window object's own renderer.
        if (window_layer >= 0 && renderer->layer == window_layer &&
            window_order <= renderer->order && renderer->order <= k_lift_order_max)
            renderer->layer = -1;
        ++it;
    }
}

std::vector<DesktopRenderers::DrawItem> DesktopRenderers::draw_items_() const {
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
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.order < b.order;
    });
    return items;
}

void DesktopRenderers::draw_darkening(Lumo::Graphics& g) const {
    const Lumo::Color previous = g.get_color();
    g.set_color(Lumo::Color(0, 0, 0, g_separate_window_dark_alpha.value()));
    const math::Dimensions2<int> size = m_desktop->dimensions();
    g.fill_rect(0, 0, size.width, size.height);
    g.set_color(previous);
}

std::vector<DesktopRenderers::SceneStep> DesktopRenderers::scene_steps(bool with_lighting) const {
    std::vector<SceneStep> steps;
    const std::shared_ptr<logic::DynamicObj> window_obj =
        m_game.dyn_obj_in_separate_window().lock();
    const logic::Obj* window = window_obj.get();
    bool lighting_placed = !with_lighting;
    bool interface_placed = !m_interface;
    for (const DrawItem& item : draw_items_()) {
        if (!lighting_placed &&
            (item.layer == -1 || (item.layer == 0 && item.order > k_lighting_order))) {
            steps.push_back({SceneStep::k_lighting, nullptr});
            lighting_placed = true;
        }
        if (!interface_placed && item.layer == -1 && item.order > k_interface_order) {
            steps.push_back({SceneStep::k_interface, nullptr});
            interface_placed = true;
        }
        if (window && item.renderer->obj().lock().get() == window)
            steps.push_back({SceneStep::k_darkening, nullptr});
        const bool upper = item.layer == -1 && item.order > k_upper_order;
        steps.push_back({upper ? SceneStep::k_upper : SceneStep::k_renderer, item.renderer});
    }
    if (!lighting_placed)
        steps.push_back({SceneStep::k_lighting, nullptr});
    if (!interface_placed)
        steps.push_back({SceneStep::k_interface, nullptr});
    return steps;
}

void DesktopRenderers::drop() {
    // What a departing renderer adds lands in the emptied list and goes the same way.
    while (!m_renderers.empty()) {
        Renderers leaving;
        leaving.swap(m_renderers);
        leaving.clear();
    }
}

void DesktopRenderers::forget_level() {
    m_upper_renderers.clear();
    m_ghost_renderers.clear();
    m_coins_drawer.reset();
}

bool DesktopRenderers::has_ghost() const {
    for (const std::weak_ptr<GhostRenderer>& ghost : m_ghost_renderers)
        if (!ghost.expired())
            return true;
    return false;
}

} // namespace zorva::game::gui
