// Item panels of small a3d items: the parts of a compound object still to find and the elements
// of a group task. Each item plays one of thirteen variants of its a3d (one per state) with its
// own picture mapped onto the texture "CONTENT", plus an appearing and a disappearing animation
// that say whether it shows. ObjItemDrawer draws one item and runs its state machine;
// ObjItemsDrawer owns the items of one renderer, lays them out, lets at most one be selected by
// the mouse and plays an effect while the items are hidden. Main thread only.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Point2.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class DDImage;
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::game::gui {

// The three steady looks an item belongs to.
enum ObjItemGroup : int { item_inactive = 0, item_active = 1, item_complete = 2 };
// Whether a state shows the item coming, staying or going.
enum ObjItemPhase : int { item_appearing = 0, item_steady = 1, item_disappearing = 2 };

// The item states, by their index in the table below.
enum ObjItemStateIndex : int {
    obj_item_active = 0,
    obj_item_active_appearing = 1,
    obj_item_active_disappearing = 2,
    obj_item_active_selected = 3,
    obj_item_active_selection = 4,
    obj_item_active_deselection = 5,
    obj_item_inactive = 6,
    obj_item_inactive_appearing = 7,
    obj_item_inactive_disappearing = 8,
    obj_item_completion = 9,
    obj_item_complete = 10,
    obj_item_complete_appearing = 11,
    obj_item_complete_disappearing = 12,
};

// One item state: its index, the base name of its a3d file, its look and its phase.
struct ObjItemState {
    int index;
    const char* name;
    int group;
    int phase;
};

inline constexpr int k_obj_item_states_count = obj_item_complete_disappearing + 1;
extern const std::array<ObjItemState, k_obj_item_states_count> k_obj_item_states;

// The item's picture, asked while the item is not complete.
using ObjItemContent = std::function<std::shared_ptr<Lumo::Image>()>;

class ObjItemDrawer {
public:
    using Render = std::shared_ptr<lumo::a3d::AnimationRender>;

    ObjItemDrawer();
    ~ObjItemDrawer();
    ObjItemDrawer(const ObjItemDrawer&) = delete;
    ObjItemDrawer& operator=(const ObjItemDrawer&) = delete;

    // The renders of the folder's files (a missing file leaves its render empty), the state
    // "active" or "inactive", then appearing when shown; a hidden item has its disappearing
    // animation run to its end at once.
    void load(const std::string& graphics_dir, const math::Matrix4& transform, bool shown,
              bool active, lib::ImagesCache& images_cache);
    void set_content(ObjItemContent content) { m_content = std::move(content); }
    void set_base_position(const math::Point2<float>& point) { m_base_position = point; }

    // Advances the renders by dt and makes the automatic transitions; the item enters its
    // selection only when may_select.
    void update(const math::Point2<float>& point, float dt, bool may_select);
    // The current state's render with the picture on "CONTENT".
    void draw(Lumo::Graphics& g);

    void appear();
    // Hidden even without a disappearing animation, so that a panel whose files lack it still
    // closes.
    void disappear();
    void set_active();
    // Recorded even when the state to go to has no animation, so that a panel whose files lack
    // the complete states still completes; the drawing then stays in the last state drawn.
    void set_complete();

    // The visibility 0 … 255 of the current state's render at the point; 0 without one.
    unsigned hit(const math::Point2<float>& point) const;
    // Where the current render is drawn; (0, 0) without one.
    math::Point2<float> position() const;
    // The current render's screen box; all zero without one.
    math::Box2<float> box() const;
    int group() const;
    int state() const { return m_state; }
    bool is_selected() const {
        return m_state == obj_item_active_selected || m_state == obj_item_active_selection;
    }
    bool is_complete() const;
    bool is_visible() const;
    int visibility() const { return m_visibility; }
    const math::Matrix4& transform() const { return m_transform; }
    // The state's render; empty for a missing file or an index out of range.
    const Render& state_render(int state) const;
    // 0 appearing, 1 disappearing.
    const Render& visibility_render(int index) const;

private:
    // Switches to the state when it has a render, starting it at the time.
    void switch_to_(ObjItemStateIndex state, float time);
    // The state of the group for the visibility: appearing (0) or disappearing (1).
    static ObjItemStateIndex visibility_state_(int group, int visibility);
    void start_visibility_(int visibility);
    // The time a new state starts at: an appearing or disappearing item keeps in step with its
    // visibility render.
    float transition_time_() const;
    void refresh_(float dt);
    // The picture of the content as the texture the animation takes.
    void update_texture_();
    void set_content_texture_() const;
    bool finished_(int state) const;

    std::array<Render, 2> m_visibility_renders;                  // appearing, disappearing
    std::array<Render, k_obj_item_states_count> m_state_renders; // by state
    int m_visibility = 0;                                        // 0 shown or coming, 1 going
    ObjItemStateIndex m_state = obj_item_active;
    bool m_completed = false; // set_complete was asked where no complete state can be drawn
    math::Point2<float> m_base_position;
    math::Matrix4 m_transform;      // the item's place in the layout
    math::Point2<float> m_position; // last refreshed drawing position
    ObjItemContent m_content;
    std::shared_ptr<Lumo::Image> m_content_image;     // last picture of m_content
    std::shared_ptr<Lumo::DDImage> m_content_texture; // m_content_image as a texture
    const Lumo::Image* m_texture_source = nullptr;    // the picture m_content_texture shows
};

// What add_item needs to know of an item.
struct ObjItemDescription {
    ObjItemContent content;
    std::string graphics_dir; // the folder of the item's a3d files
};

class ObjItemsDrawer {
public:
    // Every a3d comes from the cache, which outlives the drawer.
    explicit ObjItemsDrawer(lib::ImagesCache& images_cache);
    ~ObjItemsDrawer();
    ObjItemsDrawer(const ObjItemsDrawer&) = delete;
    ObjItemsDrawer& operator=(const ObjItemsDrawer&) = delete;

    // Moves every item with it.
    void set_position(const math::Point2<float>& point);
    const math::Point2<float>& position() const { return m_position; }
    // One of the two layouts must be chosen before the first item is added.
    void set_rotation_layout(float start_angle, float angle_step);
    void set_ellipse_layout(float offset, float step, float ratio_y, float ratio_x);
    // An empty path drops the effect; a file that does not load changes nothing.
    void set_invisible_effect(const std::string& path);
    const std::shared_ptr<lumo::a3d::AnimationRender>& invisible_effect() const {
        return m_invisible_effect;
    }
    // Shown when it is the first item or every item shows.
    void add_item(const ObjItemDescription& description, bool active);

    void update(const math::Point2<float>& point, float dt);
    // The selected item last, on top.
    void draw(Lumo::Graphics& g);

    int count() const { return static_cast<int>(m_items.size()); }
    // Empty out of range.
    std::shared_ptr<ObjItemDrawer> item(int index) const;
    int item_group(int index) const;
    bool is_item_complete(int index) const;
    void set_item_active(int index);
    void set_item_complete(int index);
    math::Point2<float> item_position(int index) const;
    math::Box2<float> item_box(int index) const;
    // The first item whose pixel under the point is visible as object pixels are; -1 for none.
    int item_at(const math::Point2<float>& point) const;
    // The largest visibility of the items at the point.
    unsigned hit(const math::Point2<float>& point) const;
    // An item's pixel at the point is as visible as an object's must be to be clicked: a click
    // there is the panel's, not the scene's below it.
    bool takes_click_at(const math::Point2<float>& point) const;
    // Some item shows at the point at all: the scene's objects under it are not looked for.
    bool hides_point(const math::Point2<float>& point) const;
    // At least one item, and every item visible (complete).
    bool all_visible() const;
    bool all_complete() const;
    void appear_all();
    void disappear_all();
    std::shared_ptr<ObjItemDrawer> selected_item() const;

private:
    enum Layout { no_layout = -1, rotation_layout = 0, ellipse_layout = 1 };

    math::Matrix4 layout_transform_(const std::string& graphics_dir, int index) const;
    // The distance of the "position" node from the origin at the start of the folder's
    // appearing animation; 0 when it does not load.
    float appearing_radius_(const std::string& graphics_dir) const;
    void draw_debug_(Lumo::Graphics& g) const;

    lib::ImagesCache* m_images_cache; // not owned
    math::Point2<float> m_position;
    std::vector<std::shared_ptr<ObjItemDrawer>> m_items; // in insertion order
    Layout m_layout = no_layout;
    float m_start_angle = 0;
    float m_angle_step = 0;
    float m_offset = 0;
    float m_step = 0;
    float m_ratio_y = 0;
    float m_ratio_x = 0;
    std::shared_ptr<lumo::a3d::AnimationRender> m_invisible_effect; // may be empty
};

} // namespace zorva::game::gui
