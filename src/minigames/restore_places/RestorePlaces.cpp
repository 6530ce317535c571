/*
 * Runs a memory game in rounds: places are drawn, items play at them, clicks leave marks, and the
 * marks are judged against the items. set_state_show_items starts a round, on_update moves it on
 * when animations or waiting times run out, and on_select_press hands over to complete_iteration
 * with the last mark. The objects list owns what is on the board while items and user_marks only
 * watch it, so clearing objects ends a round's items and every mark that kept_objects does not
 * also hold. Until create has stored the settings, drawing, updating and clicking do nothing.
 */
#include "minigames/restore_places/RestorePlaces.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lib/converters/TextParams.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/images/ImagesCache.h"
#include "lib/mask/MaskImage.h"
#include "lib/matching/maximum_bipartite_matching.h"
#include "lib/random/choose_k_of_n.h"
#include "lib/random/random_float.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "minigames/restore_places/RestorePlacesObj.h"
#include "minigames/restore_places/RestorePlacesPrecomputeData.h"
#include "minigames/restore_places/RestorePlacesSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Vector3.h"
#include "zorva/math/scalar.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorva::restore_places {

namespace {

constexpr const char* k_add_user_mark_sound =
    "data/sound/game/MiniGames/RestorePlaces/add_user_mark";
// The developers' switch the other games read; declared here too, read by none of this game.
lumo::ConfigValueReadOnly<bool> g_restore_places_cheating("debug/@cheating", false);

} // namespace

// Every call advances the random generator, so an extra or dropped call shifts all the places
// drawn after it.
float random_in_range(float a, float b) {
    return game::random_float(a, b);
}

// The owner pointer stays valid for the whole life of Impl: RestorePlaces owns it through a
// unique_ptr and can be neither copied nor moved.
struct RestorePlaces::Impl {
    using State = RestorePlaces::State;
    // A place to show and the candidate it came from (-1 for a random place).
    using ItemPosition = std::pair<math::Point2<float>, std::int32_t>;

    explicit Impl(RestorePlaces& owner_) : owner(&owner_) {}

    std::int32_t items_num() const;
    std::int32_t user_marks_num() const;
    bool user_marks_showing_time_elapsed() const;
    bool items_shown() const;
    void add_item(const std::shared_ptr<RestorePlacesItem>& item);
    void add_user_mark(const std::shared_ptr<RestorePlacesUserMark>& mark);
    void set_state_show_items();
    std::vector<ItemPosition> generate_items_positions_();
    std::vector<std::shared_ptr<RestorePlacesUserMark>> matched_user_marks() const;
    void complete_iteration();
    // Why the first iteration has nothing to show; empty when it has.
    std::string no_places_reason_() const;
    const std::string& state_cursor_id_() const;

    RestorePlaces* owner;
    game::lib::ImagesCache images_cache; // apart from the base's cache
    std::shared_ptr<RestorePlacesSettings> settings;
    game::lib::UniversalDrawer background;
    std::shared_ptr<game::lib::MaskImage> mask; // may be empty
    lumo::a3d::AnimationRender complete_a3d;
    lumo::a3d::AnimationRender complete_1_a3d;
    std::vector<math::Point2<float>> points_from_a3d; // the candidates not restored yet
    State state = show_items;
    std::vector<std::shared_ptr<RestorePlacesObj>> objects; // in drawing order
    std::vector<std::weak_ptr<RestorePlacesItem>> items;
    std::vector<std::weak_ptr<RestorePlacesUserMark>> user_marks; // in clicking order
    // A second owner for the marks of successful iterations; it is what keeps them alive when
    // objects is cleared between rounds.
    std::vector<std::shared_ptr<RestorePlacesObj>> kept_objects;
    // While this is infinite, user_marks_showing_time_elapsed is false, since infinity plus a
    // finite time never comes down to the elapsed time.
    float iteration_complete_time = math::infinity(); // elapsed time at the last iteration's end
    std::int32_t iterations_num = 0;
    std::int32_t iterations_success_num = 0;
    lumo::TextSpot tries_text;
};

// Counts living items only: once objects is cleared the result is 0, even if items still holds the
// expired entries.
std::int32_t RestorePlaces::Impl::items_num() const {
    return static_cast<std::int32_t>(std::count_if(
        items.begin(), items.end(), [](const auto& item) { return !item.expired(); }));
}

