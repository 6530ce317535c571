#include "gui/level/interface/Interface.h"

#include "Core/session/Session.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/game/Game.h"
#include "zorva/text/BasicStrDup.h"

#include <utility>

namespace zorva::game::gui {

namespace {

constexpr int k_interface_task_list_set = 64;

} // namespace

struct Interface::Impl_ {
    Impl_(Interface& owner_, GameDesktop& desktop_, core::Session& session)
        : owner(&owner_), desktop(&desktop_), packet_client(&session.packet_sender()),
          session(&session) {}

    // Kind 64: the panel follows the game's new list.
    void on_task_list_set();

    Interface* owner;
    GameDesktop* desktop;
    std::function<void()> on_menu;
    std::function<void()> on_campaign;
    bool visible = true;
    std::shared_ptr<TaskListInterface> task_list; // in the desktop's renderers once made
    int cursor_index = -1;
    logic::GamePacketClient packet_client;
    core::Session* session;
};

Interface::Interface(GameDesktop& desktop, core::Session& session)
    : m(std::make_unique<Impl_>(*this, desktop, session)) {
    m->packet_client.subscribe(k_interface_task_list_set,
                               [this](logic::GameAction&) { m->on_task_list_set(); });
}

// The packet client, last in the private part, unsubscribes first.
Interface::~Interface() = default;

void Interface::Impl_::on_task_list_set() {
    if (!task_list) {
        task_list = std::make_shared<TaskListInterface>(*desktop, *session,
                                                        "menu/game/interface/tasks_list");
        desktop->add_renderer(task_list);
    }
    task_list->on_task_list_changed();
}

void Interface::draw(Lumo::Graphics&, float, float) {}

bool Interface::is_shown() const {
    return m->visible && m->desktop->enabled() && m->desktop->game().plane_index() == 0 &&
           !m->desktop->level_id().empty();
}

bool Interface::visible() const {
    return m->visible;
}

void Interface::set_visible(bool visible) {
    m->visible = visible;
}

int Interface::cursor_index() const {
    return m->cursor_index;
}

void Interface::set_cursor_index(int index) {
    m->cursor_index = index;
}

void Interface::hide_buttons() {}

void Interface::clear_panels() {
    if (m->task_list)
        m->task_list->clear_with_hint();
}

void Interface::disconnect() {
    m->packet_client.disconnect_all();
}

math::Box2<int> Interface::rect() const {
    return {};
}

void Interface::set_on_menu(std::function<void()> on_menu) {
    m->on_menu = std::move(on_menu);
}

void Interface::set_on_campaign(std::function<void()> on_campaign) {
    m->on_campaign = std::move(on_campaign);
}

void Interface::on_campaign() {
    ScreenSystem& screens = m->desktop->screen_system_of();
    if (!screens.commands_empty() || !lumo::is_control_on_active_screen(*m->desktop))
        return;
    m->desktop->campaign_request();
    if (m->on_campaign)
        m->on_campaign();
}

std::shared_ptr<Ghost> Interface::pop_ghost() {
    return nullptr;
}

TaskListInterface* Interface::task_list() const {
    return m->task_list.get();
}

} // namespace zorva::game::gui
