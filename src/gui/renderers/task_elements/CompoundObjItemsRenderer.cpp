/*
 * Shows a panel of slots around a compound object on the scene, one for each part whose picture
 * could be made, and lets the player open and close it by clicking the object. Update places the
 * panel over the object, fills the slots once they can be built and then copies the state of the
 * parts into them. The rest arrives as game packets: handlers toggle the panel, veto clicks and
 * state changes, and hold back the task element's completion while the panel is open. The compound
 * is held weakly, and its disappearance ends the renderer.
 */
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/converters/cursor_names.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zorva::game::gui {

namespace {

LogChannel g_compound_items_log("Game::CompoundObjItemsRenderer", 4, 0);

using ElementPermission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
using ObjPermission = logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>;
using PointPermission = logic::GameActionData_Value<std::pair<math::Point2<float>, bool>>;

// Above the scene's objects, below the lighting's depth.
constexpr std::int32_t k_compound_items_order = 546000000;
constexpr const char* k_compound_element_skin = "menu/game/task/TaskElementCompoundComplete";
constexpr int k_editor_off = 0;

// Read once per process, again while the skin lacks the folder.
ItemDrawParams g_compound_item_params;
// Holds the result of the last read, so a failed one is repeated at the next fill_items that gets
// that far.
bool g_compound_item_params_loaded = false;

} // namespace

bool ItemDrawParams::read(const std::string& skin_path) {
    lumo::Skin& skin = lumo::skin_common();
    // The attribute's presence decides the result. On failure the fields keep their former values,
    // so the directory stays empty after a first failed read, and fill_items relies on that.
    if (!skin.attribute_exist(skin_path, "item_graphics_dir"))
        return false;
    item_graphics_dir = skin.string_value(skin_path, "item_graphics_dir", "");
    read_content_params(content_params, skin_path);
    return true;
}

namespace testing {

// Resets both the values and the flag; resetting the values alone would leave the empty ones in
// use.
void forget_compound_item_params() {
    g_compound_item_params = ItemDrawParams();
    g_compound_item_params_loaded = false;
}

} // namespace testing

// Holds the renderer's state and packet handlers. It lives on the heap for as long as its owner,
// so the references that the handlers capture keep their address.
class CompoundObjItemsRenderer::Impl {
public:
    // One slot: the fitted picture of its part. The panel's picture source holds the record, so
    // that the slot list may grow as it likes.
    struct ItemContentData {
        std::shared_ptr<Lumo::Image> picture() const { return image; }

        std::shared_ptr<Lumo::Image> image;
        int part_index = 0; // the compound part the slot stands for
    };

    // The element is cast from the member, as this->element_base says, because the parameter of
    // the same name has been moved from by then. This depends on element_base being declared
    // before element. An element of another type leaves the cast pointer null.
    Impl(CompoundObjItemsRenderer& owner_, std::shared_ptr<logic::TaskElementBase> element_base)
        : owner(&owner_), packet_client(&owner_.desktop->session_of().packet_sender()),
          element_base(std::move(element_base)),
          element(
              std::dynamic_pointer_cast<logic::TaskElementCompoundComplete>(this->element_base)),
          panel(owner_.desktop->images_cache()) {}

    GameDesktop& desktop() const { return *owner->desktop; }
    logic::Game& game() const { return desktop().game(); }

    bool parts_may_be_set() const;
    void fill_items();
    void sync_parts();
    int uninstalled_part_at(const math::Point2<float>& point) const;
    // Open means that the panel reports all of its items visible; is_finished, the cursor and the
    // click toggle all go by this.
    bool open() const { return panel.all_visible(); }
    std::shared_ptr<logic::MaterialObj> live_compound_with_data() const;

    void on_press();
    void on_click_allowed(logic::GameAction& action);
    void on_obj_click(logic::GameAction& action);
    void on_obj_allowed(logic::GameAction& action);
    void on_element_may_complete(logic::GameAction& action);
    void on_items_renderer_asked(logic::GameAction& action);
    void on_point_allowed(logic::GameAction& action);

    CompoundObjItemsRenderer* owner; // not owned
    logic::GamePacketClient packet_client;
    std::shared_ptr<logic::TaskElementBase> element_base; // as the desktop gave it
    std::shared_ptr<logic::TaskElementCompoundComplete> element;
    // Set when the task element first asks to complete and not cleared again; from then on clicks
    // on the compound no longer toggle the panel.
    bool completing = false;
    // Weak, so that the panel does not keep a removed object alive; each use has to lock it and
    // accept null.
    std::weak_ptr<logic::MaterialObj> compound;
    std::vector<std::shared_ptr<ItemContentData>> items; // in slot order
    ObjItemsDrawer panel;
};

CompoundObjItemsRenderer::CompoundObjItemsRenderer(GameDesktop& desktop,
                                                   std::shared_ptr<logic::TaskElementBase> element)
    : BasicGameRenderer(desktop, 0, k_compound_items_order),
      m_impl(std::make_unique<Impl>(*this, std::move(element))) {
    Impl& m = *m_impl;
    // With an element of another type the compound stays empty, which is_finished treats as
    // expired, so the renderer ends without showing anything.
    if (m.element)
        m.compound = logic::find_obj_with_presentation(desktop.game(), *m.element);
    using logic::GameAction;
    m.packet_client.subscribe(logic::k_scene_click_allowed,
                              [&m](GameAction& action) { m.on_click_allowed(action); });
    m.packet_client.subscribe(logic::k_scene_press, [&m](GameAction&) { m.on_press(); });
    m.packet_client.subscribe(logic::k_obj_click,
                              [&m](GameAction& action) { m.on_obj_click(action); });
    // This question and the takeable one below carry the same kind of payload and get the same
    // answer, hence one handler for both.
    m.packet_client.subscribe(logic::k_obj_state_change_allowed,
                              [&m](GameAction& action) { m.on_obj_allowed(action); });
    m.packet_client.subscribe(logic::k_task_element_can_complete,
                              [&m](GameAction& action) { m.on_element_may_complete(action); });
    m.packet_client.subscribe(logic::k_get_compound_obj_items_renderer,
                              [&m](GameAction& action) { m.on_items_renderer_asked(action); });
    m.packet_client.subscribe(logic::k_obj_takeable,
                              [&m](GameAction& action) { m.on_obj_allowed(action); });
    m.packet_client.subscribe(logic::k_point_search_allowed,
                              [&m](GameAction& action) { m.on_point_allowed(action); });
}

CompoundObjItemsRenderer::~CompoundObjItemsRenderer() = default;

bool CompoundObjItemsRenderer::is_finished() {
    const Impl& m = *m_impl;
    if (m.compound.expired())
        return true;
    // A closed panel alone does not end the renderer, since a click may open it again. It ends
    // when closed and either the element is completing or parts may no longer be set; a panel
    // still open is given time to disappear first.
    if (!m.open() && (m.completing || !m.parts_may_be_set()))
        return true;
    return m.game().marking_mode() != k_editor_off;
}

void CompoundObjItemsRenderer::draw(Lumo::Graphics& g) {
    m_impl->panel.draw(g);
}

void CompoundObjItemsRenderer::update(float dt) {
    Impl& m = *m_impl;
    const std::shared_ptr<logic::MaterialObj> compound = m.compound.lock();
    if (compound && compound->shape()) {
        // The constructor passed layer 0; the real one is the plane of the compound and is taken
        // anew each time, so the panel follows an object that moves or changes its plane.
        layer = compound->position().m_plane;
        const math::Box2<float> box = compound->shape()->visible_box();
        m.panel.set_position(box.center());
    }
    // Tried again at each update while there are no slots, because the compound's presentation
    // data or the skin folder may be lacking at first.
    if (m.items.empty())
        m.fill_items();
    // Runs before the panel's own update, so that changed item states take effect in the same
    // step.
    m.sync_parts();
    if (!m.parts_may_be_set())
        m.panel.disappear_all();
    const math::Point2<float> mouse = mouse_position_f(*desktop);
    m.panel.update(mouse, dt);
    if (compound && desktop->obj_under_cursor() == compound && !m.completing)
        m.game().set_cursor_id(m.open() ? lib::cursor_obj_items_hide : lib::cursor_obj_items_show);
    // Comes after the compound's cursor on purpose: where a slot lies over the object, the hint
    // cursor replaces the show or hide one.
    if (m.uninstalled_part_at(mouse) >= 0)
        m.game().set_cursor_id(m.game().tip_ready() ? lib::cursor_hint
                                                    : lib::cursor_hint_not_avail);
}

math::Point2<float> CompoundObjItemsRenderer::item_position(int slot) const {
    return m_impl->panel.item_position(slot);
}

const std::shared_ptr<logic::TaskElementBase>& CompoundObjItemsRenderer::element() const {
    return m_impl->element_base;
}

const ObjItemsDrawer& CompoundObjItemsRenderer::panel() const {
    return m_impl->panel;
}

int CompoundObjItemsRenderer::slots_count() const {
    return static_cast<int>(m_impl->items.size());
}

int CompoundObjItemsRenderer::slot_part(int slot) const {
    // Slots outside the range give -1, the same value that uninstalled_part_at uses for no part.
    if (slot < 0 || slot >= slots_count())
        return -1;
    return m_impl->items[static_cast<std::size_t>(slot)]->part_index;
}

bool CompoundObjItemsRenderer::completing() const {
    return m_impl->completing;
}

int CompoundObjItemsRenderer::uninstalled_part_at(const math::Point2<float>& point) const {
    return m_impl->uninstalled_part_at(point);
}

// --- The panel's rules.

std::shared_ptr<logic::MaterialObj>
CompoundObjItemsRenderer::Impl::live_compound_with_data() const {
    // Besides being alive, the object must have a current presentation, since its callers read the
    // parts from that data or query their state.
    std::shared_ptr<logic::MaterialObj> alive = compound.lock();
    if (!alive || !alive->presentation_data_curr())
        return nullptr;
    return alive;
}

bool CompoundObjItemsRenderer::Impl::parts_may_be_set() const {
    const Interface* display = desktop().interface();
    const std::shared_ptr<logic::MaterialObj> alive = compound.lock();
    if (!display || !alive)
        return false;
    // The task list may be missing and is then passed on as null; just the interface and the
    // compound are required here.
    const TaskListInterface* list_panel = display->task_list();
    const std::shared_ptr<logic::TaskList> list = list_panel ? list_panel->task_list() : nullptr;
    return logic::compound_set_part_allowed(list.get(), alive.get());
}

void CompoundObjItemsRenderer::Impl::fill_items() {
    const std::shared_ptr<logic::MaterialObj> alive = live_compound_with_data();
    if (!element || !alive)
        return;
    if (!g_compound_item_params_loaded)
        g_compound_item_params_loaded =
            g_compound_item_params.read(std::string(k_compound_element_skin) + "/item_draw_params");
    // The layout and the effect are set on the panel before its first item is added.
    panel.set_rotation_layout(element->item_0_angle, element->items_dangle);
    panel.set_invisible_effect(lumo::skin_common().string_value(
        k_compound_element_skin, "items_invisible_effect_file_path", ""));
    // Without a folder for their graphics no slot is shown, so no part's picture is rendered.
    if (g_compound_item_params.item_graphics_dir.empty())
        return;
    const std::shared_ptr<logic::PresentationData> presentation = alive->presentation_data_curr();
    // Tells whether the parts have to be installed in sequence. Its inverse goes to add_item;
    // sync_parts later activates a slot when its part becomes installable.
    const bool in_order = presentation->compound_out_data.install_parts_in_order;
    const logic::CompoundCompleteObjs parts = logic::compound_task_element_parts(game(), *element);
    items.reserve(presentation->compound_out_data.parts.size());
    const DrawingContentParams& params = g_compound_item_params.content_params;
    const GameInterfaceByGameDesktop game_interface(desktop());
    for (std::size_t i = 0; i < parts.parts.size(); ++i) {
        const std::shared_ptr<logic::MaterialObj>& setter = parts.parts[i].obj;
        const logic::ObjData* data = setter ? setter->obj_data() : nullptr;
        const auto state = static_cast<std::size_t>(parts.parts[i].state_index);
        // A negative state index is refused by its own test, as its unsigned copy is meaningless;
        // the copy is used as an index only after the whole condition has passed.
        if (!data || parts.parts[i].state_index < 0 || state >= data->states.size())
            continue;
        // The picture is turned and mirrored as the setting object is drawn on the scene, so the
        // slot resembles what the player has to find.
        const logic::ShapeQuad& drawn = setter->position().m_drawing_params;
        const TaskElementPicture picture =
            element_image(game_interface, data->states[state].presentation_name.str(),
                          element->item_representation_type, drawn.m_angle, drawn.m_reflected_ver,
                          drawn.m_reflected_hor, params.size_fit, params.contour_params);
        // A part without a picture gets no slot, and the loop goes on with the next.
        std::shared_ptr<Lumo::Image> fitted = fit_image_to_box(picture.image, params.size_fit);
        if (!fitted)
            continue;
        auto record = std::make_shared<ItemContentData>();
        record->image = std::move(fitted);
        // Slot and part numbers may differ. If the second of three parts is skipped, slots 0 and 1
        // stand for parts 0 and 2, so code holding a slot has to go through part_index.
        record->part_index = static_cast<int>(i);
        items.push_back(record);
        // The callback holds its own share of the record, so it stays valid whatever happens to
        // the items vector.
        panel.add_item(
            {[record] { return record->picture(); }, g_compound_item_params.item_graphics_dir},
            !in_order);
    }
}

void CompoundObjItemsRenderer::Impl::sync_parts() {
    const std::shared_ptr<logic::MaterialObj> alive = live_compound_with_data();
    if (!alive)
        return;
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        const int i = static_cast<int>(slot);
        const auto part = static_cast<unsigned>(items[slot]->part_index);
        if (alive->compound_part_installed(part)) {
            // Completed items are skipped, so the question below is no longer sent for them.
            if (panel.is_item_complete(i))
                continue;
            // A flight still carrying the part holds its item back.
            auto placed = std::make_shared<GameAction_CompoundObjPart_Bool>(
                alive.get(), items[slot]->part_index, true);
            logic::GameAction question(logic::k_compound_obj_part_placed, placed);
            packet_client.send_packet(question);
            if (placed->value)
                panel.set_item_complete(i);
        } else if (alive->compound_part_installable(part)) {
            panel.set_item_active(i);
        }
    }
    // Once completion has been asked for, the panel closes as soon as each slot is complete. That
    // lets a later completion question through.
    if (completing && panel.all_complete())
        panel.disappear_all();
}

