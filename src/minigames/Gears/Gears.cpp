/*
 * Builds the board from its settings, steps and draws it each frame, and answers which gears mesh,
 * which chains they form and where a dropped gear may stand. Impl holds the shared state: the gear
 * list owns the gears, while each axis point refers to its gear weakly, so a point counts as free
 * once that reference is empty or expired. Points are known by index, with -1 for none. create
 * fills the points first, then the end gears, then the free ones; until it has run, and again
 * after release, updates, drawing and select events return at once. Select events pass to the gear
 * under the mouse or the caught one, and gears change their place on the board through attach and
 * detach.
 */
#include "minigames/Gears/Gears.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/motion/Motion1D.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/xml_text.h"
#include "minigames/Gears/Gear.h"
#include "minigames/Gears/GearsSettings.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace zorva::gears {

namespace {

// In this file it only decides whether draw writes the mode name on the screen.
lumo::ConfigValueReadOnly<bool> g_gears_cheating("debug/@cheating", false);

const char k_sound_rotation[] = "data//sound//game//gears//gears_rotation";

// Spares the square root, so the limit it is compared with must be squared too: (0, 0) and (3, 4)
// give 25, which is within a reach of 5 because 5 * 5 is 25.
float squared_distance_(const math::Point2<float>& a, const math::Point2<float>& b) {
    return math::sqr(a.x - b.x) + math::sqr(a.y - b.y);
}

} // namespace

// The cover that slides once over the field at the start and is gone when it arrives.
class GearsCover {
public:
    // m_game is set first because settings_() expects it.
    void create(Gears& game) {
        m_game = &game;
        const GearsSettings& s = settings_();
        m_image =
            lumo::skin_exists() ? lumo::skin().shared_image(s.cover_image_path(), true) : nullptr;
        // The exclusive or is true when just one of the two is there, so the check holds with both
        // a picture and its parameters, or with neither.
        ZORVA_EXPECT_MSG(!((m_image.get() != nullptr) ^ s.cover_params.inited),
                         "!((m_image.get() != NULL) ^ settings().cover_params.inited)");
        // A fresh motion drops whatever an earlier create left running.
        m_motion = game::lib::Motion1D();
        if (s.cover_params.inited)
            m_motion.start(0, 1, s.cover_params.move_params);
    }
    void update(float dt) { m_motion.update(dt); }
    void draw(Lumo::Graphics& g) {
        if (!m_image || m_motion.complete() || !m_game)
            return;
        const CoverParams& cover = settings_().cover_params;
        const float t = m_motion.value();
        // A straight blend from source to destination by the motion's value: from 100 to 500 at
        // 0.25 the cover stands at x = 200.
        const float x = static_cast<float>(cover.pos_src.x) +
                        static_cast<float>(cover.pos_dst.x - cover.pos_src.x) * t;
        const float y = static_cast<float>(cover.pos_src.y) +
                        static_cast<float>(cover.pos_dst.y - cover.pos_src.y) * t;
        g.draw_image_f(m_image.get(), x, y);
    }

private:
    const GearsSettings& settings_() const {
        ZORVA_EXPECT_MSG(m_game, "m_game");
        return *m_game->settings();
    }

    Gears* m_game = nullptr;
    std::shared_ptr<Lumo::MemoryImage> m_image; // may be missing
    game::lib::Motion1D m_motion;
};

struct Gears::Impl {
    explicit Impl(Gears& owner) : owner(owner) {}

    Gears& owner;
    std::vector<AxisPoint> points;
    std::vector<std::shared_ptr<Gear>> gears; // start, finish, then the free gears
    // Null means there is no game to run; most entry points test this before they touch the board.
    std::shared_ptr<GearsSettings> settings;
    int mode = play;
    bool show_teeth = false;
    std::shared_ptr<Lumo::MemoryImage> axis_images[2]; // free, busy
    // A copy of the settings' start point. on_update reads this one and complete reads the
    // settings', so the two must change together, as in remove_free_points.
    int start_point = 0;
    float start_speed = 0;
    int rotation_sound = game::lib::MiniGameBase::no_sound_id();
    std::shared_ptr<Lumo::MemoryImage> border_image;
    GearsCover cover;

