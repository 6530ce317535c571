/*
 * Turns task elements into what the player sees: title texts, pictures, outlines and rendered
 * text. Titles come either straight from a skin text key or, where an element has none, from a
 * text composed with its current counts. Pictures are made from a presentation by snapshot,
 * mirroring, rotation and shrinking, with an outline drawn around the result if the element asks
 * for one. The drawing contents wrap this for one element: create() picks the class by element
 * type, and image() asks the subclass for a source picture and refits it to the box only when that
 * source changes. They hold the element's manager weakly and keep the last fitted picture after it
 * has gone.
 */
#include "gui/renderers/task_elements/task_element_contents.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/object_images.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/drawing/text_images.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/lists/task_list_type.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

// The four text prefixes end in a slash, so a key is appended to them as it is.
constexpr const char* k_objs_texts = "menu/objs/";
constexpr const char* k_groups_texts = "menu/groups/";
constexpr const char* k_actions_texts = "menu/actions/";
constexpr const char* k_tasks_list_texts = "menu/game/interface/tasks_list/";
constexpr const wchar_t* k_objs_by_keys_placeholder = L"TaskElementObjsByKeys::title";
constexpr const char* k_contours_folder = "!contours/";
constexpr const char* k_tip_stars_path = "menu/game/tip/stars_by_contour";
// Blank pixel columns between the outline and the plain picture on a dumped sheet.
constexpr int k_contour_dump_gap = 50;

// Cleared at once, because several callers draw over only part of the image and the rest has to be
// blank.
std::shared_ptr<Lumo::MemoryImage> new_cleared_image(int width, int height) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    image->clear();
    return image;
}

bool has_pixels(const Lumo::Image* image) {
    return image && image->get_width() > 0 && image->get_height() > 0;
}

// The presentation's compound parts; null for a missing or other presentation.
const std::vector<logic::presentation_data::CompoundOutPart>*
compound_parts_of(const logic::ObjsDataManager& manager, const BasicStrDup& presentation_id) {
    const std::shared_ptr<logic::PresentationData> presentation =
        manager.presentation_data(presentation_id);
    if (!presentation || presentation->out_type != logic::OutType::compound)
        return nullptr;
    // The result points into the presentation's own data. Use it straight away and do not store
    // it.
    return &presentation->compound_out_data.parts;
}

// The first object showing the presentation: the one a compound element completes.
std::shared_ptr<logic::MaterialObj> obj_showing(const logic::GameView& game,
                                                const BasicStrDup& presentation_id) {
    for (const std::shared_ptr<logic::Obj>& obj : game.objs())
        if (auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj))
            if (material->presentation_curr_name() == presentation_id)
                return material;
    return nullptr;
}