std::int32_t RestorePlaces::Impl::user_marks_num() const {
    return static_cast<std::int32_t>(std::count_if(
        user_marks.begin(), user_marks.end(), [](const auto& mark) { return !mark.expired(); }));
}

// Needs settings. The limit is inclusive: an iteration that ended at 12 s with a showing time of 2
// s has elapsed from 14 s on.
bool RestorePlaces::Impl::user_marks_showing_time_elapsed() const {
    return iteration_complete_time + settings->m_user_marks_showing_time <= owner->elapsed_time();
}

bool RestorePlaces::Impl::items_shown() const {
    // Without an item there is nothing to remember: the stage never ends.
    if (items_num() == 0)
        return false;
    // Expired entries are passed over; a single living item still playing holds the stage back.
    for (const std::weak_ptr<RestorePlacesItem>& weak : items)
        if (const std::shared_ptr<RestorePlacesItem> item = weak.lock(); item && !item->is_shown())
            return false;
    return true;
}

// objects takes the ownership; items gets a weak pointer, used for counting and matching.
void RestorePlaces::Impl::add_item(const std::shared_ptr<RestorePlacesItem>& item) {
    objects.push_back(item);
    items.push_back(item);
}

// The caller's shared pointer keeps the mark alive until objects holds it. Marks are appended, so
// a later one is drawn over earlier marks and over the items.
void RestorePlaces::Impl::add_user_mark(const std::shared_ptr<RestorePlacesUserMark>& mark) {
    user_marks.push_back(mark);
    objects.push_back(mark);
    owner->play_sound(k_add_user_mark_sound, false);
}

// The random draws come in a fixed order (y before x; the subset from the highest index down):
// a recorded play replays only so.
std::vector<RestorePlaces::Impl::ItemPosition> RestorePlaces::Impl::generate_items_positions_() {
    ProfileScope scope("RestorePlaces::generate marks");
    std::vector<ItemPosition> positions;
    const RestorePlacesSettings& s = *settings;
    if (s.m_items_source == RestorePlacesSettings::generate_random) {
        // The minimum distance holds within one iteration only.
        if (mask)
            mask->reset_rand_points();
        // A count of zero or below leaves the loop unentered and gives no places.
        for (std::int32_t n = 0; n < s.m_items_num; ++n) {
            if (!mask || mask->empty()) {
                // Separate statements fix the order of the two draws; as arguments of one ordinary
                // function call they could be evaluated in either order.
                const float y = random_in_range(s.m_items_box.top, s.m_items_box.bottom);
                const float x = random_in_range(s.m_items_box.left, s.m_items_box.right);
                // The -1 goes with the item to complete_iteration, which skips negative indices
                // when it removes restored candidates.
                positions.push_back({{x, y}, -1});
            } else {
                const math::Point2<int> point = mask->rand_point();
                positions.push_back(
                    {{static_cast<float>(point.x), static_cast<float>(point.y)}, -1});
            }
        }
        return positions;
    }
    if (points_from_a3d.empty()) {
        ZORVA_EXPECT(!points_from_a3d.empty());
        return positions;
    }
    // The last rounds may be smaller than m_items_num: 7 candidates at 3 a round give rounds of 3,
    // 3 and 1 when each succeeds.
    const auto candidates = static_cast<unsigned>(points_from_a3d.size());
    // A negative count asks for none.
    const unsigned wanted = std::min(static_cast<unsigned>(std::max(s.m_items_num, 0)), candidates);
    for (const unsigned index : game::lib::choose_k_of_n(candidates, wanted)) {
        if (index >= points_from_a3d.size()) {
            ZORVA_EXPECT_MSG(false, "point_index < points_from_a3d.size()");
            continue;
        }
        // The candidate stays in the list for now and is only remembered by its index. A failed
        // iteration therefore leaves it to be drawn again.
        positions.push_back({points_from_a3d[index], static_cast<std::int32_t>(index)});
    }
    return positions;
}

