// A renderer or a task-list entry whose effect still plays holds the finished level's end back.
#pragma once

namespace zorva::game::logic {
class GamePacketClient;
} // namespace zorva::game::logic

namespace zorva::game::gui {

// Subscribes the client to the "may the finished level end now" question and answers it with
// no for as long as the client stays subscribed and enabled.
void hold_level_end(logic::GamePacketClient& client);

} // namespace zorva::game::gui
