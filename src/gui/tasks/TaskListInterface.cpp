/*
 * Shows the level's current task list as a panel of entries laid out in columns and rows. The skin
 * fills one layout per list type, and sizes and positions are worked out from the layout of the
 * list held in m_task_list. On update, once no view is expired or moving, the panel adopts the
 * game's list, creates views for elements that fit and may close gaps between columns; then the
 * views run and the gone ones are dropped. When the game switches lists, the old views fade out
 * first, because their indexes refer to the old list. Clicks and hovering find a view by position
 * and may lead to a hint.
 */
#include "gui/tasks/TaskListInterface.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/app/game_functions.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskElementHintImage.h"
#include "gui/tasks/TaskElementInterface.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/text_images.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/marking/PlayParams.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/elements/task_element_types.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/task_list_type.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <limits>
#include <map>

namespace zorva::game::gui {

namespace {

// Cursor indexes handed to the level's interface while the mouse is over an incomplete entry;
// Game::tip_ready() decides between the two.
constexpr int k_cursor_tip_ready = 6;
constexpr int k_cursor_tip_not_ready = 7;

// The layouts' node names by kind of list.
constexpr const char* k_type_names[] = {"titles", "pairs", "differences", "images", "groups"};
// The single-node form of the skin is used only when all of these attributes are on the panel's
// own node; if one is absent, load_params_ reads the common node and the nodes per type instead.
constexpr const char* k_single_node_values[] = {
    "position",        "dimensions",          "rows_num",        "cols_num",
    "element_ly_type", "elements_interval_y", "element_text_ly", "element_image_ly"};

// A key absent from the configuration counts as off.
bool config_switch(const char* key) {
    return lumo::app_config().get<bool>(key, false);
}

// Changes only what the node has.
void read_layout(lumo::Skin& skin, const std::string& path, TaskListLayout& layout) {
    // A new position moves the whole rectangle and keeps its size: with x = 10 and x2 = 110, a
    // position of 30 gives x2 = 130. It has to come before the dimensions, which are measured from
    // the new corner.
    if (skin.attribute_exist(path, "position")) {
        const math::Point2<int> at = skin.position(path);
        layout.x2 += at.x - layout.x;
        layout.y2 += at.y - layout.y;
        layout.x = at.x;
        layout.y = at.y;
    }
    if (skin.attribute_exist(path, "dimensions")) {
        const math::Dimensions2<int> size = skin.dimensions(path);
        layout.x2 = layout.x + size.width;
        layout.y2 = layout.y + size.height;
    }
    if (skin.attribute_exist(path, "rows_num"))
        layout.rows_num = skin.int_value(path, "rows_num");
    if (skin.attribute_exist(path, "cols_num"))
        layout.cols_num = skin.int_value(path, "cols_num");
    if (skin.attribute_exist(path, "element_ly_type"))
        layout.element_ly_type =
            element_ly_type_from_string(skin.string_value(path, "element_ly_type", ""));
    // Tests the type the layout now has, which may be inherited from the common layout. With a
    // type other than 0 the fixed height is cleared, and an element_ly_const in the node is
    // ignored.
    if (layout.element_ly_type != 0)
        layout.element_ly_const = 0;
    else if (skin.attribute_exist(path, "element_ly_const"))
        layout.element_ly_const = skin.int_value(path, "element_ly_const");
    if (skin.attribute_exist(path, "elements_col_placing_type"))
        layout.elements_col_placing_type = elements_col_placing_from_string(
            skin.string_value(path, "elements_col_placing_type", ""));
    if (skin.attribute_exist(path, "elements_interval_y"))
        layout.elements_interval_y = skin.int_value(path, "elements_interval_y");
}

// The result is fully opaque; transparency comes from the alpha values kept elsewhere, such as the
// view's alpha.
Lumo::Color color_of(const std::string& text) {
    const lib::Rgb rgb = lib::rgb_from_string(text);
    return Lumo::Color(rgb.red, rgb.green, rgb.blue, 255);
}

} // namespace

// Holds the layouts and the pictures waiting for room, so that both stay out of the class
// declaration.
struct TaskListInterface::Impl {
    explicit Impl(TaskListInterface& owner_) : owner(&owner_) {}

