#include "gui/screens/ModalScreenWithText.h"

#include "framework/display/directdraw/DDImage.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/properties/property_manager_ids.h"

#include <exception>

namespace zorva::game::gui {

namespace {

const char* const k_dialog_templates_path = "menu/dialogs/";

// The dialog template's path when the skin path names a type, else the path itself. A read of
// a missing "type" would register it, and the path would seem to name one from then on.
std::string resolved_dialog_path(const std::string& skin_path) {
    std::string type;
    if (!lumo::skin().find_string_value(skin_path, "type", type))
        return skin_path;
    return k_dialog_templates_path + type;
}

// The font named by the path's "id", else the font resource of the path; none for neither.
Lumo::Font* dialog_font(const std::string& path) {
    lumo::Skin& skin = lumo::skin();
    try {
        if (Lumo::Font* font = skin.font_at(path))
            return font;
    } catch (const std::exception&) {
        // An id that names no font resource: the resource of the path may still be there.
    }
    return skin.find_font(path);
}

} // namespace

ModalScreenWithText::ModalScreenWithText(ScreenSystem& system, const std::string& skin_path)
    : BasicModalScreen(system, resolved_dialog_path(skin_path)),
      m_title(std::make_unique<lumo::StringSpot>()),
      m_text(std::make_unique<lumo::TextSpotProp>(&control(), skin_path + "/text", std::string(),
                                                  properties::lang_property_manager_id,
                                                  properties::lang_property_manager_id)),
      m_skin_path(skin_path) {
    lumo::Skin& skin = lumo::skin();
    std::string type;
    if (skin.find_string_value(skin_path, "type", type) && !type.empty())
        m_template_path = k_dialog_templates_path + type;
    // The template's resources came with the screen; the dialog's own come as well.
    if (!m_skin_path.empty() && m_skin_path != this->skin_path())
        skin.load_resources(m_skin_path);
    if (!m_template_path.empty()) {
        const std::string& t = m_template_path;
        m_title->set_font(dialog_font(t + "/title/font"));
        m_text->spot().set_font(dialog_font(t + "/text/font"));
        m_title->set_color(skin.color(t + "/title"));
        m_text->spot().set_color(skin.color(t + "/text"));
        m_title->set_text(skin.text(m_skin_path + "/@title"));
        m_text->spot().set_text(skin.text(m_skin_path + "/@text"));
        layout();
    }
    if (skin.attribute_exist(m_skin_path, "background")) {
        m_background = skin.shared_image(skin.string_value(m_skin_path, "background", ""));
        if (m_background) {
            if (auto* root = dynamic_cast<lumo::ScreenControl*>(&control()))
                root->set_background_image(m_background.get());
            control().set_dimensions(
                {m_background->get_cel_width(), m_background->get_cel_height()});
            // The title centres on the picture's width, not the one before it.
            if (!m_template_path.empty())
                layout();
        }
    }
}

ModalScreenWithText::~ModalScreenWithText() {
    if (!m_skin_path.empty() && m_skin_path != skin_path())
        lumo::skin().unload_resources(m_skin_path);
}

void ModalScreenWithText::set_text(const std::wstring& text) {
    m_text->spot().set_text(text);
    layout();
}

void ModalScreenWithText::layout() {
    const math::Dimensions2<int> title_size = m_title->text_size();
    const int x = (control().dimensions().width - title_size.width) / 2;
    // Without a template the title keeps its height.
    const int y = m_template_path.empty() ? m_title->position().y
                                          : lumo::skin().position(m_template_path + "/title").y;
    m_title->set_position({x, y});
    m_title->set_dimensions(title_size);
    m_text->spot().set_align(1);
}

void ModalScreenWithText::on_screen_control_draw(Lumo::Graphics& g) {
    BasicModalScreen::on_screen_control_draw(g);
    m_title->draw(g);
    m_text->spot().draw(g);
}

} // namespace zorva::game::gui
