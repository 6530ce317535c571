/*
 * Leads the player through the radio's transmitting state in three pointers. tooltips() polls the
 * running game and starts the sequence when it first sees that state; each closing moves m_step
 * on, and the last one ends the lesson. Text, target and region all come from m_step, so they
 * change together.
 */
#include "gui/tutor/lessons/TutorLesson_RadioTransmitting.h"

#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/radio/Radio.h"

#include <memory>

namespace zorva::game {

namespace {

constexpr int k_radio_type = 9;
constexpr int k_step_count = 3;
constexpr const char* k_root = "menu/tutor/TutorLesson_RadioTransmitting";

// Step 1 gives "menu/tutor/TutorLesson_RadioTransmitting/alphabet".
std::string step_path(int step) {
    return std::string(k_root) + "/" + TutorLesson_RadioTransmitting::step_name(step);
}

} // namespace

TutorLesson_RadioTransmitting::TutorLesson_RadioTransmitting() : TutorLesson(42) {
    set_teach_time(0.0f);
}

TutorLesson_RadioTransmitting::~TutorLesson_RadioTransmitting() = default;

void TutorLesson_RadioTransmitting::start() {
    listen_to_session(m_manager, m_packet_client);
}

void TutorLesson_RadioTransmitting::tooltips(TooltipList& out) {
    if (!m_manager || m_manager->mini_game_type() != k_radio_type)
        return;
    // The state is asked only until the start. After that the steps go on even if the radio leaves
    // transmitting, and m_started keeps the sequence from running again once m_showing is lowered.
    if (!m_started)
        if (const auto* radio = dynamic_cast<const radio::Radio*>(m_manager->mini_game());
            radio && radio->state() == radio::Radio::state_transmitting)
            m_started = m_showing = true;
    if (m_showing)
        make_tooltips(out);
}

void TutorLesson_RadioTransmitting::make_tooltips(TooltipList& out) {
    std::shared_ptr<gui::TutorTooltip> tooltip =
        gui::make_tooltip_with_pointer(step_text(), step_target(), step_region(), 0);
    tooltip->set_on_closed(while_lesson_lives(*this, [this] { on_step_closed(); }));
    out.push_back(tooltip);
}

void TutorLesson_RadioTransmitting::on_step_closed() {
    // Closing steps 0 and 1 makes m_step 1 and 2 and returns; closing step 2 makes it 3, which
    // ends the sequence.
    if (++m_step < k_step_count)
        return;
    mark_taught();
    m_showing = false;
}

std::string TutorLesson_RadioTransmitting::step_name(int step) {
    static const char* const names[k_step_count] = {"text", "alphabet", "switch"};
    // m_step rests at 3 after the last closing, so the range check keeps a late query inside the
    // array.
    return step >= 0 && step < k_step_count ? names[step] : "";
}

gui::TutorRegion TutorLesson_RadioTransmitting::step_region() const {
    gui::TutorRegion region;
    region.position = lumo::skin_common().position(step_path(m_step) + "/region_without_dark");
    region.image =
        region_image("data/Gui/MiniGames/Radio/" + step_name(m_step) + "_region_without_dark");
    return region;
}

std::wstring TutorLesson_RadioTransmitting::step_text() const {
    return lesson_text(step_path(m_step));
}

math::Point2<int> TutorLesson_RadioTransmitting::step_target() const {
    // The step's node gives both the text and the pointer's target; the region's position lies in
    // a node below it.
    return lumo::skin_common().position(step_path(m_step));
}

} // namespace zorva::game
