/*
 * Runs a panel of animated items that appear, disappear, get selected under the pointer and become
 * complete. Each item is a state machine with one animation per state, plus a separate appearing
 * or disappearing animation that times its visibility. The panel lays items out as they are added,
 * then passes them the pointer and the time step; the item refreshes its picture and place, and
 * moves to another state when an animation ends or the pointer enters or leaves. A state whose
 * animation is missing is not entered, and the code relies on this throughout.
 */
#include "gui/drawers/a3d/ObjItemDrawer.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "lib/drawing/pixel_visibility.h"
#include "lib/gui_services/visible_pixel_alpha.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva::game::gui {

// Rows are looked up with the state itself as the index, so a row must stand at the position its
// state value gives. The name is also the state's animation file, without folder and extension.
const std::array<ObjItemState, k_obj_item_states_count> k_obj_item_states = {{
    {obj_item_active, "active", item_active, item_steady},
    {obj_item_active_appearing, "active_appearing", item_active, item_appearing},
    {obj_item_active_disappearing, "active_disappearing", item_active, item_disappearing},
    {obj_item_active_selected, "active_selected", item_active, item_steady},
    {obj_item_active_selection, "active_selection", item_active, item_steady},
    {obj_item_active_deselection, "active_deselection", item_active, item_steady},
    {obj_item_inactive, "inactive", item_inactive, item_steady},
    {obj_item_inactive_appearing, "inactive_appearing", item_inactive, item_appearing},
    {obj_item_inactive_disappearing, "inactive_disappearing", item_inactive, item_disappearing},
    {obj_item_completion, "completion", item_complete, item_steady},
    {obj_item_complete, "complete", item_complete, item_steady},
    {obj_item_complete_appearing, "complete_appearing", item_complete, item_appearing},
    {obj_item_complete_disappearing, "complete_disappearing", item_complete, item_disappearing},
}};

namespace {

LogChannel g_obj_item_drawer_log("Game.ObjItemDrawer", 4, 0);
LogChannel g_obj_items_drawer_log("Game.ObjItemsDrawer", 4, 0);
lumo::ConfigValueReadOnly<bool> g_items_debug_out("debug/@ObjItemsDrawer_debug_out", false);

constexpr const char* k_item_position_node = "position";
constexpr const char* k_item_content_node = "content";
constexpr const char* k_item_content_texture = "CONTENT";
constexpr const char* k_appearing_file = "appearing";
constexpr const char* k_disappearing_file = "disappearing";
constexpr int k_debug_ellipse_points = 64;

// The folder "items/a" and the name "active" give "items/a/active.a3d".
std::string item_file_(const std::string& folder, const char* name) {
    return folder + "/" + name + ".a3d";
}

// The scale of a node whose three axes are equally long: that length, 1 for a length of about 1
// or for axes that differ.
float uniform_node_scale_(lumo::a3d::Animation& animation, const char* node, float time) {
    // Lengths (1.5, 1.5, 1.5) give 1.5, and (2, 1, 1) gives 1, since a single number cannot
    // express a stretch. Lengths within 0.001 of 1 are taken as exactly 1, so rounding in the
    // matrix does not rescale a picture.
    const math::Vector3<float> lengths = animation.object_transformation(node, time).axis_lengths();
    const float x = std::fabs(lengths.x);
    const float y = std::fabs(lengths.y);
    const float z = std::fabs(lengths.z);
    if (std::fabs(x - y) >= 0.00001f || std::fabs(y - z) >= 0.00001f)
        return 1.0f;
    return std::fabs(x - 1.0f) <= 0.001f ? 1.0f : x;
}

// The distance of the node from the origin in the plane at the time.
float node_radius_(lumo::a3d::Animation& animation, float time) {
    // The z coordinate is left out: a node at (3, 4, 7) has the radius 5.
    const math::Vector3<float> at =
        animation.object_transformation(k_item_position_node, time).translation();
    return std::sqrt(at.x * at.x + at.y * at.y);
}

} // namespace

// --- One item.

ObjItemDrawer::ObjItemDrawer() = default;

