// A tooltip holding a text and a push button below it, laid out around both: the renderer of
// persons shows one to offer an action.
#pragma once

#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Tooltip.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class SysFont;
}
namespace zorva::lumo {
class StaticText;
}

namespace zorva::game::lib {

class Tooltip_Text_Button : public lumo::Tooltip {
public:
    // Frame, paddings, text, font and colour from the skin path P; the button from P + "/button".
    explicit Tooltip_Text_Button(const std::string& skin_path);
    ~Tooltip_Text_Button() override;

    void set_text(const std::wstring& text);
    // 0 wraps the text at a third of the application's width.
    void set_text_width(int width);
    // Called when the button is pressed; a press without one does nothing.
    void set_on_button(std::function<void()> callback);
    // The text at the top-left paddings, the tooltip around the wider of text and button, the
    // button centred one bottom padding below the text.
    void layout();

    lumo::StaticText& text() const { return *m_text; }
    lumo::ImageTextPushButton& button() { return m_button; }

private:
    void on_button_();

    std::unique_ptr<Lumo::SysFont> m_fallback_font; // only when the skin has no font for the text
    std::shared_ptr<lumo::StaticText> m_text;       // also the tooltip's content
    lumo::ImageTextPushButton m_button;             // below the text
    int m_text_width = 0;                           // 0: a third of the application's width
    std::function<void()> m_on_button;              // may be empty
};

} // namespace zorva::game::lib
