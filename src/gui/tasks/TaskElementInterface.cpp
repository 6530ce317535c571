/*
 * Runs one entry of the task-list panel from its fade-in, through the time it is shown, to its
 * disappearance. On each update it rebuilds its content if text or column width changed, steps its
 * state and moves towards its row's cell, with sizes, cells and parameters asked from the owning
 * panel. An expired entry, or one whose manager asks to complete, first sends a packet that can
 * refuse its disappearance, then picks an effect from the skin. The panel's other parts learn by
 * packet when the entry is fully shown and when it starts to leave.
 */
#include "gui/tasks/TaskElementInterface.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/actions/level_end_hold.h"
#include "gui/app/game_functions.h"
#include "gui/effects/DisappearanceByBrush.h"
#include "gui/effects/DisappearanceByCross.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/controls/TooltipController.h"
#include "lib/drawing/image_helpers.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameView.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/elements/task_element_types.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/log/LogChannel.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/property_manager_ids.h"

#include <algorithm>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr const char* k_cross_image = "data/gui/images/task_element_cross";
constexpr const char* k_cross_instrument_image = "data/gui/images/task_element_cross_instrument";

using CompletedByManager =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;

// The option is read from the configuration on each call, so a change of the stored value takes
// effect without rebuilding the entries.
bool titles_editing() {
    return lumo::app_config().get<bool>("debug/@task_list_elements_titles_editing", false);
}

bool draw_control_rect() {
    return lumo::app_config().get<bool>("debug/@draw_control_rect", false);
}

// The picture drawn centred into a cleared image of the size at its own offset.
std::shared_ptr<Lumo::MemoryImage> centred_copy(Lumo::Image* picture,
                                                const math::Dimensions2<int>& size,
                                                const math::Point2<int>& shift) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(size.width, size.height);
    // Cleared before drawing so that the area around the picture holds no leftover pixels.
    image->clear();
    Lumo::Graphics graphics(image.get());
    graphics.draw_image(picture, shift.x, shift.y);
    return image;
}

} // namespace

TaskElementInterface::TaskElementInterface(TaskListInterface& owner, int element_index)
    : index(element_index), m_owner(&owner),
      m_packet_client(&owner.game_desktop().session_of().packet_sender()) {
    // The title spots of the panel are edited under its own folder of properties. Only while
    // titles are edited: otherwise a played level would rewrite the common properties' folder,
    // which the exit uses to drop the text spots' holders from the language file.
    if (titles_editing()) {
        lumo::LumoPropertyHolder holder("menu/textspotprop_path", true);
        const std::string folder = owner.skin_path() + "/textspotprops/";
        holder.get_value("value", folder, {});
        if (properties::Properties* properties = holder.properties())
            if (properties::Property* value = properties->own_property("value"))
                value->set_value(folder);
    }

    hold_level_end(m_packet_client);
    // Kept as a subscription of the entry itself, because completion can be asked for between two
    // updates and must be answered within the packet.
    m_packet_client.subscribe(
        logic::k_task_element_can_complete,
        [this](logic::GameAction& action) { on_task_element_completed_(action); });
}

TaskElementInterface::~TaskElementInterface() = default;

void TaskElementInterface::set_position(const math::Point2<float>& position) {
    m_position = position;
}

math::Dimensions2<int> TaskElementInterface::size() const {
    return m_owner->cell_size(*this);
}

// A motion that was never started does not count as moving, so a new entry is drawn as resting
// until update() starts its motions.
bool TaskElementInterface::is_moving() const {
    return (motion_x.active() && !motion_x.complete()) ||
           (motion_y.active() && !motion_y.complete());
}

// Stores a height together with the width it belongs to. set_content() sets that width to -1,
// which no real column has, so the pair does not outlive the content.
void TaskElementInterface::keep_height(int width, int height) const {
    m_kept_height_width = width;
    m_kept_height = height;
}

// Puts value and target on the same spot, so the entry stands there at once instead of travelling
// to it.
void TaskElementInterface::snap_(lib::Motion1D& motion, float value) {
    motion.set_target(motion.value());
    motion.set_value(value);
    motion.set_target(value);
}

void TaskElementInterface::set_content(const TaskElementPicture& content) {
    m_content = content;
    m_kept_height_width = -1;
    const std::shared_ptr<logic::TaskList> list = m_owner->task_list();
    // The index is tested before the cast, since -1 would become a huge unsigned index.
    const std::shared_ptr<logic::TaskElementBase> element =
        list && index >= 0 ? list->element_data(static_cast<std::uint32_t>(index)) : nullptr;
    if (!element || element->type != logic::k_compound_complete)
        return;
    m_tooltip = std::make_shared<lib::TooltipController>(
        m_owner->desktop, "menu/tutor/tooltip_with_pointer",
        lumo::skin().text(m_owner->skin_path() + "/Element/compound_complete/tooltip"));
    // The tooltip covers the entry's cell, so its size is taken after the new content is in place.
    // Its position follows in update().
    m_tooltip->set_dimensions(size());
}