    bool valid_point(int i) const { return i >= 0 && static_cast<std::size_t>(i) < points.size(); }
    // A bad index and a free point both come back as null, so callers need a single test. The
    // shared reference keeps the gear alive while they use it.
    std::shared_ptr<Gear> gear_on(int i) const {
        return valid_point(i) ? points[static_cast<std::size_t>(i)].gear.lock() : nullptr;
    }
    // The index must be valid, as it is not tested here, and the gear must already be in the list,
    // or gear_ptr raises.
    void assign_gear(Gear& gear, int i) {
        points[static_cast<std::size_t>(i)].gear = owner.gear_ptr(gear);
        gear.start_attaching(points[static_cast<std::size_t>(i)].position);
    }
    // The new gear, placed and appended; raises for a kind outside the list.
    Gear& add_gear(unsigned kind, const math::Point2<float>& at) {
        // The returned reference stays good when the vector grows, since the vector holds pointers
        // and the gear itself does not move.
        gears.push_back(std::make_shared<Gear>(owner, kind));
        gears.back()->set_position(at);
        return *gears.back();
    }
    // The start or finish gear, standing on its point from the start.
    void add_end_gear(unsigned kind, unsigned point) {
        Gear& gear = add_gear(kind, {});
        // An end outside the points would have nowhere to stand.
        ZORVA_EXPECT_MSG(point < points.size(), "point < points.size()");
        if (point >= points.size())
            return;
        // Links the point and the gear the same way a dropped gear is linked; set_attached then
        // puts it in place without waiting for the eased move.
        assign_gear(gear, static_cast<int>(point));
        gear.set_attached(points[point].position);
    }
    void remove_free_points();
    std::string dump_text() const;
};

Gears::Gears() : m(std::make_unique<Impl>(*this)) {}

Gears::~Gears() {
    if (m->rotation_sound != no_sound_id())
        stop_sound(m->rotation_sound);
}

void Gears::create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
                   const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    // The cast gives null both for a null pointer and for the settings of another game, and either
    // one raises here.
    m->settings = std::dynamic_pointer_cast<GearsSettings>(settings);
    if (!m->settings)
        raise_logic_error(ZORVA_HERE, "Gears: the settings are not the gears'");
    const GearsSettings& s = *m->settings;
    m->points.clear();
    // The points come before the end gears, which are checked against the number of points.
    for (const math::Point2<float>& at : s.points)
        m->points.push_back({at, {}});
    m->add_end_gear(s.start_gear, s.start_point);
    m->add_end_gear(s.finish_gear, s.finish_point);
    m->start_point = static_cast<int>(s.start_point);
    m->start_speed = s.start_speed;

    // The free gears in one column in the middle of the field, largest on top.
    std::multimap<float, unsigned> by_radius;
    // Counts gears, not kinds, because the spacing below depends on how many stand in the column.
    unsigned total = 0;
    // Bounded by both lists, so a count without a matching kind is passed over.
    for (unsigned kind = 0; kind < s.kind_counts.size() && kind < s.kinds.size(); ++kind)
        if (s.kind_counts[kind] != 0) {
            by_radius.emplace(s.outer_radius(kind), kind);
            total += s.kind_counts[kind];
        }
    if (!by_radius.empty()) {
        const float r_min = by_radius.begin()->first;
        const float r_max = by_radius.rbegin()->first;
        const float x = static_cast<float>(s.game_field.left + s.game_field.right) * 0.5f;
        float y = static_cast<float>(s.game_field.top) + r_max;
        const float height = static_cast<float>(s.game_field.bottom - s.game_field.top);
        // Spreads the centres so that the first gear touches the top of the field and the last one
        // the bottom. With a height of 600, radii from 40 to 80 and 5 gears, the step is (600 - 80
        // - 40) / 4 = 120, and the centres lie 80, 200, 320, 440 and 560 below the top. A single
        // gear divides by 1 rather than 0.
        const float step = (height - r_max - r_min) / static_cast<float>(total < 2 ? 1 : total - 1);
        for (auto kind = by_radius.rbegin(); kind != by_radius.rend(); ++kind)
            for (unsigned n = 0; n < s.kind_counts[kind->second]; ++n) {
                m->add_gear(kind->second, {x, y});
                y += step;
            }
    }

    // Index 0 is the free axis and 1 the busy one; draw picks by the same order.
    const std::string axis_paths[2] = {s.gears_images_dir + "/axis",
                                       s.gears_images_dir + "/axis_busy"};
    for (int i = 0; i < 2; ++i) {
        m->axis_images[i] =
            lumo::skin_exists() ? lumo::skin().shared_image(axis_paths[i]) : nullptr;
        // draw uses both pictures without a null test, so a missing one has to stop the game here.
        // This also covers running without a skin.
        if (!m->axis_images[i])
            raise_runtime_error(ZORVA_HERE, "Could not load image: " + axis_paths[i]);
    }
    m->rotation_sound = play_sound(k_sound_rotation, true);
    // The skin can be used without asking here: had there been none, the axis pictures would have
    // raised above.
    if (!s.game_field_border.empty())
        m->border_image = lumo::skin().shared_image(s.game_field_border, true);
    m->cover.create(*this);
}

