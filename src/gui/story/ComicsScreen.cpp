/*
 * Shows a comic as a small state machine over m_state, m_current_page and m_current_caption. The
 * constructor collects the pages, on_next moves from caption to caption and then to the glide, and
 * on_calculate runs the typing, the fade and the glide. A glide ends in next_page_or_finish_,
 * either by a press or by reaching progress 1. Drawing follows the same state: pages before the
 * current one lie in their frames, and the current one is fading in or gliding.
 */
#include "gui/story/ComicsScreen.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <ostream>

namespace zorva::game::gui {

namespace {

const std::string k_comics_skin_name = "menu/comics";

lumo::ConfigValueReadOnly<bool> g_skip_comics("debug/@skip_comics", false);

// 2 a step brings a page from 0 to full opacity in 128 steps, the last one capped at 255.
constexpr int k_comics_alpha_per_step = 2;
constexpr float k_comics_move_speed = 0.5f;
constexpr float k_comics_move_growth = 1.075f;
constexpr float k_comics_char_time = 0.05f;

// Linear from one value to the other, cut toward zero: from 100 to 40 at progress 0.25 gives 85.
std::int32_t comics_between(std::int32_t from, std::int32_t to, float progress) {
    return static_cast<std::int32_t>(static_cast<float>(from) +
                                     static_cast<float>(to - from) * progress);
}

} // namespace

ComicsScreen::ComicsScreen(ScreenSystem& system, const std::string& images_folder,
                           const std::string& fragments_skin_path,
                           std::function<void()> on_finished)
    : BasicScreen(system, k_comics_skin_name),
      m_next(std::make_unique<lumo::ImageTextPushButton>(&control(), k_comics_skin_name + "/next")),
      m_text(std::make_unique<lumo::StaticText>(&control(), k_comics_skin_name + "/text")),
      m_on_finished(std::move(on_finished)) {
    m_next->set_on_activated([this] { on_next(); });
    lumo::Skin& common = lumo::skin_common();
    lumo::Skin& language = lumo::skin();
    const std::string text_path = k_comics_skin_name + "/text";
    // Without it the opening comic of a new game would stop the start.
    if (!common.attribute_exist(text_path, "char_appear_speed"))
        ZORVA_EXPECT_MSG(false, "no char_appear_speed at " + text_path);
    m_text->set_appearance(
        1, common.float_value_or_default(text_path, "char_appear_speed", k_comics_char_time));
    m_text->spot().set_align(1);
    // The screen's step types the captions; the widget tree must not advance them again.
    m_text->set_enabled(false);

    // Pages are numbered from 0 and the first missing image ends the comic, so images 0, 1 and 3
    // give two pages.
    for (unsigned i = 0;; ++i) {
        const std::string number = std::to_string(i);
        Page page;
        page.image = language.get_image(images_folder + "/image" + number);
        if (!page.image)
            break;
        const std::string frame = fragments_skin_path + "/fragment" + number;
        page.frame = math::Box2<std::int32_t>(common.position(frame), common.dimensions(frame));
        const std::string caption = fragments_skin_path + "/@text" + number;
        if (language.text_exist(caption))
            page.captions.push_back(language.text(caption));
        // Page 2 takes its captions from @text2, then @text2_0, @text2_1 and on to the first gap.
        // The further ones are looked for even when @text2 is missing.
        for (unsigned k = 0;; ++k) {
            const std::string further = caption + "_" + std::to_string(k);
            if (!language.text_exist(further))
                break;
            page.captions.push_back(language.text(further));
        }
        m_pages.push_back(std::move(page));
    }
    if (!m_pages.empty())
        show_text(0);
}

ComicsScreen::~ComicsScreen() = default;

void ComicsScreen::show_text(unsigned index) {
    if (m_current_page >= m_pages.size() || index >= m_pages[m_current_page].captions.size())
        return;
    m_current_caption = index;
    m_text->set_dimensions(lumo::skin().dimensions(k_comics_skin_name + "/text"));
    m_text->set_text(m_pages[m_current_page].captions[index]);
}

void ComicsScreen::show_page(unsigned index) {
    if (index >= m_pages.size())
        return;
    m_current_page = index;
    // Back to reading with the alpha at 0, so the new page fades in from nothing. m_progress is
    // left alone, as on_next zeroes it when the glide begins.
    m_state = k_reading;
    m_alpha = 0;
    show_text(0);
}

void ComicsScreen::next_page_or_finish_() {
    if (m_current_page + 1 < m_pages.size())
        show_page(m_current_page + 1);
    else
        m_state = k_finished;
}

void ComicsScreen::on_next() {
    switch (m_state) {
    case k_reading:
        // m_pages must not be empty here; start_screen_effect puts a comic without pages into
        // k_finished, which takes another branch.
        if (m_current_caption + 1 < m_pages[m_current_page].captions.size()) {
            show_text(m_current_caption + 1);
        } else {
            m_state = k_moving;
            m_progress = 0.0f;
        }
        break;
    case k_moving:
        next_page_or_finish_();
        break;
    default:
        close_();
        break;
    }
}

void ComicsScreen::on_calculate() {
    BasicScreen::on_calculate();
    const ScreenSystem* system = screen_system();
    const float dt = system ? static_cast<float>(system->step_ms()) / 1000.0f : 0.0f;
    switch (m_state) {
    case k_reading:
        m_text->set_visible(true);
        m_text->update(dt);
        // Per step, not per second.
        m_alpha = std::min(m_alpha + k_comics_alpha_per_step, 255);
        break;
    case k_moving:
        m_text->hide();
        // The growth is applied per step, so the glide speeds up: with 20 ms steps progress goes
        // 0.01075, 0.0223 and passes 1 at the 29th step, after about 0.58 s, where the speed alone
        // would take 2 s. A different step length changes the duration.
        m_progress = (m_progress + dt * k_comics_move_speed) * k_comics_move_growth;
        if (m_progress >= 1.0f)
            next_page_or_finish_();
        break;
    default:
        m_text->hide();
        break;
    }
}

void ComicsScreen::start_screen_effect() {
    BasicScreen::start_screen_effect();
    if (m_pages.empty() || g_skip_comics.value()) {
        // Set before close_, so that if the close is refused the next button takes the k_finished
        // branch and tries again.
        m_state = k_finished;
        close_();
    }
}

void ComicsScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    const math::Dimensions2<int> size = control().dimensions();
    g.set_color(Lumo::Color(0, 0, 0));
    g.fill_rect(0, 0, size.width, size.height);
    const std::size_t framed = m_state == k_finished
                                   ? m_pages.size()
                                   : std::min<std::size_t>(m_current_page, m_pages.size());
    for (std::size_t i = 0; i < framed; ++i) {
        const Page& page = m_pages[i];
        Lumo::Image* image = page.image.get();
        g.draw_image_stretched_part(
            image,
            Lumo::Rect(page.frame.left, page.frame.top, page.frame.width(),
                       page.frame.dimensions().height),
            Lumo::Rect(0, 0, image->get_cel_width(), image->get_cel_height()));
    }
    if (m_state != k_finished) {
        // Darkens the pages already in their frames.
        g.set_color(Lumo::Color(0, 0, 0, 128));
        // Painted over the framed pages and under the current one, which is drawn afterwards and
        // so is not dimmed.
        g.fill_rect(0, 0, size.width, size.height);
    }
    if (m_state == k_finished || m_current_page >= m_pages.size())
        return;
    const Page& page = m_pages[m_current_page];
    Lumo::Image* image = page.image.get();
    const int y = lumo::skin_common().int_value(k_comics_skin_name, "position_y");
    // Centred across the screen: a 600 wide image on a 1024 wide screen starts at 212. The glide
    // begins from this same spot, so the page does not jump when it leaves reading.
    const int x = (size.width - image->get_cel_width()) / 2;
    if (m_state == k_reading) {
        if (g.m_destination)
            g.m_destination->blit(image, x, y,
                                  Lumo::Rect(0, 0, image->get_width(), image->get_height()),
                                  Lumo::Color(255, 255, 255, m_alpha), Lumo::Graphics::k_normal);
        return;
    }
    const Lumo::Rect target(page.frame.left, page.frame.top, page.frame.width(),
                            page.frame.dimensions().height);
    // Position and size move together. m_progress stays below 1 here, because on_calculate leaves
    // k_moving as soon as it reaches 1.
    g.draw_image_stretched_part(
        image,
        Lumo::Rect(comics_between(x, target.m_x, m_progress),
                   comics_between(y, target.m_y, m_progress),
                   comics_between(image->get_cel_width(), target.m_width, m_progress),
                   comics_between(image->get_cel_height(), target.m_height, m_progress)),
        Lumo::Rect(0, 0, image->get_cel_width(), image->get_cel_height()));
}

void ComicsScreen::close_() {
    // Refused while the screen is not on top or a command waits; m_closed then stays false and the
    // next press can try again.
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    pop_screen();
    // A copy: the receiver may let go of the screen's last owner.
    if (const std::function<void()> notify = m_on_finished)
        notify();
}

bool comics_exist(const std::string& /*images_folder*/, const std::string& fragments_skin_path) {
    // The short circuit keeps skin_common from being called when no common skin exists. The images
    // are not looked at, so a comic found here may still have no pages; start_screen_effect then
    // asks to close it.
    return lumo::skin_common_exists() &&
           lumo::skin_common().attribute_exist(fragments_skin_path + "/fragment0", "position");
}

} // namespace zorva::game::gui
