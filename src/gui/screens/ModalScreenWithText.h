// A dialog with a title, a wrapped text and an optional background picture. A skin path that
// carries a "type" takes the dialog's layout (resources, effect, playlist, fonts and colours)
// from the shared template "menu/dialogs/" + type, while its title, text and background come
// from its own path. In-level dialogs, confirmations and message screens derive from it.
#pragma once

#include "gui/screens/BasicModalScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class DDImage;
}

namespace zorva::lumo {
class StringSpot;
class TextSpotProp;
} // namespace zorva::lumo

namespace zorva::game::gui {

class ModalScreenWithText : public BasicModalScreen {
public:
    ModalScreenWithText(ScreenSystem& system, const std::string& skin_path);
    // The given path's resources go too.
    ~ModalScreenWithText() override;

    // The text is laid out again with the dialog.
    void set_text(const std::wstring& text);
    // The title centred on the control's width at the template's title height, the text
    // centred in its rectangle.
    void layout();
    // The screen's draw, then the title and the text.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const std::string& given_skin_path() const { return m_skin_path; }
    // "menu/dialogs/" + the path's "type"; empty without one.
    const std::string& template_path() const { return m_template_path; }
    lumo::StringSpot& title_spot() const { return *m_title; }
    lumo::TextSpotProp& text_spot() const { return *m_text; }
    const std::shared_ptr<Lumo::DDImage>& background() const { return m_background; }

private:
    std::shared_ptr<Lumo::DDImage> m_background; // the control's background; may be empty
    std::unique_ptr<lumo::StringSpot> m_title;   // one line
    std::unique_ptr<lumo::TextSpotProp> m_text;  // bound to the path + "/text"
    std::string m_skin_path;                     // as given
    std::string m_template_path;                 // empty without a "type"
};

// The answer callback of a dialog, in the dialog's own signature (no arguments, or the pressed
// button's id). A dialog that is answered derives from this beside its screen base, so every
// dialog is given its callback by the one set_callback.
template <class Signature>
class DialogCallback {
public:
    void set_callback(std::function<Signature> callback) { m_callback = std::move(callback); }
    const std::function<Signature>& callback() const { return m_callback; }

protected:
    ~DialogCallback() = default;

private:
    std::function<Signature> m_callback; // empty until the creator sets it
};

} // namespace zorva::game::gui
