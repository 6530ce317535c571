#include "gui/story/ComicsScreen.h"

#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/story/ClickScreenControl.h"

namespace zorva::game::gui {

ComicsScreen::ComicsScreen(ScreenSystem& system, std::string images_folder,
                           const std::string& fragments_skin_path,
                           std::function<void()> on_finished)
    : BasicScreen(system, fragments_skin_path,
                  std::make_unique<ClickScreenControl>(fragments_skin_path, this)),
      m_images_folder(std::move(images_folder)), m_on_finished(std::move(on_finished)) {}

ComicsScreen::~ComicsScreen() = default;

void ComicsScreen::on_any_input() {
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    pop_screen();
    // A copy: the receiver may end the screen's last owner.
    if (const std::function<void()> finished = m_on_finished)
        finished();
}

} // namespace zorva::game::gui
