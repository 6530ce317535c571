// The screen of a comic of the story, as far as the level actions need it: laid out by the
// comic's fragments skin path, it ends on a click or the space bar, popping itself and then
// telling its creator, once.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <string>

namespace zorva::game::gui {

class ComicsScreen : public BasicScreen {
public:
    ComicsScreen(ScreenSystem& system, std::string images_folder,
                 const std::string& fragments_skin_path, std::function<void()> on_finished);
    ~ComicsScreen() override;

    void on_any_input() override;

    const std::string& images_folder() const { return m_images_folder; }

private:
    std::string m_images_folder;
    std::function<void()> m_on_finished;
    bool m_closed = false; // the pop is queued
};

} // namespace zorva::game::gui
