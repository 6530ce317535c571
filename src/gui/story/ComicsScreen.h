// The screen of a comic of the story: its pages appear one at a time in the middle of a black
// screen and fade in while their captions type themselves out; once read, a page glides and
// shrinks into its frame of the comic's final layout and the next one appears. The whole comic
// stays until the next button is pressed once more; the screen then pops itself and tells its
// creator.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}
namespace zorva::lumo {
class ImageTextPushButton;
class StaticText;
} // namespace zorva::lumo

namespace zorva::game::gui {

class ComicsScreen : public BasicScreen {
public:
    struct Page {
        std::shared_ptr<Lumo::Image> image;
        math::Box2<std::int32_t> frame;
        std::vector<std::wstring> captions;
    };

    enum State { k_reading = 0, k_moving = 1, k_finished = 2 };

    // The pages are the language skin's images images_folder + "/image" + i; their frames and
    // captions are under the fragments skin path.
    ComicsScreen(ScreenSystem& system, const std::string& images_folder,
                 const std::string& fragments_skin_path, std::function<void()> on_finished);
    ~ComicsScreen() override;

    void start_screen_effect() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;
    // The next button's.
    void on_next();

    const std::vector<Page>& pages() const { return m_pages; }
    unsigned current_page() const { return m_current_page; }
    unsigned current_caption() const { return m_current_caption; }
    int state() const { return m_state; }
    int alpha() const { return m_alpha; }
    float progress() const { return m_progress; }
    lumo::StaticText& text() const { return *m_text; }
    lumo::ImageTextPushButton& next_button() const { return *m_next; }

protected:
    void on_calculate() override;

private:
    void show_text(unsigned index);
    void show_page(unsigned index);
    // The next page, or the end of the comic after the last.
    void next_page_or_finish_();
    // Pops the screen and calls the callback, once.
    void close_();

    std::unique_ptr<lumo::ImageTextPushButton> m_next;
    std::unique_ptr<lumo::StaticText> m_text;
    std::vector<Page> m_pages;
    unsigned m_current_page = 0;
    unsigned m_current_caption = 0;
    int m_state = k_reading;
    int m_alpha = 0;
    float m_progress = 0.0f;
    std::function<void()> m_on_finished;
    bool m_closed = false; // a way out was taken
};

// Whether the comic is defined: the common skin holds the first page's frame position.
bool comics_exist(const std::string& images_folder, const std::string& fragments_skin_path);

} // namespace zorva::game::gui
