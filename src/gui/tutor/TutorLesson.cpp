/*
 * Runs the life that lessons share: attach() ties one to a manager and reads the player's record,
 * take_tooltips() gathers what the derived lesson offers, and mark_taught() ends the teaching. The
 * player is looked up through the manager each time, and without one the record is left alone.
 * m_may_teach gates the offers, and m_shown_tooltips remembers them for a later close.
 */
#include "gui/tutor/TutorLesson.h"

#include "Core/profiles/CampaignPlayer.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <cstddef>

namespace zorva::game {

namespace {

float default_teach_time() {
    return lumo::skin_common().float_value_or_default("menu/tutor", "teach_time_interval_min",
                                                      10.0f);
}

std::size_t record_index(int id) {
    return static_cast<std::size_t>(id);
}

} // namespace

TutorLesson::TutorLesson(int id) : m_id(id), m_teach_time(default_teach_time()) {}

TutorLesson::~TutorLesson() = default;

bool TutorLesson::can_teach() {
    return true;
}

void TutorLesson::start() {}

void TutorLesson::attach(TutorManager& manager) {
    m_manager = &manager;
    const std::shared_ptr<core::CampaignPlayer> player = manager.campaign_player();
    // Without a player there is no record, so the lesson may teach. This must come before start(),
    // which may switch the flag off again, as TutorLessonGameBasic does.
    m_may_teach = !(player && player->lesson_shown(record_index(m_id)));
    start();
}

void TutorLesson::take_tooltips(TooltipList& out) {
    out.clear();
    if (!m_may_teach)
        return;
    tooltips(out);
    if (out.empty())
        return;
    m_shown_tooltips.insert(m_shown_tooltips.end(), out.begin(), out.end());
    if (m_manager)
        if (const std::shared_ptr<core::CampaignPlayer> player = m_manager->campaign_player())
            player->add_lesson_count(record_index(m_id));
}

void TutorLesson::mark_taught() {
    if (m_manager)
        if (const std::shared_ptr<core::CampaignPlayer> player = m_manager->campaign_player())
            player->set_lesson_shown(record_index(m_id));
    m_may_teach = false;
}

std::function<void()> TutorLesson::mark_taught_callback() {
    return [this, lesson = vitality_token()] {
        if (lesson.alive())
            mark_taught();
    };
}

void TutorLesson::close_shown_tooltips() {
    // A tooltip's callback may end in this lesson again; close from a copy.
    const TooltipList shown = std::move(m_shown_tooltips);
    // A moved-from list is valid but its contents are unspecified, so it is emptied explicitly.
    m_shown_tooltips.clear();
    for (const std::shared_ptr<gui::TutorTooltip>& tooltip : shown)
        if (tooltip)
            tooltip->close();
}

} // namespace zorva::game
