// The game screen system's session controllers, one per controller class, made on first request
// and kept until the screen system goes. A class is known by the name its trait gives.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace zorva::game::core {
class ProfilesList;
}

namespace zorva::game::gui {

class ScreenSystem;
class SessionControllerBase;
class SingleSessionController;

// The registry's key of a controller class; one explicit specialisation per class, each name
// unique.
template <class Controller>
struct SessionControllerName;

template <>
struct SessionControllerName<SingleSessionController> {
    static constexpr const char* value = "class zorva::game::gui::SingleSessionController";
};

class SessionControllers {
public:
    SessionControllers(ScreenSystem& system, core::ProfilesList& profiles)
        : m_system(system), m_profiles(profiles) {}

    // Empty when none of that class was made.
    template <class Controller>
    std::shared_ptr<Controller> find() const {
        auto found = m_controllers.find(SessionControllerName<Controller>::value);
        return found == m_controllers.end() ? nullptr
                                            : std::dynamic_pointer_cast<Controller>(found->second);
    }
    // The one of that class, made over the screen system and the player list when missing.
    template <class Controller>
    std::shared_ptr<Controller> create() {
        if (std::shared_ptr<Controller> existing = find<Controller>())
            return existing;
        auto made = std::make_shared<Controller>(m_system, m_profiles);
        m_controllers[SessionControllerName<Controller>::value] = made;
        return made;
    }

private:
    ScreenSystem& m_system;
    core::ProfilesList& m_profiles;
    std::map<std::string, std::shared_ptr<SessionControllerBase>> m_controllers; // by class name
};

// The system's single-session controller, made on first use.
std::shared_ptr<SingleSessionController> single_session_controller(ScreenSystem& system);

} // namespace zorva::game::gui
