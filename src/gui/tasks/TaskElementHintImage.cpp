/*
 * Shows a picture of the object that the task-list entry under the cursor asks for, with a fade
 * between entries. Each update finds the entry under the cursor and calls show_element() when it
 * changed, which turns the current picture into the old one and makes a new one from the entry's
 * first action. The fade-out runs and is drawn first, and the fade-in waits until it is over. A
 * list of pictures, or no list, drops all of this state.
 */
#include "gui/tasks/TaskElementHintImage.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/controls/TooltipController.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/task_list_type.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_tutor_text = "menu/tutor/TutorLesson_TaskElementHintImage";

} // namespace

TaskElementHintImage::TaskElementHintImage(core::Session& session, TaskListInterface& panel,
                                           const std::string& skin_path)
    : m_session(&session), m_panel(&panel), m_packet_client(&session.packet_sender()) {
    lumo::Skin& skin = lumo::skin();
    // The box is read only when the skin has a position; otherwise it keeps its empty size, which
    // makes update() return before it looks for an entry.
    if (skin.value_exist(skin_path + "/@position"))
        m_box = math::Box2<int>(skin.position(skin_path), skin.dimensions(skin_path));
    m_contour.read(skin_path + "/element_contour_params", true);
    m_appearance_params = AppearanceByAlpha::load_params(skin_path + "/element_appearance_params");
    m_disappearance_params =
        DisappearanceByAlpha::load_params(skin_path + "/element_disappearance_params");
    m_packet_client.subscribe(logic::k_task_list_element_pressed, [](logic::GameAction&) {});
    m_packet_client.subscribe(
        logic::k_task_list_element_disappearing, [this](logic::GameAction& action) {
            // The packet carries the index of the entry that starts to leave. Its hint is hidden
            // at once, without waiting for the cursor to move off it.
            const auto leaving = action.data<logic::GameActionData_Value<int>>();
            if (leaving && leaving->value == m_current_index)
                show_element(-1);
        });
    // The tutor's note on the hint, when the language has one.
    const std::wstring text = skin.text_exist(k_tutor_text) ? skin.text(k_tutor_text) : L"";
    if (!text.empty()) {
        m_tooltip = std::make_shared<lib::TooltipController>(
            panel.desktop, "menu/tutor/tooltip_with_pointer", text);
        m_tooltip->set_box(m_box);
    }
}

TaskElementHintImage::~TaskElementHintImage() = default;

bool TaskElementHintImage::active_() const {
    const std::shared_ptr<logic::TaskList> list = m_panel->task_list();
    return list && list->type() != logic::task_list_type_images;
}

// Cuts without a fade, unlike show_element(-1), which lets the shown picture fade out.
void TaskElementHintImage::reset() {
    m_old_picture.reset();
    m_disappearance.reset();
    m_current_picture.reset();
    m_appearance.reset();
    m_current_index = -1;
}

void TaskElementHintImage::update(float dt) {
    if (!active_()) {
        reset();
        return;
    }
    const math::Dimensions2<int> size = m_box.dimensions();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Looked up on every update, so the hint also follows entries that move under a resting
    // cursor.
    const std::shared_ptr<TaskElementInterface> view =
        m_panel->element_at(mouse_position_f(m_panel->game_desktop()));
    // Calling this on each frame without an entry is harmless: once the current picture is gone,
    // no new fade-out starts.
    if (!view)
        show_element(-1);
    else if (view->index != m_current_index)
        show_element(m_panel->element_expired(*view) ? -1 : view->index);
    // Only one of the two effects advances per update. The new picture therefore stays at its
    // starting alpha of 0 until the old one has gone.
    if (m_disappearance) {
        m_disappearance->update(dt);
        if (m_disappearance->finished())
            m_disappearance.reset();
    } else if (m_appearance) {
        m_appearance->update(dt);
        if (m_appearance->finished())
            m_appearance.reset();
    }
}

void TaskElementHintImage::show_element(int element_index) {
    m_current_index = element_index;
    // A fade-out already running is left to finish with its own picture. When the cursor passes
    // quickly from A over B to C, A keeps fading, B is dropped unseen and C appears afterwards.
    if (!m_disappearance) {
        if (m_appearance) {
            // The fade-out takes over the alpha the fade-in had reached: a picture caught at 90
            // fades from 90 and does not jump to full first.
            m_old_picture = m_current_picture;
            m_disappearance = std::make_shared<DisappearanceByAlpha>(
                m_old_picture, m_appearance->alpha(), m_disappearance_params);
        } else if (m_current_picture) {
            m_old_picture = m_current_picture;
            m_disappearance = std::make_shared<DisappearanceByAlpha>(m_old_picture, 255.0f,
                                                                     m_disappearance_params);
        }
    }
    if (element_index < 0) {
        m_current_index = -1;
        m_current_picture.reset();
        m_appearance.reset();
        return;
    }
    m_current_picture = make_picture_(element_index);
    // An entry without a picture still becomes the current index, so the picture is not asked for
    // again on every frame.
    if (m_current_picture)
        m_appearance =
            std::make_shared<AppearanceByAlpha>(m_current_picture, 0.0f, m_appearance_params);
    else
        m_appearance.reset();
}

std::shared_ptr<Lumo::Image> TaskElementHintImage::make_picture_(int element_index) const {
    const std::shared_ptr<logic::TaskList> list = m_panel->task_list();
    if (!list || element_index < 0)
        return nullptr;
    const logic::TaskElementActionsVariants variants = logic::task_list_element_actions(
        m_panel->game(), *list, static_cast<std::uint32_t>(element_index), true);
    // Only the first action of the first variant is pictured, even when the entry offers several
    // ways to be done.
    if (variants.empty() || variants.front().empty())
        return nullptr;
    const logic::TaskElementAction& first = variants.front().front();
    // The comparison takes the kinds from take to move as one range, so it depends on the order of
    // the enumerators. Other kinds, and actions without an object, show no hint.
    if (!first.obj || first.kind < logic::TaskElementAction::take ||
        first.kind > logic::TaskElementAction::move)
        return nullptr;
    logic::ImageRepresentation image;
    image.presentation_id = first.obj->presentation_curr_name();
    const GameInterfaceByGameDesktop game_interface(m_panel->game_desktop());
    return element_image_of(game_interface, image, k_element_image_contour, m_box.dimensions(),
                            m_contour)
        .image;
}

math::Point2<int> TaskElementHintImage::centred_(const Lumo::Image& picture) const {
    // A picture 60 wide in a box 100 wide at left 10 is drawn at 10 + 20 = 30. One wider than the
    // box gets a negative shift and sticks out on both sides.
    const math::Dimensions2<int> size = m_box.dimensions();
    return {m_box.left + (size.width - picture.get_width()) / 2,
            m_box.top + (size.height - picture.get_height()) / 2};
}

void TaskElementHintImage::draw(Lumo::Graphics& g) {
    if (!active_())
        return;
    // The same precedence as in update(): while the old picture fades out, the new one is not
    // drawn.
    if (m_disappearance && m_old_picture)
        m_disappearance->draw(g, centred_(*m_old_picture));
    else if (m_appearance && m_current_picture)
        m_appearance->draw(g, centred_(*m_current_picture));
    else if (m_current_picture) {
        const math::Point2<int> at = centred_(*m_current_picture);
        g.draw_image(m_current_picture.get(), at.x, at.y);
    }
}

} // namespace zorva::game::gui
