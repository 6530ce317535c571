// The rules of one mini-game type: shown when a game of the type starts and again after each
// idle spell of mini-game time, until the game completes or says through its second notifier
// that it has taught what it had to. The walk game points at its hero.
#pragma once

#include "gui/tutor/TutorLesson.h"
#include "logic/actions/GamePacketClient.h"

namespace zorva::game {

class TutorLesson_MiniGame : public TutorLesson {
public:
    // Ids 6 to 19, for the types 0 to 13.
    explicit TutorLesson_MiniGame(int id);
    ~TutorLesson_MiniGame() override;

    void start() override;
    void tooltips(TooltipList& out) override;
    void make_tooltips(TooltipList& out);

    // Kinds 18 and 21 reach every type lesson; only the running type's is taught.
    void on_mini_game_done();
    // The next showing waits "remind_interval" of mini-game time.
    void postpone();

    int game_type() const { return m_game_type; }
    float remind_time() const { return m_remind_time; }

private:
    logic::GamePacketClient m_packet_client;
    int m_game_type;
    float m_remind_time = 0.0f; // mini-game elapsed time
};

} // namespace zorva::game