ObjItemDrawer::~ObjItemDrawer() = default;

// The transform and the animations must be in place before the first switch_to_: it refreshes the
// item, which reads the transform, and it ignores a state with no animation.
void ObjItemDrawer::load(const std::string& graphics_dir, const math::Matrix4& transform,
                         bool shown, bool active, lib::ImagesCache& images_cache) {
    m_transform = transform;
    m_visibility_renders[0] =
        lib::load_a3d_render(images_cache, item_file_(graphics_dir, k_appearing_file));
    m_visibility_renders[1] =
        lib::load_a3d_render(images_cache, item_file_(graphics_dir, k_disappearing_file));
    for (const ObjItemState& state : k_obj_item_states)
        m_state_renders[static_cast<std::size_t>(state.index)] =
            lib::load_a3d_render(images_cache, item_file_(graphics_dir, state.name));
    // The steady state comes first because start_visibility_ reads its group: an active item that
    // is shown goes on to the active appearing state, not the inactive one.
    switch_to_(active ? obj_item_active : obj_item_inactive, 0.0f);
    start_visibility_(shown ? 0 : 1);
    // The infinite step is there to run the disappearing animation out at once, since is_visible()
    // counts the item as visible until that animation has finished. Selection is barred because
    // the point here is not the pointer.
    if (!shown)
        update({0, 0}, std::numeric_limits<float>::infinity(), false);
}

void ObjItemDrawer::update(const math::Point2<float>& point, float dt, bool may_select) {
    // The visibility animation keeps its own clock, beside that of the state's animation. It runs
    // even when the current state has nothing to show, because is_visible() and transition_time_()
    // read it.
    if (const Render& shown = m_visibility_renders[static_cast<std::size_t>(m_visibility)])
        shown->update(dt);
    if (!state_render(m_state))
        return;
    // Refreshed before the state is examined, so the tests below see the animation and position
    // after this step. States not listed, such as the disappearing ones, hold until a call from
    // outside changes them.
    refresh_(dt);
    switch (m_state) {
    case obj_item_active:
        // The m_completed test is needed for an item that was completed without a complete
        // animation: it can still be in the active state, but must not be selected any more.
        if (may_select && !m_completed && hit(point) != 0)
            switch_to_(obj_item_active_selection, 0.0f);
        break;
    // A selection once begun plays to its end even if the pointer has left. The item then becomes
    // selected, and the next update finds no hit and starts the deselection.
    case obj_item_active_selection:
        if (finished_(obj_item_active_selection))
            switch_to_(obj_item_active_selected, 0.0f);
        break;
    case obj_item_active_selected:
        if (hit(point) == 0)
            switch_to_(obj_item_active_deselection, 0.0f);
        break;
    case obj_item_active_appearing:
    case obj_item_active_deselection:
        if (finished_(m_state))
            switch_to_(obj_item_active, 0.0f);
        break;
    case obj_item_inactive_appearing:
        if (finished_(obj_item_inactive_appearing))
            switch_to_(obj_item_inactive, 0.0f);
        break;
    case obj_item_completion:
        if (finished_(obj_item_completion)) {
            // With no complete animation the switch below does nothing and the item stays in the
            // completion state, so the flag is what makes is_complete() true.
            if (!state_render(obj_item_complete))
                m_completed = true; // no complete look to go to: complete as it stands
            switch_to_(obj_item_complete, 0.0f);
        }
        break;
    case obj_item_complete_appearing:
        if (finished_(obj_item_complete_appearing))
            switch_to_(obj_item_complete, 0.0f);
        break;
    default:
        break;
    }
}

