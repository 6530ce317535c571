/*
 * Runs a group element's panel by turning game actions into flags and applying those flags to the
 * panel on the next update. The first update that finds the group alive builds the slots, and
 * members announced later add theirs at the end; the items list, the shown and completed flags and
 * the panel's own items all share one slot index. A member's completion sets its completed flag, a
 * picture in flight clears its shown flag, and update_visibility marks the slot complete once both
 * are true. When the group is done and every slot is complete, the panel is told to disappear,
 * which lets is_finished end the renderer. The drawing parameters are shared by the whole process
 * and loaded before the first slot is made.
 */
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer_Impl.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/session/Session.h"
#include "framework/graphics/images/Image.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameView.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

LogChannel g_group_elements_log("Game::TaskElementGroupElementsRenderer", 4, 0);

// Above the scene's objects, below the flights into the slots.
constexpr std::int32_t k_group_elements_order = 546000000;
// The marking mode that counts as play. In any other mode the open panel does not hold back the
// group's completion, and is_finished no longer waits for the panel to close.
constexpr int k_group_editor_off = 0;

using GroupMember =
    logic::GameActionData_Value<std::pair<logic::TaskElementGroupElementsManager*, unsigned>>;
using GroupPermission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
using GroupCompleted = logic::GameActionData_Value<logic::TaskElementManagerBase&>;

// Read once per process and shared by every group panel.
ItemDrawParams g_group_image_params;
// A non-empty list also serves as the sign that the parameters are loaded. Position n holds the
// skin's variant_n, and add_item relies on this order when it turns a chosen index back into a
// folder.
std::vector<ItemDrawParams> g_group_text_variants;

void load_group_item_params() {
    if (!g_group_text_variants.empty())
        return;
    // ItemDrawParams::read leaves the record as it was when the skin has no entry, so the reset
    // keeps old values from surviving a reload.
    g_group_image_params = ItemDrawParams();
    g_group_image_params.read(std::string(k_group_elements_skin) + "/content_image_draw_params");
    // Variants must be numbered without gaps, because the first number that cannot be read ends
    // the loop: with variant_0, variant_1 and variant_3 in the skin, two are loaded.
    for (int n = 0;; ++n) {
        ItemDrawParams variant;
        if (!variant.read(std::string(k_group_elements_skin) +
                          "/content_text_draw_params/variant_" + std::to_string(n)))
            break;
        g_group_text_variants.push_back(std::move(variant));
    }
}

// A picture exactly as large as the box still fits.
bool text_variant_fits(const TextVariantFit& variant) {
    return variant.picture.width <= variant.box.width &&
           variant.picture.height <= variant.box.height;
}

// How far the title's picture is from its box, weighted by the sides it would be scaled along.
long long text_variant_misfit(const TextVariantFit& variant) {
    // The sides are widened to long long before they are multiplied, so the products cannot
    // overflow int. For a 120x40 picture and a 100x30 box the result is 10 * 120 + 20 * 30 = 1800;
    // an exact match gives 0.
    const long long w = variant.picture.width;
    const long long h = variant.picture.height;
    const long long box_w = variant.box.width;
    const long long box_h = variant.box.height;
    return std::llabs(h - box_h) * std::max(w, box_w) + std::llabs(w - box_w) * std::min(h, box_h);
}

// Gives element_data() something to refer to once the group has gone. It is static because a
// reference to it is handed out to callers.
const logic::TaskElementGroupElements& empty_group_element() {
    static const logic::TaskElementGroupElements empty;
    return empty;
}

} // namespace

