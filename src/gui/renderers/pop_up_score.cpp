/*
 * Turns a score and a whole-pixel point into a text renderer, with the words from the language
 * skin and the looks from the common skin. Both skins are looked up at each call and nothing is
 * kept between calls. The renderer is built and returned without being handed to the desktop.
 */
#include "gui/renderers/pop_up_score.h"

#include "gui/renderers/TextRenderer.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <string>
#include <vector>

namespace zorva::game::gui {

namespace {

const char* const k_pop_up_score_text = "menu/game/pop_up_score";
const char* const k_pop_up_score_font = "pop_up_score";
const char* const k_pop_up_score_color = "menu/game/text_colors/pop_up_score";
constexpr std::int32_t k_pop_up_score_layer = -1;

} // namespace

std::shared_ptr<TextRenderer> create_pop_up_score_renderer(GameDesktop& desktop, int score,
                                                           const math::Point2<int>& point) {
    lumo::Skin& language = lumo::skin();
    lumo::Skin& common = lumo::skin_common();
    const std::wstring amount = std::to_wstring(score);
    // A list of one line. The text is asked for first, so a language without it gets the plain
    // form: a score of 50 gives "+50!".
    std::vector<std::wstring> lines{
        language.text_exist(k_pop_up_score_text)
            ? language.text_with_replacements(k_pop_up_score_text, {{L"%score%", amount}})
            : L"+" + amount + L"!"};
    Lumo::Font* font = common.find_font(k_pop_up_score_font);
    const Lumo::Color color = common.color(k_pop_up_score_color);
    return std::make_shared<TextRenderer>(
        desktop, k_pop_up_score_layer, std::move(lines),
        math::Point2<float>(static_cast<float>(point.x), static_cast<float>(point.y)), font,
        color.m_red, color.m_green, color.m_blue, color.m_alpha);
}

std::shared_ptr<BasicGameRenderer>
create_pop_up_score_basic_renderer(GameDesktop& desktop, int score,
                                   const math::Point2<int>& point) {
    // Converting to the base pointer needs the full TextRenderer type, hence its header above.
    return create_pop_up_score_renderer(desktop, score, point);
}

} // namespace zorva::game::gui
