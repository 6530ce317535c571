// The enemies' patrols: each enemy walks one path, turning at its points, and "enemies.dat" in
// the walk's graphics folder keeps the list. The walk editor draws and saves the paths; the game
// reads them when it is created and builds one enemy per path.
#pragma once

#include "minigames/walk/geometry.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zorva::walk {

// A turn an enemy makes on the spot.
struct Rotation {
    float angle = 0; // radians, relative to the facing angle when the turn starts
    float dtime = 0; // seconds the turn lasts

    bool operator==(const Rotation&) const = default;
};

class WalkEnemyPath : public io::Object {
public:
    struct PathPoint {
        Point pos;                       // in pixels of the game's drawing area
        std::vector<Rotation> rotations; // made here, in order, before walking on

        bool operator==(const PathPoint&) const = default;
    };

    void write(io::OStream& stream) const override;
    // A path of an older version is read as an empty one. Points from the file are trusted no
    // further than the bytes that are there: reading stops at the first that fails.
    void read(io::IStream& stream) override;

    // The later points move one place down.
    void remove_point(std::size_t index);

    std::vector<PathPoint> points; // the route, in walking order
    bool circular = false; // after the last point back to the first; otherwise back and forth
};

using WalkEnemyPaths = std::vector<std::shared_ptr<WalkEnemyPath>>;

// Writes the list through the safe writer: a failed save leaves the old file whole. True when
// the new file is in place.
[[nodiscard]] bool save_enemy_paths(const std::string& path, const WalkEnemyPaths& paths);
// A missing file, or one that cannot be opened, leaves the list as it is. Otherwise the list is
// replaced by the paths read; a damaged file keeps the paths read before the damage, is moved
// aside so that no later save writes over what it still holds, and answers false.
bool load_enemy_paths(const std::string& path, WalkEnemyPaths& paths);

} // namespace zorva::walk

ZORVA_STREAM_NAME(zorva::walk::WalkEnemyPath, "class zorva::walk::WalkEnemyPath");