void ObjItemDrawer::draw(Lumo::Graphics& g) {
    const Render& render = state_render(m_state);
    if (!render || !render->has_animation())
        return;
    set_content_texture_();
    render->draw(g);
    if (!g_items_debug_out.value())
        return;
    // Debug output: the content picture is drawn again straight from its source, scaled by the
    // content and position nodes, so that it can be compared with the one in the animation. A
    // small cross then marks the item's position.
    if (group() != item_complete && m_content)
        if (const std::shared_ptr<Lumo::Image> picture = m_content()) {
            lumo::a3d::Animation& animation = *render->animation();
            float scale = animation.has_node(k_item_content_node)
                              ? uniform_node_scale_(animation, k_item_content_node, render->time())
                              : 1.0f;
            scale *= uniform_node_scale_(animation, k_item_position_node, render->time());
            if (std::fabs(scale - 1.0f) <= 0.001f)
                scale = 1.0f;
            g.draw_image_stretched(
                picture.get(), static_cast<int>(m_position.x), static_cast<int>(m_position.y),
                static_cast<int>(static_cast<float>(picture->get_width()) * scale),
                static_cast<int>(static_cast<float>(picture->get_height()) * scale));
        }
    g.set_color(Lumo::Color(0, 0, 0, 255));
    const int x = static_cast<int>(m_position.x);
    const int y = static_cast<int>(m_position.y);
    g.draw_line(x - 5, y, x + 5, y);
    g.draw_line(x, y - 5, x, y + 5);
}

void ObjItemDrawer::appear() {
    // An item already appearing or shown is left alone, so repeated calls do not restart its
    // animation.
    if (m_visibility == 0 || !m_visibility_renders[0])
        return;
    start_visibility_(0);
}

void ObjItemDrawer::disappear() {
    if (m_visibility == 1)
        return;
    start_visibility_(1);
}

void ObjItemDrawer::set_active() {
    if (m_completed)
        return;
    // Read before the switch, since it depends on the phase of the state being left. An item at
    // time 0.4 of its inactive appearing goes on from 0.4 in the active appearing, so the movement
    // does not jump back; a steady item starts at 0.
    const float time = transition_time_();
    // Each inactive state turns into the active one of its phase.
    switch (m_state) {
    case obj_item_inactive:
        switch_to_(obj_item_active, time);
        break;
    case obj_item_inactive_appearing:
        switch_to_(obj_item_active_appearing, time);
        break;
    case obj_item_inactive_disappearing:
        switch_to_(obj_item_active_disappearing, time);
        break;
    default:
        break;
    }
}

// An item completed while it appears or disappears finishes that movement in its complete look;
// from any steady state it plays the completion first. Calls after that change nothing, because
// the completion state and the complete ones are turned away at the top.
void ObjItemDrawer::set_complete() {
    if (is_complete() || m_state == obj_item_completion)
        return;
    const int phase = k_obj_item_states[static_cast<std::size_t>(m_state)].phase;
    const ObjItemStateIndex target = phase == item_appearing      ? obj_item_complete_appearing
                                     : phase == item_disappearing ? obj_item_complete_disappearing
                                                                  : obj_item_completion;
    // The item keeps its old state and goes on through it, so its group still says active or
    // inactive while is_complete() says true.
    if (!state_render(target))
        m_completed = true; // no look to go to: complete as it stands
    switch_to_(target, transition_time_());
}

unsigned ObjItemDrawer::hit(const math::Point2<float>& point) const {
    const Render& render = state_render(m_state);
    if (!render)
        return 0;
    set_content_texture_();
    return lib::pixel_visibility(*render, point);
}

math::Point2<float> ObjItemDrawer::position() const {
    const Render& render = state_render(m_state);
    if (!render || !render->has_animation())
        return {0, 0};
    return m_position;
}

math::Box2<float> ObjItemDrawer::box() const {
    const Render& render = state_render(m_state);
    return render ? render->out_box() : math::Box2<float>();
}

int ObjItemDrawer::group() const {
    return k_obj_item_states[static_cast<std::size_t>(m_state)].group;
}

// Narrower than the group in one case: during the completion animation the group is already
// item_complete, but the item is not yet complete.
bool ObjItemDrawer::is_complete() const {
    return m_completed || m_state == obj_item_complete || m_state == obj_item_complete_appearing ||
           m_state == obj_item_complete_disappearing;
}