void TaskElementInterface::refresh_content() {
    const int width = m_owner->column_width();
    const std::wstring text = m_owner->element_text(index);
    // Nothing is rebuilt while picture, text and width all still fit. An entry without a picture
    // tries again on every update.
    if (m_content.image && text == m_title && width == m_content_width)
        return;
    set_content(m_owner->content(index));
    m_title = text;
    // Keeps the entry's centre where it was when the width changes: from 200 to 160 at x 50 the
    // new x is 50 + 20 = 70. The first content has no earlier width, marked by -1, and shifts
    // nothing.
    if (m_content_width != -1) {
        const float x = m_position.x + static_cast<float>(m_content_width - width) * 0.5f;
        m_position.x = x;
        // The motion must jump along, because update() copies its value back into the position and
        // would undo the shift.
        snap_(motion_x, x);
    }
    m_content_width = width;
}

void TaskElementInterface::start_dialog_before_appear_() {
    const std::shared_ptr<logic::TaskList> list = m_owner->task_list();
    if (!list || index < 0)
        return;
    const auto i = static_cast<std::uint32_t>(index);
    const std::shared_ptr<logic::TaskElementBase> element = list->element_data(i);
    if (!element || element->dialog_before_appear.empty())
        return;
    const std::shared_ptr<logic::TaskElementStatsBase> stats = list->element_stats(i);
    GameDesktop& desktop = m_owner->game_desktop();
    // The conditions are tested again on each update until they hold, so a dialog that comes up
    // while another screen is on top is put off, not lost.
    if (!stats || stats->first_flag || !desktop.is_top_screen() || !desktop.level_started())
        return;
    desktop.on_game_action(std::make_shared<logic::GameAction>(
        logic::k_start_dialog, std::make_shared<logic::GameActionData_StartDialog>(
                                   element->dialog_before_appear, std::function<void()>())));
    // Set in the entry's stats, not in this view, so a view built later for the same stats does
    // not start the dialog again.
    stats->first_flag = true;
}

void TaskElementInterface::update(float dt) {
    start_dialog_before_appear_();
    const bool expired = m_owner->element_expired(*this);
    // An expired entry keeps its last content, which the disappearance effect still needs as its
    // picture.
    if (!expired) {
        refresh_content();
        if (m_tooltip)
            m_tooltip->set_position(
                {static_cast<int>(m_position.x), static_cast<int>(m_position.y)});
    }
    switch (state) {
    case k_appearing:
        // Until the fade has begun the entry is put straight into its cell on each update, so
        // changes in the layout do not make it slide in. The motions are snapped along if they
        // already run.
        if (alpha == 0.0f) {
            const math::Point2<int> cell = m_owner->cell_position(column, row);
            m_position = {static_cast<float>(cell.x), static_cast<float>(cell.y)};
            if (motion_x.active())
                snap_(motion_x, m_position.x);
            if (motion_y.active())
                snap_(motion_y, m_position.y);
        }
        if (m_owner->column_settled(column)) {
            // The clamp makes the exact comparison below valid: from 250 at 500 per second, a
            // frame of 0.02 s gives 260, which is stored as exactly 255.
            alpha = std::min(alpha + m_owner->params().appear_alpha_speed * dt, 255.0f);
            if (alpha == 255.0f) {
                // The state changes before the packet goes out, so a receiver that looks at this
                // entry already finds it shown.
                state = k_shown;
                logic::GameAction shown(logic::k_task_list_element_shown,
                                        std::make_shared<logic::GameActionData_Value<int>>(index));
                m_owner->packet_client().send_packet(shown);
            }
        }
        // An entry can expire before it is fully visible; it then leaves without waiting for the
        // fade-in.
        if (expired)
            request_disappearance();
        break;
    case k_shown:
        if (expired)
            request_disappearance();
        break;
    case k_disappearing:
        // While the effect is disabled the entry stays in this state with its effect standing
        // still. Without an effect it is gone on the first enabled update.
        if (effect_enabled) {
            if (m_effect)
                m_effect->update(dt);
            if (!m_effect || m_effect->finished())
                state = k_gone;
        }
        break;
    default:
        break;
    }

    // Both motions start at the current position with the same target, so starting them moves
    // nothing. They are started here, after the state step, which may just have placed the entry.
    if (!motion_x.active())
        motion_x.start(m_position.x, m_position.x, m_owner->params().joining_x_params);
    if (!motion_y.active())
        motion_y.start(m_position.y, m_position.y, m_owner->params().joining);

    const int new_row = m_owner->elements_in_column_before(column, row);
    const math::Point2<int> target = m_owner->cell_position(column, new_row);
    // When an entry at row 3 finds only two others before it, its row becomes 2 and it slides to
    // that cell. The position is compared as well, so a cell whose y changed under the same row is
    // followed too.
    if (new_row != row || !motion_y.complete() || static_cast<int>(m_position.y) != target.y) {
        row = new_row;
        motion_y.set_target(static_cast<float>(target.y));
    }
    motion_x.update(dt);
    motion_y.update(dt);
    // The motions have the last word on the position, so code that sets the position while they
    // are active must snap them as well.
    m_position = {motion_x.value(), motion_y.value()};
}

