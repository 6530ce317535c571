#include "minigames/walk/enemy_paths.h"

#include "lumo/config/ConfigValue.h"
#include "minigames/walk/walk_files.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/io/streams/value8.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zorva::walk {

namespace {

Factory<WalkEnemyPath, 3> g_walk_enemy_path_factory;

// Points at or beyond the logical screen are only reported.
lumo::ConfigValueReadOnly<int> g_paths_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_paths_screen_ly("screen/@ly", 768);

constexpr std::uint8_t k_path_version = 2;
constexpr std::uint8_t k_path_file_version = 0;
// A count from a file claims no more memory up front than this; the elements must be there.
constexpr std::int32_t k_paths_reserve_limit = 64;

// "Не загрузился WalkEnemyPath из-за старой версии", in code page 1251.
constexpr const char* k_old_path_version =
    "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE7\xE8\xEB\xF1\xFF WalkEnemyPath \xE8\xE7-\xE7\xE0 "
    "\xF1\xF2\xE0\xF0\xEE\xE9 \xE2\xE5\xF0\xF1\xE8\xE8";

template <class T>
void reserve_for_count(std::vector<T>& list, std::int32_t count) {
    list.reserve(static_cast<std::size_t>(std::min(count, k_paths_reserve_limit)));
}

// Replaces the list: its count, then each element as read_one reads it, up to the first that
// fails. False when the list could not be read whole.
template <class T, class ReadOne>
bool read_counted_list(io::IStream& stream, std::vector<T>& list, ReadOne read_one) {
    list.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    reserve_for_count(list, count);
    for (std::int32_t i = 0; i < count; ++i) {
        T element;
        if (!read_one(element))
            return false;
        list.push_back(std::move(element));
    }
    return true;
}

// Each element behind its version byte, which any value passes.
bool read_rotation(io::IStream& stream, Rotation& rotation) {
    std::uint8_t version = 0;
    stream >> version >> rotation.angle >> rotation.dtime;
    return stream.good();
}

bool read_path_point(io::IStream& stream, WalkEnemyPath::PathPoint& point) {
    std::uint8_t version = 0;
    stream >> version;
    io::read_value8(stream, point.pos);
    if (!stream.good() || !read_counted_list(stream, point.rotations, [&](Rotation& rotation) {
            return read_rotation(stream, rotation);
        }))
        return false;
    ZORVA_EXPECT_MSG(point.pos.x < static_cast<float>(g_paths_screen_lx.value()) &&
                         point.pos.y < static_cast<float>(g_paths_screen_ly.value()),
                     "p.pos.x() < cfg_screen_lx() && p.pos.y() < cfg_screen_ly()");
    return true;
}

} // namespace

void WalkEnemyPath::write(io::OStream& stream) const {
    stream << k_path_version << static_cast<std::int32_t>(points.size());
    for (const PathPoint& point : points) {
        stream << std::uint8_t{0};
        io::write_value8(stream, point.pos);
        stream << static_cast<std::int32_t>(point.rotations.size());
        for (const Rotation& rotation : point.rotations)
            stream << std::uint8_t{0} << rotation.angle << rotation.dtime;
    }
    stream << static_cast<std::uint8_t>(circular ? 1 : 0);
}

void WalkEnemyPath::read(io::IStream& stream) {
    points.clear();
    circular = false;
    std::uint8_t version = 0;
    stream >> version;
    if (!stream.good())
        return;
    if (version < k_path_version) {
        ZORVA_EXPECT_MSG(false, k_old_path_version);
        return;
    }
    if (!read_counted_list(stream, points,
                           [&](PathPoint& point) { return read_path_point(stream, point); }))
        return;
    std::uint8_t flag = 0;
    stream >> flag;
    circular = flag != 0;
}

void WalkEnemyPath::remove_point(std::size_t index) {
    ZORVA_EXPECT(index < points.size());
    if (index < points.size())
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
}

bool save_enemy_paths(const std::string& path, const WalkEnemyPaths& paths) {
    return io::save_object_file(path.c_str(), [&](io::OStream& stream) {
        stream << k_path_file_version << static_cast<std::int32_t>(paths.size());
        for (const std::shared_ptr<WalkEnemyPath>& enemy_path : paths)
            stream << enemy_path;
    });
}

bool load_enemy_paths(const std::string& path, WalkEnemyPaths& paths) {
    return read_walk_file(path, "The enemy paths file", [&](io::IStream& stream) {
        std::uint8_t version = 0;
        stream >> version;
        if (!stream.good())
            return false;
        const bool whole =
            read_counted_list(stream, paths, [&](std::shared_ptr<WalkEnemyPath>& enemy_path) {
                stream >> enemy_path;
                // A path of a class nobody knows was skipped: what follows cannot be trusted.
                if (stream.rdstate() & io::Stream::k_object_lost)
                    stream.setstate(io::Stream::k_failure);
                return stream.good();
            });
        // A null record stands for no path.
        std::erase(paths, nullptr);
        return whole;
    });
}

} // namespace zorva::walk
