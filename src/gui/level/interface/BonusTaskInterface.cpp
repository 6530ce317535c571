/*
 * Runs a four-state panel: update polls output group 1 of the task list and goes from hidden
 * through sliding in, shown and sliding out back to hidden, one m_slide serving both motions. Rows
 * are built as a slide-in starts and dropped when the slide-out ends, so in between they are a
 * snapshot that outlasts erased elements. The erase action marks a row as crossed and plays a
 * sound; update then advances that row's effect and draw shows it. Lines and effects are made on
 * demand by refresh_, which must run before a row's height is read.
 */
#include "gui/level/interface/BonusTaskInterface.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/DisappearanceByCross.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/text_images.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/task_list_type.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

namespace zorva::game::gui {

namespace {

const std::string k_path = "menu/game/interface/BonusTask";
const char* const k_background = "data/Gui/images/bonus_task";
const char* const k_cross = "data/gui/images/bonus_task_item_cross";
const char* const k_instrument = "data/gui/images/bonus_task_item_cross_instrument";
const char* const k_appear_sound = "data/sound/game/BonusTask/appear";
const char* const k_disappear_sound = "data/sound/game/BonusTask/disappear";
const char* const k_cross_sound = "data/sound/game/BonusTask/element_cross";

constexpr int k_cursor_tip_ready = 6;
constexpr int k_cursor_tip_not_ready = 7;

// The slide-in brakes to rest; the slide-out leaves at full speed.
const lib::MotionParams k_slide_in(1.0f, 1.0f, 1.0f);
const lib::MotionParams k_slide_out(1.0f, 1.0f, 0.0f);

// The skin's text supplies red, green and blue only; the colour is made fully opaque.
Lumo::Color bonus_color(const std::string& text) {
    const lib::Rgb rgb = lib::rgb_from_string(text);
    return Lumo::Color(rgb.red, rgb.green, rgb.blue, 255);
}

math::Point2<int> bonus_point(lumo::Skin& skin, const char* attribute) {
    const lib::Vector2I read =
        lib::vector2i_from_string(skin.string_value(k_path, attribute, ""), true);
    return {read.x, read.y};
}

} // namespace

// Zero for a row that refresh_ has not filled yet; a null line adds nothing.
int BonusTaskInterface::Item::lines_height() const {
    int height = 0;
    for (const auto& line : lines)
        height += line ? line->get_height() : 0;
    return height;
}

BonusTaskInterface::BonusTaskInterface(GameDesktop& desktop_, core::Session& session)
    : InterfaceElementBasicRenderer(desktop_, k_layer, k_order),
      m_packet_client(&session.packet_sender()) {
    lumo::Skin& skin = lumo::skin_common();
    m_background = m_images_cache.load_image(k_background);
    // Both ends of the slide come from the skin only if both are given. Otherwise the panel rests
    // at its skin position and starts one background width to the left: resting at (10, 200) with
    // a background 180 wide, it starts at (-170, 200). With no background the two points coincide
    // and the slide moves nothing.
    if (skin.attribute_exist(k_path, "position_src") &&
        skin.attribute_exist(k_path, "position_dst")) {
        m_end_position = bonus_point(skin, "position_dst");
        m_start_position = bonus_point(skin, "position_src");
    } else {
        m_end_position = skin.position(k_path);
        m_start_position = m_end_position;
        if (m_background)
            m_start_position.x -= m_background->get_cel_width();
    }
    // The attribute is tested for existence before it is read; a value of -1 counts as not set and
    // keeps k_order.
    if (skin.attribute_exist(k_path, "plane_index") && skin.int_value(k_path, "plane_index") != -1)
        order = k_order_on_plane;
    m_current_position = {static_cast<float>(m_start_position.x),
                          static_cast<float>(m_start_position.y)};
    const std::string elements_box = k_path + "/elements_box";
    m_elements_box = math::Box2<int>(skin.position(elements_box), skin.dimensions(elements_box));
    m_packet_client.subscribe(logic::k_erased_from_task,
                              [this](logic::GameAction& action) { on_erased_(action); });
    m_title_font = skin.font_at(k_path + "/title");
    m_items_font = skin.font_at(k_path + "/items");
    m_title_color = bonus_color(skin.string_value(k_path, "title_color", ""));
    m_items_color = bonus_color(skin.string_value(k_path, "items_color", ""));
    m_cross_image = m_images_cache.load_image(k_cross);
    m_instrument_image = m_images_cache.load_image(k_instrument);
}

// The items' effects go before the client that brought their crossing.
BonusTaskInterface::~BonusTaskInterface() {
    m_items.clear();
}

logic::Game& BonusTaskInterface::game() const {
    return desktop->game();
}

// Stays false even while hidden, because update has to keep running to notice when the group fills
// again.
bool BonusTaskInterface::is_finished() {
    return false;
}

// A negative index stands for the title. An element's own text comes first; when it is empty and
// the game is played by image, the title of the pictured object is used, provided the index lies
// inside the image list. The number is put in front in any case, so item 2 with the text "Lamp"
// reads "2. Lamp".
std::wstring BonusTaskInterface::item_text_(const Item& item) const {
    if (item.element_index < 0)
        return lumo::skin().text(k_path + "/title");
    const std::shared_ptr<logic::TaskList>& list = game().task_list();
    if (!list)
        return {};
    std::wstring text = element_title_text(game(), list.get(), item.element_index);
    const auto* images = dynamic_cast<const logic::TasksListImages*>(list.get());
    if (text.empty() && images && game().play_mode() == logic::play_mode_by_image &&
        game().objs_data_manager() &&
        static_cast<std::size_t>(item.element_index) < images->images().size()) {
        const std::string key = logic::presentation_title_key(
            *game().objs_data_manager(),
            images->images()[static_cast<std::size_t>(item.element_index)].presentation_id);
        if (!key.empty())
            text = object_title(key);
    }
    return std::to_wstring(item.number) + L". " + text;
}

// Compares the fresh text with the one the lines were made for, so the costly rebuild happens only
// on a change. A row whose text is empty from the start never gets an effect, hence the null
// checks in update and draw. The crossed flag lives on the item rather than the effect, so a
// rebuilt effect of an erased element is still advanced.
void BonusTaskInterface::refresh_(Item& item) {
    std::wstring text = item_text_(item);
    if (text == item.text)
        return;
    item.text = std::move(text);
    const bool title = item.element_index < 0;
    const int width = m_elements_box.right - m_elements_box.left;
    item.lines.clear();
    for (auto& line : lib::make_line_images(item.text, title ? m_title_font : m_items_font,
                                            title ? m_title_color : m_items_color, width, !title))
        item.lines.push_back(std::move(line));
    DisappearanceByCross::Params params;
    DisappearanceByCross::load_params(k_path + "/Element/DisappearanceByCrossParams", params);
    item.effect = std::make_shared<DisappearanceByCross>(
        math::Dimensions2<int>{width, item.lines_height()}, item.lines, m_cross_image,
        m_instrument_image, params);
}

// Stacks the rows from the top, each placed from the one before it. With a title 30 high and a
// title interval of 10, the first element gets y 40; if that one is 20 high and the items interval
// is 5, the second gets 20 + 40 + 5 = 65. The offsets are set only here, so a later change of text
// does not move the rows below.
void BonusTaskInterface::layout_items() {
    m_items.clear();
    Item title;
    title.panel = this;
    m_items.push_back(title);
    const std::shared_ptr<logic::TaskList>& list = game().task_list();
    if (!list)
        return;
    lumo::Skin& skin = lumo::skin_common();
    const std::string elements_box = k_path + "/elements_box";
    const int title_interval = skin.int_value(elements_box, "title_interval_y");
    const int items_interval = skin.int_value(elements_box, "items_interval_y");
    int number = 1;
    for (std::uint32_t element_index : list->output_group(1)) {
        Item& previous = m_items.back();
        // The previous row must have its lines before its height is read, or the next one would be
        // placed as if it were empty.
        refresh_(previous);
        Item item;
        item.panel = this;
        item.number = number++;
        item.element_index = static_cast<int>(element_index);
        item.y = previous.lines_height() + previous.y +
                 (previous.element_index < 0 ? title_interval : items_interval);
        // The push may move the vector's storage, so previous is invalid from here on and is
        // fetched again in the next round.
        m_items.push_back(std::move(item));
    }
}

// The state checks run in a fixed order, so one call can pass through several: a slide-in that
// completes while the group is already empty turns at once into a slide-out. A change of the group
// during a slide waits until that slide has ended. Without a task list the state stands still, yet
// the rows are still refreshed.
void BonusTaskInterface::update(float dt) {
    const math::Point2<float> start{static_cast<float>(m_start_position.x),
                                    static_cast<float>(m_start_position.y)};
    const math::Point2<float> end{static_cast<float>(m_end_position.x),
                                  static_cast<float>(m_end_position.y)};
    // Share 0 is the start and 1 the end: from x -170 to 10, a share of 0.25 gives -125.
    const auto place = [&](float share) {
        m_current_position = {start.x + (end.x - start.x) * share,
                              start.y + (end.y - start.y) * share};
    };
    if (const std::shared_ptr<logic::TaskList>& list = game().task_list()) {
        const bool has_bonus = !list->output_group(1).empty();
        if (m_state == k_sliding_in) {
            m_slide.update(dt);
            place(m_slide.value());
            if (m_slide.complete())
                m_state = k_shown;
        }
        if (m_state == k_shown && !has_bonus) {
            m_state = k_sliding_out;
            m_slide.start(0.0f, 1.0f, k_slide_out);
            lumo::play_sound(k_disappear_sound, false, false);
        }
        if (m_state == k_sliding_out) {
            m_slide.update(dt);
            // The motion runs from 0 to 1 in both directions, so its complement walks the panel
            // back: a value of 0.25 places it at share 0.75.
            place(1.0f - m_slide.value());
            if (m_slide.complete()) {
                m_state = k_hidden;
                // The rows are kept until now because they are still drawn while the panel leaves.
                m_items.clear();
            }
        }
        if (m_state == k_hidden && has_bonus) {
            m_state = k_sliding_in;
            m_slide.start(0.0f, 1.0f, k_slide_in);
            // Runs after the state has left hidden, and takes the group as it is now; elements
            // that join later are not added to the rows.
            layout_items();
            lumo::play_sound(k_appear_sound, false, false);
        }
    }
    for (Item& item : m_items) {
        refresh_(item);
        // Only crossed rows advance, which keeps the strike from starting before the element is
        // erased.
        if (item.crossed && item.effect)
            item.effect->update(dt);
    }
    update_hover_();
}

void BonusTaskInterface::update_hover_() {
    // The same condition guards on_select_press, so the cursor changes only where a click would
    // act.
    if (!tip_if_click_on_task_element())
        return;
    const Item* item = item_at(mouse_position(*desktop));
    if (!item || item->element_index < 0)
        return;
    if (Interface* display = desktop->interface())
        display->set_cursor_index(game().tip_ready() ? k_cursor_tip_ready : k_cursor_tip_not_ready);
}

// Follows the panel's current position, so rows can be hit during a slide too. With the panel at y
// 200, the box top at 50 and a row at y 40, that row begins at 290. The row is refreshed first
// because its height decides the hit. The pointer leads into m_items and is valid only until the
// rows are next laid out or cleared.
BonusTaskInterface::Item* BonusTaskInterface::item_at(const math::Point2<int>& point) {
    for (Item& item : m_items) {
        refresh_(item);
        const int left = static_cast<int>(m_current_position.x) + m_elements_box.left;
        const int top = static_cast<int>(m_current_position.y) + m_elements_box.top + item.y;
        const math::Box2<int> rect(left, top, left + (m_elements_box.right - m_elements_box.left),
                                   top + item.lines_height());
        if (rect.contains(point))
            return &item;
    }
    return nullptr;
}

// While sliding, the panel is drawn at fractional positions to move smoothly; at rest, whole
// pixels are used. A display that is not shown suppresses the drawing only, since update does not
// look at it.
void BonusTaskInterface::draw(Lumo::Graphics& g) {
    const Interface* display = desktop->interface();
    if (!display || !display->is_shown())
        return;
    const float box_x = static_cast<float>(m_elements_box.left);
    const float box_y = static_cast<float>(m_elements_box.top);
    switch (m_state) {
    case k_sliding_in:
    case k_sliding_out:
        if (m_background)
            g.draw_image_f(m_background.get(), m_current_position.x, m_current_position.y);
        for (const Item& item : m_items)
            if (item.effect)
                item.effect->draw(
                    g, math::Point2<float>{m_current_position.x + box_x - 0.5f,
                                           m_current_position.y + box_y + item.y - 0.5f});
        break;
    case k_shown:
        if (m_background)
            g.draw_image(m_background.get(), m_end_position.x, m_end_position.y);
        for (const Item& item : m_items)
            if (item.effect)
                item.effect->draw(g,
                                  math::Point2<int>{static_cast<int>(m_current_position.x + box_x),
                                                    static_cast<int>(m_current_position.y + box_y +
                                                                     static_cast<float>(item.y))});
        // The debug frame outlines the elements box at the resting position and is drawn only
        // while the panel is shown.
        if (lumo::app_config().get<bool>("debug/@draw_control_rect", false)) {
            g.set_color(Lumo::Color(255, 255, 255, 255));
            g.draw_rect(m_end_position.x + m_elements_box.left,
                        m_end_position.y + m_elements_box.top,
                        m_elements_box.right - m_elements_box.left,
                        m_elements_box.bottom - m_elements_box.top);
        }
        break;
    default:
        break;
    }
    // A separate pass after all the lines, so that an instrument lies over the neighbouring rows
    // as well. It needs no state check: a hidden panel has no rows.
    for (const Item& item : m_items)
        if (item.effect)
            item.effect->draw_instrument(
                g,
                math::Point2<float>{m_current_position.x + box_x,
                                    m_current_position.y + box_y + static_cast<float>(item.y)},
                false);
}

void BonusTaskInterface::draw_under(Lumo::Graphics&) {}

// Only marks the row and plays the sound; the row keeps its place, and the strike is played by
// later updates. Elements outside the panel match no row and are ignored.
void BonusTaskInterface::on_erased_(logic::GameAction& action) {
    const auto erased = action.data<logic::GameActionData_EraseFromTask>();
    if (!erased)
        return;
    for (Item& item : m_items)
        if (item.element_index == static_cast<int>(erased->element)) {
            item.crossed = true;
            lumo::play_sound(k_cross_sound, false, false);
        }
}

// Drops the panel at once, with no slide-out or sound. If the new list has bonus elements, the
// next update starts a fresh slide-in.
void BonusTaskInterface::reset() {
    m_state = k_hidden;
    m_items.clear();
}

// The title cannot be chosen. When a tip is ready, the hint is used for this row's element;
// otherwise only the tooltip appears.
void BonusTaskInterface::on_select_press(const math::Point2<int>& point) {
    const Item* item = item_at(point);
    if (!item || item->element_index < 0 || !tip_if_click_on_task_element())
        return;
    if (game().tip_ready())
        desktop->use_hint(game().hint_actions(item->element_index));
    else
        desktop->show_tip_tooltip();
}

void BonusTaskInterface::on_context_press(const math::Point2<int>& point) {
    if (!logic::complete_task_element_by_click())
        return;
    const Item* item = item_at(point);
    const std::shared_ptr<logic::TaskList>& list = game().task_list();
    if (!item || item->element_index < 0 || !list)
        return;
    // The cast relies on the check for a negative index above: the title's -10 would become
    // 4294967286.
    logic::complete_task_list_element_by_taking(game(), *list,
                                                static_cast<std::uint32_t>(item->element_index));
}

// Uses the resting position even during a slide or while hidden; without a background the box has
// no area.
math::Box2<int> BonusTaskInterface::box() const {
    if (!m_background)
        return {m_end_position.x, m_end_position.y, m_end_position.x, m_end_position.y};
    return math::Box2<int>::from_corner_and_size(m_end_position, m_background->get_cel_width(),
                                                 m_background->get_cel_height());
}

bool BonusTaskInterface::active() const {
    return m_state == k_shown;
}

} // namespace zorva::game::gui
