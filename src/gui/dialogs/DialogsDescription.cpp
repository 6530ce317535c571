/*
 * Loads a shared quest description on first use and hands out its sub-quests by name. Two atomic
 * flags steer sub_quest: m_loading picks the thread that runs load_, and m_loaded tells the others
 * that the result can be read. The quests are written before m_loaded is set, so lookups after it
 * take no lock. load_dialogs_xml_once goes through one file-wide instance, whose loader is
 * load_dialogs_description.
 */
#include "gui/dialogs/DialogsDescription.h"

#include "lib/paths/paths.h"
#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<std::string> g_levels_dir("levels/@dir", "data/logic/levels");

const char k_dialogs_quest[] = "q";
const char k_dialogs_texts_prefix[] = "menu/dialogs";

// The game's dialogs description.
DialogsDescription g_dialogs_description(load_dialogs_description);

} // namespace

DialogsDescription::DialogsDescription(Load load) : m_load(std::move(load)) {}

std::shared_ptr<lumo::quests::SubQuest> DialogsDescription::sub_quest(const std::string& name) {
    if (!m_loaded.load()) {
        bool expected = false;
        // Of several threads arriving together, one swaps false for true and loads; the exchange
        // fails for the rest and they wait. The flag stays true after the load, so a new load
        // needs forget first.
        if (m_loading.compare_exchange_strong(expected, true)) {
            load_();
        } else {
            std::unique_lock<std::mutex> lock(m_loaded_lock);
            ++m_waiting;
            // The predicate is tested under the lock before sleeping, so a load that ended just
            // after the first test does not leave this thread waiting.
            m_loaded_changed.wait(lock, [this] { return m_loaded.load(); });
            --m_waiting;
        }
    }
    return m_quest ? m_quest->find_sub_quest(name) : nullptr;
}

void DialogsDescription::load_() {
    // Whatever way the load ends, the waiting threads are let go: a failed load leaves the
    // description empty rather than leaving them waiting for good.
    struct Finish {
        DialogsDescription& description;
        bool done = false;
        ~Finish() {
            // Still false here when the loader or find_quest threw: the half-filled quests are
            // dropped before any thread is told that they are ready.
            if (!done) {
                description.m_quest.reset();
                description.m_quests.clear();
            }
            {
                // Set without the waiters' mutex, the flag and its notify could fall between a
                // waiter's test and its sleep, and that thread would miss the wake-up.
                std::lock_guard<std::mutex> lock(description.m_loaded_lock);
                description.m_loaded.store(true);
            }
            description.m_loaded_changed.notify_all();
        }
    } finish{*this};
    m_load(m_quests);
    m_quest = m_quests.find_quest(k_dialogs_quest);
    finish.done = true;
}

void DialogsDescription::forget() {
    m_quest.reset();
    m_quests.clear();
    m_loaded.store(false);
    // Has to be cleared along with m_loaded: left true, it would make the next caller wait for a
    // load that no thread runs.
    m_loading.store(false);
}

void load_dialogs_description(lumo::quests::Quests& quests) {
    const std::string path = g_levels_dir.value() + "/dialogs.xml";
    const std::string local_path = lumo::resource_local_path(path);
    quests.load(lib::p_FileExists(local_path.c_str()) ? local_path : path);
    quests.apply_texts(lumo::skin().texts_path(), k_dialogs_texts_prefix);
}

std::shared_ptr<lumo::quests::SubQuest> load_dialogs_xml_once(const std::string& dialog_name) {
    return g_dialogs_description.sub_quest(dialog_name);
}

namespace testing {

void reset_dialogs_description() {
    g_dialogs_description.forget();
}

} // namespace testing

} // namespace zorva::game::gui