bool ObjItemDrawer::is_visible() const {
    const Render& render = m_visibility_renders[static_cast<std::size_t>(m_visibility)];
    if (!render)
        return false;
    // An item counts as visible from the first moment of its appearing, and while disappearing
    // until that animation has finished.
    return m_visibility == 0 || !render->finished();
}

const ObjItemDrawer::Render& ObjItemDrawer::state_render(int state) const {
    // The function returns a reference, so an index out of range needs an empty object that
    // outlives the call.
    static const Render none;
    if (state < 0 || state >= k_obj_item_states_count)
        return none;
    return m_state_renders[static_cast<std::size_t>(state)];
}

const ObjItemDrawer::Render& ObjItemDrawer::visibility_render(int index) const {
    static const Render none;
    if (index < 0 || index > 1)
        return none;
    return m_visibility_renders[static_cast<std::size_t>(index)];
}

// A state without an animation is refused and the item stays where it was; callers that must
// record the change anyway set m_completed themselves.
void ObjItemDrawer::switch_to_(ObjItemStateIndex state, float time) {
    const Render& render = state_render(state);
    if (!render)
        return;
    m_state = state;
    render->set_time(time);
    // A refresh with no time step brings position, scale and picture in line with the new state at
    // once, so a draw before the next update does not use those of the old one.
    refresh_(0.0f);
}

ObjItemStateIndex ObjItemDrawer::visibility_state_(int group, int visibility) {
    // By group (inactive, active, complete), then appearing or disappearing.
    static constexpr ObjItemStateIndex k_states[3][2] = {
        {obj_item_inactive_appearing, obj_item_inactive_disappearing},
        {obj_item_active_appearing, obj_item_active_disappearing},
        {obj_item_complete_appearing, obj_item_complete_disappearing}};
    // Neither index is checked: the group must be 0 to 2 and the visibility 0 or 1.
    return k_states[group][visibility];
}

void ObjItemDrawer::start_visibility_(int visibility) {
    const Render& render = m_visibility_renders[static_cast<std::size_t>(visibility)];
    // Without its appearing animation an item cannot show; without its disappearing one it
    // goes hidden all the same.
    if (!render && visibility == 0)
        return;
    // Set even if the state switch below is refused for want of an animation, so is_visible()
    // follows the new direction whatever the item looks like.
    m_visibility = visibility;
    if (render)
        render->set_time(0.0f);
    // The group is kept and only the phase changes: a selected item that starts to disappear goes
    // to the active disappearing state, a completing one to the complete disappearing state.
    switch_to_(visibility_state_(group(), visibility), 0.0f);
}

float ObjItemDrawer::transition_time_() const {
    const Render& render = m_visibility_renders[static_cast<std::size_t>(m_visibility)];
    if (render && k_obj_item_states[static_cast<std::size_t>(m_state)].phase != item_steady)
        return render->time();
    return 0.0f;
}

void ObjItemDrawer::refresh_(float dt) {
    const Render& render = state_render(m_state);
    if (!render)
        return;
    // The content is asked for on each refresh, so a picture that changes is followed. In the
    // complete group it is no longer asked for, and the last picture stays on.
    if (group() != item_complete && m_content) {
        m_content_image = m_content();
        update_texture_();
    }
    if (render->has_animation()) {
        lumo::a3d::Animation& animation = *render->animation();
        const float time = render->time();
        const math::Vector3<float> at =
            animation.object_transformation(k_item_position_node, time).translation();
        const math::Matrix4& t = m_transform;
        // The node's place is multiplied as a row vector and moved by the base position. With t(0,
        // 0) = 2 in an otherwise identity matrix, a node at (10, 0, 0) and a base of (100, 50)
        // give (120, 50).
        float x = at.x * t(0, 0) + at.y * t(1, 0) + at.z * t(2, 0) + m_base_position.x;
        float y = at.x * t(0, 1) + at.y * t(1, 1) + at.z * t(2, 1) + m_base_position.y;
        // At rest the item sits on whole pixels, 12.5 becoming 13 and 12.4 becoming 12; while it
        // appears or disappears the fractions are kept, so the movement does not step from pixel
        // to pixel.
        if (k_obj_item_states[static_cast<std::size_t>(m_state)].phase == item_steady) {
            x = std::floor(x + 0.5f);
            y = std::floor(y + 0.5f);
        }
        m_position = {x, y};
        render->set_position_point(m_position);
        render->set_scale(uniform_node_scale_(animation, k_item_position_node, time));
    }
    render->update(dt);
}

