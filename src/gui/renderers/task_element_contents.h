// What a task-list entry shows, built once by the task-list panel and the hint picture and then
// only drawn: the main picture, the title's line pictures (which the strike-through follows) and
// an overlay with its offset. Text contents come from a title laid out in the entry's width;
// picture contents from an object's presentation fitted into a cell. The silhouette and the
// contour of a picture are left to the presentation renderers.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
class Color;
} // namespace Lumo
namespace zorva::game::core {
struct ContourParams;
}
namespace zorva::game::logic {
class Game;
class TaskList;
struct ImageRepresentation;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameInterface;

struct TaskElementDrawingContent {
    std::shared_ptr<Lumo::Image> image;              // empty: the entry draws nothing
    std::vector<std::shared_ptr<Lumo::Image>> lines; // one per title line, top to bottom
    std::shared_ptr<Lumo::Image> overlay;            // drawn over the picture as it leaves
    math::Point2<int> overlay_offset;                // of the overlay from the picture
};

// The text in the font of that id, wrapped at the width without breaking words: the whole block
// as the main picture and each line on its own. Empty for an empty text or font id.
TaskElementDrawingContent make_text_drawing_content(const std::wstring& text,
                                                    const std::string& font_id,
                                                    const Lumo::Color& color, int width);
// The presentation of that id (the game's object data) fitted into the cell, kept in
// proportion and never enlarged, and centred in a picture of the cell's size. The image type
// and the contour are the presentation renderers' to apply. Empty without such a presentation.
TaskElementDrawingContent make_image_drawing_content(const GameInterface& game,
                                                     const std::string& image_key,
                                                     std::int32_t image_type,
                                                     const math::Dimensions2<int>& cell,
                                                     const core::ContourParams& contour);
// The same for an element's picture; the rotation and mirroring are the renderers' as well.
TaskElementDrawingContent make_image_drawing_content(const GameInterface& game,
                                                     const logic::ImageRepresentation& image,
                                                     std::int32_t image_type,
                                                     const math::Dimensions2<int>& size,
                                                     const core::ContourParams& contour);

// The key of the element's title in the language skin; empty for an element without one.
std::string task_element_text_key(const logic::TaskList& task_list, std::int32_t element_index);
// What the task list shows for the element: the language text of its title key; empty for a
// picture-only element.
std::wstring task_element_text(const logic::Game& game, const logic::TaskList& task_list,
                               std::int32_t element_index);
// The presentation id of an element of a list of pictures; empty for the other lists.
std::string task_element_image_key(const logic::TaskList& task_list, std::int32_t element_index);

} // namespace zorva::game::gui
