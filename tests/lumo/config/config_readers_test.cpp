// The value readers over the flattened mini-game descriptions of tests/fixtures/minigames.
#include "zorva/log_capture.h"

#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace lumo = zorva::lumo;

// EXPECT is used because gtest's ASSERT macros need a function that returns void. After a failed
// load the tests still run, on whatever was read.
lumo::XmlAttributesReader fixture_values() {
    lumo::XmlAttributesReader values;
    EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/mini_games.xml"));
    return values;
}

// The whole line is this prefix, the key and a line break.
const std::string k_absent_line = "EXPECT: Not exists value for: ";

TEST(ConfigReadersTest, FlagsAndIntegersGiveTheValueTheDefaultOrTheConversionsError) {
    const lumo::XmlAttributesReader values = fixture_values();
    struct Row {
        const char* key;
        int default_value;
        bool required;
        std::optional<int> as_int; // empty: the conversion raises
        bool as_bool;              // with the same default
        bool logged;               // the absent key reported
    };
    // The default is used only for an absent key, and "required" only decides whether the absence
    // is logged, as the first two rows show. As a bool, a present value that is no true text is
    // false without an error: count is 12 and still reads as false, and flag_yes is false against
    // a default of true.
    const Row rows[] = {
        {"lock_1/@missing", 5, false, 5, true, false},
        {"lock_1/@missing", 5, true, 5, true, true},
        {"lock_1/@missing", 0, true, 0, false, true},
        {"lock_1/@flag_one", 0, true, 1, true, false},
        {"lock_1/@flag_true", 0, false, std::nullopt, true, false},
        {"lock_1/@flag_yes", 1, false, std::nullopt, false, false},
        {"lock_1/@count", 0, true, 12, false, false},
        // The unsigned conversion takes a leading "-" modulo its range, as stored values have
        // always been read; the signed result gives the negative number back.
        {"lock_1/@negative", 7, true, -3, false, false},
        {"lock_1/@largest", 7, true, -1, false, false},
        {"lock_1/@word", 7, false, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + (row.required ? " required" : ""));
        // A new capture for each row, so the counts start at nothing.
        zorva::testing::LogCapture log;
        EXPECT_EQ(lumo::config_bool(values, row.key, row.default_value != 0, row.required),
                  row.as_bool);
        // This asks whether the optional holds a value, not whether the value is nonzero, so the
        // row that expects 0 takes this branch as well.
        if (row.as_int) {
            EXPECT_EQ(lumo::config_int(values, row.key, row.default_value, row.required),
                      *row.as_int);
        } else {
            try {
                lumo::config_int(values, row.key, row.default_value, row.required);
                ADD_FAILURE() << "no error";
            } catch (const std::exception& error) {
                // The message says UInt although an int was asked for, because config_int goes
                // through the unsigned conversion.
                EXPECT_STREQ(error.what(), "Cannot convert value to UInt");
            }
        }
        // Once by each reader, or never.
        EXPECT_EQ(log.count(k_absent_line + row.key + "\n"), row.logged ? 2u : 0u)
            << log.messages();
        // The bare prefix is counted too, so a report that names some other key also fails the
        // row.
        if (!row.logged) {
            EXPECT_EQ(log.count(k_absent_line), 0u) << log.messages();
        }
    }
}

TEST(ConfigReadersTest, UnsignedValuesAndTextsTakeTheirDefaults) {
    const lumo::XmlAttributesReader values = fixture_values();
    // One capture spans the whole test, so the counts add up: 0 after the optional read, 1 after
    // the required one, and still 1 after the texts.
    zorva::testing::LogCapture log;
    EXPECT_EQ(lumo::config_unsigned(values, "lock_1/@count", 3u, true), 12u);
    EXPECT_EQ(lumo::config_unsigned(values, "lock_1/@missing", 3u, false), 3u);
    EXPECT_EQ(log.count(k_absent_line), 0u);
    EXPECT_EQ(lumo::config_unsigned(values, "lock_1/@missing", 4u, true), 4u);
    EXPECT_EQ(log.count(k_absent_line + "lock_1/@missing"), 1u);
    // The stored -3 is taken modulo 2^32: 4294967296 - 3 = 4294967293.
    EXPECT_EQ(lumo::config_unsigned(values, "lock_1/@negative", 0u, false), 4294967293u);
    EXPECT_THROW(lumo::config_unsigned(values, "lock_1/@word", 0u, false), std::domain_error);

    EXPECT_EQ(lumo::config_string(values, "lock_1/@word"), "seven");
    EXPECT_EQ(lumo::config_string(values, "lock_1/@missing"), "");
    EXPECT_EQ(log.count(k_absent_line), 1u) << "texts are never reported";
}

TEST(ConfigReadersTest, KeysAreCaseSensitiveAndSpanEveryLevelBelowTheRoot) {
    const lumo::XmlAttributesReader values = fixture_values();
    struct Row {
        const char* key;
        const char* text; // null: absent
    };
    // The outermost element is no part of a key, and every level between it and the attribute must
    // be named: the inner count is found under painter_1/board/cell but not under painter_1/cell.
    const Row rows[] = {
        {"lock_1/@count", "12"},
        {"Lock_1/@count", "99"},
        {"LOCK_1/@count", nullptr},
        {"lock_1/@Count", nullptr},
        {"painter_1/@graphics_dir", "data/painter"},
        {"painter_1/board/@size", "3;4"},
        {"painter_1/board/cell/@count", "7"},
        {"painter_1/cell/@count", nullptr},
        {"mini_games/painter_1/@graphics_dir", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // exist is checked as well because config_string gives "" for an absent key, which by
        // itself looks the same as an empty value.
        EXPECT_EQ(values.exist(row.key), row.text != nullptr);
        EXPECT_EQ(lumo::config_string(values, row.key), row.text ? row.text : "");
    }
}

} // namespace
