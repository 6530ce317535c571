// A session controller owns one kind of play session and pushes and pops the game screens that
// belong to it, keeping a reference to each screen it pushed until the screen has left the stack
// (the stack itself only points at its screens). The game screen system keeps the controllers,
// starts the current one once and updates it at every step. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::core {
class ProfilesList;
class Session;
} // namespace zorva::game::core

namespace zorva::game::gui {

class BasicScreen;
class ScreenSystem;

class SessionControllerBase {
public:
    // Neither is owned; both outlive the controller.
    SessionControllerBase(ScreenSystem& system, core::ProfilesList& profiles);
    virtual ~SessionControllerBase();
    SessionControllerBase(const SessionControllerBase&) = delete;
    SessionControllerBase& operator=(const SessionControllerBase&) = delete;

    // Once, at the screen system's first step after the controller was installed.
    virtual void start() = 0;
    // At the start of every update; nothing here.
    virtual void on_update();

    ScreenSystem& screen_system() const { return m_system; }
    // Null until the derived controller has made its session.
    core::Session* session() const { return m_session; }

    // The screen is kept, its push queued, then it is told (on_pushed).
    void push_screen(std::shared_ptr<BasicScreen> screen);
    void push_modal_screen(std::shared_ptr<BasicScreen> screen);
    // Queues the pop of the top screen; the game screens it brings into view are told
    // (on_revealed) at once, while the leaving screen is still above them.
    void pop_screen();
    // The controller's own step, then the screens that have left the stack are forgotten.
    void update(std::uint64_t step_ms);
    // Pushed through the controller and not yet forgotten, in push order.
    const std::vector<std::shared_ptr<BasicScreen>>& screens() const { return m_screens; }

protected:
    core::ProfilesList& profiles() const { return m_profiles; }
    void set_session_(core::Session* session) { m_session = session; }

private:
    void push_(std::shared_ptr<BasicScreen> screen, bool modal);

    ScreenSystem& m_system;
    core::ProfilesList& m_profiles;                      // the application's player list
    core::Session* m_session = nullptr;                  // the derived controller's
    std::vector<std::shared_ptr<BasicScreen>> m_screens; // kept until they have left the stack
};

} // namespace zorva::game::gui