void TaskElementInterface::request_disappearance() {
    // The state is tested beside the flag because set_effect() can also start the disappearance
    // without passing through here.
    if (m_disappearance_requested || state == k_disappearing || state == k_gone)
        return;
    // The answer starts as true and a subscriber lowers it to refuse. The payload is shared with
    // the action, so the change can be read back after sending.
    auto may = std::make_shared<TaskListElementMayDisappear>(std::make_pair(this, true));
    logic::GameAction asked(logic::k_task_list_element_may_disappear, may);
    m_packet_client.send_packet(asked);
    // A refusal leaves no mark, so an expired entry asks again on its next update.
    if (!may->value.second)
        return;
    m_disappearance_requested = true;
    start_disappearance();
}

void TaskElementInterface::start_disappearance() {
    std::shared_ptr<ElementDisappearance> effect;
    const std::string& path = m_owner->skin_path();
    Lumo::Image* picture = m_content.image.get();
    AlphaChangeParams alpha_params;
    DisappearanceByBrush::Params brush;
    DisappearanceByCross::Params cross;
    // The skin decides the effect, and the first parameter set found wins: alpha, then brush, then
    // cross. Without a picture or parameters the effect stays empty and the entry goes without
    // one.
    if (!picture) {
    } else if (DisappearanceByAlpha::load_params_if_exist(path + "/DisappearanceByAlphaParams",
                                                          alpha_params)) {
        effect = m_owner->make_alpha_disappearance(*this, alpha_params);
    } else if (DisappearanceByBrush::load_params(path + "/DisappearanceByBrushParams", brush)) {
        const math::Dimensions2<int> cell{m_owner->column_width(), m_owner->element_height(*this)};
        if (cell.width > 0 && cell.height > 0) {
            // Picture and overlay are copied into images of the full cell so that they line up. In
            // a cell of 200 by 40 a picture of 180 by 30 is shifted by 10 and 5, and a plain image
            // with offset 3 and 2 lands at 13 and 7.
            const math::Point2<int> shift{(cell.width - picture->get_width()) / 2,
                                          (cell.height - picture->get_height()) / 2};
            std::shared_ptr<Lumo::MemoryImage> overlay;
            if (m_content.plain_image)
                overlay =
                    centred_copy(m_content.plain_image.get(), cell,
                                 {shift.x + m_content.offset.x, shift.y + m_content.offset.y});
            effect = std::make_shared<DisappearanceByBrush>(centred_copy(picture, cell, shift),
                                                            overlay, brush);
        }
    } else if (DisappearanceByCross::load_params(path + "/DisappearanceByCrossParams", cross)) {
        std::vector<std::shared_ptr<Lumo::Image>> lines = m_content.lines;
        // Content without separate lines is crossed out as a single line made of the whole
        // picture.
        if (lines.empty())
            lines.push_back(m_content.image);
        lib::ImagesCache& images = m_owner->game_desktop().images_cache();
        effect = std::make_shared<DisappearanceByCross>(
            size(), std::move(lines), images.load_image(k_cross_image),
            images.load_image(k_cross_instrument_image), cross);
    }
    set_effect(std::move(effect));
}

void TaskElementInterface::set_effect(std::shared_ptr<ElementDisappearance> effect) {
    m_effect = std::move(effect);
    // Set even for an empty effect, so each way out passes through this state and sends the packet
    // below.
    state = k_disappearing;
    logic::GameAction leaving(logic::k_task_list_element_disappearing,
                              std::make_shared<logic::GameActionData_Value<int>>(index));
    m_owner->packet_client().send_packet(leaving);
}