// Goes through the variants once, keeping the best so far. Take misfits of 300 (does not fit), 900
// (fits) and 500 (fits): the first is taken as a start, the second replaces it because it fits,
// and the third replaces the second because it fits with a smaller misfit, so the result is 2.
int choose_text_variant(const std::vector<TextVariantFit>& variants) {
    int chosen = -1;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const TextVariantFit& candidate = variants[i];
        // Skipped before anything is compared, so a variant without a picture can never become the
        // starting choice either.
        if (!candidate.has_picture)
            continue;
        if (chosen < 0) {
            chosen = static_cast<int>(i);
            continue;
        }
        const TextVariantFit& best = variants[static_cast<std::size_t>(chosen)];
        const bool fits = text_variant_fits(candidate);
        const bool smaller = text_variant_misfit(candidate) < text_variant_misfit(best);
        // A fitting best gives way only to another fitting variant with a smaller misfit; one that
        // does not fit gives way to any fitting variant or to a smaller misfit. The comparison is
        // strict, so on a tie the earlier variant stays.
        if (text_variant_fits(best) ? fits && smaller : fits || smaller)
            chosen = static_cast<int>(i);
    }
    return chosen;
}

namespace testing {

// Emptying the variant list is what makes load_group_item_params read the skin again; existing
// slots keep the contents they were built with.
void forget_group_item_params() {
    g_group_image_params = ItemDrawParams();
    g_group_text_variants.clear();
}

} // namespace testing

// --- The renderer.

TaskElementGroupElementsRenderer::Impl::Impl(
    TaskElementGroupElementsRenderer& owner_,
    std::weak_ptr<logic::TaskElementGroupElementsManager> manager_)
    : owner(&owner_), packet_client(&owner_.desktop->session_of().packet_sender()),
      manager(std::move(manager_)), panel(owner_.desktop->images_cache()) {}

TaskElementGroupElementsRenderer::Impl::~Impl() = default;

logic::Game& TaskElementGroupElementsRenderer::Impl::game() const {
    return desktop().game();
}

bool TaskElementGroupElementsRenderer::Impl::play_mode() const {
    return logic::view_of(game()).marking_mode() == k_group_editor_off;
}

// The base class has to be set up before the Impl, whose constructor reaches the session and the
// image cache through the owner's desktop pointer.
TaskElementGroupElementsRenderer::TaskElementGroupElementsRenderer(
    GameDesktop& desktop, std::weak_ptr<logic::TaskElementGroupElementsManager> manager)
    : BasicGameRenderer(desktop, 0, k_group_elements_order),
      m_impl(std::make_unique<Impl>(*this, std::move(manager))) {
    Impl& m = *m_impl;
    using logic::GameAction;
    // The handlers hold a plain reference to the Impl, so the subscriptions must not outlive it;
    // the client they are made on is a member of that same Impl.
    logic::GamePacketClient& client = m.packet_client;
    // The order counts: on one k_task_element_can_complete question the group's own rule runs
    // first.
    client.subscribe(logic::k_group_member_completed,
                     [&m](GameAction& action) { m.on_member_completed(action); });
    client.subscribe(logic::k_task_element_complete,
                     [&m](GameAction& action) { m.on_group_completed(action); });
    client.subscribe(logic::k_scene_click_allowed,
                     [&m](GameAction& action) { m.on_click_allowed(action); });
    client.subscribe(logic::k_scene_press, [&m](GameAction&) { m.on_press(); });
    client.subscribe(logic::k_obj_click, [&m](GameAction& action) { m.on_obj_click(action); });
    client.subscribe(logic::k_erased_from_task, [&m](GameAction&) { m.activate_items(); });
    client.subscribe(logic::k_group_member_available,
                     [&m](GameAction& action) { m.on_member_available(action); });
    client.subscribe(logic::k_find_group_renderer_item,
                     [&m](GameAction& action) { m.on_group_renderer_asked(action); });
    client.subscribe(logic::k_task_element_can_complete,
                     [&m](GameAction& action) { m.on_may_complete(action); });
    client.subscribe(logic::k_point_search_allowed,
                     [&m](GameAction& action) { m.on_point_allowed(action); });
    // The base object is looked up once, here. If the group has already gone, base_obj stays empty
    // and update() leaves the panel's position alone.
    if (!m.manager.expired())
        m.base_obj = logic::view_of(desktop.game()).find_obj(element_data().base_obj_data_id);
}

