// The player's diary, laid out by "menu/DiaryScreen": a button per chapter ("/chapter_<i>_button"
// from 0 up to the first missing one, enabled when the chapter has records), the page of the
// chosen chapter's records as one text ("/page_text"), paged by "/next_page" and "/prev_page",
// and "/back". A page holds the records that fit its box, at least one: a record taller than
// the page stands alone on its page. The map pushes it as a modal screen, anew each time; it
// opens on the last page of the highest chapter with records. Main thread only.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
class TextSpotProp;
} // namespace zorva::lumo
namespace zorva::lumo::quests {
struct DiaryRecord;
}

namespace zorva::game::gui {

class DiaryScreen : public BasicScreen {
public:
    explicit DiaryScreen(ScreenSystem& system);
    ~DiaryScreen() override;

    // The current player's records of the chapter, in the order they came; empty without one.
    const std::vector<lumo::quests::DiaryRecord>& records(int chapter) const;
    // The records [first, end) of the current chapter as the page, each after a blank line;
    // nothing for a range outside the chapter.
    void show_records(int first, int end);
    // Opens the chapter on its last page.
    void select_chapter(int chapter);
    void next_page();
    void prev_page();

    // Only as the top screen with no command queued: pops itself.
    void on_back() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    int chapter() const { return m_chapter; }
    int first() const { return m_first; }
    int end() const { return m_end; }
    const std::wstring& page_text() const;
    const std::vector<std::unique_ptr<lumo::ImageTextPushButton>>& chapter_buttons() const {
        return m_chapter_buttons;
    }
    lumo::ImageTextPushButton& back_button() const { return *m_back; }
    lumo::ImageTextPushButton& next_page_button() const { return *m_next; }
    lumo::ImageTextPushButton& prev_page_button() const { return *m_prev; }

private:
    int record_count_() const;
    bool overflows_();
    // The page from the start on as far as it fits.
    void fill_forward_(int start);
    // The page up to the end back as far as it fits.
    void fill_backward_(int end);
    void set_page_buttons_();

    std::unique_ptr<lumo::ImageTextPushButton> m_back;
    std::unique_ptr<lumo::ImageTextPushButton> m_next;
    std::unique_ptr<lumo::ImageTextPushButton> m_prev;
    std::vector<std::unique_ptr<lumo::ImageTextPushButton>> m_chapter_buttons;
    std::unique_ptr<lumo::TextSpotProp> m_page;
    int m_chapter = -1;
    int m_first = 0; // the page's records [m_first, m_end)
    int m_end = 0;
};

} // namespace zorva::game::gui
