// The settings the mini-games' units declare, one row per key and unit-independent: from a
// configuration that lacks them all, the file written back holds each key once with its default,
// although several units declare some of them; declarations made later (as another order of the
// units' start-up would make them) change nothing, and no two declarations disagree.
#include "lumo/lumo_fixture.h"
#include "zorva/log_count.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/associations/AssociationElement.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockPlane.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveElement.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/radio/MessageTransmitter.h"
#include "minigames/radio/Radio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Named: the folder's tests share one unit.
namespace config_values_test {
namespace {

struct Row {
    const char* key;
    std::string_view type_tag;
    const char* text; // the default as the file holds it
};

// Each game's rows, as its units declare them.
const Row k_rows[] = {
    // The board recovery: read by nothing, the board gives no hint.
    {"board_recovery/@time_for_hint", "float", "30"},
    // The jigsaw: its drawing's piece count, its start at the pieces' own places, its pieces'
    // outlines of the small ones.
    {"debug/@cheating", "bool", "false"},
    {"debug/@puzzle__pieces_set_orig_positions", "bool", "false"},
    {"debug/@puzzle__show_small_pieces", "bool", "false"},
    // The pipe assembly: the game's and the pieces' debug output, the pieces' dragging box.
    {"debug/@debug_out", "bool", "false"},
    {"screen/@lx", "int", "1024"},
    {"screen/@ly", "int", "768"},
    // The lock picking (its keyhole plane's screen centre reads the screen's size above, its
    // developer drawings the debug output): the key's free play; the place radius is read by
    // nothing.
    {"editor/@place_radius", "float", "3"},
    {"debug/@pick_lock_disable_iterations", "bool", "false"},
    // The radio (the debug output and the place radius above too): every tuning update a match,
    // the message drawn twice.
    {"debug/@radio_match_wave", "bool", "false"},
    // The associations: their cards' boxes outlined.
    {"debug/@draw_control_rect", "bool", "false"},
};

// The row declared once more, by its type.
std::unique_ptr<zorva::lumo::BasicConfigValue> declared_again(const Row& row) {
    using zorva::lumo::ConfigValueReadOnly;
    const std::string text = row.text;
    if (row.type_tag == "bool")
        return std::make_unique<ConfigValueReadOnly<bool>>(row.key, text == "true");
    if (row.type_tag == "int")
        return std::make_unique<ConfigValueReadOnly<int>>(row.key, std::stoi(text));
    if (row.type_tag == "unsigned int")
        return std::make_unique<ConfigValueReadOnly<unsigned int>>(
            row.key, static_cast<unsigned int>(std::stoul(text)));
    if (row.type_tag == "float")
        return std::make_unique<ConfigValueReadOnly<float>>(row.key, std::stof(text));
    return std::make_unique<ConfigValueReadOnly<std::string>>(row.key, text);
}

// Stored through a volatile so that the linker takes the declaring units from their library.
template <typename T>
void keep_linked(T address) {
    [[maybe_unused]] static volatile T kept;
    kept = address;
}

class MiniGameConfigValues : public lumo_test::LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        keep_linked(&zorva::board_recovery::BoardRecovery::draw);
        keep_linked(&zorva::puzzle::Puzzle::draw);
        keep_linked(&zorva::puzzle::Piece::draw);
        keep_linked(&zorva::pipe_move::PipeMove::set_flow);
        keep_linked(&zorva::pipe_move::PipeMoveElement::draw);
        keep_linked(&zorva::pick_lock::PickLock::draw);
        keep_linked(&zorva::pick_lock::PickLockKey::draw);
        keep_linked(&zorva::pick_lock::PickLockDoorHandle::draw);
        keep_linked(&zorva::pick_lock::PickLockPlane::draw_debug);
        keep_linked(&zorva::radio::Radio::draw);
        keep_linked(&zorva::associations::AssociationElement::draw);
        keep_linked(&zorva::radio::MessageTransmitter::draw);
        put("config.cfg.xml", "<root><tools kept=\"7\"/></root>");
    }
    void TearDown() override {
        zorva::lumo::app_config().load("no_such_config.xml");
        zorva::lumo::app_config().sync_values();
        LumoTest::TearDown();
    }
    static std::size_t declarations_of(const std::string& key) {
        std::size_t count = 0;
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values())
            count += value->key() == key;
        return count;
    }
    // The file the store writes back after the start-up pass, read again.
    static zorva::lumo::ConfigStore written_back() {
        zorva::lumo::ConfigStore& store = zorva::lumo::app_config();
        EXPECT_TRUE(store.load("config.cfg.xml"));
        zorva::testing::LogCapture log;
        store.sync_values();
        EXPECT_EQ(log.count("config value declared twice"), 0u) << log.messages();
        EXPECT_TRUE(store.save("config.cfg.xml"));
        zorva::lumo::ConfigStore written;
        EXPECT_TRUE(written.load("config.cfg.xml"));
        return written;
    }
    static void expect_each_once(const zorva::lumo::ConfigStore& written) {
        for (const Row& row : k_rows) {
            SCOPED_TRACE(row.key);
            const auto [section, attribute] = zorva::lumo::ConfigStore::split_key(row.key);
            ASSERT_EQ(written.sections().count(section), 1u);
            int entries = 0;
            for (const zorva::lumo::ConfigEntry& entry : written.sections().at(section))
                entries += entry.name == attribute;
            EXPECT_EQ(entries, 1);
            EXPECT_EQ(written.get<std::string>(row.key, "absent"), row.text);
        }
        EXPECT_EQ(written.get<std::string>("tools/@kept", ""), "7") << "the file's own stays";
    }
};

TEST_F(MiniGameConfigValues, AFileLackingTheKeysGetsEachOnceWithItsDefault) {
    for (const Row& row : k_rows) {
        SCOPED_TRACE(row.key);
        EXPECT_GE(declarations_of(row.key), 1u);
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values())
            if (value->key() == row.key) {
                EXPECT_EQ(value->type_tag(), row.type_tag);
                EXPECT_EQ(value->declared_default(), row.text);
            }
    }
    EXPECT_TRUE(zorva::lumo::app_config().disagreeing_keys().empty());
    expect_each_once(written_back());
}

TEST_F(MiniGameConfigValues, DeclarationsInAnotherOrderWriteTheSameFile) {
    // Every row declared again after the units' own, last row first.
    std::vector<std::unique_ptr<zorva::lumo::BasicConfigValue>> later;
    for (auto row = std::rbegin(k_rows); row != std::rend(k_rows); ++row)
        later.push_back(declared_again(*row));
    EXPECT_TRUE(zorva::lumo::app_config().disagreeing_keys().empty());
    expect_each_once(written_back());
}

} // namespace
} // namespace config_values_test