TaskElementGroupElementsRenderer::~TaskElementGroupElementsRenderer() = default;

// While the group's manager lives the renderer stays, even with its panel closed. Afterwards, in
// play, it also waits until update_visibility has set closed and the slots are no longer all
// visible.
bool TaskElementGroupElementsRenderer::is_finished() {
    const Impl& m = *m_impl;
    if (!m.manager.expired())
        return false;
    return !m.play_mode() || (!m.panel.all_visible() && m.closed);
}

void TaskElementGroupElementsRenderer::draw(Lumo::Graphics& g) {
    m_impl->panel.draw(g);
}

void TaskElementGroupElementsRenderer::update(float dt) {
    Impl& m = *m_impl;
    // Position and layer are taken again on every update, so the panel follows a moving base
    // object; when the base or its shape is gone, the last values stay in force.
    if (const std::shared_ptr<logic::MaterialObj> base = m.base_obj.lock();
        base && base->shape() && base->shape()->exists()) {
        layer = base->position().m_plane;
        // The panel is centred on the visible box and then shifted: a box from 100 to 300 across
        // and 50 to 150 down with a shift of (0, -20) puts the centre at (200, 80).
        const math::Box2<float> box = base->shape()->visible_box();
        const math::Vector2<float>& shift = element_data().items_drawer_shift;
        m.panel.set_position(
            {(box.left + box.right) / 2 + shift.x, (box.top + box.bottom) / 2 + shift.y});
    }
    // Tried again on each update for as long as there are no slots, so a group none of whose
    // members could be drawn at first still gets its panel later.
    if (m.items.empty())
        m.initialise();
    // Runs before the panel's own update so that slots completed since the last frame are passed
    // on in this one.
    m.update_visibility();
    m.panel.update(mouse_position_f(*desktop), dt);
    m.update_tooltip();
    m.update_cursor();
}

math::Point2<float>
TaskElementGroupElementsRenderer::item_position(std::uint32_t item_index) const {
    return m_impl->panel.item_position(static_cast<int>(item_index));
}

math::Box2<float> TaskElementGroupElementsRenderer::item_box(std::uint32_t item_index) const {
    return m_impl->panel.item_box(static_cast<int>(item_index));
}

// Clearing the flag also delays the slot's completion: update_visibility does not mark a slot
// complete while it is not shown, so whoever clears it must set it again when the picture lands.
void TaskElementGroupElementsRenderer::set_item_shown(std::uint32_t item_index, bool shown) {
    if (item_index < m_impl->shown.size())
        m_impl->shown[item_index] = shown;
}

void TaskElementGroupElementsRenderer::open_items() {
    if (!m_impl->panel.all_visible())
        m_impl->panel.appear_all();
}

// The lock on the manager ends with the return, so the reference is good only while something else
// keeps the element alive. Use it at once, or hold the manager as initialise() does.
const logic::TaskElementGroupElements& TaskElementGroupElementsRenderer::element_data() const {
    if (const auto manager = m_impl->manager.lock())
        if (const auto element = manager->task_element_data())
            return *element;
    return empty_group_element();
}

const ObjItemsDrawer& TaskElementGroupElementsRenderer::panel() const {
    return m_impl->panel;
}

int TaskElementGroupElementsRenderer::items_count() const {
    return static_cast<int>(m_impl->items.size());
}

// Slots are numbered in the order they were added, which can differ from the order of the members,
// hence the lookup.
int TaskElementGroupElementsRenderer::item_element(int item_index) const {
    if (item_index < 0 || item_index >= items_count())
        return -1;
    return m_impl->items[static_cast<std::size_t>(item_index)].element_index;
}

bool TaskElementGroupElementsRenderer::item_shown(int item_index) const {
    return item_index >= 0 && static_cast<std::size_t>(item_index) < m_impl->shown.size() &&
           m_impl->shown[static_cast<std::size_t>(item_index)];
}