void ObjItemDrawer::update_texture_() {
    // Pictures are told apart by address alone, so a new look must come as a new image object. The
    // item still holds the previous picture while the next one is fetched, so the two cannot share
    // an address.
    if (m_content_image.get() == m_texture_source)
        return;
    m_texture_source = m_content_image.get();
    // A copy made once per picture.
    m_content_texture = display_image_of(m_content_image);
}

void ObjItemDrawer::set_content_texture_() const {
    const Render& render = state_render(m_state);
    // The items of a panel share their animations: each puts its own picture on before use.
    if (render && render->has_animation())
        render->animation()->set_texture(k_item_content_texture, m_content_texture);
}

bool ObjItemDrawer::finished_(int state) const {
    const Render& render = state_render(state);
    // A missing animation never counts as finished, so a state is not left on its account.
    return render && render->finished();
}

// --- The panel.

ObjItemsDrawer::ObjItemsDrawer(lib::ImagesCache& images_cache) : m_images_cache(&images_cache) {}

ObjItemsDrawer::~ObjItemsDrawer() = default;

void ObjItemsDrawer::set_position(const math::Point2<float>& point) {
    m_position = point;
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        item->set_base_position(point);
}

// The layout is read when an item is added, so it must be set before add_item; items already in
// the panel keep their places. The position, by contrast, is passed on to existing items whenever
// it changes.
void ObjItemsDrawer::set_rotation_layout(float start_angle, float angle_step) {
    m_layout = rotation_layout;
    m_start_angle = start_angle;
    m_angle_step = angle_step;
}

void ObjItemsDrawer::set_ellipse_layout(float offset, float step, float ratio_y, float ratio_x) {
    m_layout = ellipse_layout;
    m_offset = offset;
    m_step = step;
    m_ratio_y = ratio_y;
    m_ratio_x = ratio_x;
}

void ObjItemsDrawer::set_invisible_effect(const std::string& path) {
    if (path.empty()) {
        m_invisible_effect.reset();
        return;
    }
    // An animation that cannot be loaded leaves the earlier effect in place; an empty path is the
    // way to remove it.
    if (std::shared_ptr<lumo::a3d::Animation> animation = m_images_cache->load_a3d(path)) {
        m_invisible_effect = std::make_shared<lumo::a3d::AnimationRender>();
        m_invisible_effect->set_animation(std::move(animation));
    }
}

void ObjItemsDrawer::add_item(const ObjItemDescription& description, bool active) {
    auto item = std::make_shared<ObjItemDrawer>();
    // A new item joins the others: in a panel where some item is hidden it starts hidden too, and
    // appear_all() brings it out. The empty panel is tested separately because all_visible() is
    // false for it.
    const bool shown = m_items.empty() || all_visible();
    // count() is taken before the item is stored, so it is the index the item will have: the first
    // is laid out as 0.
    item->load(description.graphics_dir, layout_transform_(description.graphics_dir, count()),
               shown, active, *m_images_cache);
    item->set_content(description.content);
    item->set_base_position(m_position);
    m_items.push_back(std::move(item));
}

void ObjItemsDrawer::update(const math::Point2<float>& point, float dt) {
    // None enters its selection while another is selected, and once one entered it the items
    // after it wait: at most one enters per update.
    bool may_select = !selected_item();
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items) {
        item->update(point, dt, may_select);
        may_select = may_select && !item->is_selected();
    }
    if (!m_invisible_effect)
        return;
    // While the effect is not drawn its clock is held at 0, so it starts from its beginning the
    // next time an item is hidden. For an empty panel both tests are false and the effect runs.
    if (all_visible() || all_complete()) {
        m_invisible_effect->set_time(0.0f);
    } else {
        m_invisible_effect->set_position_point(m_position);
        m_invisible_effect->update(dt);
    }
}