void TaskElementInterface::on_task_element_completed_(logic::GameAction& action) {
    const auto completed = action.data<CompletedByManager>();
    const std::shared_ptr<logic::TaskList> list = m_owner->task_list();
    // The manager in the packet is tested for null first, otherwise it would match an entry that
    // has no manager.
    if (!completed || !completed->value.first || !list || index < 0 ||
        list->element_manager(static_cast<std::uint32_t>(index)).get() != completed->value.first)
        return;
    // Repeated requests are harmless, because a disappearance already under way returns at once.
    request_disappearance();
    // Refuses the completion until the entry has gone, also when the disappearance itself was
    // refused. This holds only while the view is on plane 0; on other planes the completion does
    // not wait for the list.
    if (state != k_gone && logic::view_of(m_owner->game()).plane_index() == 0)
        completed->value.second = false;
}

void TaskElementInterface::draw(Lumo::Graphics& g) {
    Lumo::Image* picture = m_content.image.get();
    if (!picture)
        return;
    const math::Dimensions2<int> cell = size();
    // Kept as fractions for smooth drawing in motion; a resting picture is cut to whole pixels
    // below.
    const math::Point2<float> centre{
        m_position.x + static_cast<float>(cell.width - picture->get_width()) * 0.5f,
        m_position.y + static_cast<float>(cell.height - picture->get_height()) * 0.5f};
    const bool moving = is_moving();
    const math::Point2<int> at{static_cast<int>(m_position.x), static_cast<int>(m_position.y)};
    switch (state) {
    case k_appearing:
        lib::draw_image_with_alpha(g, picture, centre, static_cast<int>(alpha), !moving);
        break;
    case k_shown:
        // The editable title replaces the picture only at rest. In motion the picture is drawn, as
        // it can stand between pixels.
        if (moving) {
            g.draw_image_f(picture, centre.x, centre.y);
        } else if (lumo::TextSpotProp* title = title_spot()) {
            title->spot().set_position(at);
            title->spot().draw(g);
        } else {
            g.draw_image(picture, static_cast<int>(centre.x), static_cast<int>(centre.y));
        }
        break;
    case k_disappearing:
        if (m_effect) {
            if (moving)
                m_effect->draw(g, m_position);
            else
                m_effect->draw(g, at);
        }
        break;
    default:
        break;
    }
    // Red frames the whole cell and white the picture within it, which shows how much of the cell
    // the content leaves free.
    if (draw_control_rect()) {
        g.set_color(Lumo::Color(255, 0, 0, 255));
        g.draw_rect(at.x, at.y, cell.width, cell.height);
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.draw_rect(static_cast<int>(centre.x), static_cast<int>(centre.y), picture->get_width(),
                    picture->get_height());
    }
}

lumo::TextSpotProp* TaskElementInterface::title_spot() {
    // The spot is looked for once only. After that the stored result is returned, which is null
    // for an entry without a title key.
    if (!titles_editing() || m_title_spot_asked)
        return m_title_spot.get();
    m_title_spot_asked = true;
    const std::string key = m_owner->element_title(index);
    if (key.empty())
        return nullptr;
    lumo::Skin& skin = lumo::skin();
    // A key without a text gets its own name as text, so the spot has something to show and edit.
    if (!skin.text_exist(key))
        skin.set_text(key, std::wstring(key.begin(), key.end()));
    m_title_spot = std::make_shared<lumo::TextSpotProp>(
        m_owner->desktop, m_owner->skin_path() + "/textspotprops/element" + std::to_string(index),
        key, properties::lang_property_manager_id, properties::lang_property_manager_id);
    lumo::TextSpot& spot = m_title_spot->spot();
    spot.set_font(m_owner->params().elements_font);
    spot.set_color(m_owner->params().text_color);
    const std::shared_ptr<TaskElementInterface> view = m_owner->element_by_index(index);
    // Takes the cell's size from the panel's view of this index, or the column width and the
    // layout's constant height when the panel has no such view.
    spot.set_dimensions(view ? m_owner->cell_size(*view)
                             : math::Dimensions2<int>{m_owner->column_width(),
                                                      m_owner->current_layout().element_ly_const});
    spot.set_break_words(false);
    spot.set_align(1);
    spot.set_rect_alignment_hor(1);
    spot.set_rect_alignment_ver(1);
    return m_title_spot.get();
}

void TaskElementInterface::draw_instrument(Lumo::Graphics& g) {
    // A separate pass from draw(), so the caller can put the instrument above entries drawn later.
    // The last argument tells the effect whether the entry is at rest.
    if (m_effect)
        m_effect->draw_instrument(g, m_position, !is_moving());
}

} // namespace zorva::game::gui