// Starts an iteration, from create for the first and from on_update for the later ones. The
// settings, the mask and the candidate points must be in place before the call, since the places
// are drawn from them here.
void RestorePlaces::Impl::set_state_show_items() {
    ProfileScope scope("RestorePlaces::Impl::set_state_show_items()");
    state = show_items;
    objects.clear();
    user_marks.clear();
    items.clear();
    // Kept marks come first in the drawing order, so the new items and marks lie over them.
    objects = kept_objects;
    const std::vector<ItemPosition> positions = generate_items_positions_();
    ZORVA_EXPECT_MSG(!positions.empty(), "!items_positions.empty()");
    for (const auto& [place, index] : positions) {
        auto item = std::make_shared<RestorePlacesItem>(*owner);
        item->set_position(place);
        item->set_point_index(index);
        add_item(item);
    }
}

// Finds the largest set of marks that can each have an item of their own. Taking the nearest item
// mark by mark could fail: with items at x 0 and 10, an error of 6 and marks at 5 and 12, the
// first mark may take the item at 10 and leave the second with none. The matching gives 0 to the
// first and 10 to the second, so both count.
std::vector<std::shared_ptr<RestorePlacesUserMark>>
RestorePlaces::Impl::matched_user_marks() const {
    std::vector<std::shared_ptr<RestorePlacesUserMark>> matched;
    // Both sides of the graph get the number of marks as their size, so unequal counts end here
    // with nothing matched.
    if (items_num() != user_marks_num()) {
        ZORVA_EXPECT(items_num() == user_marks_num());
        return matched;
    }
    std::vector<math::Point2<float>> items_pos;
    for (const std::weak_ptr<RestorePlacesItem>& weak : items)
        if (const std::shared_ptr<RestorePlacesItem> item = weak.lock())
            items_pos.push_back(item->position());
    std::vector<math::Point2<float>> marks_pos;
    // Filled in step with marks_pos, so that node j of the graph leads back to its mark.
    std::vector<std::shared_ptr<RestorePlacesUserMark>> marks;
    for (const std::weak_ptr<RestorePlacesUserMark>& weak : user_marks)
        if (std::shared_ptr<RestorePlacesUserMark> mark = weak.lock()) {
            marks_pos.push_back(mark->position());
            marks.push_back(std::move(mark));
        }
    if (items_pos.size() != marks_pos.size()) {
        ZORVA_EXPECT(items_pos.size() == marks_pos.size());
        return matched;
    }
    // A mark at exactly the permissible error still reaches the item.
    const float error = settings->m_permissible_error;
    // The marks are the x nodes and the items the y nodes; adjacency[j] lists the items within
    // reach of mark j.
    auto graph = std::make_shared<game::lib::maximum_bipartite_matching::Graph>();
    const auto n = static_cast<int>(marks_pos.size());
    graph->x_nodes_number = n;
    graph->y_nodes_number = n;
    graph->adjacency.resize(marks_pos.size());
    for (std::size_t j = 0; j < marks_pos.size(); ++j)
        for (std::size_t i = 0; i < items_pos.size(); ++i) {
            const float dx = items_pos[i].x - marks_pos[j].x;
            const float dy = items_pos[i].y - marks_pos[j].y;
            // Compares squares, so no root is needed: with an error of 5, an offset of (3, 4)
            // gives 25 <= 25 and reaches, while (4, 4) gives 32 and does not.
            if (dx * dx + dy * dy <= error * error)
                graph->adjacency[j].push_back(static_cast<int>(i));
        }
    game::lib::maximum_bipartite_matching::Matching matching;
    matching.set_graph(graph);
    matching.run();
    for (int j = 0; j < n; ++j)
        if (matching.is_x_node_in_use(j))
            matched.push_back(marks[static_cast<std::size_t>(j)]);
    return matched;
}

