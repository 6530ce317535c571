/*
 * Shows the player's diary records by chapter, split into pages by measuring the text instead of
 * by a fixed count. A page is the range from m_first up to, but not including, m_end in the chosen
 * chapter's records. The fill methods grow such a range record by record through show_records
 * until overflows_ reports too much text. Paging starts from an edge of the range on show, and the
 * page buttons are set again after each move.
 */
#include "gui/menus/DiaryScreen.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/app/game_functions.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/quests/DiaryRecord.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/properties/property_manager_ids.h"

#include <cstddef>

namespace zorva::game::gui {

namespace {

constexpr const char* k_diary_skin_path = "menu/DiaryScreen";

std::string diary_path_(const std::string& suffix) {
    return k_diary_skin_path + suffix;
}

std::string chapter_button_path_(int chapter) {
    return diary_path_("/chapter_" + std::to_string(chapter) + "_button");
}

} // namespace

DiaryScreen::DiaryScreen(ScreenSystem& system)
    : BasicScreen(system, k_diary_skin_path),
      m_back(std::make_unique<lumo::ImageTextPushButton>(&control(), diary_path_("/back"))),
      m_next(std::make_unique<lumo::ImageTextPushButton>(&control(), diary_path_("/next_page"))),
      m_prev(std::make_unique<lumo::ImageTextPushButton>(&control(), diary_path_("/prev_page"))),
      m_page(std::make_unique<lumo::TextSpotProp>(
          &control(), diary_path_("/page_text"), std::string(),
          properties::lang_property_manager_id, properties::lang_property_manager_id)) {
    m_back->set_on_activated([this] { on_back(); });
    m_next->set_on_activated([this] { next_page(); });
    m_prev->set_on_activated([this] { prev_page(); });
    int latest = -1;
    // Chapters count from 0 and end at the first number without a position in the skin, so a gap
    // in the numbering cuts off the later buttons.
    for (int i = 0; skin_has_position(chapter_button_path_(i)); ++i) {
        auto button =
            std::make_unique<lumo::ImageTextPushButton>(&control(), chapter_button_path_(i));
        button->set_on_activated([this, i] { select_chapter(i); });
        const bool has_records = !records(i).empty();
        button->set_enabled(has_records);
        if (has_records)
            latest = i;
        m_chapter_buttons.push_back(std::move(button));
    }
    if (!m_chapter_buttons.empty())
        select_chapter(latest < 0 ? 0 : latest);
}

DiaryScreen::~DiaryScreen() = default;

const std::vector<lumo::quests::DiaryRecord>& DiaryScreen::records(int chapter) const {
    // Gives the returned reference something lasting to refer to when there is no player, no
    // progress or a negative chapter.
    static const std::vector<lumo::quests::DiaryRecord> none;
    const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
    if (!player || !player->progress() || chapter < 0)
        return none;
    return player->progress()->diary_records(static_cast<std::uint32_t>(chapter));
}

int DiaryScreen::record_count_() const {
    return static_cast<int>(records(m_chapter).size());
}

void DiaryScreen::show_records(int first, int end) {
    const std::vector<lumo::quests::DiaryRecord>& shown = records(m_chapter);
    // A range outside the chapter's records leaves both the text and the remembered page as they
    // were.
    if (first < 0 || end > static_cast<int>(shown.size()))
        return;
    lumo::Skin& skin = lumo::skin();
    std::wstring text;
    for (int i = first; i < end; ++i) {
        if (!text.empty())
            text += L"\n\n";
        text += skin.text(shown[static_cast<std::size_t>(i)].lang_xml_path);
    }
    m_page->spot().set_text(text);
    m_first = first;
    m_end = end;
}

const std::wstring& DiaryScreen::page_text() const {
    return m_page->spot().text();
}

// Measures the text now in the spot, so the range in question must have gone through show_records
// first.
bool DiaryScreen::overflows_() {
    lumo::TextSpot& spot = m_page->spot();
    return spot.dimensions().height < spot.block_size().height;
}

// With start 4, it tries record 4, then 4 and 5, then 4 to 6; if the third overflows, it shows 4
// and 5 again and m_end is 6. With start at the record count, the page stays as it is.
void DiaryScreen::fill_forward_(int start) {
    const int count = record_count_();
    for (int k = start + 1; k <= count; ++k) {
        show_records(start, k);
        // One record always stays, so that paging goes on past one taller than the page.
        if (overflows_() && k - 1 > start) {
            show_records(start, k - 1);
            return;
        }
        if (overflows_())
            return;
    }
}

// Grows towards the first record with end fixed, so a page reached by going back may begin at a
// different record than the pages met going forward.
void DiaryScreen::fill_backward_(int end) {
    for (int k = end - 1; k >= 0; --k) {
        show_records(k, end);
        if (overflows_() && k + 1 < end) {
            show_records(k + 1, end);
            return;
        }
        if (overflows_())
            return;
    }
}

void DiaryScreen::select_chapter(int chapter) {
    m_chapter = chapter;
    // An empty chapter shows an empty page, not the one before.
    show_records(0, 0);
    fill_forward_(0);
    // Each round takes in at least one record, so this ends on the last page: five records at two
    // a page show 0 and 1, then 2 and 3, and stop at 4.
    while (m_end < record_count_())
        fill_forward_(m_end);
    set_page_buttons_();
}

void DiaryScreen::next_page() {
    fill_forward_(m_end);
    set_page_buttons_();
}

void DiaryScreen::prev_page() {
    fill_backward_(m_first);
    set_page_buttons_();
}

void DiaryScreen::set_page_buttons_() {
    m_next->set_enabled(m_end < record_count_());
    m_prev->set_enabled(m_first > 0);
}

void DiaryScreen::on_back() {
    if (is_top_and_idle())
        pop_screen();
}

void DiaryScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    m_page->spot().draw(g);
}

} // namespace zorva::game::gui