// Returns a part index, not a slot, or -1 when the point hits no slot, the compound is gone or the
// part is already installed.
int CompoundObjItemsRenderer::Impl::uninstalled_part_at(const math::Point2<float>& point) const {
    const int slot = panel.item_at(point);
    if (slot < 0 || static_cast<std::size_t>(slot) >= items.size())
        return -1;
    const std::shared_ptr<logic::MaterialObj> alive = live_compound_with_data();
    if (!element || !alive)
        return -1;
    const int part = items[static_cast<std::size_t>(slot)]->part_index;
    return alive->compound_part_installed(static_cast<unsigned>(part)) ? -1 : part;
}

void CompoundObjItemsRenderer::Impl::on_press() {
    const int part = uninstalled_part_at(mouse_position_f(desktop()));
    if (part < 0)
        return;
    // A press on a missing part costs a hint. While none is ready the tooltip is shown instead,
    // and nothing further is looked up.
    if (!game().tip_ready()) {
        desktop().show_tip_tooltip();
        return;
    }
    const std::shared_ptr<logic::MaterialObj> alive = live_compound_with_data();
    if (!element || !alive)
        return;
    // The parts are gathered afresh, since the objects that set them may have changed since the
    // slots were filled.
    const logic::CompoundCompleteObjs parts = logic::compound_task_element_parts(game(), *element);
    const std::size_t count = alive->presentation_data_curr()->compound_out_data.parts.size();
    // The part index is used on the gathered list but belongs to the presentation's parts, so the
    // two lists must be equally long for it to mean the same part.
    if (parts.parts.size() != count || static_cast<std::size_t>(part) >= count)
        return;
    // The hint points at the object that sets the part, with a click as the action, and not at the
    // compound.
    if (const std::shared_ptr<logic::MaterialObj>& setter =
            parts.parts[static_cast<std::size_t>(part)].obj)
        desktop().use_hint({{setter, logic::TaskElementAction::click}});
}