    TaskListInterface* owner;
    // Indexed by the list's type, with k_common_layout standing in when there is no list or its
    // type has no layout of its own.
    TaskListLayout layouts[k_layouts];
    // Keyed by element index. content() looks here first, so a later attempt to place the element
    // doesn't lay its text out again; the entry is erased once the view is made.
    std::map<int, TaskElementPicture> content_cache; // contents that found no room
};

// The hint image is given this panel before load_params_ has run, so its constructor must not
// count on the layouts or params being filled. Both subscriptions capture this and go through the
// panel's own packet client.
TaskListInterface::TaskListInterface(GameDesktop& desktop_, core::Session& session,
                                     const std::string& skin_path)
    : InterfaceElementBasicRenderer(desktop_, k_layer, k_order), m(std::make_unique<Impl>(*this)),
      m_packet_client(&session.packet_sender()), m_skin_path(skin_path) {
    m_hint_image =
        std::make_unique<TaskElementHintImage>(session, *this, skin_path + "/element_hint_image");
    load_params_();
    m_packet_client.subscribe(logic::k_erase_from_task,
                              [this](logic::GameAction& action) { on_erase_from_task_(action); });
    m_packet_client.subscribe(logic::k_find_task_element_view,
                              [this](logic::GameAction& action) { on_find_view_(action); });
}

// The views go before the client that their packets go through.
TaskListInterface::~TaskListInterface() {
    m_elements.clear();
    m_hint_image.reset();
}

// Fills the layouts in one of two ways, then reads fonts, colours, motions and the contour. Later
// code picks a layout by list type alone and doesn't know which form the skin used.
void TaskListInterface::load_params_() {
    lumo::Skin& skin = lumo::skin();
    const std::string& path = m_skin_path;
    const bool single =
        std::all_of(std::begin(k_single_node_values), std::end(k_single_node_values),
                    [&](const char* name) { return skin.attribute_exist(path, name); });
    if (single) {
        TaskListLayout one;
        read_layout(skin, path, one);
        // The bottom edge is derived from the rows instead of the node's dimensions. With y = 100,
        // 3 rows, a height of 40 and an interval of 5 it is 100 + 120 + 10 = 230.
        const auto with_height = [&](const char* attribute) {
            TaskListLayout layout = one;
            const int height = skin.int_value(path, attribute);
            layout.element_ly_const = height;
            layout.y2 = layout.y + height * layout.rows_num +
                        layout.elements_interval_y * (layout.rows_num - 1);
            return layout;
        };
        const TaskListLayout text = with_height("element_text_ly");
        const TaskListLayout image = with_height("element_image_ly");
        // Lists of images get the layout with the image height; the others, the common layout
        // included, get the one with the text height.
        for (int t = 0; t < k_layouts; ++t)
            m->layouts[t] = t == logic::task_list_type_images ? image : text;
    } else {
        read_layout(skin, path + "/task_list_common_params", m->layouts[k_common_layout]);
        // Each type starts as a copy of the common layout, so its node needs to name only what
        // differs. The common layout must therefore be read before this loop.
        for (int t = 0; t < k_common_layout; ++t) {
            m->layouts[t] = m->layouts[k_common_layout];
            read_layout(skin, path + "/task_list_" + k_type_names[t] + "_params", m->layouts[t]);
        }
    }

    // A speed missing from the skin is read as 0.
    m_params.appear_alpha_speed = skin.float_value_or_default(path, "appear_alpha_speed", 0.0f);
    m_params.elements_font_id = skin.string_value(path + "/elements_font", "id", "");
    m_params.elements_font = skin.font_at(path + "/elements_font");
    m_params.title_font = skin.font_at(path + "/title_font");
    m_params.title_color = color_of(skin.string_value(path, "title_color", ""));
    m_params.text_color = color_of(skin.string_value(path, "text_elements_color", ""));
    const std::string joining = path + "/joining";
    m_params.joining =
        lib::MotionParams(skin.float_value_or_default(joining, "acceleration", 0.0f),
                          skin.float_value_or_default(joining, "speed_max", 0.0f),
                          skin.float_value_or_default(joining, "back_acceleration", 0.0f));
    const std::string joining_x = path + "/joining_x";
    // The presence of this node is itself the switch: without it update() never calls
    // join_columns_, and emptied columns stay where they are.
    m_params.joining_x = lib::MotionParams::exists_in_skin(skin, joining_x);
    if (m_params.joining_x)
        m_params.joining_x_params.load_from_skin(skin, joining_x);

    // The contour is read from the common skin, though under this panel's path; the values above
    // come from the panel's skin.
    lumo::Skin& common = lumo::skin_common();
    const std::string contour = path + "/contour_params";
    m_params.contour.color = color_of(common.string_value(contour, "color", ""));
    m_params.contour.width = common.int_value_or_default(contour, "width", 0);
    m_params.contour.alpha_0 = common.int_value_or_default(contour, "alpha0", 0);
    m_params.contour.alpha_1 = common.int_value_or_default(contour, "alpha1", 0);
    m_params.contour_read = true;
}

bool TaskListInterface::is_finished() {
    return false;
}

void TaskListInterface::draw_under(Lumo::Graphics&) {}

logic::Game& TaskListInterface::game() const {
    return desktop->game();
}

// An index out of range is clamped, so -1 gives the first layout here, whereas current_layout()
// answers a missing list with the common one.
const TaskListLayout& TaskListInterface::layout(int index) const {
    return m->layouts[std::clamp(index, 0, k_layouts - 1)];
}

// Follows the list in m_task_list, not the game's. While an old list is fading out, its views
// therefore keep the geometry they were placed with.
const TaskListLayout& TaskListInterface::current_layout() const {
    const std::shared_ptr<logic::TaskList> list = task_list();
    const int type = list ? list->type() : -1;
    return m->layouts[type >= 0 && type < k_common_layout ? type : k_common_layout];
}

// The area for the entries, below the title picture. With y = 50, y2 = 300 and a title 20 high,
// the top is 70 and 230 remain; when the title goes, the top returns to 50.
math::Box2<int> TaskListInterface::box() const {
    const TaskListLayout& layout = current_layout();
    const int title = m_title_picture ? m_title_picture->get_height() : 0;
    return math::Box2<int>(layout.x, layout.y + title, layout.x2, layout.y2);
}

// Gives -1 when there is no list; element_height() relies on that negative value to answer 0.
int TaskListInterface::mode() const {
    const std::shared_ptr<logic::TaskList> list = task_list();
    return list ? logic::task_list_type_to_mode(list->type()) : -1;
}

// The highest column in use plus one, not the number of filled columns: a single view in column 2
// gives 3.
int TaskListInterface::columns_used() const {
    int used = 0;
    for (const auto& view : m_elements)
        used = std::max(used, view->column + 1);
    return used;
}

// The panel's width is shared among the columns in use, not cols_num: 300 wide gives 300 for one
// column and 150 each for two. The width can thus change whenever a view is added, dropped or
// shifted. The division is unsigned, so x2 must not lie left of x.
int TaskListInterface::column_width() const {
    const TaskListLayout& layout = current_layout();
    return static_cast<int>(static_cast<unsigned>(layout.x2 - layout.x) /
                            static_cast<unsigned>(std::max(1, columns_used())));
}

int TaskListInterface::column_x(int column) const {
    return current_layout().x + column * column_width();
}

// Type 0 gives every entry the fixed height, type 1 measures the entry, and other types give 0.
// The value feeds both the placing of rows and the hit test, so the two agree.
int TaskListInterface::element_height(const TaskElementInterface& view) const {
    const TaskListLayout& layout = current_layout();
    switch (layout.element_ly_type) {
    case 0:
        return layout.element_ly_const;
    case 1: {
        const int play_mode = mode();
        // An image entry without a picture has no height; it must not fall through to measuring a
        // title.
        if (play_mode == logic::play_mode_by_image)
            return view.picture() ? view.picture()->get_height() : 0;
        if (play_mode < 0 || play_mode > logic::play_mode_by_keys)
            return 0;
        if (view.picture())
            return view.picture()->get_height();
        // The title's layout is kept with the view until the width changes.
        const int width = column_width();
        // A kept height of 0 is valid, and only -1 means that nothing is kept for this width.
        // After the column width changes, the title is measured again.
        const int kept = view.kept_height(width);
        if (kept >= 0)
            return kept;
        ++m_text_layouts;
        const auto spot = lib::make_text_spot(view.title(), m_params.elements_font,
                                              m_params.text_color, width, true);
        // A title that yields no spot counts as 0 high, and that 0 is kept too, so it isn't tried
        // again at the same width.
        const int height = spot ? spot->dimensions().height : 0;
        view.keep_height(width, height);
        return height;
    }
    default:
        return 0;
    }
}

// The height an element would take before it has a view, used to decide whether it fits. Unlike
// element_height() it never measures a title: for type 1, no picture means 0.
int TaskListInterface::content_height(const Lumo::Image* picture) const {
    const TaskListLayout& layout = current_layout();
    switch (layout.element_ly_type) {
    case 0:
        return layout.element_ly_const;
    case 1:
        return picture ? picture->get_height() : 0;
    default:
        return 0;
    }
}

math::Dimensions2<int> TaskListInterface::cell_size(const TaskElementInterface& view) const {
    return {column_width(), element_height(view)};
}

// Pairs of row and height in list order. The row travels with the height, so the layout functions
// needn't rely on the order of the views.
std::vector<ColumnEntry> TaskListInterface::column_(int column) const {
    std::vector<ColumnEntry> entries;
    for (const auto& view : m_elements)
        if (view->column == column)
            entries.push_back({view->row, element_height(*view)});
    return entries;
}

// The result depends on the views now in m_elements, both through the column width and through the
// heights in the column, so it has to be asked again when they change.
math::Point2<int> TaskListInterface::cell_position(int column, int row) const {
    const math::Box2<int> b = box();
    return {column_x(column),
            column_cell_y(current_layout(), b.top, b.bottom - b.top, column_(column), row)};
}

int TaskListInterface::column_free_height(int column) const {
    const math::Box2<int> b = box();
    // The gui:: prefix is needed: inside the class the member of the same name hides the free
    // function.
    return gui::column_free_height(current_layout(), b.bottom - b.top, column_(column));
}

// Passing the largest int as the row counts the whole column, which is how add_element() finds the
// next row.
int TaskListInterface::elements_in_column_before(int column, int row) const {
    return static_cast<int>(
        std::count_if(m_elements.begin(), m_elements.end(),
                      [&](const auto& view) { return view->column == column && view->row < row; }));
}

// Once the game has moved to another list, every view counts as expired, whatever its own element
// says. That keeps settled() false until the old views are gone.
bool TaskListInterface::element_expired(const TaskElementInterface& view) const {
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (!list || list != game().task_list())
        return true;
    // The closing entry has index -1 and no element behind it, so it lives as long as the list
    // names both a closing title and an object. Handling it here also keeps -1 away from the
    // unsigned cast below.
    if (view.index < 0) {
        const logic::NecessaryActionData& closing = list->necessary_action();
        return closing.title_key.empty() || closing.dyn_obj_id.empty();
    }
    return list->is_expired(static_cast<std::uint32_t>(view.index));
}

// An empty column counts as settled. One expired or moving view is enough to hold back the whole
// column.
bool TaskListInterface::column_settled(int column) const {
    return std::none_of(m_elements.begin(), m_elements.end(), [&](const auto& view) {
        return view->column == column && (element_expired(*view) || view->is_moving());
    });
}

bool TaskListInterface::settled() const {
    return std::none_of(m_elements.begin(), m_elements.end(), [&](const auto& view) {
        return element_expired(*view) || view->is_moving();
    });
}

// Passing -1 finds the closing entry; null means that the element has no view.
std::shared_ptr<TaskElementInterface> TaskListInterface::element_by_index(int element_index) const {
    for (const auto& view : m_elements)
        if (view->index == element_index)
            return view;
    return nullptr;
}

std::shared_ptr<TaskElementInterface>
TaskListInterface::element_at(const math::Point2<float>& point) const {
    for (const auto& view : m_elements) {
        // The whole cell is tested, not just the picture, so a press beside a narrow title still
        // hits. The right and bottom edges are excluded, so two touching cells can't both claim a
        // point.
        const math::Dimensions2<int> size = cell_size(*view);
        const math::Point2<float>& at = view->position();
        if (point.x >= at.x && point.y >= at.y && point.x < at.x + static_cast<float>(size.width) &&
            point.y < at.y + static_cast<float>(size.height))
            return view;
    }
    return nullptr;
}

std::wstring TaskListInterface::element_text(int element_index) const {
    const std::shared_ptr<logic::TaskList> list = task_list();
    return element_title_text(game(), list.get(), element_index);
}

std::string TaskListInterface::element_title(int element_index) const {
    const std::shared_ptr<logic::TaskList> list = task_list();
    return list ? element_title_key(*list, element_index) : std::string();
}

// Tries the pictures that found no room, then the element's text, then its image in a list of
// images. An empty picture comes back when none applies.
TaskElementPicture TaskListInterface::content(int element_index) const {
    const auto cached = m->content_cache.find(element_index);
    if (cached != m->content_cache.end())
        return cached->second;
    const std::wstring text = element_text(element_index);
    if (!text.empty()) {
        ++m_text_layouts;
        lib::TextParams text_params;
        text_params.set_font_and_color(m_params.elements_font_id, m_params.text_color);
        return text_picture(text, text_params, column_width());
    }
    const auto images = std::dynamic_pointer_cast<logic::TasksListImages>(task_list());
    // The negative index is ruled out before the cast; otherwise -1 would become a huge unsigned
    // value.
    if (images && mode() == logic::play_mode_by_image && element_index >= 0 &&
        static_cast<std::size_t>(element_index) < images->images().size()) {
        // Necessary objects of another kind make the cast null, and the image type is then 0.
        const auto necessary = std::dynamic_pointer_cast<logic::NecessaryObjectsImages>(
            game().play_params().necessary_objects);
        return representation_picture(images->images()[static_cast<std::size_t>(element_index)],
                                      necessary ? static_cast<std::int32_t>(necessary->image_type)
                                                : 0);
    }
    return {};
}

TaskElementPicture
TaskListInterface::representation_picture(const logic::ImageRepresentation& representation,
                                          std::int32_t image_type) const {
    math::Dimensions2<int> cell;
    // In image mode the picture is sized for the column as it is now. In other modes the cell
    // comes from the images layout and its fixed cols_num: 240 wide with 3 columns gives 80,
    // however many columns this panel uses.
    if (mode() == logic::play_mode_by_image) {
        cell = {column_width(), current_layout().element_ly_const};
    } else {
        const TaskListLayout& images = m->layouts[logic::task_list_type_images];
        cell = {(images.x2 - images.x) / std::max(1, images.cols_num), images.element_ly_const};
    }
    const GameInterfaceByGameDesktop game_interface(*desktop);
    return element_image_of(game_interface, representation, image_type, cell, m_params.contour);
}

// Copies the entry into an image of its own, so the effect doesn't need the view's picture
// afterwards. It is given the view's current alpha, which may be below full when the entry was
// still fading in.
std::shared_ptr<DisappearanceByAlpha>
TaskListInterface::make_alpha_disappearance(const TaskElementInterface& view,
                                            const AlphaChangeParams& params) const {
    const int width = column_width();
    const int height = element_height(view);
    std::shared_ptr<Lumo::MemoryImage> cell;
    // An entry without area gets a null image instead of one of zero size.
    if (width > 0 && height > 0) {
        cell = std::make_shared<Lumo::MemoryImage>();
        cell->Create(width, height);
        cell->clear();
        if (view.picture()) {
            Lumo::Graphics graphics(cell.get());
            // Centres the picture in the cell: a picture 60 wide in a cell of 100 starts at 20.
            graphics.draw_image(view.picture().get(), (width - view.picture()->get_width()) / 2,
                                (height - view.picture()->get_height()) / 2);
        }
    }
    return std::make_shared<DisappearanceByAlpha>(cell, view.alpha, params);
}

// Tells whether an entry can still offer a hint: hints on entries must be enabled and the
// element's progress must be below 1. A group must also have a member below 1, so with members at
// 1 and 0.5 it is incomplete, and with all at 1 it is not.
bool TaskListInterface::element_incomplete(const TaskElementInterface& view) const {
    if (view.index < 0 || !tip_if_click_on_task_element())
        return false;
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (!list)
        return false;
    const std::shared_ptr<logic::TaskElementBase> element =
        list->element_data(static_cast<std::uint32_t>(view.index));
    if (!element)
        return false;
    // An element with no progress record doesn't count as incomplete.
    const auto below_one = [&](const logic::TaskElementBase* e) {
        const logic::Game::FinishedElement progress = game().task_element_progress(e);
        return progress.second && progress.second->progress < 1.0f;
    };
    if (!below_one(element.get()))
        return false;
    if (element->type != logic::k_group_elements)
        return true;
    const auto group = std::dynamic_pointer_cast<logic::TaskElementGroupElements>(element);
    if (!group)
        return true;
    for (std::uint32_t member : list->group_elements(group->id))
        if (auto data = list->element_data(member); data && below_one(data.get()))
            return true;
    return false;
}

// Picks a column by free height and number of entries, then tries to place the element there as
// the next row. Whatever the reason for failure, the list is told that the element is not shown.
void TaskListInterface::add_element(int element_index) {
    const TaskListLayout& layout = current_layout();
    std::vector<int> free_heights;
    std::vector<int> entries;
    for (int c = 0; c < layout.cols_num; ++c) {
        free_heights.push_back(column_free_height(c));
        entries.push_back(elements_in_column_before(c, std::numeric_limits<int>::max()));
    }
    // Passed to choose_column() and then on to place_element_() as the height available in the
    // chosen column.
    int best = 0;
    const int column = choose_column(layout, free_heights, entries, best);
    const int row = column >= 0 ? entries[static_cast<std::size_t>(column)] : 0;
    if (column >= 0)
        place_element_(element_index, column, row, best);
    // place_element_() returns nothing, so success is seen by looking for the view. The closing
    // entry has no index that could be reported to the list.
    if (element_by_index(element_index) || element_index < 0)
        return;
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (list && list == game().task_list())
        list->element_not_shown(static_cast<std::uint32_t>(element_index));
}

// Makes a view only when the cell is within the layout's rows and columns and the content fits.
// Callers get no result and must look the view up.
void TaskListInterface::place_element_(int element_index, int column, int row, int free_height) {
    const TaskListLayout& layout = current_layout();
    if (column >= layout.cols_num || row >= layout.rows_num)
        return;
    const TaskElementPicture element_content = content(element_index);
    const int height = content_height(element_content.image.get());
    // An exact fit is accepted: 40 free takes a content 40 high, while one 48 high is cached for a
    // later attempt.
    if (free_height < height) {
        m->content_cache[element_index] = element_content;
        return;
    }
    auto view = std::make_shared<TaskElementInterface>(*this, element_index);
    view->column = column;
    view->row = row;
    view->alpha = 0.0f;
    view->set_title(element_text(element_index));
    view->set_content(element_content);
    // The view must be in the list before its position is asked, because the column width counts
    // it. For the first view in column 1 of a panel 300 wide, the offset is then 150; asked
    // earlier, it would be 300.
    m_elements.push_back(view);
    const math::Point2<int> at = cell_position(column, row);
    view->set_position({static_cast<float>(at.x), static_cast<float>(at.y)});
    m->content_cache.erase(element_index);
}

std::size_t TaskListInterface::cached_contents() const {
    return m->content_cache.size();
}

bool TaskListInterface::closing_element_exists_() const {
    return element_by_index(-1) != nullptr;
}

// The title is built once and kept until the list changes or the closing entry takes its place. An
// existing closing entry stops it from being built again.
void TaskListInterface::update_title_picture_() {
    if (m_title_picture || closing_element_exists_())
        return;
    const std::string& key = game().play_params().tasks_list_title_key;
    if (key.empty())
        return;
    const TaskListLayout& layout = current_layout();
    m_title_picture = lib::make_text_image(lumo::skin().text(key), m_params.title_font,
                                           m_params.title_color, layout.x2 - layout.x, false);
}

// Called from update() only while the panel is settled, so new entries don't appear while others
// are leaving or sliding.
void TaskListInterface::update_lists_() {
    const std::shared_ptr<logic::TaskList>& current = game().task_list();
    if (current)
        current->refresh_shown();
    // The old list stays in place until its last view is gone, since the views' indexes would mean
    // other elements in the new list.
    if (task_list() != current && !m_elements.empty())
        return;
    m_task_list = current;
    if (!current)
        return;
    // A copy: an element that finds no room leaves the list's group while this walks it.
    const logic::TaskList::ElementIndexes shown = current->output_group(0);
    for (std::uint32_t element_index : shown) {
        const int i = static_cast<int>(element_index);
        if (element_by_index(i))
            continue;
        const std::shared_ptr<logic::TaskElementManagerBase> manager =
            current->element_manager(element_index);
        // An element without a manager is shown; one whose manager reports the task completed gets
        // no new view.
        if (!manager || !manager->task_completed())
            add_element(i);
    }
    const logic::NecessaryActionData& closing = current->necessary_action();
    // When no unexpired elements are left, a single closing entry with index -1 is placed at
    // column 0, row 0, provided the list has both a title key and an object for it.
    if (current->num_not_expired_elements() == 0 && !closing.title_key.empty() &&
        !closing.dyn_obj_id.empty() && !closing_element_exists_()) {
        // The title must go first: box() starts below it, so the height passed on the next line
        // would otherwise be too small by the title's height.
        m_title_picture.reset();
        place_element_(-1, 0, 0, box().bottom - box().top);
    }
}

// Shifts views left over columns that have none. With column 0 empty and 1 and 2 filled, the views
// of 1 go to 0 and those of 2 to 1. Walking left to right is safe for this, because a shifted view
// lands in a column already passed.
void TaskListInterface::join_columns_() {
    const TaskListLayout& layout = current_layout();
    // The number of empty columns met so far, which is also how far the next filled column moves.
    int empty = 0;
    for (int c = 0; c < layout.cols_num; ++c) {
        const bool has_views = std::any_of(m_elements.begin(), m_elements.end(),
                                           [&](const auto& view) { return view->column == c; });
        if (!has_views) {
            ++empty;
            continue;
        }
        if (empty == 0)
            continue;
        for (const auto& view : m_elements)
            if (view->column == c) {
                view->column -= empty;
                view->motion_x.set_target(static_cast<float>(column_x(view->column)));
            }
    }
    // The shifts above can lower the number of columns in use and so widen the columns. Targets
    // set midway used the old width, so views still in motion are aimed again with the final one.
    for (const auto& view : m_elements)
        if (view->motion_x.active())
            view->motion_x.set_target(static_cast<float>(column_x(view->column)));
}

// Sets the cursor only over an incomplete entry; the closing entry and empty space leave it as it
// is.
void TaskListInterface::update_hover_() {
    const std::shared_ptr<TaskElementInterface> view = element_at(mouse_position_f(*desktop));
    if (!view || view->index < 0 || !element_incomplete(*view))
        return;
    if (Interface* display = desktop->interface())
        display->set_cursor_index(game().tip_ready() ? k_cursor_tip_ready : k_cursor_tip_not_ready);
}

// Stands still while the level's interface is absent or hidden or there is no list. The title
// comes first, because its height reduces the room that update_lists_() then hands out.
void TaskListInterface::update(float dt) {
    Interface* display = desktop->interface();
    if (!display || !display->is_shown() || !game().task_list())
        return;
    update_title_picture_();
    // Taken once, before new views are added, so that adding entries and joining columns depend on
    // the same state of the panel.
    const bool was_settled = settled();
    if (was_settled)
        update_lists_();
    if (was_settled && m_params.joining_x && current_layout().cols_num > 1)
        join_columns_();
    // A view may leave the list during its own update; the list is walked over a copy.
    const std::vector<std::shared_ptr<TaskElementInterface>> views(m_elements.begin(),
                                                                   m_elements.end());
    for (const auto& view : views)
        view->update(dt);
    // Views are dropped here, after all have been updated. The copy above still holds them, so
    // dropping them from the list doesn't destroy them while the function runs.
    m_elements.remove_if(
        [](const auto& view) { return view->state == TaskElementInterface::k_gone; });
    update_hover_();
    m_hint_image->update(dt);
}

void TaskListInterface::draw(Lumo::Graphics& g) {
    Interface* display = desktop->interface();
    if (!display || !display->is_shown())
        return;
    const std::shared_ptr<logic::TaskList>& current = game().task_list();
    if (!current)
        return;
    // Outlines box(), the area left for entries, so the frame starts below the title.
    if (config_switch("debug/@draw_control_rect")) {
        const math::Box2<int> b = box();
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.draw_rect(b.left, b.top, b.right - b.left, b.bottom - b.top);
    }
    const TaskListLayout& layout = current_layout();
    // The title shows while there are views or unexpired elements, and never together with the
    // closing entry.
    if (m_title_picture && (!m_elements.empty() || current->num_not_expired_elements() > 0) &&
        !closing_element_exists_())
        g.draw_image(m_title_picture.get(),
                     layout.x + (layout.x2 - layout.x - m_title_picture->get_width()) / 2,
                     layout.y);
    for (const auto& view : m_elements)
        view->draw(g);
    m_hint_image->draw(g);
    // A second pass, so that what draw_instrument() draws lies above all entries and the hint
    // image.
    for (const auto& view : m_elements)
        view->draw_instrument(g);
    if (config_switch("debug/@debug_out")) {
        if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
            g.set_font(font);
            g.set_color(Lumo::Color(255, 255, 255, 255));
            g.draw_string(L"TaskListInterface::elments.size() = " +
                              std::to_wstring(m_elements.size()),
                          0, 100);
        }
    }
}