void ObjItemsDrawer::draw(Lumo::Graphics& g) {
    // The selected item is drawn after the others, so that it lies on top of its neighbours.
    const std::shared_ptr<ObjItemDrawer> selected = selected_item();
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        if (item != selected)
            item->draw(g);
    if (selected)
        selected->draw(g);
    if (m_invisible_effect && !all_visible() && !all_complete())
        m_invisible_effect->draw(g);
    if (g_items_debug_out.value())
        draw_debug_(g);
}

// An index out of range gives an empty pointer, which the index-based calls below turn into a
// harmless answer: no action, the inactive group, the position (0, 0) or an empty box.
std::shared_ptr<ObjItemDrawer> ObjItemsDrawer::item(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)];
}

int ObjItemsDrawer::item_group(int index) const {
    const std::shared_ptr<ObjItemDrawer> found = item(index);
    return found ? found->group() : item_inactive;
}

bool ObjItemsDrawer::is_item_complete(int index) const {
    const std::shared_ptr<ObjItemDrawer> found = item(index);
    return found && found->is_complete();
}

void ObjItemsDrawer::set_item_active(int index) {
    if (const std::shared_ptr<ObjItemDrawer> found = item(index))
        found->set_active();
}

void ObjItemsDrawer::set_item_complete(int index) {
    if (const std::shared_ptr<ObjItemDrawer> found = item(index))
        found->set_complete();
}

math::Point2<float> ObjItemsDrawer::item_position(int index) const {
    const std::shared_ptr<ObjItemDrawer> found = item(index);
    return found ? found->position() : math::Point2<float>(0, 0);
}

math::Box2<float> ObjItemsDrawer::item_box(int index) const {
    const std::shared_ptr<ObjItemDrawer> found = item(index);
    return found ? found->box() : math::Box2<float>();
}

// Where items overlap, the lowest index whose pixel is visible enough is returned, whatever the
// drawing order.
int ObjItemsDrawer::item_at(const math::Point2<float>& point) const {
    for (int i = 0; i < count(); ++i)
        if (static_cast<float>(m_items[static_cast<std::size_t>(i)]->hit(point)) >=
            visible_pixel_alpha())
            return i;
    return -1;
}

unsigned ObjItemsDrawer::hit(const math::Point2<float>& point) const {
    unsigned highest = 0;
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        highest = std::max(highest, item->hit(point));
    return highest;
}

bool ObjItemsDrawer::takes_click_at(const math::Point2<float>& point) const {
    return static_cast<float>(hit(point)) >= visible_pixel_alpha();
}

// Any trace of a pixel hides what lies behind, whereas a click needs the visibility threshold: a
// hit of 1 hides the point but takes the click only if the threshold is 1 or lower.
bool ObjItemsDrawer::hides_point(const math::Point2<float>& point) const {
    return hit(point) > 0;
}

bool ObjItemsDrawer::all_visible() const {
    // The emptiness test is needed because all_of is true for an empty range, and a panel without
    // items must not count as fully visible.
    return !m_items.empty() && std::all_of(m_items.begin(), m_items.end(),
                                           [](const auto& item) { return item->is_visible(); });
}

bool ObjItemsDrawer::all_complete() const {
    return !m_items.empty() && std::all_of(m_items.begin(), m_items.end(),
                                           [](const auto& item) { return item->is_complete(); });
}

void ObjItemsDrawer::appear_all() {
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        item->appear();
}

void ObjItemsDrawer::disappear_all() {
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        item->disappear();
}

std::shared_ptr<ObjItemDrawer> ObjItemsDrawer::selected_item() const {
    for (const std::shared_ptr<ObjItemDrawer>& item : m_items)
        if (item->is_selected())
            return item;
    return nullptr;
}

