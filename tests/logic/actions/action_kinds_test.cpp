// The table of game-action kinds: each number named once, each named kind with one payload row,
// and each payload class of the action headers carried by some kind. The names are read from the
// kinds header's text, since a constant that is missing from the rows is invisible to the code.
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace logic = zorva::game::logic;

constexpr bool payload_rows_have_distinct_kinds_in_range() {
    for (std::size_t i = 0; i < std::size(logic::k_action_kind_payloads); ++i) {
        const int kind = logic::k_action_kind_payloads[i].kind;
        if (kind < 0 || kind >= logic::k_game_action_kinds)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (logic::k_action_kind_payloads[j].kind == kind)
                return false;
    }
    return true;
}
static_assert(payload_rows_have_distinct_kinds_in_range());

std::string source_text(const std::string& relative) {
    const std::string path = std::string(LUMO_FIXTURES_DIR) + "/../../src/" + relative;
    std::ifstream in(path);
    if (!in)
        ADD_FAILURE() << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `inline constexpr int k_... = N;` of the kinds header, by name.
std::map<std::string, int> named_kinds(const std::string& header) {
    static const std::regex constant(R"(inline constexpr int (k_\w+) = (\d+);)");
    std::map<std::string, int> kinds;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
        const bool fresh = kinds.emplace((*it)[1].str(), std::stoi((*it)[2].str())).second;
        EXPECT_TRUE(fresh) << (*it)[1].str() << " is defined twice";
    }
    return kinds;
}

// The payload classes a header declares: those derived from another class.
std::set<std::string> payload_classes(const std::string& header) {
    static const std::regex derived(R"(class (\w+) : public )");
    std::set<std::string> classes;
    for (std::sregex_iterator it(header.begin(), header.end(), derived), end; it != end; ++it)
        classes.insert((*it)[1].str());
    return classes;
}

TEST(ActionKinds, EveryNumberHasOneNameAndEveryNameOnePayloadRow) {
    const std::map<std::string, int> names =
        named_kinds(source_text("logic/actions/action_kinds.h"));
    ASSERT_GT(names.size(), 40u) << "the kinds header was not read";

    std::map<int, std::string> by_number;
    for (const auto& [name, number] : names) {
        const auto [it, fresh] = by_number.emplace(number, name);
        EXPECT_TRUE(fresh) << "kind " << number << " is named both " << it->second << " and "
                           << name;
        EXPECT_GE(number, 0) << name;
        EXPECT_LT(number, logic::k_game_action_kinds) << name;
    }

    std::set<int> rows;
    for (const logic::ActionKindPayload& row : logic::k_action_kind_payloads) {
        rows.insert(row.kind);
        EXPECT_TRUE(by_number.count(row.kind))
            << "a payload row for kind " << row.kind << ", which has no name";
        EXPECT_FALSE(row.payload.empty()) << "kind " << row.kind << " (\"none\" for no payload)";
    }
    for (const auto& [number, name] : by_number)
        EXPECT_TRUE(rows.count(number)) << name << " has no payload row";
}

TEST(ActionKinds, PayloadRowsNameTheClassesOfTheActionHeaders) {
    std::set<std::string> declared = payload_classes(source_text("logic/actions/payloads.h"));
    for (const std::string& name : payload_classes(source_text("gui/actions/gui_game_actions.h")))
        declared.insert(name);
    ASSERT_GT(declared.size(), 20u) << "the payload headers were not read";
    // The value template is named in the rows with its argument.
    declared.erase("GameActionData_Value");

    std::set<std::string> carried;
    for (const logic::ActionKindPayload& row : logic::k_action_kind_payloads) {
        const std::string payload(row.payload);
        carried.insert(payload);
        const bool value_payload = payload.rfind("GameActionData_Value<", 0) == 0;
        EXPECT_TRUE(payload == "none" || value_payload || declared.count(payload))
            << "kind " << row.kind << " carries " << payload << ", which no action header declares";
    }
    for (const std::string& name : declared)
        EXPECT_TRUE(carried.count(name)) << name << " is declared but no kind carries it";
}

} // namespace
