/*
 * Looks up what tutor lessons need from the session, the owner control and the skins. Images and
 * texts come from the language skin, while region positions come from the common skin. skin_region
 * combines the two through region_image, and a missing manager, session, owner or image ends in an
 * empty result or false.
 */
#include "gui/tutor/lessons/lesson_regions.h"

#include "Core/session/Session.h"
#include "framework/display/directdraw/DDImage.h"
#include "gui/tutor/TutorManager.h"
#include "logic/actions/GamePacketClient.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game {

bool listen_to_session(const TutorManager* manager, logic::GamePacketClient& client) {
    core::Session* session = manager ? manager->session() : nullptr;
    if (!session)
        return false;
    client.set_sender(&session->packet_sender());
    return true;
}

math::Box2<int> owner_box(const TutorManager& manager) {
    const lumo::Control* owner = manager.owner_control();
    if (!owner)
        return {};
    return math::Box2<int>(owner->position(), owner->dimensions());
}

std::shared_ptr<Lumo::Image> region_image(const std::string& path) {
    return lumo::skin().shared_image(path, true);
}

gui::TutorRegion skin_region(const std::string& position_node, const std::string& image_path) {
    gui::TutorRegion region;
    region.image = region_image(image_path);
    // The position node is read only once the image has loaded, so a region without a picture
    // keeps its default position.
    if (region.image)
        region.position = lumo::skin_common().position(position_node);
    return region;
}

bool box_shown(const math::Box2<int>& box) {
    return box.width() > 0 && box.dimensions().height > 0;
}

std::wstring lesson_text(const std::string& path) {
    return lumo::skin().text(path);
}

} // namespace zorva::game