// The points stay in the list until the next create clears them, and the rotation sound plays on
// until the destructor stops it.
void Gears::release() {
    m->settings.reset();
    m->gears.clear();
}

void Gears::on_update(float dt) {
    ProfileScope scope("Gears::on_update()");
    if (!m->settings)
        return;
    // By index: a gear's update never adds or removes gears.
    for (std::size_t i = 0; i < m->gears.size(); ++i)
        m->gears[i]->update(dt);
    // Turning comes after the gears' own updates, so it works with this frame's states. At a speed
    // of 2 and a dt of 0.05 the start gear turns 0.1 radians. With no gear on the start point
    // nothing is turned.
    if (const std::shared_ptr<Gear> start = m->gear_on(m->start_point);
        start && m->start_speed != 0)
        start->rotate(m->start_speed * dt);
    m->cover.update(dt);
}

void Gears::draw(Lumo::Graphics& g) {
    if (!m->settings)
        return;
    if (g_gears_cheating.value() && lumo::skin_exists())
        if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
            g.set_font(font);
            g.set_color(Lumo::Color(255, 255, 255));
            g.draw_string(m->mode == play ? L"play" : L"edit", 0, font->get_height());
        }
    // Also marks a free point that some gear could settle on from where it is now, so the busy
    // picture shows the place before the gear is let go.
    std::vector<bool> busy(m->points.size(), false);
    for (const std::shared_ptr<Gear>& gear : m->gears)
        if (const int i = find_attach_point(*gear); i >= 0)
            busy[static_cast<std::size_t>(i)] = true;
    for (std::size_t i = 0; i < m->points.size(); ++i) {
        const bool taken = busy[i] || !m->points[i].gear.expired();
        Lumo::MemoryImage* axis = m->axis_images[taken ? 1 : 0].get();
        const math::Point2<float>& at = m->points[i].position;
        g.draw_image_f(axis, at.x - static_cast<float>(axis->get_width()) / 2,
                       at.y - static_cast<float>(axis->get_height()) / 2);
    }
    // All these shadows go down before any of these gears, so no shadow falls across a neighbour
    // on the board.
    for (const std::shared_ptr<Gear>& gear : m->gears)
        if (!gear->is_free())
            gear->draw_shadow(g);
    for (const std::shared_ptr<Gear>& gear : m->gears)
        if (!gear->is_free())
            gear->draw(g);
    if (m->border_image)
        g.draw_image(m->border_image.get(), 0, 0);
    // Free gears lie above the border, each drawn right after its own shadow, so a later gear's
    // shadow can fall on an earlier gear.
    for (const std::shared_ptr<Gear>& gear : m->gears)
        if (gear->is_free()) {
            gear->draw_shadow(g);
            gear->draw(g);
        }
    m->cover.draw(g);
}

bool Gears::complete() {
    if (!m->settings)
        return false;
    // Reads the end points from the settings, whose indices remove_free_points keeps up to date.
    return points_connected(static_cast<int>(m->settings->start_point),
                            static_cast<int>(m->settings->finish_point), false);
}