// A marking name becomes a file name inside the dump folder only when it cannot leave it.
bool safe_dump_name(const std::string& name) {
    // Both kinds of slash and any double dot are refused: "lamp_2" passes, "a/b" and "x..y" do
    // not.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

// The result reports only whether the contour parameters were read. The size, 64 by 64 by default,
// and the text parameters are filled in either way.
bool read_content_params(DrawingContentParams& params, const std::string& skin_path) {
    const lib::Vector2I size = lib::vector2i_from_string(
        lumo::skin_common().string_value(skin_path, "size_fit", "64;64"), true);
    params.size_fit = {size.x, size.y};
    params.text_params.load_from_skin(lumo::skin(), skin_path + "/text_params", true);
    return params.contour_params.read(skin_path + "/contour_params", false);
}

// --- Titles.

std::string title_key_of(const logic::TaskElementBase& element) {
    // A by-title element stores a bare key that needs the prefix, while groups and state changes
    // store a complete text path. An empty result tells element_title_text() that the title must
    // be composed instead.
    if (const auto* by_title = dynamic_cast<const logic::TaskElementObjByTitle*>(&element))
        return k_objs_texts + by_title->title_key;
    if (const auto* group = dynamic_cast<const logic::TaskElementGroupElements*>(&element))
        return group->title_skin_path;
    if (const auto* change = dynamic_cast<const logic::TaskElementChangeObjState*>(&element))
        return change->title_skin_path;
    return {};
}

bool has_object_title(const std::string& key) {
    return lumo::skin().has_text(k_objs_texts + key);
}

std::wstring object_title(const std::string& key) {
    return lumo::skin().text(k_objs_texts + key);
}

std::string element_title_key(const logic::TaskList& task_list, std::int32_t index) {
    // Index -1 stands for the list's necessary action and not for an element. Other negative
    // indexes are turned away before the cast to unsigned, which would make them huge.
    if (index == -1)
        return k_actions_texts + task_list.necessary_action().title_key;
    if (index < 0 || task_list.type() != logic::task_list_type_titles ||
        static_cast<std::uint32_t>(index) >= task_list.num_elements())
        return {};
    const std::shared_ptr<logic::TaskElementBase> element =
        task_list.element_data(static_cast<std::uint32_t>(index));
    return element ? title_key_of(*element) : std::string();
}

// A direct text key wins; only without one is the title composed according to the list's play
// mode. A missing list, a list of an unexpected class or an index out of range gives an empty
// text.
std::wstring element_title_text(const logic::Game& game, const logic::TaskList* task_list,
                                std::int32_t index) {
    if (!task_list)
        return {};
    lumo::Skin& skin = lumo::skin();
    const std::string key = element_title_key(*task_list, index);
    if (!key.empty())
        return skin.text(key);
    // Index -1 has already returned, since its key is never empty thanks to the prefix. This stops
    // the lower ones before the cast.
    if (index < 0)
        return {};
    const auto at = static_cast<std::uint32_t>(index);
    switch (logic::task_list_type_to_mode(task_list->type())) {
    case logic::play_mode_by_title: {
        if (at >= task_list->num_elements())
            return {};
        const std::shared_ptr<logic::TaskElementBase> element = task_list->element_data(at);
        // These are the element types for which title_key_of() has no key, because their texts
        // contain numbers that change during play.
        if (const auto* by_keys = dynamic_cast<const logic::TaskElementObjsByKeys*>(element.get()))
            return objs_by_keys_title(*by_keys);
        if (const auto* compound =
                dynamic_cast<const logic::TaskElementCompoundComplete*>(element.get()))
            return compound_complete_title(game, *compound);
        if (const auto* place = dynamic_cast<const logic::TaskElementPlaceObjects*>(element.get()))
            return place_objects_title(*place);
        return {};
    }
    case logic::play_mode_search_pairs: {
        const auto* pairs = dynamic_cast<const logic::TasksListPairs*>(task_list);
        if (!pairs)
            return {};
        // The counting list shows how many pairs are still to find.
        if (pairs->mode() == logic::TasksListPairs::num)
            return skin.text(std::string(k_tasks_list_texts) + "pairs/left") +
                   std::to_wstring(pairs->pairs_left());
        // The pair's text sits below the object's own key: "shoe" is looked up as
        // "menu/objs/shoe/pair".
        if (pairs->mode() == logic::TasksListPairs::titles && at < pairs->pair_titles().size())
            return skin.text(k_objs_texts + pairs->pair_titles()[at] + "/pair");
        return {};
    }
    case logic::play_mode_search_differences: {
        const auto* differences = dynamic_cast<const logic::TasksListDifferences*>(task_list);
        if (!differences)
            return {};
        // The index is not used here: each row of a differences list gets the same count of what
        // is left.
        return skin.text(std::string(k_tasks_list_texts) + "differences/left") +
               std::to_wstring(differences->num_left());
    }
    case logic::play_mode_by_keys: {
        const auto* groups = dynamic_cast<const logic::TasksListGroups*>(task_list);
        if (!groups || at >= groups->num_elements())
            return {};
        const logic::KeysGroup& group = groups->group(at);
        return skin.text(k_groups_texts + group.group_title_key) + L" " +
               std::to_wstring(group.num_objs);
    }
    default:
        return {};
    }
}

std::wstring objs_by_keys_title(const logic::TaskElementObjsByKeys& element) {
    // The stand-in text is shown, never stored: the language files must not gain it.
    lumo::Skin& skin = lumo::skin();
    const std::string path = k_groups_texts + element.title_skin_path;
    const std::wstring title = skin.has_text(path) ? skin.text(path) : k_objs_by_keys_placeholder;
    return title + L" " + std::to_wstring(element.num);
}

std::wstring compound_complete_title(const logic::Game& game,
                                     const logic::TaskElementCompoundComplete& element) {
    int installed = 0;
    int total = 0;
    const logic::GameView& view = logic::view_of(game);
    const logic::GameView::FinishedElement progress = view.task_element_progress(&element);
    // For a finished element the counts come from the presentation data and are made equal, so
    // four parts read as 4 of 4 without looking for an object that shows the presentation. While
    // it is unfinished, the first such object supplies both numbers. If there is none, both stay
    // 0.
    if (progress.second && progress.second->progress == 1.0f) {
        const auto* parts =
            view.objs_data_manager()
                ? compound_parts_of(*view.objs_data_manager(), element.presentation_data_id)
                : nullptr;
        installed = total = parts ? static_cast<int>(parts->size()) : 0;
    } else if (auto obj = obj_showing(view, element.presentation_data_id)) {
        installed = installed_parts_count(*obj);
        total = compound_parts_count(*obj);
    }
    TextReplacements replacements;
    set_placeholder(replacements, L"%parts_installed%", installed);
    set_placeholder(replacements, L"%parts_total%", total);
    // Each compound presentation has a text of its own, found by its id, into which the two counts
    // are set.
    return lumo::skin().text_with_replacements(std::string(k_tasks_list_texts) +
                                                   "TaskElementCompoundComplete/" +
                                                   element.presentation_data_id.str(),
                                               replacements);
}

std::wstring place_objects_title(const logic::TaskElementPlaceObjects& element) {
    TextReplacements replacements;
    // The number shown is the current length of the element's item list, so the title changes as
    // that list does.
    set_placeholder(replacements, L"%items_left%", static_cast<int>(element.items.size()));
    return lumo::skin().text_with_replacements(
        std::string(k_tasks_list_texts) + "TaskElementPlaceObjects", replacements);
}

// An object without a game, a game without object data and a presentation that is not compound all
// count as 0 parts.
int compound_parts_count(const logic::MaterialObj& obj) {
    const logic::Game* game = obj.game();
    if (!game || !logic::view_of(*game).objs_data_manager())
        return 0;
    const auto* parts =
        compound_parts_of(*logic::view_of(*game).objs_data_manager(), obj.presentation_curr_name());
    return parts ? static_cast<int>(parts->size()) : 0;
}

int installed_parts_count(const logic::MaterialObj& obj) {
    const std::vector<bool>& installed = obj.presentation_curr_stats().compound_parts_stats;
    // Counts the flags that are set in the object's current state. The total comes separately from
    // the presentation data in compound_parts_count().
    return static_cast<int>(std::count(installed.begin(), installed.end(), true));
}

void set_placeholder(TextReplacements& replacements, const wchar_t* key, int value) {
    replacements[key] = std::to_wstring(value);
}

void set_placeholder(TextReplacements& replacements, const std::wstring& key, int value) {
    replacements[key] = std::to_wstring(value);
}

// --- Pictures.

std::shared_ptr<Lumo::MemoryImage> presentation_picture(const GameInterface& game,
                                                        const std::string& presentation_id,
                                                        float angle, bool flip_vertical,
                                                        bool flip_horizontal,
                                                        const math::Dimensions2<int>& max_size) {
    // Works in a fixed order: snapshot, mirror, rotate, shrink. Mirroring must come before the
    // rotation, because turning first and mirroring afterwards would tilt the picture the other
    // way. Null means no presentation, no drawable pixels or nothing left after shrinking.
    const std::shared_ptr<logic::PresentationData> presentation =
        game.objs_data_manager().presentation_data(BasicStrDup(presentation_id));
    if (!presentation)
        return nullptr;
    std::vector<bool> parts;
    // All parts of a compound presentation are marked as present, so the picture shows the object
    // complete whatever its state in the game.
    if (presentation->out_type == logic::OutType::compound)
        parts.assign(presentation->compound_out_data.parts.size(), true);
    const auto* by_desktop = dynamic_cast<const GameInterfaceByGameDesktop*>(&game);
    // Only the desktop's interface can offer its image cache. With another GameInterface the
    // drawer is made without one.
    lib::ImagesCache* images = by_desktop ? &by_desktop->desktop().images_cache() : nullptr;
    const std::shared_ptr<PresentationDrawer> drawer =
        make_presentation_drawer(game, presentation, logic::ShapeQuad(), parts, images, true);
    std::shared_ptr<Lumo::MemoryImage> picture = drawer ? drawer_snapshot(*drawer) : nullptr;
    // A picture without pixels would divide the fit by zero.
    if (!has_pixels(picture.get()))
        return nullptr;
    mirror_image(*picture, flip_horizontal, flip_vertical);

    if (angle != 0.0f) {
        const double w = picture->get_width();
        const double h = picture->get_height();
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // The new size is the bounding box of the turned picture, plus one pixel for the fraction
        // the cast drops. A picture of 100 by 50 turned by a quarter circle, with the angle in
        // radians, gets 51 by 101. Drawing it at (-24.5, 25.5) around its centre (50, 25) puts
        // that centre at (25.5, 50.5), the middle of the new image.
        const int width = static_cast<int>(std::abs(w * c) + std::abs(h * s)) + 1;
        const int height = static_cast<int>(std::abs(w * s) + std::abs(h * c)) + 1;
        auto rotated = new_cleared_image(width, height);
        Lumo::Graphics graphics(rotated.get());
        graphics.draw_image_rotated_f(picture.get(), static_cast<float>((width - w) / 2),
                                      static_cast<float>((height - h) / 2), angle,
                                      static_cast<float>(w / 2), static_cast<float>(h / 2));
        picture = rotated;
    }

    // Scaled down only, in whole pixels.
    const int w = picture->get_width();
    const int h = picture->get_height();
    const int w1 = std::min(w, max_size.width);
    const int h1 = std::min(h, max_size.height);
    // Here a is the width that keeps the proportions at height h1. For 200 by 100 in a 64 by 64
    // box, a is 128, which is too wide, so the result is 64 by 64 * 64 / 128 = 32. For 100 by 200,
    // a is 32 and the result is 32 by 64. A picture of 40 by 30 keeps its size.
    const int a = h1 * w / h;
    const int fitted_width = a > w1 ? w1 : a;
    const int fitted_height = a > w1 ? h1 * w1 / a : h1;
    // Whole-number division can shrink a very thin picture to nothing: 1 by 1000 in a 64 by 64 box
    // gives a width of 0, and therefore no picture.
    if (fitted_width <= 0 || fitted_height <= 0)
        return nullptr;
    // An unchanged size returns the snapshot or its rotated copy directly and saves another
    // drawing pass.
    if (fitted_width == w && fitted_height == h)
        return picture;
    auto fitted = new_cleared_image(fitted_width, fitted_height);
    Lumo::Graphics graphics(fitted.get());
    graphics.draw_image_stretched(picture.get(), 0, 0, fitted_width, fitted_height);
    return fitted;
}

TaskElementPicture element_image(const GameInterface& game, const std::string& presentation_id,
                                 std::int32_t image_type, float angle, bool flip_vertical,
                                 bool flip_horizontal, const math::Dimensions2<int>& max_size,
                                 const core::ContourParams& contour) {
    // Each failing case, an unknown type included, leaves record.image empty and ends in the check
    // at the bottom, so callers have only one kind of empty result to handle.
    TaskElementPicture record;
    switch (image_type) {
    case k_element_image_contour: {
        // The plain picture is fitted into the box less a band on both sides, leaving room for the
        // outline. With a box of 64 and a band of 4 it may be 56 wide, and offset (4, 4) says
        // where it lies inside the outline image.
        const int band = contour.width;
        const std::shared_ptr<Lumo::MemoryImage> plain =
            presentation_picture(game, presentation_id, angle, flip_vertical, flip_horizontal,
                                 {max_size.width - 2 * band, max_size.height - 2 * band});
        if (!has_pixels(plain.get()))
            break;
        record.plain_image = plain;
        record.offset = {band, band};
        record.image = core::create_contour(
            plain.get(), math::Box2<std::int32_t>(0, 0, plain->get_width(), plain->get_height()),
            0.0f, contour);
        break;
    }
    // Icons and parts are loaded as they are: angle, mirroring and max_size do not apply, and
    // plain_image stays empty.
    case k_element_image_icon:
        record.image = core::load_representation_icon(presentation_id, false);
        break;
    case k_element_image_part:
        record.image = core::load_representation_part(presentation_id, false);
        break;
    case k_element_image_plain:
        record.image = presentation_picture(game, presentation_id, angle, flip_vertical,
                                            flip_horizontal, max_size);
        // For a plain picture both fields share one image, so a change to its pixels shows in
        // both.
        record.plain_image = record.image;
        break;
    default:
        break;
    }
    if (!has_pixels(record.image.get()))
        return {};
    return record;
}

TaskElementPicture element_image_of(const GameInterface& game,
                                    const logic::ImageRepresentation& representation,
                                    std::int32_t image_type, const math::Dimensions2<int>& max_size,
                                    const core::ContourParams& contour) {
    // The two mirror flags are plain bools, vertical before horizontal. Swapping them would still
    // compile and would mirror the picture along the wrong axis.
    return element_image(game, representation.presentation_id.str(), image_type,
                         representation.angle, representation.reflected_ver,
                         representation.reflected_hor, max_size, contour);
}

TaskElementPicture element_image_of(const GameInterface& game,
                                    const logic::TaskElementObjByImage& element,
                                    const math::Dimensions2<int>& max_size,
                                    const core::ContourParams& contour) {
    return element_image(game, element.presentation_data_id.str(), element.representation_type,
                         element.representation_angle, element.representation_reflected_ver,
                         element.representation_reflected_hor, max_size, contour);
}

TaskElementPicture text_picture(const std::wstring& text, const lib::TextParams& params,
                                int width) {
    TaskElementPicture picture;
    // Without a font the skin names nothing to write with.
    if (text.empty() || params.font_id.empty())
        return picture;
    Lumo::Font* font = lumo::skin().font(params.font_id);
    // The whole text and its single lines are rendered with the same font, colour and width. The
    // two calls must keep the same arguments, or the lines would no longer match the whole
    // picture.
    picture.image = lib::make_text_image(text, font, params.color, width, false);
    for (auto& line : lib::make_line_images(text, font, params.color, width, false))
        picture.lines.push_back(line);
    return picture;
}

// Writes one PNG for each place that qualifies, with the outline on the left and the plain picture
// on the right. Anything that cannot be drawn is skipped and the loop goes on. Places with the
// same object name write to the same path.
void dump_contour_images(const std::list<logic::Place>& places, const GameInterface& game,
                         const RepresentationPictureMaker& picture_maker) {
    const logic::ObjsDataManager& manager = game.objs_data_manager();
    for (const logic::Place& place : places) {
        const std::string name = place.m_obj_creation_data.obj_name.str();
        if (!place.m_flag || name.empty())
            continue;
        if (!safe_dump_name(name)) {
            log_warning.message("contour dump: the object name \"")
                << name << "\" is not a file name" << std::endl;
            continue;
        }
        const std::shared_ptr<logic::ObjData> data = manager.obj_data(BasicStrDup(name));
        if (!data)
            continue;
        // Only the object's first position is used, so its angle and mirroring decide how the
        // dumped picture is turned.
        const logic::Position& position = place.m_obj_creation_data.first_position();
        logic::ImageRepresentation representation;
        representation.presentation_id = logic::first_presentation_name(*data);
        representation.angle = position.m_drawing_params.m_angle;
        representation.reflected_ver = position.m_drawing_params.m_reflected_ver;
        representation.reflected_hor = position.m_drawing_params.m_reflected_hor;
        const TaskElementPicture picture = picture_maker(representation);
        // Both pictures are needed for a sheet. A maker that returns only an icon or a part, which
        // come without a plain picture, therefore produces no file.
        if (!has_pixels(picture.image.get()) || !has_pixels(picture.plain_image.get()))
            continue;
        Lumo::Image& outline = *picture.image;
        Lumo::Image& plain = *picture.plain_image;
        const int height = std::max(outline.get_height(), plain.get_height());
        // The sheet is as high as the taller picture, and the other is centred vertically. An
        // outline of 108 by 58 beside a picture of 100 by 50 gives a sheet of 258 by 58, with the
        // plain picture at (158, 4).
        auto sheet =
            new_cleared_image(outline.get_width() + plain.get_width() + k_contour_dump_gap, height);
        Lumo::Graphics graphics(sheet.get());
        graphics.draw_image(&outline, 0, (height - outline.get_height()) / 2);
        graphics.draw_image(&plain, outline.get_width() + k_contour_dump_gap,
                            (height - plain.get_height()) / 2);
        const std::string path = k_contours_folder + name + ".png";
        if (!lib::save_image_png(path, *sheet))
            log_warning.message("contour dump: cannot write ") << path << std::endl;
    }
}

// With the defaults, 3 bursts spaced 1 second apart, the last burst is due two seconds after the
// first.
int tip_stars_times() {
    return lumo::skin_common().int_value_or_default(k_tip_stars_path, "times", 3);
}

float tip_stars_dtime() {
    return lumo::skin_common().float_value_or_default(k_tip_stars_path, "dtime", 1.0f);
}

// A result other than null always has exactly the size of the box, so callers can place it without
// measuring. A picture that already has that size is returned itself, not as a copy.
std::shared_ptr<Lumo::Image> fit_image_to_box(const std::shared_ptr<Lumo::Image>& picture,
                                              const math::Dimensions2<int>& box) {
    if (!picture || box.width <= 0 || box.height <= 0)
        return nullptr;
    const int w = picture->get_width();
    const int h = picture->get_height();
    if (w == box.width && h == box.height)
        return picture;
    auto fitted = new_cleared_image(box.width, box.height);
    Lumo::Graphics g(fitted.get());
    // A smaller picture is centred and not enlarged: 40 by 30 in a 64 by 64 box is drawn at (12,
    // 17). One of 200 by 30 is squeezed to 64 by 30 at (0, 17), which gives up its proportions.
    if (w <= box.width && h <= box.height)
        g.draw_image(picture.get(), (box.width - w) / 2, (box.height - h) / 2);
    else
        // Squeezed per axis: a picture too large in one direction keeps its other one.
        g.draw_image_stretched(picture.get(), std::max((box.width - w) / 2, 0),
                               std::max((box.height - h) / 2, 0), std::min(w, box.width),
                               std::min(h, box.height));
    return fitted;
}

std::shared_ptr<Lumo::DDImage> display_image_of(const std::shared_ptr<Lumo::Image>& picture) {
    if (!picture)
        return nullptr;
    // A display image is handed back as it is, so the result may be shared with the caller's
    // picture.
    if (auto display = std::dynamic_pointer_cast<Lumo::DDImage>(picture))
        return display;
    auto texture = std::make_shared<Lumo::DDImage>();
    const int width = picture->get_width();
    const int height = picture->get_height();
    texture->Create(width, height);
    if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(picture.get())) {
        // Copies the pixels straight across, which relies on both images holding width * height
        // pixels row after row. bits_changed() has to follow, since the texture cannot notice a
        // direct write to its bits.
        std::copy(memory->GetBits(), memory->GetBits() + width * height, texture->GetBits());
        texture->bits_changed();
    } else {
        // Other image classes offer no pixels to copy and are drawn instead. Clearing first keeps
        // their transparent areas blank.
        texture->clear();
        Lumo::Graphics g(texture.get());
        g.draw_image(picture.get(), 0, 0);
    }
    return texture;
}