// Judges the round; on_select_press calls it once there are as many marks as items. The matching
// is asked first, and its result then decides the kept marks, the candidates, the counters, each
// mark's look and the next state.
void RestorePlaces::Impl::complete_iteration() {
    const std::vector<std::shared_ptr<RestorePlacesUserMark>> matched = matched_user_marks();
    const bool success = static_cast<std::int32_t>(matched.size()) == items_num();
    iteration_complete_time = owner->elapsed_time();
    const bool from_a3d = settings->m_items_source == RestorePlacesSettings::points_from_a3d;
    if (success && from_a3d) {
        // The kept list shares the mark objects, so the set_result calls below change the look of
        // the kept marks too.
        kept_objects.reserve(kept_objects.size() + user_marks.size());
        for (const std::weak_ptr<RestorePlacesUserMark>& it : user_marks) {
            ZORVA_EXPECT_MSG(!it.expired(), "!it->expired()");
            if (std::shared_ptr<RestorePlacesUserMark> mark = it.lock())
                kept_objects.push_back(std::move(mark));
        }
    }
    if (success) {
        // The set sorts the indices for the removal below and merges equal ones, such as the -1 of
        // every random place.
        std::set<std::int32_t> indices;
        for (const std::weak_ptr<RestorePlacesItem>& weak : items) {
            const std::shared_ptr<RestorePlacesItem> item = weak.lock();
            ZORVA_EXPECT(item);
            if (item)
                indices.insert(item->point_index());
        }
        // From the largest down, so that moving the last candidate into a slot keeps the
        // indices still to remove valid.
        for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
            if (*index < 0 || static_cast<std::size_t>(*index) >= points_from_a3d.size())
                continue;
            // Swapping with the last avoids shifting the rest. With candidates A B C D E and 1 and
            // 4 restored, removing 4 leaves A B C D and removing 1 then leaves A D C. In rising
            // order E would move into slot 1 first, index 4 would be out of range, and E would
            // stay.
            points_from_a3d[static_cast<std::size_t>(*index)] = points_from_a3d.back();
            points_from_a3d.pop_back();
        }
    }
    ++iterations_num;
    if (success)
        ++iterations_success_num;
    // Each mark gets its own verdict, so a failed round can still show some marks as right.
    for (const std::weak_ptr<RestorePlacesUserMark>& weak : user_marks)
        if (const std::shared_ptr<RestorePlacesUserMark> mark = weak.lock())
            mark->set_result(std::find(matched.begin(), matched.end(), mark) != matched.end());
    // Tested after the removal above, as an empty candidate list is the win in that mode. With
    // random places failures neither count nor reset: if 3 successes are needed, a success, a
    // failure and two more successes win in the fourth round.
    const bool won = from_a3d ? points_from_a3d.empty()
                              : iterations_success_num >= settings->m_iterations_success_need;
    state = won ? game_complete : iteration_complete;
}

// Meant for just after the first set_state_show_items. A positive count with random places always
// yields items, so past the count check the cause lies in complete.a3d.
std::string RestorePlaces::Impl::no_places_reason_() const {
    if (items_num() > 0)
        return {};
    if (settings->m_items_num <= 0)
        return "items_num is " + std::to_string(settings->m_items_num);
    if (!complete_a3d.has_animation())
        return settings->m_graphics_dir + "/complete.a3d did not load";
    return settings->m_graphics_dir + "/complete.a3d holds no point_0";
}

// Returns a reference into the settings, valid only until they are released.
const std::string& RestorePlaces::Impl::state_cursor_id_() const {
    const RestorePlacesSettings& s = *settings;
    switch (state) {
    case show_items:
        return s.m_state_show_items_cursor_id;
    case user_input:
        return s.m_state_user_input_cursor_id;
    case iteration_complete:
        return s.m_state_iteration_complete_cursor_id;
    case game_complete:
    default:
        return s.m_state_game_complete_cursor_id;
    }
}

// Impl's constructor only stores the address and calls nothing on the owner, which is still under
// construction.
RestorePlaces::RestorePlaces() : m(std::make_unique<Impl>(*this)) {}

// Defaulted here because the unique_ptr needs the complete Impl to delete it.
RestorePlaces::~RestorePlaces() = default;

