// The presentation lookups over the marking's objects: which presentation of an object each one
// finds, how unknown presentations are skipped, and what the by-name forms answer for a name the
// manager does not know.
#include "logic/marking/marking_fixture.h"

#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;
using logic_test::MarkingTest;
using zorva::BasicStrDup;

BasicStrDup s(const char* text) {
    return BasicStrDup(text);
}

KeysHolder keys(std::initializer_list<const char*> list) {
    KeysHolder holder;
    for (const char* key : list)
        holder.insert(key);
    return holder;
}

using PresentationLookupsTest = MarkingTest;

TEST_F(PresentationLookupsTest, EachLookupFindsItsPresentation) {
    const ObjData& cup = *obj("cup");
    const ObjData& vase = *obj("vase");
    struct Case {
        const char* what;
        std::string found;
        std::string expected;
    };
    const Case cases[] = {
        // The first name counts whether or not the manager knows it.
        {"first name of vase", first_presentation_name(vase).str(), "vase_gone"},
        {"first name of cup by name", first_presentation_name_of(manager(), s("cup")).str(),
         "cup_a"},
        {"first title key of vase", first_presentation_title_key(manager(), vase), ""},
        {"first title key of cup by name", first_presentation_title_key_of(manager(), s("cup")),
         "objects/cup"},
        // The title and key searches skip "vase_gone", which has no presentation data.
        {"vase with its title",
         presentation_name_with_title(manager(), vase, s("objects/vase")).str(), "vase_1"},
        {"cup with the second title",
         presentation_name_with_title(manager(), cup, s("objects/cup2")).str(), "cup_b"},
        {"cup with no such title", presentation_name_with_title(manager(), cup, s("plum")).str(),
         ""},
        {"cup red and big", presentation_name_with_keys(manager(), cup, keys({"red", "big"})).str(),
         "cup_b"},
        {"cup red", presentation_name_with_keys(manager(), cup, keys({"red"})).str(), "cup_a"},
        {"cup green", presentation_name_with_keys(manager(), cup, keys({"green"})).str(), ""},
        {"takeable of cup", takeable_presentation(manager(), cup)->id.str(), "cup_b"},
        {"title key of cup_b", presentation_title_key(manager(), s("cup_b")), "objects/cup2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;

    EXPECT_EQ(first_presentation_data(manager(), vase), nullptr);
    EXPECT_EQ(first_presentation_data_of(manager(), s("cup")),
              manager().presentation_data(s("cup_a")));
    EXPECT_EQ(takeable_presentation(manager(), cup), manager().presentation_data(s("cup_b")));
    EXPECT_TRUE(has_takeable_presentation(manager(), vase));
    EXPECT_TRUE(has_presentation_with_title_of(manager(), s("vase"), s("objects/vase")));
    EXPECT_TRUE(is_any_state_contain_keys(manager(), s("cup"), keys({"big"})));
    EXPECT_TRUE(has_presentation_of(manager(), s("vase"), s("vase_gone")));
    EXPECT_FALSE(has_presentation_of(manager(), s("vase"), s("cup_a")));
    EXPECT_FALSE(has_takeable_presentation_of(manager(), s("bare")));
    EXPECT_EQ(m_log.messages(), "");
}

// Once "vase_gone" is known again, its unset title key is what the empty key matches.
TEST_F(PresentationLookupsTest, TheEmptyTitleKeyMatchesAPresentationWithoutOne) {
    m_manager->data()->presentations[s("vase_gone")] = std::make_shared<PresentationData>();
    m_manager->data()->presentations[s("vase_gone")]->id = s("vase_gone");
    EXPECT_EQ(presentation_name_with_title(manager(), *obj("vase"), BasicStrDup()).str(),
              "vase_gone");
    EXPECT_TRUE(has_presentation_with_title(manager(), *obj("vase"), s("")));
    EXPECT_FALSE(has_presentation_with_title(manager(), *obj("cup"), s("")));
}

TEST_F(PresentationLookupsTest, MissesAreReportedWhereTheyShouldBe) {
    EXPECT_EQ(first_presentation_name(*obj("bare")), BasicStrDup());
    EXPECT_EQ(first_presentation_title_key(manager(), *obj("bare")), "");
    EXPECT_EQ(m_log.messages(),
              "EXPECT: !presentations_names.empty()\nEXPECT: !presentations_names.empty()\n");

    m_log = zorva::testing::LogCapture();
    const KeysHolder& none = presentation_keys(manager(), s("unknown"));
    EXPECT_TRUE(none.empty());
    // The shared empty set is handed out read-only, the same one every time.
    EXPECT_EQ(&none, &presentation_keys(manager(), s("other")));
    EXPECT_EQ(m_log.messages(), "EXPECT: presentation_data\nEXPECT: presentation_data\n");
    EXPECT_TRUE(presentation_keys(manager(), s("cup_b")).contains_all(keys({"red", "big"})));
}

// A name the manager does not know answers false or empty and goes no further: not even the
// report of an object without presentations.
TEST_F(PresentationLookupsTest, TheByNameFormsAnswerNothingForAnUnknownName) {
    const BasicStrDup nothing = s("nothing");
    EXPECT_EQ(first_presentation_name_of(manager(), nothing), BasicStrDup());
    EXPECT_EQ(first_presentation_data_of(manager(), nothing), nullptr);
    EXPECT_EQ(first_presentation_title_key_of(manager(), nothing), "");
    EXPECT_FALSE(has_presentation_with_title_of(manager(), nothing, s("objects/cup")));
    EXPECT_FALSE(is_any_state_contain_keys(manager(), nothing, keys({"red"})));
    EXPECT_FALSE(has_takeable_presentation_of(manager(), nothing));
    EXPECT_FALSE(has_presentation_of(manager(), nothing, s("cup_a")));
    EXPECT_EQ(m_log.messages(), "");
}

} // namespace