Gear* Gears::gear_under_mouse() const {
    const math::Point2<float> p = mouse_position();
    const bool by_box = m->settings && m->settings->catch_gears_by_out_box;
    // Tests in falling priority: an exact hit on a free gear, an exact hit on a gear in any other
    // state, then the same two by bounding box if the settings allow it. An exact hit anywhere
    // therefore beats a box hit, and free gears come first as they are drawn on top.
    const std::function<bool(const Gear&)> tests[4] = {
        [&](const Gear& gear) { return gear.is_free() && gear.hit_test(p); },
        [&](const Gear& gear) { return !gear.is_free() && gear.hit_test(p); },
        [&](const Gear& gear) {
            return by_box && gear.is_free() && gear.bounding_box().contains(p);
        },
        [&](const Gear& gear) {
            return by_box && !gear.is_free() && gear.bounding_box().contains(p);
        },
    };
    // Each test walks the list backwards, against the drawing order, so of two overlapping gears
    // the upper one is picked.
    for (const auto& test : tests)
        for (auto gear = m->gears.rbegin(); gear != m->gears.rend(); ++gear)
            if (test(**gear))
                return gear->get();
    return nullptr;
}

void Gears::on_select_press() {
    if (!m->settings)
        return;
    if (Gear* gear = gear_under_mouse())
        gear->on_catch();
    // Runs after the catch, so it judges the points by the state the catch leaves behind.
    if (m->mode == edit)
        m->remove_free_points();
}

// Every free point but the ends goes; the last point moves into the slot, and an end that moved
// so takes its new index.
void Gears::Impl::remove_free_points() {
    GearsSettings& s = *settings;
    // After a removal i stays put, because the slot now holds the former last point, still
    // unexamined. With five points, start 0, finish 4 and point 2 free, point 4 moves to slot 2,
    // the finish becomes 2, and the next pass keeps it as an end.
    for (std::size_t i = 0; i < points.size();) {
        if (!points[i].gear.expired() || i == s.start_point || i == s.finish_point) {
            ++i;
            continue;
        }
        const std::size_t last = points.size() - 1;
        points[i] = points[last];
        points.pop_back();
        if (last != i) {
            if (s.start_point == last) {
                s.start_point = static_cast<unsigned>(i);
                start_point = static_cast<int>(i);
            }
            if (s.finish_point == last)
                s.finish_point = static_cast<unsigned>(i);
        }
    }
}

void Gears::on_select_release() {
    if (!m->settings)
        return;
    // Only the first caught gear is released.
    for (const std::shared_ptr<Gear>& gear : m->gears) {
        if (!gear->is_caught())
            continue;
        // In edit mode a gear dropped where no point would take it gets a new point right under
        // it, which must exist before on_release runs. find_attach_point can still refuse that
        // point, for instance when another axis lies within the gear's outer radius.
        if (m->mode == edit && !can_attach(*gear))
            m->points.push_back({gear->position(), {}});
        gear->on_release();
        return;
    }
}

void Gears::set_mode(int mode) {
    if (m->mode != mode)
        m->mode = mode;
}

int Gears::mode() const {
    return m->mode;
}

void Gears::toggle_teeth_outlines() {
    m->show_teeth = !m->show_teeth;
}

// Needs settings, which dump_points checks first. A first point at (120, 80) is written as point0
// = "120; 80". The stream's default precision keeps six significant digits, so 1234.567 becomes
// 1234.57.
std::string Gears::Impl::dump_text() const {
    const char* end = lumo::xml::k_line_end;
    const char q = '"';
    std::ostringstream out;
    out << "<points" << end;
    for (std::size_t i = 0; i < points.size(); ++i)
        out << "  point" << i << " = " << q << points[i].position.x << "; " << points[i].position.y
            << q << end;
    out << "/>" << end << end << "<ends>" << end;
    out << "  <start point=" << q << settings->start_point << q << " gear=" << q
        << settings->start_gear << q << " speed = " << q << settings->start_speed << q << "/>"
        << end;
    out << "  <finish point=" << q << settings->finish_point << q << " gear=" << q
        << settings->finish_gear << q << "/>" << end;
    out << "</ends>" << end;
    return out.str();
}

void Gears::dump_points(const std::string& path) {
    if (!m->settings)
        return;
    // Developers paste from the file: a folder that cannot take it is said in the log.
    if (lumo::xml::replace_text_file(path, m->dump_text()) != lumo::xml::TextFileResult::written)
        log_error.message("Gears: could not write the points to ") << path << std::endl;
}

