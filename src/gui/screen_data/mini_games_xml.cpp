/*
 * Loads the mini-game descriptions on first use and answers lookups from the resulting table.
 * Readers check an atomic flag first and take the lock only while it is unset, so once the table
 * is loaded they no longer contend for it.
 */
#include "gui/screen_data/mini_games_xml.h"

#include "lumo/app/CriticalSection.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <atomic>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<std::string> g_mini_games_levels_dir("levels/@dir", "data/logic/levels");
constexpr const char* k_default_skin_root = "menu/MiniGameScreen";

// Made on first use, destroyed at process exit.
struct MiniGamesXml {
    lumo::XmlAttributesReader values;
    std::atomic<bool> loaded{false}; // written under the lock; the table is final once it is set
    CriticalSection lock;
    testing::MiniGamesXmlLoadObserver observer = nullptr;
};

MiniGamesXml& mini_games_xml() {
    static MiniGamesXml xml;
    return xml;
}

} // namespace

std::string mini_games_xml_path() {
    return g_mini_games_levels_dir.value() + "/mini_games.xml";
}

const lumo::XmlAttributesReader& mini_games_xml_values() {
    MiniGamesXml& xml = mini_games_xml();
    if (!xml.loaded.load(std::memory_order_acquire)) {
        CriticalSectionLock hold(xml.lock);
        // Checked again because another thread may have loaded the table while this one waited;
        // the lock already orders the two, so a relaxed read is enough.
        if (!xml.loaded.load(std::memory_order_relaxed)) {
            // A missing file is no error here: every key reads as absent.
            (void)xml.values.load(mini_games_xml_path());
            // Runs under the lock and before the flag is set, so an observer must not ask for the
            // values itself.
            if (xml.observer)
                xml.observer();
            // Set last, so that a reader that sees it also sees the filled table, and set even
            // after a failed load, which is therefore not tried again.
            xml.loaded.store(true, std::memory_order_release);
        }
    }
    return xml.values;
}

std::string screen_skin_root(const std::string& mini_game_name) {
    const lumo::XmlAttributesReader& values = mini_games_xml_values();
    // For a mini-game "abc" the key is "abc/@screen_skin_name"; the value "Puzzle" there gives
    // "menu/Puzzle".
    const std::string key = mini_game_name + "/@screen_skin_name";
    return values.exist(key) ? "menu/" + values.value_or_empty(key) : k_default_skin_root;
}

namespace testing {

void reset_mini_games_xml_values() {
    MiniGamesXml& xml = mini_games_xml();
    CriticalSectionLock hold(xml.lock);
    xml.values = lumo::XmlAttributesReader();
    xml.loaded.store(false, std::memory_order_release);
}

void set_mini_games_xml_load_observer(MiniGamesXmlLoadObserver observer) {
    mini_games_xml().observer = observer;
}

} // namespace testing

} // namespace zorva::game::gui