bool TaskElementGroupElementsRenderer::item_completed(int item_index) const {
    return item_index >= 0 && static_cast<std::size_t>(item_index) < m_impl->completed.size() &&
           m_impl->completed[static_cast<std::size_t>(item_index)];
}

bool TaskElementGroupElementsRenderer::group_completed() const {
    return m_impl->group_completed;
}

int TaskElementGroupElementsRenderer::item_at(const math::Point2<float>& point) const {
    return m_impl->item_at(point);
}

int TaskElementGroupElementsRenderer::tooltip_item() const {
    return m_impl->tooltip_item;
}

// --- The panel's bookkeeping.

void TaskElementGroupElementsRenderer::Impl::initialise() {
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    // Leaves initialised false, so nothing is recorded as set up for a group that has gone.
    if (!group)
        return;
    // From here on on_member_available adds single slots instead of running the whole setup.
    initialised = true;
    load_group_item_params();
    const logic::TaskElementGroupElements& element = owner->element_data();
    // Placement by angle wins when both placements are set; with neither, the panel keeps the
    // layout it was constructed with.
    if (element.items_placement_by_angle.inited) {
        panel.set_rotation_layout(element.items_placement_by_angle.item_0_angle,
                                  element.items_placement_by_angle.items_dangle);
    } else if (element.items_placement_by_y.inited) {
        const logic::ItemsPlacementByY& by_y = element.items_placement_by_y;
        panel.set_ellipse_layout(by_y.item_0_y, by_y.items_dy, by_y.items_positions_scale.x,
                                 by_y.items_positions_scale.y);
    }
    panel.set_invisible_effect(lumo::skin_common().string_value(
        k_group_elements_skin, "items_invisible_effect_file_path", ""));
    // Every member is tried, and the result of add_item is ignored on purpose: a member whose
    // manager does not exist yet gets no slot now and is added when it is announced.
    for (std::size_t i = 0; i < element.elements.size(); ++i)
        add_item(static_cast<std::uint32_t>(i));
    activate_items();
}

// Adds one slot at the end, or returns false with the panel and the flags untouched. All the
// checks come before the first change, which keeps the items list, both flag lists and the panel
// at the same length.
bool TaskElementGroupElementsRenderer::Impl::add_item(std::uint32_t element_index) {
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    if (!group || element_index >= group->elements_managers().size())
        return false;
    const std::weak_ptr<logic::TaskElementManagerBase> member =
        group->elements_managers()[element_index].manager;
    if (member.expired())
        return false;
    std::shared_ptr<TaskElementDrawingContent> content =
        TaskElementDrawingContent::create(&desktop(), member, g_group_image_params.content_params);
    if (!content)
        return false;
    std::string graphics_dir = g_group_image_params.item_graphics_dir;
    // A member with a title is drawn as text, so the content made above serves here only to tell
    // that there is a title; it is replaced by one of the text variants or dropped.
    if (!content->title_text().empty()) {
        std::vector<std::shared_ptr<TaskElementDrawingContent>> tried;
        std::vector<TextVariantFit> fits;
        for (const ItemDrawParams& variant : g_group_text_variants) {
            std::shared_ptr<TaskElementDrawingContent> text =
                TaskElementDrawingContent::create(&desktop(), member, variant.content_params);
            const std::shared_ptr<Lumo::Image> picture = text ? text->source_image() : nullptr;
            TextVariantFit fit;
            // A variant that drew nothing still gets an entry, so that one index is valid for the
            // fits, the tried contents and the variant list alike.
            fit.has_picture = picture != nullptr;
            if (picture)
                fit.picture = {picture->get_width(), picture->get_height()};
            fit.box = variant.content_params.size_fit;
            fits.push_back(fit);
            tried.push_back(std::move(text));
        }
        const int chosen = choose_text_variant(fits);
        // When no variant drew a picture, both the content and the folder are emptied, and the
        // check below then refuses the slot.
        content = chosen >= 0 ? tried[static_cast<std::size_t>(chosen)] : nullptr;
        graphics_dir =
            chosen >= 0 ? g_group_text_variants[static_cast<std::size_t>(chosen)].item_graphics_dir
                        : std::string();
    }
    if (!content || graphics_dir.empty())
        return false;
    // The count before adding is the index the new item will have.
    const int item_index = panel.count();
    // The callback holds its own share of the content, so the picture can be fetched for as long
    // as the panel keeps the callback.
    panel.add_item({[content] { return content->image(); }, graphics_dir}, false);
    items.push_back({content, static_cast<int>(element_index), item_index});
    const auto size = static_cast<std::size_t>(panel.count());
    // Growing the lists leaves the flags of earlier slots as they are; the new slot starts as
    // shown and not completed.
    shown.resize(size, true);
    completed.resize(size, false);
    return true;
}

