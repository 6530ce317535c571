// The demo level's scene: a study at dusk with six objects to find, where each object stands and
// how its picture and the background are drawn. The pictures carry their hit masks in alpha: 255
// inside, 0 outside and in the holes, anti-aliased between.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo_level {

struct Point {
    int x, y;
};

// Right and bottom exclusive.
struct Box {
    int left, top, right, bottom;
    bool intersects(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

struct SceneObject {
    std::string name;  // the object's, its presentation's and its picture's
    std::string title; // shown in the task list; empty for the background, which is not found
    int width, height; // of the picture
    Point junction;    // the object's point in its picture, on a solid pixel
    Point at;          // the object's point on the scene
    std::vector<Point> holes; // in the picture, where a click falls through

    Box box() const {
        const int left = at.x - junction.x, top = at.y - junction.y;
        return {left, top, left + width, top + height};
    }
    bool findable() const { return !title.empty(); }
};

inline constexpr int k_scene_width = 1024;
inline constexpr int k_scene_height = 768;

// The background first, then the six objects to find.
const std::vector<SceneObject>& scene_objects();
// What the background draws in the objects' colours to mislead the eye; clear of every object.
const std::vector<Box>& decoy_boxes();

// Below an object that stands on the desk, the box of its shadow on the scene; none for the others.
std::optional<Box> shadow_box(const SceneObject& object);
// The shadow's picture over that box: black, a quarter opaque in its middle, clear at its rim;
// null for an object without a shadow.
std::unique_ptr<ImageLib::Image> shadow_picture(const SceneObject& object);

// The object's picture; null for a name that is not one of the scene's.
std::unique_ptr<ImageLib::Image> object_picture(const SceneObject& object);

} // namespace demo_level
