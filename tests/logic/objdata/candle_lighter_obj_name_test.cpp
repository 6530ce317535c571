// The candle puzzle's names found in the object data: which compound is the candlestick, which
// object lights it, and when the search runs again.
#include "logic/logic_fixture.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"

#include <gtest/gtest.h>

namespace {

using zorva::BasicStrDup;
using zorva::game::logic::candle_lighter_obj_name;
using zorva::game::logic::CompoundObjData;
using zorva::game::logic::ObjsDataManager;
using zorva::game::logic::PresentationData;

// Compared with the whole log, newline included, so an additional message fails a test as surely
// as a missing one.
const char* const k_no_candlestick = "EXPECT: Не идентифицирован объект, зажигающий свечи\n";

class CandleLighterObjNameTest : public logic_test::LogicTest {
protected:
    // The names found are kept outside m_manager and outlive it, so a complete answer from one
    // test would be returned in the next without this reset.
    void SetUp() override {
        LogicTest::SetUp();
        zorva::game::logic::testing::reset_candle_lighter_obj_name();
    }
    void TearDown() override {
        zorva::game::logic::testing::reset_candle_lighter_obj_name();
        LogicTest::TearDown();
    }

    // Stores a presentation under its id, replacing one of the same id. A null turn_on_key leaves
    // the record without a light source, while "" gives it a light source with an empty key; the
    // unlit compound relies on that difference.
    std::shared_ptr<PresentationData> presentation(const std::string& id,
                                                   const char* turn_on_key = nullptr,
                                                   const char* key_text = nullptr) {
        auto record = std::make_shared<PresentationData>();
        record->id = BasicStrDup(id);
        if (turn_on_key) {
            record->light_source =
                std::make_shared<zorva::game::logic::presentation_data::LightSource>();
            record->light_source->turn_on_obj_key = turn_on_key;
        }
        if (key_text)
            record->keys.insert(key_text);
        m_manager.data()->presentations[record->id] = record;
        return record;
    }
    // A compound read from XML, as the object files give it, with one part per item name.
    void compound(const std::string& name, const std::vector<std::string>& items,
                  const char* turn_on_key = "fire") {
        // For "candlestick" with the item "candle" this gives the compound's own presentation
        // "candlestick_empty" and one state0, whose item is "candle" and whose presentation is
        // "candlestick_candle".
        std::string body = "<obj0><name value=\"" + name + "\"/><CompoundObj><presentation id=\"" +
                           name + "_empty\" file_name=\"e.png\"/>";
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string part = name + "_" + items[i];
            // The part's presentation has to be put in the manager here, because the XML below
            // carries only its id and no light source.
            presentation(part, turn_on_key);
            body += "<state" + std::to_string(i) + " item_obj_name=\"" + items[i] +
                    "\"><presentation id=\"" + part + "\" file_name=\"p.png\"/></state" +
                    std::to_string(i) + ">";
        }
        read(body + "</CompoundObj></obj0>");
        auto record = std::make_shared<CompoundObjData>();
        record->read_xml(
            m_reader, "obj0",
            [](const zorva::lumo::XmlAttributesReader& reader, const std::string& path) {
                // Hands back the id alone and registers nothing, so "_empty" presentations are
                // known to the compound but are absent from the manager's table.
                return BasicStrDup(reader.value_or_empty(path + "/@id"));
            });
        // The table key is the name that read_xml took from the XML, so the record can be stored
        // only after the read.
        m_manager.data()->objs[record->name] = record;
    }
    // Adds an object that can light a candle: its presentation has the same name and holds
    // key_text among its keys, to be matched against a part's turn_on_obj_key.
    void match(const std::string& name, const char* key_text) {
        presentation(name, nullptr, key_text);
        auto record = std::make_shared<zorva::game::logic::StaticObjData>();
        record->setup(BasicStrDup(name), BasicStrDup(name));
        m_manager.data()->objs[record->name] = record;
    }

    ObjsDataManager m_manager;
};

// The single part "candlestick_candle" is turned on by "fire", which makes its compound the
// candlestick and its item the candle; "matches" is the match because its presentation holds that
// same key.
TEST_F(CandleLighterObjNameTest, AOnePartCompoundWhosePartLightsGivesAllFiveNames) {
    compound("candlestick", {"candle"});
    match("matches", "fire");
    const auto names = candle_lighter_obj_name(m_manager);
    EXPECT_EQ(names->candle, "candle");
    EXPECT_EQ(names->candlestick, "candlestick");
    EXPECT_EQ(names->match, "matches");
    EXPECT_EQ(names->empty_candlestick_presentation, "candlestick_empty");
    EXPECT_EQ(names->lit_candlestick_presentation, "candlestick_candle");
    EXPECT_EQ(m_log.messages(), "");
    // Complete once: the record is kept even when the data changes.
    m_manager.reset();
    EXPECT_EQ(candle_lighter_obj_name(m_manager)->candlestick, "candlestick");
}

// "pair" fails on its two parts although both are turned on by "fire"; "unlit" has one part but an
// empty key. The match alone does not help: the candlestick stays empty and only its absence is
// logged.
TEST_F(CandleLighterObjNameTest, TwoPartsOrAnEmptyTurnOnKeyAreNeverTaken) {
    compound("pair", {"left", "right"});
    compound("unlit", {"wick"}, "");
    match("matches", "fire");
    EXPECT_EQ(candle_lighter_obj_name(m_manager)->candlestick, "");
    EXPECT_EQ(m_log.messages(), k_no_candlestick);
}

// An incomplete answer is not kept, so the second call searches again and logs the same line
// again.
TEST_F(CandleLighterObjNameTest, WithoutCandlestickEveryCallReports) {
    match("matches", "fire");
    candle_lighter_obj_name(m_manager);
    candle_lighter_obj_name(m_manager);
    EXPECT_EQ(m_log.messages(), std::string(k_no_candlestick) + k_no_candlestick);
}

// "b_candlestick" is added first and still wins, so the order of adding does not decide. The
// candle must come from the same compound as the candlestick, not from the one passed over.
TEST_F(CandleLighterObjNameTest, OfTwoCandlesticksTheLastInTableOrderWins) {
    compound("b_candlestick", {"b_candle"});
    compound("a_candlestick", {"a_candle"});
    match("matches", "fire");
    const auto names = candle_lighter_obj_name(m_manager);
    EXPECT_EQ(names->candlestick, "b_candlestick");
    EXPECT_EQ(names->candle, "b_candle");
}

// No object carries the key: the match stays empty, reported, and is looked for again.
TEST_F(CandleLighterObjNameTest, WithoutMatchTheSearchRunsAgain) {
    compound("candlestick", {"candle"});
    EXPECT_EQ(candle_lighter_obj_name(m_manager)->match, "");
    EXPECT_EQ(m_log.messages(), "EXPECT: Нет объекта с ключом, зажигающим свечи: fire\n");
    // The kept names are not reset before this second search: it finds the new object only because
    // an answer without a match is not final.
    match("matches", "fire");
    EXPECT_EQ(candle_lighter_obj_name(m_manager)->match, "matches");
}

} // namespace