GearsSettings* Gears::settings() const {
    return m->settings.get();
}

// Gives the origin when there are no settings to ask.
math::Point2<float> Gears::mouse_position() const {
    if (!m->settings)
        return {};
    const math::Point2<int> at = m->settings->mouse_position();
    return {static_cast<float>(at.x), static_cast<float>(at.y)};
}

bool Gears::show_teeth_outlines() const {
    return m->show_teeth;
}

const std::vector<std::shared_ptr<Gear>>& Gears::gears() const {
    return m->gears;
}

const std::vector<AxisPoint>& Gears::points() const {
    return m->points;
}

// --- The chain model

void Gears::attach(Gear& gear) {
    // The point is searched for again here, so a gear with no place to settle is left as it was.
    // An index of 0 or more also proves that the settings exist, which the action below relies on.
    const int i = find_attach_point(gear);
    if (i < 0)
        return;
    m->assign_gear(gear, i);
    m->settings->send_action_20();
}

void Gears::detach(Gear& gear) {
    // The lookup has to come before start_detaching, as point_of answers -1 for a gear that is
    // neither attaching nor attached. The point is free at once, while the gear is still moving
    // away.
    const int i = point_of(gear);
    if (i >= 0)
        m->points[static_cast<std::size_t>(i)].gear.reset();
    gear.start_detaching();
}

bool Gears::can_attach(const Gear& gear) const {
    return find_attach_point(gear) >= 0;
}

int Gears::point_of(const Gear& gear) const {
    if (!gear.is_on_point())
        return -1;
    // A free point locks to null, which can never equal the gear's address.
    for (std::size_t i = 0; i < m->points.size(); ++i)
        if (m->points[i].gear.lock().get() == &gear)
            return static_cast<int>(i);
    return -1;
}

// Looks at distance alone: unlike find_attach_point it has no reach limit and does not check for
// overlaps or loops. On a tie the lower index wins, and with no free point the answer is -1.
int Gears::nearest_free_point(const Gear& gear) const {
    int best = -1;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < m->points.size(); ++i) {
        if (!m->points[i].gear.expired())
            continue;
        const float distance = squared_distance_(gear.position(), m->points[i].position);
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

math::Point2<float> Gears::point_position(int index) const {
    return m->valid_point(index) ? m->points[static_cast<std::size_t>(index)].position
                                 : math::Point2<float>();
}

// Turns a plain reference into the list's own shared pointer by comparing addresses; a gear
// outside the list raises.
std::shared_ptr<Gear> Gears::gear_ptr(const Gear& gear) const {
    for (const std::shared_ptr<Gear>& held : m->gears)
        if (held.get() == &gear)
            return held;
    raise_logic_error(ZORVA_HERE, "UNREACHABLE POINT REACHED");
}

std::vector<std::weak_ptr<Gear>> Gears::neighbours_of(const Gear& gear, bool attached_only) const {
    std::vector<std::weak_ptr<Gear>> neighbours;
    // A gear on no point gives index -1, which meshes with nothing, so the result is empty.
    for (const int j : meshing_points(point_of(gear), attached_only))
        neighbours.push_back(m->points[static_cast<std::size_t>(j)].gear);
    return neighbours;
}

// The start gear counts as driven too, since its point is connected to itself. A gear still moving
// onto its point breaks the chain here, though not in complete.
bool Gears::is_driven(const Gear& gear) const {
    return gear.is_attached() && m->start_speed != 0 &&
           points_connected(point_of(gear), m->start_point, true);
}

bool Gears::kinds_mesh_at(unsigned kind_a, unsigned kind_b, const math::Point2<float>& a,
                          const math::Point2<float>& b) const {
    const GearsSettings& s = *m->settings;
    // With base radii 40 and 30, h of 5 and outer radii 50 and 40, gears mesh at distances from 75
    // to 90. At 80 the squares compare as 5625 <= 6400 <= 8100. Both limits are included.
    const float low = s.base_radius(kind_a) + s.base_radius(kind_b) + s.h;
    const float high = s.outer_radius(kind_a) + s.outer_radius(kind_b);
    const float distance = squared_distance_(a, b);
    return low * low <= distance && distance <= high * high;
}

bool Gears::points_mesh(int i, int j, bool attached_only) const {
    if (i == j)
        return false;
    const std::shared_ptr<Gear> a = m->gear_on(i), b = m->gear_on(j);
    if (!a || !b)
        return false;
    if (attached_only && (!a->is_attached() || !b->is_attached()))
        return false;
    // Measures between the points, not the gears, so a gear still on its way is judged as if it
    // had arrived.
    return kinds_mesh_at(a->kind(), b->kind(), point_position(i), point_position(j));
}

std::vector<int> Gears::meshing_points(int i, bool attached_only) const {
    std::vector<int> found;
    for (std::size_t j = 0; j < m->points.size(); ++j)
        if (points_mesh(i, static_cast<int>(j), attached_only))
            found.push_back(static_cast<int>(j));
    return found;
}

bool Gears::points_connected(int from, int to, bool attached_only) const {
    // Comes before the index test, so equal indices connect even when both are -1.
    if (from == to)
        return true;
    if (!m->valid_point(from))
        return false;
    // A depth-first search along meshing gears. Points are marked when pushed, so each is pushed
    // at most once and the search ends even on a ring. If 0 meshes with 2 and 2 with 3, a search
    // from 0 to 3 pops 0, 2 and 3 and succeeds.
    std::vector<int> stack{from};
    std::vector<bool> visited(m->points.size(), false);
    visited[static_cast<std::size_t>(from)] = true;
    while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        if (c == to)
            return true;
        for (const int j : meshing_points(c, attached_only))
            if (!visited[static_cast<std::size_t>(j)]) {
                visited[static_cast<std::size_t>(j)] = true;
                stack.push_back(j);
            }
    }
    return false;
}