// Runs again after every added slot and whenever something is erased from the task, since either
// can make a member's objects available. Slots already active or complete are passed over, so this
// never turns a slot back.
void TaskElementGroupElementsRenderer::Impl::activate_items() {
    for (const Item& item : items) {
        if (panel.item_group(item.item_index) != item_inactive)
            continue;
        const std::shared_ptr<logic::TaskElementBase> element = sub_element(item.element_index);
        // With no element there is nothing that could block the slot, so it is activated.
        if (!element) {
            panel.set_item_active(item.item_index);
            continue;
        }
        // One object that cannot be taken in any of the variants blocks the slot: with two objects
        // to take and one of them not takeable, it stays inactive. Actions of other kinds or
        // without an object do not count, so a member with nothing to take is activated at once.
        bool takeable = true;
        for (const logic::TaskElementActions& variant :
             logic::task_element_actions(game(), element, true))
            for (const logic::TaskElementAction& candidate : variant)
                if (candidate.obj && candidate.kind == logic::TaskElementAction::take &&
                    !logic::is_obj_in_takeable_state(*candidate.obj))
                    takeable = false;
        if (takeable)
            panel.set_item_active(item.item_index);
    }
}

void TaskElementGroupElementsRenderer::Impl::update_visibility() {
    const auto count = static_cast<std::size_t>(panel.count());
    // The flags are indexed by the panel's item numbers, so they are used only when both lists
    // have exactly the panel's length.
    if (shown.size() == count && completed.size() == count)
        for (std::size_t i = 0; i < count; ++i)
            if (completed[i] && shown[i] && !panel.is_item_complete(static_cast<int>(i)))
                panel.set_item_complete(static_cast<int>(i));
    // The panel stays open after its last slot completes until the group itself is done or its
    // manager has gone.
    if (!group_completed && !manager.expired())
        return;
    // Starts as true, so a panel without slots counts as complete and may close.
    bool all_complete = true;
    for (int i = 0; i < panel.count(); ++i)
        all_complete = all_complete && panel.is_item_complete(i);
    if (all_complete) {
        panel.disappear_all();
        closed = true;
    }
}

// Member and slot numbers drift apart when a member had no slot at first. If members 0 and 2 are
// there at setup they get slots 0 and 1; member 1, announced later, gets slot 2, so item_of(1) is
// 2. The result is -1 for a member without a slot.
int TaskElementGroupElementsRenderer::Impl::item_of(int element_index) const {
    for (const Item& item : items)
        if (item.element_index == element_index)
            return item.item_index;
    return -1;
}

std::shared_ptr<logic::TaskElementBase>
TaskElementGroupElementsRenderer::Impl::sub_element(int element_index) const {
    const std::vector<std::shared_ptr<logic::TaskElementBase>>& elements =
        owner->element_data().elements;
    if (element_index < 0 || static_cast<std::size_t>(element_index) >= elements.size())
        return nullptr;
    return elements[static_cast<std::size_t>(element_index)];
}

