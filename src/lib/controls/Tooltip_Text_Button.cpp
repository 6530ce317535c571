/*
 * Fills a tooltip with a skinned text and keeps a button under it. The constructor takes text,
 * font and colour from the skin; a later change of text or wrap width runs layout() again, which
 * measures the text first and derives the frame size and the button's place from it. A press goes
 * from the button through on_button_() to the stored callback.
 */
#include "lib/controls/Tooltip_Text_Button.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/fonts/SysFont.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>

namespace zorva::game::lib {

Tooltip_Text_Button::Tooltip_Text_Button(const std::string& skin_path)
    : lumo::Tooltip(skin_path), m_text(std::make_shared<lumo::StaticText>()),
      m_button(this, skin_path + "/button") {
    // The handler reads m_on_button at press time, so the callback may be set or replaced after
    // construction.
    m_button.set_on_activated([this] { on_button_(); });
    m_text->set_position({padding_left(), padding_top()});
    lumo::Skin& language = lumo::skin();
    m_text->set_text(language.text(skin_path + "/text"));
    Lumo::Font* font = nullptr;
    try {
        font = language.font_at(skin_path + "/font");
    } catch (...) {
        // An unknown font id: the fallback below.
    }
    // A missing font node names no font either; the text stays readable.
    if (!font) {
        // The text gets only a raw pointer, so this member keeps the font alive; being declared
        // before m_text, it is destroyed after it.
        m_fallback_font = lumo::make_tooltip_fallback_font();
        font = m_fallback_font.get();
    }
    m_text->set_font(font);
    m_text->set_color(language.color(skin_path + "/text"));
    layout();
}

Tooltip_Text_Button::~Tooltip_Text_Button() = default;

void Tooltip_Text_Button::set_text(const std::wstring& text) {
    m_text->set_text(text);
    layout();
}

void Tooltip_Text_Button::set_text_width(int width) {
    m_text_width = width;
    layout();
}

void Tooltip_Text_Button::set_on_button(std::function<void()> callback) {
    m_on_button = std::move(callback);
}

void Tooltip_Text_Button::layout() {
    const int app_width = Lumo::g_app ? Lumo::g_app->m_width : 0;
    // The wrap width has to be set before fit_to_text(), because the text's height depends on
    // where its lines break.
    m_text->set_dimensions({m_text_width != 0 ? m_text_width : app_width / 3, 0});
    m_text->fit_to_text();
    set_content(m_text);

    const int left = padding_left();
    const int top = padding_top();
    const int right = padding_right();
    const int bottom = padding_bottom();
    m_text->set_position({left, top});
    const math::Dimensions2<int> text_size = m_text->dimensions();
    const math::Dimensions2<int> button_size = m_button.dimensions();
    // With all paddings 10, a 200x40 text and an 80x30 button, the tooltip is 220 wide and 30 + 40
    // + 10 + 20 = 90 high; the button lands at (70, 60).
    set_dimensions({std::max(text_size.width + left + right, button_size.width + left + right),
                    button_size.height + text_size.height + top + 2 * bottom});
    m_button.set_position({(dimensions().width - button_size.width) / 2,
                           m_text->position().y + text_size.height + bottom});
}

void Tooltip_Text_Button::on_button_() {
    if (m_on_button)
        m_on_button();
}

} // namespace zorva::game::lib
