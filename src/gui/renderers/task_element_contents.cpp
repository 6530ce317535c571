/*
 * Builds the images that stand for a task-list entry and looks up the keys they are built from.
 * For a title, the key is read from the task list, turned into text by the skin and laid out in a
 * font. For a picture, the presentation id leads through the game's object data to a temporary
 * drawer, whose snapshot is fitted into the cell. The functions keep no state between calls, and a
 * failed lookup gives an empty result that the caller can test.
 */
#include "gui/renderers/task_element_contents.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/contours.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameInterface.h"
#include "lib/drawing/text_images.h"
#include "logic/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/tasks/TaskElementObjByTitle.h"
#include "logic/tasks/TaskList.h"
#include "logic/tasks/TasksListImages.h"
#include "logic/tasks/task_list_type.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

// The picture's copy scaled down to fit the cell when it is larger, centred in a cleared
// picture of the cell's size.
std::shared_ptr<Lumo::MemoryImage> fit_into_cell(Lumo::MemoryImage& picture,
                                                 const math::Dimensions2<int>& cell) {
    // Empty cells and empty pictures are turned away before the divisions below; the caller's
    // content image then stays empty.
    if (cell.width <= 0 || cell.height <= 0)
        return nullptr;
    const int width = picture.get_width();
    const int height = picture.get_height();
    if (width <= 0 || height <= 0)
        return nullptr;
    // The 1.0 in the list prevents enlarging. A 200 x 100 picture in an 80 x 80 cell gets min(1,
    // 0.4, 0.8) = 0.4, so it becomes 80 x 40 and is drawn at (0, 20).
    const double scale = std::min(
        {1.0, static_cast<double>(cell.width) / width, static_cast<double>(cell.height) / height});
    // Very thin pictures would round to nothing: 1000 x 1 in a 50 x 50 cell has a scale of 0.05,
    // which gives 50 x 0, and the lower bound makes it 50 x 1.
    const int fitted_width = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int fitted_height = std::max(1, static_cast<int>(std::lround(height * scale)));
    auto cell_picture = std::make_shared<Lumo::MemoryImage>();
    cell_picture->Create(cell.width, cell.height);
    cell_picture->clear();
    Lumo::Graphics graphics(cell_picture.get());
    const int x = (cell.width - fitted_width) / 2;
    const int y = (cell.height - fitted_height) / 2;
    // An unchanged size is drawn directly, without going through the stretching call.
    if (fitted_width == width && fitted_height == height)
        graphics.draw_image(&picture, x, y);
    else
        graphics.draw_image_stretched(&picture, x, y, fitted_width, fitted_height);
    return cell_picture;
}

} // namespace

TaskElementDrawingContent make_text_drawing_content(const std::wstring& text,
                                                    const std::string& font_id,
                                                    const Lumo::Color& color, int width) {
    TaskElementDrawingContent content;
    // Without a font the skin names nothing to write with.
    if (text.empty() || font_id.empty())
        return content;
    Lumo::Font* font = lumo::skin().font(font_id);
    // The block and the separate lines are made with the same font, colour and width, so that
    // their line breaks agree.
    content.image = lib::make_text_image(text, font, color, width, false);
    for (auto& line : lib::make_line_images(text, font, color, width, false))
        content.lines.push_back(line);
    return content;
}

TaskElementDrawingContent make_image_drawing_content(const GameInterface& game,
                                                     const std::string& image_key,
                                                     std::int32_t image_type,
                                                     const math::Dimensions2<int>& cell,
                                                     const core::ContourParams& contour) {
    // Wraps the key in a representation that has only its presentation id set, so both overloads
    // share one path.
    logic::ImageRepresentation image;
    image.presentation_id = BasicStrDup(image_key);
    return make_image_drawing_content(game, image, image_type, cell, contour);
}

TaskElementDrawingContent make_image_drawing_content(const GameInterface& game,
                                                     const logic::ImageRepresentation& image,
                                                     std::int32_t,
                                                     const math::Dimensions2<int>& size,
                                                     const core::ContourParams&) {
    TaskElementDrawingContent content;
    // The object data and the image cache are reached through the desktop, so another kind of game
    // interface yields empty content.
    const auto* by_desktop = dynamic_cast<const GameInterfaceByGameDesktop*>(&game);
    if (!by_desktop || image.presentation_id.empty())
        return content;
    GameDesktop& desktop = by_desktop->desktop();
    // The object data manager may be null, which ends the same way as an unknown presentation id.
    const std::shared_ptr<logic::ObjsDataManager>& objs = desktop.game().objs_data_manager();
    const std::shared_ptr<logic::PresentationData> presentation =
        objs ? objs->presentation_data(image.presentation_id) : nullptr;
    if (!presentation)
        return content;
    const std::shared_ptr<PresentationDrawer> drawer = make_presentation_drawer(
        game, presentation, logic::ShapeQuad(), {}, &desktop.images_cache(), true);
    // The snapshot is a picture of its own that fit_into_cell copies from, so neither the drawer
    // nor the snapshot is needed after the return.
    const std::shared_ptr<Lumo::MemoryImage> snapshot = drawer ? drawer_snapshot(*drawer) : nullptr;
    if (snapshot)
        content.image = fit_into_cell(*snapshot, size);
    return content;
}

std::string task_element_text_key(const logic::TaskList& task_list, std::int32_t element_index) {
    // The negative index has to be refused before the cast below, where -1 would turn into
    // 4294967295.
    if (element_index < 0 || task_list.type() != logic::task_list_type_titles)
        return {};
    // An element of another kind makes the cast null, and the key comes back empty.
    const auto title = std::dynamic_pointer_cast<logic::TaskElementObjByTitle>(
        task_list.element_data(static_cast<std::uint32_t>(element_index)));
    return title ? title->title_key : std::string();
}

std::wstring task_element_text(const logic::Game&, const logic::TaskList& task_list,
                               std::int32_t element_index) {
    const std::string key = task_element_text_key(task_list, element_index);
    // An empty key is not looked up in the skin at all.
    return key.empty() ? std::wstring() : lumo::skin().text(key);
}

std::string task_element_image_key(const logic::TaskList& task_list, std::int32_t element_index) {
    const auto* images = dynamic_cast<const logic::TasksListImages*>(&task_list);
    // The cast to an unsigned type comes after the sign test, so the comparison with the size sees
    // a true index. With three pictures, 0 to 2 are accepted and 3 gives an empty key.
    if (!images || element_index < 0 ||
        static_cast<std::size_t>(element_index) >= images->images().size())
        return {};
    return images->images()[static_cast<std::size_t>(element_index)].presentation_id.str();
}

} // namespace zorva::game::gui