void TaskElementGroupElementsRenderer::Impl::on_member_completed(logic::GameAction& action) {
    const auto member = action.data<GroupMember>();
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    // The action carries the group it concerns, and an action for another group must not touch
    // this panel's flags.
    if (!member || !group || member->value.first != group.get())
        return;
    const int item = item_of(static_cast<int>(member->value.second));
    // Only the flag is set here; the panel's item follows in update_visibility, once its picture
    // is shown.
    if (item >= 0 && static_cast<std::size_t>(item) < completed.size())
        completed[static_cast<std::size_t>(item)] = true;
}

void TaskElementGroupElementsRenderer::Impl::on_group_completed(logic::GameAction& action) {
    const auto done = action.data<GroupCompleted>();
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    if (done && group && &done->value == group.get())
        group_completed = true;
}

void TaskElementGroupElementsRenderer::Impl::on_member_available(logic::GameAction& action) {
    const auto member = action.data<GroupMember>();
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    if (!member || !group || member->value.first != group.get())
        return;
    // Announced before the panel's first update: setting the panel up adds this member's slot
    // with the others'.
    if (!initialised) {
        initialise();
        return;
    }
    // A new slot starts inactive, so the activation check has to follow; if the member was refused
    // a slot, the check merely goes over the existing ones.
    add_item(member->value.second);
    activate_items();
}

// Answers both for the group and for its members. It only ever withdraws the permission and never
// grants it, so a refusal by another handler stands.
void TaskElementGroupElementsRenderer::Impl::on_may_complete(logic::GameAction& action) {
    const auto permission = action.data<GroupPermission>();
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = manager.lock();
    // The asking manager must not be null: an expired member entry locks to null below and would
    // otherwise be taken for the one asking.
    if (!permission || !permission->value.first || !group)
        return;
    const logic::TaskElementManagerBase* asking = permission->value.first;
    if (asking == group.get()) {
        // Recorded even when the answer is no, because this flag lets update_visibility close the
        // panel; once it has closed, a repeated question is no longer refused here.
        group_completed = true;
        if (panel.all_visible() && play_mode())
            permission->value.second = false;
    }
    const auto& entries = group->elements_managers();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].manager.lock().get() != asking)
            continue;
        const int item = item_of(static_cast<int>(i));
        // A member without a slot has nothing to wait for and is not held back.
        if (item < 0 || static_cast<std::size_t>(item) >= completed.size())
            continue;
        // The question itself marks the member as done. The first one is refused while the slot is
        // incomplete, later updates complete the slot, and a question asked after that passes.
        completed[static_cast<std::size_t>(item)] = true;
        if (!panel.is_item_complete(item))
            permission->value.second = false;
    }
}

void TaskElementGroupElementsRenderer::Impl::on_group_renderer_asked(logic::GameAction& action) {
    const auto asked = action.data<GameAction_GetTaskElementGroupRendererItem>();
    if (!asked || !asked->manager || manager.expired())
        return;
    const std::shared_ptr<logic::TaskElementBase>& wanted =
        asked->manager->task_element_data_base();
    const std::vector<std::shared_ptr<logic::TaskElementBase>>& elements =
        owner->element_data().elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Members are matched by the identity of their element, not by its content; a null element
        // matches nothing, not even a null entry.
        if (!wanted || elements[i] != wanted)
            continue;
        const int item = item_of(static_cast<int>(i));
        // The answer needs shared ownership of this renderer, which the desktop holds, so the
        // pointer is obtained from there. The cast is valid because owner is of exactly this
        // class.
        const auto self = std::static_pointer_cast<TaskElementGroupElementsRenderer>(
            desktop().shared_renderer(owner));
        // Without a slot or a shared pointer the question is left unanswered.
        if (item >= 0 && self)
            asked->answer(self, item);
        return;
    }
}

} // namespace zorva::game::gui