// --- Drawing contents.

TaskElementDrawingContent::TaskElementDrawingContent(
    GameDesktop* desktop, std::weak_ptr<logic::TaskElementManagerBase> manager,
    const DrawingContentParams& params)
    : m_desktop(desktop), m_manager(std::move(manager)), m_params(params) {}

TaskElementDrawingContent::~TaskElementDrawingContent() = default;

std::shared_ptr<TaskElementDrawingContent>
TaskElementDrawingContent::create(GameDesktop* desktop,
                                  const std::weak_ptr<logic::TaskElementManagerBase>& manager,
                                  const DrawingContentParams& params) {
    // The type is read from the living manager. A manager that has gone, one without an element,
    // and a type with no drawing content all give null, so callers must check the result.
    const std::shared_ptr<logic::TaskElementManagerBase> alive = manager.lock();
    if (!alive || !alive->task_element_data_base())
        return nullptr;
    switch (alive->task_element_data_base()->type) {
    case logic::k_obj_by_title:
        return std::make_shared<TaskElementObjByTitleDrawingContent>(desktop, manager, params);
    case logic::k_obj_by_image:
        return std::make_shared<TaskElementObjByImageDrawingContent>(desktop, manager, params);
    case logic::k_objs_by_keys:
        return std::make_shared<TaskElementObjsByKeysDrawingContent>(desktop, manager, params);
    default:
        return nullptr;
    }
}