void RestorePlaces::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& base_settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& base_precompute_data) {
    ProfileScope scope("RestorePlaces::create()");
    merge_precompute_cache(base_settings, base_precompute_data);
    // Must come before the settings are stored, as it resets them. It leaves the iteration
    // counters alone, so they are zeroed here.
    release();
    m->settings = std::dynamic_pointer_cast<RestorePlacesSettings>(base_settings);
    m->iterations_num = 0;
    m->iterations_success_num = 0;
    ZORVA_EXPECT(m->settings);
    if (!m->settings)
        return;
    const RestorePlacesSettings& s = *m->settings;
    game::lib::apply_text_params(m->tries_text, s.m_tries_text_params);

    auto precompute_data =
        std::dynamic_pointer_cast<RestorePlacesPrecomputeData>(base_precompute_data);
    // The cast gives null both for absent data and for data of another class; either way the data
    // are computed on the spot.
    if (!precompute_data) {
        precompute_data = std::make_shared<RestorePlacesPrecomputeData>();
        precompute_data->precompute(m->settings.get());
    }
    ZORVA_EXPECT(precompute_data);
    if (precompute_data) {
        ProfileScope application("precompute_data application");
        m->mask = precompute_data->mask();
        // Merged ahead of the animation and background loads below, which go through the same
        // cache.
        m->images_cache.merge(precompute_data->preload_cache());
    }

    m->complete_a3d.set_animation(load_a3d(s.m_graphics_dir + "/complete.a3d"));
    ZORVA_EXPECT_MSG(m->complete_a3d.animation(), "m->complete_a3d.animation()");
    if (const std::shared_ptr<lumo::a3d::Animation>& complete = m->complete_a3d.animation()) {
        m->points_from_a3d.reserve(32);
        // The numbering must have no gap: with point_0, point_1 and point_3 only the first two
        // become candidates.
        for (int n = 0;; ++n) {
            const std::string point = "point_" + std::to_string(n);
            if (!complete->has_node(point))
                break;
            // The candidate is the node's place at time 0, with z dropped.
            const math::Vector3<float> at = complete->object_transformation(point, 0).translation();
            m->points_from_a3d.push_back({at.x, at.y});
        }
    }
    m->complete_1_a3d.set_animation(load_a3d(s.m_graphics_dir + "/complete_1.a3d"));
    m->set_state_show_items();
    // Stuck for good in show_items otherwise: the player at least learns why, once.
    if (const std::string reason = m->no_places_reason_(); !reason.empty())
        log_error.message("restore_places " + s.m_name + ": no places to show, ")
            << reason << std::endl;

    const bool background_success =
        m->background.load(s.m_background_file_path, &m->images_cache, false);
    ZORVA_EXPECT(background_success);
}

// Without settings the game goes inert: draw and on_update return at once and complete is false.
// Both objects and kept_objects have to be cleared, since a kept mark is owned by each.
void RestorePlaces::release() {
    m->settings.reset();
    m->points_from_a3d.clear();
    m->iteration_complete_time = math::infinity();
    // A game created again starts on an empty board.
    m->objects.clear();
    m->items.clear();
    m->user_marks.clear();
    m->kept_objects.clear();
}

void RestorePlaces::draw(Lumo::Graphics& g) {
    if (!m->settings)
        return;
    m->background.draw(g);
    m->tries_text.draw(g);
    for (const std::shared_ptr<RestorePlacesObj>& object : m->objects)
        object->draw(g);
    // The final animations wait until the last round's marks have been seen for their time;
    // complete_1_a3d joins once complete_a3d has finished, and is drawn over it.
    if (m->state == game_complete && m->user_marks_showing_time_elapsed()) {
        m->complete_a3d.draw(g);
        if (m->complete_a3d.finished())
            m->complete_1_a3d.draw(g);
    }
}

// complete_1_a3d is not waited for: the game already counts as complete when it begins.
bool RestorePlaces::complete() {
    return m->settings && m->state == game_complete && m->user_marks_showing_time_elapsed() &&
           m->complete_a3d.finished();
}