// The press is announced for a completed element too; only the hint depends on the entry being
// incomplete. The view is held by a shared pointer, so it stays valid even if handling the packet
// removes it from the panel.
void TaskListInterface::on_select_press(const math::Point2<int>& point) {
    const std::shared_ptr<TaskElementInterface> view =
        element_at({static_cast<float>(point.x), static_cast<float>(point.y)});
    if (!view || view->index < 0)
        return;
    logic::GameAction pressed(logic::k_task_list_element_pressed,
                              std::make_shared<logic::GameActionData_Value<int>>(view->index));
    m_packet_client.send_packet(pressed);
    if (!element_incomplete(*view))
        return;
    // With the tip ready, the hint is used on the actions for this element; otherwise the player
    // gets just the tooltip.
    if (game().tip_ready())
        desktop->use_hint(game().hint_actions(view->index));
    else
        desktop->show_tip_tooltip();
}

// Completes the pressed element directly, and only when complete_task_element_by_click() allows
// it. Views of a list the game has already left are ignored, as their indexes don't belong to the
// current one.
void TaskListInterface::on_context_press(const math::Point2<int>& point) {
    if (!logic::complete_task_element_by_click())
        return;
    const std::shared_ptr<TaskElementInterface> view =
        element_at({static_cast<float>(point.x), static_cast<float>(point.y)});
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (!view || view->index < 0 || !list || list != game().task_list())
        return;
    logic::complete_task_list_element_by_taking(game(), *list,
                                                static_cast<std::uint32_t>(view->index));
}

