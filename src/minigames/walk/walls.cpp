/*
 * Keeps the list of walls, reads and writes it as a file, and tests lines of sight against it.
 * Edits go through add_segment, remove_segment and set_segment, and each real change ends in
 * set_modified, which marks the list as changed and throws away the obstacles derived from it.
 * Loading goes through the same clearing and then drops the mark, as a successful save does, so
 * the mark stands for edits made since then.
 */
#include "minigames/walk/walls.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/walk/walk_files.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorva::walk {

namespace {

// The walls are drawn for developers only.
lumo::ConfigValueReadOnly<bool> g_walls_cheating("debug/@cheating", false);
// Half the side of the walk editor's end markers.
lumo::ConfigValueReadOnly<float> g_walls_place_radius("editor/@place_radius", 3.0f);

constexpr std::uint8_t k_walls_format = 1;
// A count from a file claims no more memory up front than this; the records must be there.
constexpr std::int32_t k_walls_reserve_limit = 256;

bool read_segment(io::IStream& stream, Segment& segment) {
    stream >> segment.p0.x >> segment.p0.y >> segment.p1.x >> segment.p1.y;
    return stream.good();
}

} // namespace

std::string obstacles_path(const std::string& graphics_dir) {
    return graphics_dir + "/obstacles.dat";
}

void write_walls(io::OStream& stream, const std::vector<CollisionSegment>& walls) {
    stream << k_walls_format << static_cast<std::int32_t>(walls.size());
    for (const CollisionSegment& wall : walls) {
        const Segment& s = wall.segment;
        // The leading zero is the byte that read_walls skips; it must stay for the records to line
        // up.
        stream << std::uint8_t{0} << s.p0.x << s.p0.y << s.p1.x << s.p1.y
               << static_cast<std::uint8_t>(wall.blocks_vision ? 1 : 0);
    }
}

bool read_walls(io::IStream& stream, std::vector<CollisionSegment>& walls) {
    std::uint8_t format = 0;
    std::int32_t count = 0;
    stream >> format;
    if (!stream.good() || !io::read_vector_count(stream, count))
        return false;
    // Read into a list of its own, which is handed over even after a failed record, so that the
    // walls before the damage survive. A bad format byte or count returns earlier and leaves the
    // caller's list untouched.
    std::vector<CollisionSegment> read;
    read.reserve(static_cast<std::size_t>(std::min(count, k_walls_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        CollisionSegment wall;
        // Any format other than 0 is read in the layout that write_walls produces.
        if (format != 0) {
            std::uint8_t ignored = 0;
            std::uint8_t flag = 0;
            stream >> ignored;
            if (!read_segment(stream, wall.segment))
                break;
            stream >> flag;
            wall.blocks_vision = flag != 0;
        } else {
            // The older format has no flag: every wall blocked sight.
            read_segment(stream, wall.segment);
            wall.blocks_vision = true;
        }
        if (!stream.good())
            break;
        read.push_back(wall);
    }
    walls = std::move(read);
    return stream.good();
}

void WalkCollisions::init(Walk* walk, const std::string& path) {
    m_game = walk;
    load(path);
}

Walk* WalkCollisions::game() const {
    // A call before init is reported, and the null is still returned.
    ZORVA_EXPECT(m_game);
    return m_game;
}

bool WalkCollisions::check_index_(std::size_t index) const {
    ZORVA_EXPECT(index < m_segments.size());
    return index < m_segments.size();
}

void WalkCollisions::add_segment(const CollisionSegment& record) {
    m_segments.push_back(record);
    set_modified();
}

// Removing wall 1 of four puts wall 3 at index 1, so an index kept for the last wall no longer
// holds afterwards.
void WalkCollisions::remove_segment(std::size_t index) {
    if (!check_index_(index))
        return;
    m_segments[index] = m_segments.back();
    m_segments.pop_back();
    set_modified();
}

// Setting a wall to what it already is counts as no edit: the obstacles and the modified mark stay
// as they are.
void WalkCollisions::set_segment(std::size_t index, const CollisionSegment& record) {
    if (!check_index_(index) || m_segments[index] == record)
        return;
    m_segments[index] = record;
    set_modified();
}

void WalkCollisions::set_modified() {
    m_modified = true;
    // The obstacles and their index were made from the walls as they stood before, and the radius
    // goes back to its starting -1 along with them.
    m_obstacles.clear();
    m_index.clear();
    m_obj_radius_hack = -1;
}

bool WalkCollisions::collision_exists(const Segment& segment) const {
    ProfileScope scope("WalkCollisions::collision_exists()");
    // Stops at the first wall that crosses; walls that only stop movement are passed over.
    return std::any_of(m_segments.begin(), m_segments.end(), [&](const CollisionSegment& wall) {
        return wall.blocks_vision && segments_intersect(segment, wall.segment);
    });
}

void WalkCollisions::draw(Lumo::Graphics& g) const {
    ProfileScope scope("WalkCollisions::draw()");
    if (!g_walls_cheating.value())
        return;
    const Lumo::Color kept = g.get_color();
    const float half = g_walls_place_radius.value();
    // With the default of 3 a marker is 6 across, and around x = 10.4 it starts at lround(7.4) =
    // 7.
    const auto side = static_cast<std::int32_t>(std::lround(2 * half));
    const auto marker = [&](const Point& p) {
        g.fill_rect(static_cast<std::int32_t>(std::lround(p.x - half)),
                    static_cast<std::int32_t>(std::lround(p.y - half)), side, side);
    };
    for (const CollisionSegment& wall : m_segments) {
        g.set_color(wall.blocks_vision ? Lumo::Color(255, 255, 255) : Lumo::Color(0, 255, 0));
        const Segment& s = wall.segment;
        marker(s.p0);
        marker(s.p1);
        g.draw_line(static_cast<std::int32_t>(s.p0.x), static_cast<std::int32_t>(s.p0.y),
                    static_cast<std::int32_t>(s.p1.x), static_cast<std::int32_t>(s.p1.y));
    }
    // Without a skin (a tool's drawing) there is no font: the walls alone are drawn.
    if (Lumo::Font* font = lumo::skin_exists() ? lumo::skin().find_font("DebugFont") : nullptr) {
        g.set_font(font);
        g.set_color(Lumo::Color(255, 255, 255));
        g.draw_string(zorva::to_wstring("segments.size = " + std::to_string(m_segments.size())),
                      200, 150);
        g.draw_string(zorva::to_wstring("obstacles.size = " + std::to_string(m_obstacles.size())),
                      200, 180);
    }
    g.set_color(kept);
}

bool WalkCollisions::save(const std::string& path) {
    if (!io::save_object_file(path.c_str(),
                              [&](io::OStream& stream) { write_walls(stream, m_segments); }))
        return false;
    m_modified = false;
    return true;
}

bool WalkCollisions::load(const std::string& path) {
    return read_walk_file(path, "The walls file", [&](io::IStream& stream) {
        const bool whole = read_walls(stream, m_segments);
        // Loading is not an edit, but the obstacles of the previous walls have to go, whether the
        // file was whole or not. The mark is therefore set with the clearing and taken back after
        // it; in the other order freshly loaded walls would count as modified.
        set_modified();
        m_modified = false;
        return whole;
    });
}

} // namespace zorva::walk