math::Matrix4 ObjItemsDrawer::layout_transform_(const std::string& graphics_dir, int index) const {
    math::Matrix4 transform;
    const auto i = static_cast<float>(index);
    if (m_layout == rotation_layout) {
        // Item i is turned about the z axis by the start angle plus i steps: a start of 0.5 and a
        // step of 0.25 give item 2 an angle of 1.
        transform.multiply_rotation(math::Matrix3({0, 0, 1}, m_start_angle + m_angle_step * i));
    } else if (m_layout == ellipse_layout) {
        const float r = appearing_radius_(graphics_dir);
        // Items are spaced evenly along one axis of the ellipse, not along its curve. With r =
        // 100, both the offset and the step 20 and ratio_x = 1, item 0 has x = 80 and item 1 has x
        // = 60. An x beyond either end of the axis leaves the transform as it was created.
        const float x = r * m_ratio_x - m_offset - m_step * i;
        // An item at the centre has no direction to turn to: it stays where it is drawn.
        if (r > 0 && m_ratio_y > 0 && m_ratio_x > 0 && -r * m_ratio_x <= x && x <= r * m_ratio_x) {
            const float across = x / m_ratio_x;
            // The height of the ellipse above x: for x = 60, r = 100, ratio_x = 1 and ratio_y =
            // 0.5 it is 0.5 * 80 = 40. The max keeps a rounding error at the very end of the axis
            // from putting a negative number under the root.
            const float h = m_ratio_y * std::sqrt(std::max(0.0f, r * r - across * across));
            transform.multiply_rotation(math::Matrix3({0, 0, 1}, std::atan2(h, x)));
            // The scale brings the item from the circle of radius r to the ellipse: the point (60,
            // 40) is about 72.1 from the centre, so with r = 100 the scale is about 0.721.
            const float m = std::sqrt(h * h + x * x) / r;
            transform.scale_rows(m, m, 1, 1);
        }
    }
    return transform;
}

float ObjItemsDrawer::appearing_radius_(const std::string& graphics_dir) const {
    std::shared_ptr<lumo::a3d::Animation> appearing =
        m_images_cache->load_a3d(item_file_(graphics_dir, k_appearing_file));
    // The radius at the start of the appearing animation. Without that animation it is 0, which
    // makes layout_transform_ skip the ellipse.
    return appearing ? node_radius_(*appearing, 0.0f) : 0.0f;
}

void ObjItemsDrawer::draw_debug_(Lumo::Graphics& g) const {
    g.set_color(Lumo::Color(255, 255, 255, 255));
    if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
        g.set_font(font);
        for (int i = 0; i < count(); ++i) {
            const math::Point2<float> at = item_position(i);
            g.draw_string(std::to_wstring(i), static_cast<int>(at.x), static_cast<int>(at.y));
        }
    }
    if (m_items.empty())
        return;
    // The curve is measured on the first item alone and at the present time of its appearing
    // animation, so it changes while that item appears; the layout itself used time 0.
    const ObjItemDrawer::Render& appearing = m_items.front()->visibility_render(0);
    const float r = appearing && appearing->has_animation()
                        ? node_radius_(*appearing->animation(), appearing->time())
                        : 0.0f;
    const float a = m_layout == ellipse_layout ? m_ratio_y : 1.0f;
    const float b = m_layout == ellipse_layout ? m_ratio_x : 1.0f;
    math::Point2<int> previous;
    for (int i = 0; i < k_debug_ellipse_points; ++i) {
        // Dividing by one less than the number of points makes the last one land exactly on the
        // far end: x runs from -r * b at i = 0 to r * b at i = 63.
        const float x = -r * b + 2.0f * r * b * static_cast<float>(i) /
                                     static_cast<float>(k_debug_ellipse_points - 1);
        const float across = b != 0 ? x / b : 0.0f;
        // The axis the items are spaced along is drawn downwards, so with positive ratios the line
        // is the right half of an ellipse around the panel's position. In the rotation layout both
        // ratios are 1 and it is a half circle.
        const math::Point2<int> point(
            static_cast<int>(m_position.x + a * std::sqrt(std::max(0.0f, r * r - across * across))),
            static_cast<int>(m_position.y + x));
        if (i > 0)
            g.draw_line(previous.x, previous.y, point.x, point.y);
        previous = point;
    }
}

} // namespace zorva::game::gui
