// The galleries' chapter choice, laid out by "menu/GalleriesManagerScreen": "/back" and one
// button per chapter ("/chapter_<n>_button", from 0 up to the first one the skin does not
// place), disabled while its chapter has no open picture; a chapter's button opens that
// chapter's gallery over it. The main menu opens it when the common skin enables it. Main
// thread only.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <memory>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class GalleriesManagerScreen : public BasicScreen {
public:
    explicit GalleriesManagerScreen(ScreenSystem& system);
    ~GalleriesManagerScreen() override;

    // Only as the top screen with no command queued: pops itself.
    void on_back() override;

    lumo::ImageTextPushButton& back_button() const { return *m_back; }
    const std::vector<std::shared_ptr<lumo::ImageTextPushButton>>& chapter_buttons() const {
        return m_chapter_buttons;
    }

private:
    void open_chapter_(int chapter);

    std::unique_ptr<lumo::ImageTextPushButton> m_back;
    std::vector<std::shared_ptr<lumo::ImageTextPushButton>> m_chapter_buttons; // chapter order
};

} // namespace zorva::game::gui