void CompoundObjItemsRenderer::Impl::on_click_allowed(logic::GameAction& action) {
    auto allowed = action.data<logic::GameActionData_Value<bool>>();
    // Clicks that the panel takes are denied to the scene, so they do not also reach what lies
    // behind it.
    if (allowed && panel.takes_click_at(mouse_position_f(desktop())))
        allowed->value = false;
}

void CompoundObjItemsRenderer::Impl::on_obj_click(logic::GameAction& action) {
    auto click = action.data<logic::GameActionData_ObjClick>();
    const std::shared_ptr<logic::MaterialObj> alive = compound.lock();
    if (!click || !alive || click->obj != alive.get() || completing)
        return;
    // A panel that is only partly visible does not count as open, so a click then makes it appear
    // rather than disappear.
    if (open())
        panel.disappear_all();
    else
        panel.appear_all();
    // Marks the click as used, for whoever reads the payload next.
    click->handled = true;
}

void CompoundObjItemsRenderer::Impl::on_obj_allowed(logic::GameAction& action) {
    auto question = action.data<ObjPermission>();
    const std::shared_ptr<logic::MaterialObj> alive = compound.lock();
    // Refuses for its own compound alone; questions about other objects keep the answer they came
    // with.
    if (question && alive && question->value.first == alive.get())
        question->value.second = false;
}

