// What stands in a slot of the task list for each kind of task element: the title texts with
// their placeholders, the object pictures by image type (contour, icon, part or plain) rotated,
// mirrored and fitted, and the drawing contents that feed the item slots of the group panels.
// The task-list panel, the bonus-task panel, the hint picture, the tooltip renderer and the group
// renderers call them; main thread only.
#pragma once

#include "Core/objdata/contours.h"
#include "lib/converters/TextParams.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class DDImage;
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::game::logic {
class Game;
class MaterialObj;
class Place;
class TaskList;
class TaskElementManagerBase;
struct ImageRepresentation;
struct TaskElementBase;
struct TaskElementCompoundComplete;
struct TaskElementObjByImage;
struct TaskElementObjsByKeys;
struct TaskElementPlaceObjects;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameDesktop;
class GameInterface;

// The image types of an element picture; 3 is the object's own picture.
inline constexpr std::int32_t k_element_image_contour = 0;
inline constexpr std::int32_t k_element_image_icon = 1;
inline constexpr std::int32_t k_element_image_part = 2;
inline constexpr std::int32_t k_element_image_plain = 3;

// A picture a slot draws: an element picture, or a text picture with its line pictures.
struct TaskElementPicture {
    std::shared_ptr<Lumo::Image> image;              // empty: the slot draws nothing
    std::vector<std::shared_ptr<Lumo::Image>> lines; // of a text, one per line, top to bottom
    std::shared_ptr<Lumo::Image> plain_image;        // the object itself over its outline
    math::Point2<int> offset;                        // of the plain picture from the picture
};

// How the drawing contents of one panel look.
struct DrawingContentParams {
    math::Dimensions2<int> size_fit{64, 64}; // the box every content picture is fitted into
    lib::TextParams text_params;             // font and colour of the text contents
    core::ContourParams contour_params;      // the outline of contour pictures
};

// The common skin's "size_fit" of the path, the language skin's path + "/text_params" and the
// contour at path + "/contour_params"; answers what the contour reader answers.
bool read_content_params(DrawingContentParams& params, const std::string& skin_path);

// --- Titles.

// Kind 0: "menu/objs/" + its title key; kinds 5 and 6: their title path; others empty.
std::string title_key_of(const logic::TaskElementBase& element);
bool has_object_title(const std::string& key);
std::wstring object_title(const std::string& key);
// Index -1 names the list's action title; an element of a titles list its title key.
std::string element_title_key(const logic::TaskList& task_list, std::int32_t index);
// What the task list shows for the element, by the list's mode; empty for a picture list.
std::wstring element_title_text(const logic::Game& game, const logic::TaskList* task_list,
                                std::int32_t index);
// The group's text, a blank and the number of objects still to find.
std::wstring objs_by_keys_title(const logic::TaskElementObjsByKeys& element);
std::wstring compound_complete_title(const logic::Game& game,
                                     const logic::TaskElementCompoundComplete& element);
std::wstring place_objects_title(const logic::TaskElementPlaceObjects& element);
// The parts of the object's current presentation when it is compound, else 0.
int compound_parts_count(const logic::MaterialObj& obj);
int installed_parts_count(const logic::MaterialObj& obj);

using TextReplacements = std::map<std::wstring, std::wstring>;
void set_placeholder(TextReplacements& replacements, const wchar_t* key, int value);
void set_placeholder(TextReplacements& replacements, const std::wstring& key, int value);

// --- Pictures.

// The presentation's picture of the image type, fitted into the max size; a contour picture is
// the outline with the plain picture inside it. Empty without such a presentation or picture.
TaskElementPicture element_image(const GameInterface& game, const std::string& presentation_id,
                                 std::int32_t image_type, float angle, bool flip_vertical,
                                 bool flip_horizontal, const math::Dimensions2<int>& max_size,
                                 const core::ContourParams& contour);
TaskElementPicture element_image_of(const GameInterface& game,
                                    const logic::ImageRepresentation& representation,
                                    std::int32_t image_type, const math::Dimensions2<int>& max_size,
                                    const core::ContourParams& contour);
TaskElementPicture element_image_of(const GameInterface& game,
                                    const logic::TaskElementObjByImage& element,
                                    const math::Dimensions2<int>& max_size,
                                    const core::ContourParams& contour);
// The presentation drawn once (a compound one with every part), mirrored, rotated by the angle
// in radians about its centre and scaled down into the max size; empty without a picture.
std::shared_ptr<Lumo::MemoryImage> presentation_picture(const GameInterface& game,
                                                        const std::string& presentation_id,
                                                        float angle, bool flip_vertical,
                                                        bool flip_horizontal,
                                                        const math::Dimensions2<int>& max_size);
// The text in the parameters' font and colour, wrapped at the width: the block and its lines.
// Empty for an empty text or font id.
TaskElementPicture text_picture(const std::wstring& text, const lib::TextParams& params, int width);

// A designer's tool: for every flagged, named marking object with known object data, its
// outline and plain picture side by side under "!contours/" + name + ".png". A name that could
// leave that folder is skipped.
using RepresentationPictureMaker =
    std::function<TaskElementPicture(const logic::ImageRepresentation&)>;
void dump_contour_images(const std::list<logic::Place>& places, const GameInterface& game,
                         const RepresentationPictureMaker& picture_maker);

// The hint's stars around an object's contour: how many bursts, and the seconds between them.
int tip_stars_times();
float tip_stars_dtime();

// The train of bursts of a running hint, in game time: the first is due at its start, each
// later one "dtime" after the one before.
struct TipStarsTrain {
    void start(float now) {
        left = tip_stars_times();
        next_time = now;
    }
    bool due(float now) const { return left > 0 && now >= next_time; }
    // A burst went out: one less to come, the next "dtime" later.
    void fired(float now) {
        --left;
        next_time = now + tip_stars_dtime();
    }

    int left = 0; // bursts still to come
    float next_time = std::numeric_limits<float>::infinity();
};

// The picture inside a cleared box of that size: stretched into it when larger in either
// direction, else centred unscaled; the picture itself when it has that size, empty for none
// or for a box without pixels.
std::shared_ptr<Lumo::Image> fit_image_to_box(const std::shared_ptr<Lumo::Image>& picture,
                                              const math::Dimensions2<int>& box);
// The animations take display images only: the picture itself when it is one, else a copy of
// its pixels; empty for none.
std::shared_ptr<Lumo::DDImage> display_image_of(const std::shared_ptr<Lumo::Image>& picture);

// --- Drawing contents of the group panels' item slots.

class TaskElementDrawingContent {
public:
    // The content of the element's kind (0, 1 or 2); none for other kinds, an expired manager
    // or one without element data.
    static std::shared_ptr<TaskElementDrawingContent>
    create(GameDesktop* desktop, const std::weak_ptr<logic::TaskElementManagerBase>& manager,
           const DrawingContentParams& params);

    virtual ~TaskElementDrawingContent();
    TaskElementDrawingContent(const TaskElementDrawingContent&) = delete;
    TaskElementDrawingContent& operator=(const TaskElementDrawingContent&) = delete;

    // The unfitted picture of the content.
    virtual std::shared_ptr<Lumo::Image> source_image() = 0;
    virtual std::wstring title_text();
    virtual std::string title_key();
    virtual const std::vector<std::shared_ptr<Lumo::Image>>& text_lines();

    // The source fitted into the size-fit box; rebuilt only when the source changes, and kept
    // after the element has expired.
    std::shared_ptr<Lumo::Image> image();

    const DrawingContentParams& params() const { return m_params; }

protected:
    TaskElementDrawingContent(GameDesktop* desktop,
                              std::weak_ptr<logic::TaskElementManagerBase> manager,
                              const DrawingContentParams& params);
    // Null once the manager has expired or without element data.
    std::shared_ptr<logic::TaskElementBase> element_() const;

    GameDesktop* m_desktop;                                 // reaches the game and its data
    std::weak_ptr<logic::TaskElementManagerBase> m_manager; // of the element shown
    DrawingContentParams m_params;
    std::shared_ptr<Lumo::Image> m_image;        // the fitted picture
    std::shared_ptr<Lumo::Image> m_source_image; // the source it was fitted from
};

// The contents that show the element's title as a picture.
class TaskElementDrawingContentText : public TaskElementDrawingContent {
public:
    std::shared_ptr<Lumo::Image> source_image() override;
    std::wstring title_text() override = 0;
    const std::vector<std::shared_ptr<Lumo::Image>>& text_lines() override;

protected:
    using TaskElementDrawingContent::TaskElementDrawingContent;

private:
    // Draws the title again when it changed since the last drawing.
    void refresh_();

    std::wstring m_text;                               // the last text drawn
    std::vector<std::shared_ptr<Lumo::Image>> m_lines; // its line pictures
    std::shared_ptr<Lumo::Image> m_text_image;         // its picture
};

class TaskElementObjByTitleDrawingContent : public TaskElementDrawingContentText {
public:
    TaskElementObjByTitleDrawingContent(GameDesktop* desktop,
                                        std::weak_ptr<logic::TaskElementManagerBase> manager,
                                        const DrawingContentParams& params);
    std::wstring title_text() override;
    std::string title_key() override;
};

class TaskElementObjsByKeysDrawingContent : public TaskElementDrawingContentText {
public:
    TaskElementObjsByKeysDrawingContent(GameDesktop* desktop,
                                        std::weak_ptr<logic::TaskElementManagerBase> manager,
                                        const DrawingContentParams& params);
    std::wstring title_text() override;
};

class TaskElementObjByImageDrawingContent : public TaskElementDrawingContent {
public:
    TaskElementObjByImageDrawingContent(GameDesktop* desktop,
                                        std::weak_ptr<logic::TaskElementManagerBase> manager,
                                        const DrawingContentParams& params);
    // Made once, on first use.
    std::shared_ptr<Lumo::Image> source_image() override;

private:
    std::shared_ptr<Lumo::Image> m_picture; // the element's picture, once made
};

} // namespace zorva::game::gui