std::shared_ptr<logic::TaskElementBase> TaskElementDrawingContent::element_() const {
    // Locked anew on each call, so the element is empty as soon as the manager has gone. The
    // subclasses turn that into an empty title or no picture.
    const std::shared_ptr<logic::TaskElementManagerBase> manager = m_manager.lock();
    return manager ? manager->task_element_data_base() : nullptr;
}

std::wstring TaskElementDrawingContent::title_text() {
    return {};
}

std::string TaskElementDrawingContent::title_key() {
    return {};
}

const std::vector<std::shared_ptr<Lumo::Image>>& TaskElementDrawingContent::text_lines() {
    // Static because a reference is returned: a local vector would be gone before the caller could
    // read it.
    static const std::vector<std::shared_ptr<Lumo::Image>> no_lines;
    return no_lines;
}

std::shared_ptr<Lumo::Image> TaskElementDrawingContent::image() {
    // Checked before the source is asked for. With the manager gone the source could come back
    // empty, and this keeps the last picture available.
    if (m_manager.expired())
        return m_image;
    const std::shared_ptr<Lumo::Image> source = source_image();
    // Compares the pointers, not the pixels. A subclass must return a new image object when its
    // content changes, because a source edited in place would not be fitted again.
    if (source == m_source_image)
        return m_image;
    m_source_image = source;
    m_image = fit_image_to_box(source, m_params.size_fit);
    return m_image;
}