// Only starts the old entries fading. m_task_list is not replaced here: update_lists_() adopts the
// new list once the views have gone.
void TaskListInterface::on_task_list_changed() {
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (list && list == game().task_list())
        return;
    if (!m_elements.empty()) {
        const AlphaChangeParams params = DisappearanceByAlpha::load_params(
            m_skin_path + "/on_change_task_list/DisappearanceByAlphaParams");
        // A view that is already disappearing keeps its effect instead of starting over.
        for (const auto& view : m_elements)
            if (view->state != TaskElementInterface::k_disappearing)
                view->set_effect(make_alpha_disappearance(*view, params));
    }
    m_title_picture.reset();
}

// Removes the views at once, without an effect. The list and cached contents stay, so a later
// update() may create views again for the elements still on show.
void TaskListInterface::clear() {
    m_elements.clear();
}

void TaskListInterface::clear_with_hint() {
    clear();
    m_hint_image->reset();
}

// Rebuilds the content of the erased element's view, if it has one. A packet with another payload
// is ignored.
void TaskListInterface::on_erase_from_task_(logic::GameAction& action) {
    const auto erased = action.data<logic::GameActionData_EraseFromTask>();
    if (!erased)
        return;
    for (const auto& view : m_elements)
        if (view->index == static_cast<int>(erased->element))
            view->refresh_content();
}

// Answers through the packet: the view is written into the payload that the sender holds, and the
// field is left untouched when no view matches.
void TaskListInterface::on_find_view_(logic::GameAction& action) {
    const auto asked = action.data<GameAction_GetTaskElementInterface>();
    const std::shared_ptr<logic::TaskList> list = task_list();
    if (!asked || !asked->manager || !list)
        return;
    const logic::TaskElementBase* element = asked->manager->task_element_data_base().get();
    // Views are matched by the identity of their element data, as the asker gives a manager and
    // not an index. The closing entry is skipped because -1 has no element data.
    for (const auto& view : m_elements)
        if (view->index >= 0 &&
            list->element_data(static_cast<std::uint32_t>(view->index)).get() == element) {
            asked->element_interface = view;
            return;
        }
}

} // namespace zorva::game::gui
