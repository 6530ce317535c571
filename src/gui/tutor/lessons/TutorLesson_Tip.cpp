/*
 * Reminds the player that tips exist, up to a number of showings kept in the player's records.
 * Session actions move a single due time: the creation of the level's objects sets the first wait,
 * and takes, used tips and closed tooltips set the reminder wait. tooltips() checks the recorded
 * count first and the due time second, then make_tooltips() picks a pointer, a plain box or
 * nothing, depending on how tips are given.
 */
#include "gui/tutor/lessons/TutorLesson_Tip.h"

#include "Core/profiles/CampaignPlayer.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "lib/drawing/image_helpers.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <cstddef>
#include <memory>

namespace zorva::game {

namespace {

constexpr const char* k_tip_node = "menu/tutor/TutorLesson_Tip";
constexpr int k_tip_id = 21;

float tip_remind_interval() {
    return lumo::skin_common().float_value_or_default(k_tip_node, "remind_interval", 180.0f);
}

} // namespace

TutorLesson_Tip::TutorLesson_Tip() : TutorLessonGameBasic(k_tip_id) {}

TutorLesson_Tip::~TutorLesson_Tip() = default;

void TutorLesson_Tip::start() {
    TutorLessonGameBasic::start();
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_level_objs_created,
                              [this](logic::GameAction&) { on_level_objects_created(); });
    m_packet_client.subscribe(logic::k_take_obj, [this](logic::GameAction&) { on_take(); });
    m_packet_client.subscribe(logic::k_tip_used, [this](logic::GameAction&) { on_tip_used(); });
}

void TutorLesson_Tip::on_level_objects_created() {
    m_due_time = m_manager->owner_time() +
                 lumo::skin_common().float_value_or_default(k_tip_node, "time_to_teach", 2000.0f);
}

// Each take restarts the full wait rather than adding to what is left: takes at 100 and 150 with
// the default of 180 make it due at 330.
void TutorLesson_Tip::on_take() {
    m_due_time = m_manager->owner_time() + tip_remind_interval();
}

// Using a tip shows that the player knows the button, so a reminder still on screen is closed
// before the new wait is set.
void TutorLesson_Tip::on_tip_used() {
    close_shown_tooltips();
    m_due_time = m_manager->owner_time() + tip_remind_interval();
}

void TutorLesson_Tip::tooltips(TooltipList& out) {
    const std::shared_ptr<core::CampaignPlayer> player = m_manager->campaign_player();
    const int shown = player ? player->lesson_count(static_cast<std::size_t>(k_tip_id)) : 0;
    // The count is tested before the time, so the lesson ends even when no reminder is due: with
    // the default of 3, a recorded count of 3 marks it taught. Without a player the count is taken
    // as 0 and the lesson goes on.
    if (shown >= lumo::skin_common().int_value_or_default(k_tip_node, "teach_times", 3)) {
        mark_taught();
        return;
    }
    if (m_due_time <= m_manager->owner_time())
        make_tooltips(out);
}

void TutorLesson_Tip::make_tooltips(TooltipList& out) {
    const gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    if (!hud)
        return;
    const std::wstring text = lesson_text("menu/tutor/tip");
    const math::Box2<int> box = hud->tip_button_box();
    std::shared_ptr<gui::TutorTooltip> tooltip;
    // Both sides must be at least 1; an empty box means there is no button to point at, and the
    // click-on-entry case is tried instead.
    if (box.width() >= 1 && box.dimensions().height >= 1) {
        gui::TutorRegion region;
        const auto* button = dynamic_cast<const lumo::ImageTextPushButton*>(hud->tip_button());
        // If the button is of another class or has no such image, the region stays empty and the
        // pointer is made with the box centre alone.
        if (Lumo::Image* image = button ? button->state_image(0) : nullptr) {
            region.position = box.position();
            region.image = lib::copy_to_memory_image(image);
        }
        tooltip = gui::make_tooltip_with_pointer(text, box.center(), region, 0);
    } else if (tip_if_click_on_task_element()) {
        tooltip = gui::make_tooltip_in_box(text, owner_box(*m_manager), 0);
    } else {
        return;
    }
    tooltip->set_on_closed(while_lesson_lives(*this, [this] { on_take(); }));
    out.push_back(tooltip);
}

} // namespace zorva::game