void RestorePlaces::on_update(float dt) {
    ProfileScope scope("RestorePlaces::on_update()");
    if (!m->settings)
        return;
    const RestorePlacesSettings& s = *m->settings;
    m->background.update(dt);
    // Runs before the state is examined, so an item that finishes in this step opens the clicking
    // in the same step.
    for (const std::shared_ptr<RestorePlacesObj>& object : m->objects)
        object->update(dt);
    switch (m->state) {
    case show_items:
        if (m->items_shown())
            m->state = user_input;
        break;
    case user_input:
        break;
    case iteration_complete:
        if (m->user_marks_showing_time_elapsed())
            m->set_state_show_items();
        break;
    case game_complete:
        if (m->user_marks_showing_time_elapsed()) {
            // Takes the marks off the board before the final animation. Repeating it on later
            // updates changes nothing, and kept_objects still holds its marks.
            m->objects.clear();
            m->complete_a3d.update(dt);
            if (m->complete_a3d.finished())
                m->complete_1_a3d.update(dt);
        }
        break;
    }
    if (lumo::skin_exists()) {
        const lumo::TextReplacements replacements = {
            {L"%success%", std::to_wstring(m->iterations_success_num)},
            {L"%success_need%", std::to_wstring(s.m_iterations_success_need)},
            {L"%total%", std::to_wstring(m->iterations_num)},
        };
        // Set after the state switch and on every update, so the text follows the counters without
        // complete_iteration having to touch it.
        m->tries_text.set_text(
            lumo::skin().text_with_replacements(s.m_lang_xml_path + "/tries", replacements));
    }
    // An empty cursor id leaves the cursor as it is, except in game_complete, where -1 is set
    // instead.
    if (const std::string& cursor = m->state_cursor_id_(); !cursor.empty())
        set_cursor_name(cursor);
    else if (m->state == game_complete)
        set_cursor(-1);
}

// Clicks outside user_input are ignored, so none can add a mark while items play or a judgement is
// on show.
void RestorePlaces::on_select_press() {
    if (!m->settings || m->state != user_input)
        return;
    if (m->user_marks_num() >= m->items_num()) {
        ZORVA_EXPECT_MSG(false, "m->user_marks_num() < m->items_num()");
    } else {
        const math::Point2<int> mouse = m->settings->mouse_position();
        auto mark = std::make_shared<RestorePlacesUserMark>(*this);
        mark->set_position({static_cast<float>(mouse.x), static_cast<float>(mouse.y)});
        m->add_user_mark(mark);
    }
    // With 3 items the third click places its mark and judges the round within the same call,
    // which also leaves user_input.
    if (m->user_marks_num() == m->items_num())
        m->complete_iteration();
}

std::shared_ptr<lumo::a3d::Animation> RestorePlaces::load_a3d(const std::string& path) {
    return m->images_cache.load_a3d(path);
}

const RestorePlacesSettings* RestorePlaces::settings() const {
    return m->settings.get();
}

RestorePlaces::State RestorePlaces::state() const {
    return m->state;
}

// Locks each entry, so the caller shares ownership of what it gets and may hold it beyond the
// round.
std::vector<std::shared_ptr<RestorePlacesItem>> RestorePlaces::items() const {
    std::vector<std::shared_ptr<RestorePlacesItem>> living;
    for (const std::weak_ptr<RestorePlacesItem>& weak : m->items)
        if (std::shared_ptr<RestorePlacesItem> item = weak.lock())
            living.push_back(std::move(item));
    return living;
}

std::vector<std::shared_ptr<RestorePlacesUserMark>> RestorePlaces::user_marks() const {
    std::vector<std::shared_ptr<RestorePlacesUserMark>> living;
    for (const std::weak_ptr<RestorePlacesUserMark>& weak : m->user_marks)
        if (std::shared_ptr<RestorePlacesUserMark> mark = weak.lock())
            living.push_back(std::move(mark));
    return living;
}

const std::vector<std::shared_ptr<RestorePlacesObj>>& RestorePlaces::kept_objects() const {
    return m->kept_objects;
}

// A reference to the live list: a click or an update can change it, so copy it to keep a round's
// contents.
const std::vector<std::shared_ptr<RestorePlacesObj>>& RestorePlaces::objects() const {
    return m->objects;
}

const std::vector<math::Point2<float>>& RestorePlaces::points_from_a3d() const {
    return m->points_from_a3d;
}

std::int32_t RestorePlaces::iterations_num() const {
    return m->iterations_num;
}

std::int32_t RestorePlaces::iterations_success_num() const {
    return m->iterations_success_num;
}

const lumo::TextSpot& RestorePlaces::tries_text() const {
    return m->tries_text;
}

const lumo::a3d::AnimationRender& RestorePlaces::complete_a3d() const {
    return m->complete_a3d;
}

const lumo::a3d::AnimationRender& RestorePlaces::complete_1_a3d() const {
    return m->complete_1_a3d;
}

const std::shared_ptr<game::lib::MaskImage>& RestorePlaces::mask() const {
    return m->mask;
}

} // namespace zorva::restore_places
