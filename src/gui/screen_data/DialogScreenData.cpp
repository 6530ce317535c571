/*
 * Describes a dialog screen by the dialog's name; preparing it looks the dialog up and preloads
 * its resources, so dialog() is empty before that.
 */
#include "gui/screen_data/DialogScreenData.h"

#include "gui/dialogs/DialogsDescription.h"
#include "gui/story/DialogScreen.h"
#include "lumo/quests/SubQuest.h"

#include <typeinfo>
#include <utility>

namespace zorva::game::gui {

DialogScreenData::DialogScreenData(ScreenSystem* screen_system, const std::string& skin_path,
                                   std::string dialog_name, int value)
    : ScreenDataBasic(screen_system, k_dialog, skin_path), m_dialog_name(std::move(dialog_name)),
      m_value(value) {}

DialogScreenData::~DialogScreenData() = default;

bool DialogScreenData::equals(const ScreenDataBasic& other) const {
    if (!ScreenDataBasic::equals(other) || typeid(other) != typeid(*this))
        return false;
    // Reached only after the exact type check, which makes the cast valid. m_value is not compared
    // here.
    return static_cast<const DialogScreenData&>(other).m_dialog_name == m_dialog_name;
}

void DialogScreenData::prepare() {
    ScreenDataBasic::prepare();
    m_dialog = load_dialogs_xml_once(m_dialog_name);
    // An unknown name, or a sub-quest without a dialog, preloads nothing and raises no error here.
    if (m_dialog && m_dialog->dialog())
        preload_dialog_resources(images_cache(), *m_dialog->dialog());
}

std::string DialogScreenData::description() const {
    return "DialogScreenData(" + m_dialog_name + ")";
}

} // namespace zorva::game::gui
