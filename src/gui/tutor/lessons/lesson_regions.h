// What the lessons share: the session's sender, the owner's box, region images loaded past the
// skin's cache (a region is shown once or twice and not worth keeping), regions at a common-skin
// position, and a tooltip callback that does nothing once its lesson is gone.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "gui/tutor/TutorTooltip.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Lumo {
class Image;
} // namespace Lumo

namespace zorva::game::logic {
class GamePacketClient;
} // namespace zorva::game::logic

namespace zorva::game {

class TutorManager;

// The client is given the session's sender; false without a manager or a session.
bool listen_to_session(const TutorManager* manager, logic::GamePacketClient& client);

// The owner control from its position to its position plus its dimensions; empty without one.
math::Box2<int> owner_box(const TutorManager& manager);
// A language-skin image; null when it does not load.
std::shared_ptr<Lumo::Image> region_image(const std::string& path);
// At the common skin's position of the node, with that image; (0, 0) and no image when the image
// does not load.
gui::TutorRegion skin_region(const std::string& position_node, const std::string& image_path);
// Width and height both above 0: the element is on the display.
bool box_shown(const math::Box2<int>& box);
// The language-skin text.
std::wstring lesson_text(const std::string& path);

// The handler runs only while the lesson lives: an overlay may outlive its owner.
template <class Handler>
std::function<void()> while_lesson_lives(TutorLesson& lesson, Handler handler) {
    return [token = lesson.vitality_token(), handler = std::move(handler)] {
        if (token.alive())
            handler();
    };
}

} // namespace zorva::game
