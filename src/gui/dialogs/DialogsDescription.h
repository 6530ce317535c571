// The dialogs description: every quest and dialog of the game in one file, the levels folder's
// "dialogs.xml" (its localised copy when there is one), with the texts of the language skin
// under "menu/dialogs". It is loaded once per process, by whichever thread first asks for a
// dialog (the main thread or a screen-data loader thread); a thread that asks while the load
// runs waits until it is over; afterwards every caller only reads. A dialog is a sub-quest of
// the quest "q". A description that did not load is not tried again.
#pragma once

#include "lumo/quests/Quests.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zorva::game::gui {

class DialogsDescription {
public:
    // Fills the quests: the game's is load_dialogs_description.
    using Load = std::function<void(lumo::quests::Quests& quests)>;

    explicit DialogsDescription(Load load);
    DialogsDescription(const DialogsDescription&) = delete;
    DialogsDescription& operator=(const DialogsDescription&) = delete;

    // The sub-quest of that name of the quest "q", or none; the first caller loads. A load that
    // raises reaches the thread that loaded; the description then stays empty, so every later
    // request, on any thread, answers none at once.
    std::shared_ptr<lumo::quests::SubQuest> sub_quest(const std::string& name);

    bool loaded() const { return m_loaded.load(); }
    // Callers waiting for the load right now.
    std::size_t callers_waiting() const { return m_waiting.load(); }
    // Back to the state before the first request; no caller may be inside sub_quest.
    void forget();

private:
    void load_();

    Load m_load;
    lumo::quests::Quests m_quests;                // filled once by the loading thread
    std::shared_ptr<lumo::quests::Quest> m_quest; // "q"; none when the description lacks it
    std::atomic<bool> m_loading{false};           // claimed by the first caller, in one step
    std::atomic<bool> m_loaded{false}; // set by the loading thread on every way out of the load
    std::atomic<std::size_t> m_waiting{0};
    std::mutex m_loaded_lock; // guards the wait for m_loaded
    std::condition_variable m_loaded_changed;
};

// The levels folder ("levels/@dir") + "/dialogs.xml", its localised counterpart when that file
// exists (in the archive or on disk), into the quests, then the language skin's texts under
// "menu/dialogs". A missing file leaves the quests empty.
void load_dialogs_description(lumo::quests::Quests& quests);

// The dialog of that name from the game's one dialogs description.
std::shared_ptr<lumo::quests::SubQuest> load_dialogs_xml_once(const std::string& dialog_name);

namespace testing {
// The game's description back to its state before the first request.
void reset_dialogs_description();
} // namespace testing

} // namespace zorva::game::gui