// Returns the first point in list order that passes every test, not the nearest one. A refused
// point does not end the search, so another within reach can still be taken.
int Gears::find_attach_point(const Gear& gear) const {
    if (!m->settings)
        return -1;
    const GearsSettings& s = *m->settings;
    const unsigned k = gear.kind();
    const float reach = s.attach_distance * s.attach_distance;
    const float outer = s.outer_radius(k);
    const math::Point2<float> p = gear.position(), shadow = gear.shadow_position();
    for (std::size_t i = 0; i < m->points.size(); ++i) {
        const AxisPoint& candidate = m->points[i];
        if (!candidate.gear.expired())
            continue;
        const math::Point2<float>& q = candidate.position;
        // Being in reach with either the gear or its shadow is enough; the point is skipped only
        // when both are too far.
        if (squared_distance_(p, q) > reach && squared_distance_(shadow, q) > reach)
            continue;
        // The gear would cover another axis, or overlap a gear deeper than a mesh, or close a
        // loop of gears.
        bool refused = false;
        std::vector<int> meshing;
        for (std::size_t j = 0; j < m->points.size() && !refused; ++j) {
            if (j == i)
                continue;
            const float distance = squared_distance_(q, m->points[j].position);
            // Applies to free axes as well as taken ones: with an outer radius of 50, an axis 45
            // away gives 2025 < 2500 and refuses the point.
            if (distance < outer * outer) {
                refused = true;
                break;
            }
            const std::shared_ptr<Gear> other = m->points[j].gear.lock();
            if (!other)
                continue;
            // The same lower limit as in kinds_mesh_at. Nearer than this refuses the point, within
            // the meshing range the neighbour is noted, and farther off the two gears simply stand
            // apart.
            const float overlap = s.base_radius(k) + s.base_radius(other->kind()) + s.h;
            if (distance < overlap * overlap)
                refused = true;
            else if (kinds_mesh_at(k, other->kind(), q, m->points[j].position))
                meshing.push_back(static_cast<int>(j));
        }
        // If two future neighbours are already joined through other gears, the new gear would
        // close a ring. Neighbours 1 and 4 linked through 3 refuse the point, while two separate
        // chains may be bridged. Gears still moving onto their points count as links.
        for (std::size_t a = 0; a < meshing.size() && !refused; ++a)
            for (std::size_t b = a + 1; b < meshing.size() && !refused; ++b)
                refused = points_connected(meshing[a], meshing[b], false);
        if (!refused)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace zorva::gears