std::shared_ptr<Lumo::Image> TaskElementDrawingContentText::source_image() {
    refresh_();
    return m_text_image;
}

const std::vector<std::shared_ptr<Lumo::Image>>& TaskElementDrawingContentText::text_lines() {
    // Refreshes by itself, so the lines are current even if image() was not called first. With the
    // manager gone the title is empty and so are the lines, whereas image() keeps its last
    // picture.
    refresh_();
    return m_lines;
}

void TaskElementDrawingContentText::refresh_() {
    const std::wstring text = title_text();
    // Text is rendered only when it differs from the last one. The new image object made then is
    // what lets image() notice the change.
    if (text == m_text)
        return;
    m_text = text;
    TaskElementPicture picture = text_picture(text, m_params.text_params, m_params.size_fit.width);
    m_text_image = std::move(picture.image);
    m_lines = std::move(picture.lines);
}

TaskElementObjByTitleDrawingContent::TaskElementObjByTitleDrawingContent(
    GameDesktop* desktop, std::weak_ptr<logic::TaskElementManagerBase> manager,
    const DrawingContentParams& params)
    : TaskElementDrawingContentText(desktop, std::move(manager), params) {}

std::wstring TaskElementObjByTitleDrawingContent::title_text() {
    const std::string key = title_key();
    // The text is looked up on each call and not stored, so refresh_() can see a change in the
    // skin's text as well as in the key.
    return key.empty() ? std::wstring() : lumo::skin().text(key);
}