void CompoundObjItemsRenderer::Impl::on_element_may_complete(logic::GameAction& action) {
    auto permission = action.data<ElementPermission>();
    const logic::TaskElementManagerBase* manager = permission ? permission->value.first : nullptr;
    // Elements are compared by pointer with the one the desktop gave, so other elements'
    // completions pass untouched.
    if (!manager || !element_base || manager->task_element_data_base() != element_base)
        return;
    // Set before the veto, as it is what lets sync_parts close the panel. While the panel is open
    // the answer is no; once it has closed, the same question is no longer refused here.
    completing = true;
    if (open() && game().marking_mode() == k_editor_off)
        permission->value.second = false;
}

void CompoundObjItemsRenderer::Impl::on_items_renderer_asked(logic::GameAction& action) {
    auto asked = action.data<GameAction_GetCompoundObjItemsRenderer>();
    const std::shared_ptr<logic::MaterialObj> alive = compound.lock();
    if (!asked || !alive || asked->obj != alive.get())
        return;
    // Searches for the slot by part index and stops at the first match. A part that got no slot
    // leaves -1, and the renderer still answers with that.
    int slot = -1;
    for (std::size_t i = 0; i < items.size() && slot < 0; ++i)
        if (items[i]->part_index == asked->part_index)
            slot = static_cast<int>(i);
    // The desktop owns the renderer, so the shared pointer is obtained from it instead of being
    // made from the raw one. The static cast holds because the owner is of exactly this class.
    asked->answer(
        std::static_pointer_cast<CompoundObjItemsRenderer>(desktop().shared_renderer(owner)), slot);
}

void CompoundObjItemsRenderer::Impl::on_point_allowed(logic::GameAction& action) {
    auto question = action.data<PointPermission>();
    // Can only turn a yes into a no: a refusal by another listener stands, and the panel is not
    // asked in that case.
    if (question && question->value.second && panel.hides_point(question->value.first))
        question->value.second = false;
}

} // namespace zorva::game::gui