std::string TaskElementObjByTitleDrawingContent::title_key() {
    const auto element = std::dynamic_pointer_cast<logic::TaskElementObjByTitle>(element_());
    return element ? title_key_of(*element) : std::string();
}

TaskElementObjsByKeysDrawingContent::TaskElementObjsByKeysDrawingContent(
    GameDesktop* desktop, std::weak_ptr<logic::TaskElementManagerBase> manager,
    const DrawingContentParams& params)
    : TaskElementDrawingContentText(desktop, std::move(manager), params) {}

std::wstring TaskElementObjsByKeysDrawingContent::title_text() {
    const auto element = std::dynamic_pointer_cast<logic::TaskElementObjsByKeys>(element_());
    // The title contains the element's number, so a change in that number alters the text and
    // leads to a new picture.
    return element ? objs_by_keys_title(*element) : std::wstring();
}

TaskElementObjByImageDrawingContent::TaskElementObjByImageDrawingContent(
    GameDesktop* desktop, std::weak_ptr<logic::TaskElementManagerBase> manager,
    const DrawingContentParams& params)
    : TaskElementDrawingContent(desktop, std::move(manager), params) {}

std::shared_ptr<Lumo::Image> TaskElementObjByImageDrawingContent::source_image() {
    // The picture is made once and then kept, even if the element changes later. A failed attempt
    // leaves m_picture empty, so the next call tries again.
    if (m_picture || !m_desktop)
        return m_picture;
    const auto element = std::dynamic_pointer_cast<logic::TaskElementObjByImage>(element_());
    if (!element)
        return nullptr;
    // Wrapping the desktop in this class is what lets presentation_picture() find the desktop's
    // image cache.
    const GameInterfaceByGameDesktop game(*m_desktop);
    m_picture = element_image_of(game, *element, m_params.size_fit, m_params.contour_params).image;
    return m_picture;
}

} // namespace zorva::game::gui
