/*
 * Runs progress objects of the three campaign kinds (graph, random level, graph groups) through
 * their life: opening levels, caching the answer, storing, reading back, copying through factories
 * and refusing a campaign of another kind. Most tests start a campaign and progress through the
 * fixture, finish levels with complete_level, and compare levels_active as plain texts. Level ids
 * read "chapter;level", or "chapter;group;level" for groups. The fixture holds one campaign and
 * one progress at a time, so each new start invalidates references from the one before. Logged
 * expectations pile up within a test, which is why some checks index into the list.
 */
#include "Core/progress/progress_fixture.h"

#include "platform/crt/stdlib.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/profile/ProfileScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using core_test::ProgressTest;
using core_test::read_form;
using core_test::stored_form;
using zorva::BasicStrDup;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphGroups;
using zorva::game::core::CampaignGraphGroupsProgress;
using zorva::game::core::CampaignGraphProgress;
using zorva::game::core::CampaignProgressBase;
using zorva::game::core::CampaignRandomLevel;
using zorva::game::core::CampaignRandomLevelProgress;
using zorva::game::core::ChapterDescriptor;

std::vector<std::string> texts_of(const std::vector<BasicStrDup>& ids) {
    std::vector<std::string> texts;
    for (const BasicStrDup& id : ids)
        texts.push_back(id.str());
    return texts;
}

using Texts = std::vector<std::string>;

// Reports every action of the level complete, as the campaign map does.
void complete_level(CampaignProgressBase& progress, const char* level, int actions = 1) {
    // The level is made current before its actions are reported, and it is left only after the
    // last of them. Actions are numbered from 0, so actions = 2 reports 0 and 1.
    const BasicStrDup id(level);
    progress.set_level_id_curr(id);
    for (int i = 0; i < actions; ++i)
        progress.level_action_done(id, i);
    progress.leave_level(id);
}

// How often this thread entered a profiler scope of that name, at any depth.
std::uint32_t scope_count(const zorva::ProfileNode& node, const char* name) {
    // The same scope name can sit under several parents as separate nodes, so the counts are
    // summed over the whole tree. Names are compared by text, not by pointer.
    std::uint32_t count = 0;
    for (const auto& [child_name, child] : node.children()) {
        if (std::strcmp(child_name, name) == 0)
            count += child.count();
        count += scope_count(child, name);
    }
    return count;
}
std::uint32_t scope_count(const char* name) {
    const zorva::ThreadProfile* profile = zorva::this_thread_profile();
    // A thread without a profile counts as 0, so a test must first see a count above zero before
    // it relies on the count staying unchanged.
    return profile ? scope_count(profile->root(), name) : 0;
}

TEST_F(ProgressTest, AGraphOpensLevelsByTheirPrerequisites) {
    CampaignGraphProgress& progress = start_graph("progress_graph.xml");
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;0"});
    // Compares addresses: the current chapter must be the campaign's own descriptor, not an equal
    // copy.
    EXPECT_EQ(progress.chapter_curr(),
              dynamic_cast<const CampaignGraph&>(*m_campaign).chapters()[0].get());
    complete_level(progress, "0;0");
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;1"});
    complete_level(progress, "0;1");
    // 0;2 names a level the chapter lacks: it never opens, and the next chapter is current.
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"1;0"});
    ASSERT_NE(progress.chapter_curr(), nullptr);
    EXPECT_EQ(progress.chapter_curr()->index, 1);
    // The count for 30 is still 0 with 1;0 open and becomes 1 once that level is done. The count
    // for 48 ends at 3, one for each complete_level call.
    EXPECT_EQ(sent(30), 0);
    complete_level(progress, "1;0");
    EXPECT_TRUE(progress.levels_active().empty());
    EXPECT_EQ(progress.chapter_curr(), nullptr);
    EXPECT_EQ(sent(30), 1);
    EXPECT_EQ(sent(48), 3);
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(ProgressTest, AGraphLevelWithoutActionsStaysOpen) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    EXPECT_EQ(texts_of(progress.levels_active()), (Texts{"0;0", "0;2"}));
    complete_level(progress, "0;0");
    // This level needs both of its actions reported, hence the 2.
    complete_level(progress, "0;1", 2);
    complete_level(progress, "0;2");
    // Reporting action 0 of a level that has no actions does not complete it, so the level stays
    // in the active list and holds the campaign in chapter 0.
    EXPECT_FALSE(progress.level_info(BasicStrDup("0;2")).complete);
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;2"});
    ASSERT_NE(progress.chapter_curr(), nullptr);
    EXPECT_EQ(progress.chapter_curr()->index, 0);
}

TEST_F(ProgressTest, TheGraphKeepsItsAnswerUntilAnActionCompletes) {
    CampaignGraphProgress& progress = start_graph("progress_graph.xml");
    // The first query does the walk and fills the cache; the queries after it must not enter the
    // "process chapter" scope again.
    progress.levels_active();
    const std::uint32_t walked = scope_count("process chapter");
    // Without this check the later equality would also hold if the scope were not recorded at all,
    // as 0 == 0.
    ASSERT_GT(walked, 0u);
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;0"});
    progress.chapter_curr();
    EXPECT_EQ(scope_count("process chapter"), walked);

    // A change behind the progress's back is not seen until one of the three drops the cache.
    progress.level_info(BasicStrDup("0;0")).complete = true;
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;0"});

    // Taken after the direct change above, so the read case brings back that state and not the one
    // left by level_action_done.
    const std::string stored = stored_form(progress);
    struct Case {
        const char* name;
        // Returns void because ASSERT_TRUE in the read case needs a void function. A failure there
        // leaves only the lambda, and the loop goes on.
        std::function<void()> drop;
    };
    const Case cases[] = {
        {"level_action_done", [&] { progress.level_action_done(BasicStrDup("0;1"), 0); }},
        {"read", [&] { ASSERT_TRUE(read_form(progress, stored)); }},
        {"restart", [&] { progress.restart(*m_campaign); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the cache before counting. Otherwise the query after the drop would walk anyway,
        // and the case would pass even if the drop did nothing.
        progress.levels_active();
        const std::uint32_t before = scope_count("process chapter");
        c.drop();
        progress.levels_active();
        EXPECT_GT(scope_count("process chapter"), before);
    }
}

TEST_F(ProgressTest, TheRandomKindDrawsOneLevelAtATime) {
    auto& progress = start<CampaignRandomLevel, CampaignRandomLevelProgress>("random.xml");
    win::srand(1);
    // Predicts the draw by taking the same numbers from the same seed: the first, modulo the three
    // levels, gives the level, and the second is kept to show later that only one was used.
    // Seeding again rewinds the sequence for the progress.
    const int first = win::rand() % 3;
    const int second_draw = win::rand();
    win::srand(1);
    const std::string drawn = "0;" + std::to_string(first);
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{drawn});
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{drawn});
    // Nothing more was drawn.
    EXPECT_EQ(win::rand(), second_draw);
    EXPECT_EQ(progress.chapter_curr_index(), 0u);

    // Two levels are left, so the next draw is modulo 2. The seed is set before complete_level, so
    // the prediction holds whether the draw falls there or in the following query.
    win::srand(5);
    const int next = win::rand() % 2;
    win::srand(5);
    complete_level(progress, drawn.c_str());
    // The draw indexes the unfinished levels in ascending order, not the level numbers. With first
    // = 1 the list is 0;0, 0;2, and next = 1 gives 0;2.
    Texts remaining;
    for (int l = 0; l < 3; ++l)
        if (l != first)
            remaining.push_back("0;" + std::to_string(l));
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{remaining[next]});
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(ProgressTest, AStoredDrawComesBack) {
    auto& progress = start<CampaignRandomLevel, CampaignRandomLevelProgress>("random.xml");
    win::srand(3);
    const std::vector<BasicStrDup> drawn = progress.levels_active();
    ASSERT_EQ(drawn.size(), 1u);
    CampaignRandomLevelProgress back;
    ASSERT_TRUE(read_form(back, stored_form(progress)));
    EXPECT_EQ(back.level_random().pooled(), drawn.front().pooled());
    // Binding follows the read and there is no restart, so the draw under test is the one that was
    // stored.
    back.bind(m_campaign.get(), &m_sender);
    // A different seed, so that a fresh draw would not follow the sequence that gave the stored
    // one.
    win::srand(99);
    EXPECT_EQ(back.levels_active(), drawn);

    // A draw the campaign no longer holds is dropped and drawn anew.
    std::string bytes = stored_form(CampaignRandomLevelProgress());
    // The drawn level's id ends the stored form. The last four bytes of an undrawn progress are
    // replaced by a four-byte length, low byte first, and the characters of the id.
    bytes.resize(bytes.size() - 4);
    // The literal is split because "\0" followed directly by 7 would be read as the single octal
    // escape \07. The explicit size 4 + 3 = 7 keeps the zero bytes, at which a plain C string
    // would end.
    bytes += std::string("\3\0\0\0"
                         "7;0",
                         7);
    CampaignRandomLevelProgress stale;
    ASSERT_TRUE(read_form(stale, bytes));
    EXPECT_EQ(stale.level_random().str(), "7;0");
    stale.bind(m_campaign.get(), &m_sender);
    const std::vector<BasicStrDup> redrawn = stale.levels_active();
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn.front().str().substr(0, 2), "0;");
}

TEST_F(ProgressTest, GroupsOpenByTheirPrerequisites) {
    auto& progress = start<CampaignGraphGroups, CampaignGraphGroupsProgress>("groups.xml");
    EXPECT_EQ(texts_of(progress.levels_active()), (Texts{"0;0;0", "0;0;1", "0;0;2"}));
    EXPECT_FALSE(progress.group_avail(0, 1));
    // Levels within an open group may be finished in any order; the next group opens only when all
    // three are complete.
    complete_level(progress, "0;0;1");
    complete_level(progress, "0;0;0");
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;0;2"});
    complete_level(progress, "0;0;2");
    EXPECT_TRUE(progress.group_complete(0, 0));
    EXPECT_EQ(texts_of(progress.levels_active()), Texts{"0;1;0"});
    EXPECT_TRUE(expects().empty()) << m_log.messages();

    // Indexes out of range answer false and log one expectation per call, hence the two equal
    // entries.
    EXPECT_FALSE(progress.group_complete(0, 7));
    EXPECT_FALSE(progress.group_avail(3, 0));
    EXPECT_EQ(expects(),
              std::vector<std::string>(
                  2, "EXPECT: chapter_index < campaign_().chapters().size() && group_index < "
                     "campaign_().chapters()[chapter_index].groups.size()"));
}

TEST_F(ProgressTest, AGroupNamingOnlyAnEmptyGroupIsOpen) {
    // Group 0 has no prerequisite and is open; group 1 waits for it. Group 2 has no levels, so it
    // counts as complete and lets group 3 open while offering nothing itself. Group 4 names group
    // 8 and stays closed.
    write_campaign("type=\"graph_groups\" num_fouls_for_level=\"0\"",
                   "<chapter0 background=\"m.png\">"
                   "<group0 level_button_id=\"a\"><level0><action0 type=\"game\" "
                   "fname=\"lvl_a\"/></level0></group0>"
                   "<group1 level_button_id=\"b\" group_for_activation_0=\"0\"><level0><action0 "
                   "type=\"game\" fname=\"lvl_a\"/></level0></group1>"
                   "<group2 level_button_id=\"c\"/>"
                   "<group3 level_button_id=\"d\" group_for_activation_0=\"2\"><level0><action0 "
                   "type=\"game\" fname=\"lvl_a\"/></level0></group3>"
                   "<group4 level_button_id=\"e\" group_for_activation_0=\"8\"><level0><action0 "
                   "type=\"game\" fname=\"lvl_a\"/></level0></group4>"
                   "</chapter0>");
    auto& progress = start_current<CampaignGraphGroups, CampaignGraphGroupsProgress>();
    EXPECT_EQ(texts_of(progress.levels_active()), (Texts{"0;0;0", "0;3;0"}));
    // Group 4 names a group the chapter lacks.
    EXPECT_EQ(expects().size(), 1u);
}

TEST_F(ProgressTest, EveryKindEndsWhenEveryLevelIsComplete) {
    struct Case {
        const char* fixture;
        // Each lambda spells out its reference return type, since a deduced one would drop the
        // reference and try to return the progress by value.
        std::function<CampaignProgressBase&()> start;
    };
    const Case cases[] = {
        {"graph.xml", [&]() -> CampaignProgressBase& { return start_graph("graph.xml"); }},
        {"random.xml",
         [&]() -> CampaignProgressBase& {
             return start<CampaignRandomLevel, CampaignRandomLevelProgress>("random.xml");
         }},
        {"groups.xml",
         [&]() -> CampaignProgressBase& {
             return start<CampaignGraphGroups, CampaignGraphGroupsProgress>("groups.xml");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        CampaignProgressBase& progress = c.start();
        // The flags are set directly, which works only because nothing has queried the progress
        // since its restart; a cached answer would hide the change.
        for (const BasicStrDup& id : m_campaign->level_ids())
            progress.level_info(id).complete = true;
        EXPECT_TRUE(progress.levels_active().empty());
        EXPECT_EQ(progress.chapter_curr(), nullptr);
    }
}

TEST_F(ProgressTest, IdsOutsideTheTablesGetARecordOfTheirOwn) {
    CampaignGraphProgress& graph = start_graph("graph.xml");
    // Looked up before the snapshot, so whatever an ordinary lookup adds to the stored form is
    // already in it.
    graph.level_info(BasicStrDup("0;1"));
    const std::string stored = stored_form(graph);
    // A negative chapter, a huge level number and a chapter far past the end. Each must get a
    // record that keeps its score between lookups yet leaves the stored form unchanged.
    for (const char* id : {"-1;0", "0;1000000000", "2000;0"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(graph.level_info(BasicStrDup(id)).complete);
        graph.level_info(BasicStrDup(id)).score = 5;
        EXPECT_EQ(graph.level_info(BasicStrDup(id)).score, 5);
    }
    EXPECT_EQ(stored_form(graph), stored);

    // This start destroys the graph progress, so the graph reference must not be used from here
    // on.
    auto& groups = start<CampaignGraphGroups, CampaignGraphGroupsProgress>("groups.xml");
    const std::string groups_stored = stored_form(groups);
    EXPECT_FALSE(groups.level_info(BasicStrDup("0;0;5000")).complete);
    EXPECT_EQ(stored_form(groups), groups_stored);
}

TEST_F(ProgressTest, AKindBoundToAnotherKindOfCampaignOffersNothing) {
    use_campaign("random.xml");
    const CampaignRandomLevel random;
    CampaignGraphProgress graph;
    EXPECT_FALSE(graph.bind(&random, &m_sender));
    graph.restart(random);
    EXPECT_TRUE(graph.levels_active().empty());
    EXPECT_EQ(graph.chapter_curr(), nullptr);
    // The four calls on the mismatched pair log two expectations between them, and the queries
    // still answer with an empty list and null.
    EXPECT_EQ(expects().size(), 2u);
    EXPECT_EQ(expects().front(), "EXPECT: dynamic_cast<const CampaignGraph*>(&campaign())");

    use_campaign("graph.xml");
    const CampaignGraph graph_campaign;
    CampaignRandomLevelProgress random_progress;
    EXPECT_FALSE(random_progress.bind(&graph_campaign, &m_sender));
    EXPECT_TRUE(random_progress.levels_active().empty());
    CampaignGraphGroupsProgress groups_progress;
    EXPECT_FALSE(groups_progress.bind(&graph_campaign, &m_sender));
    EXPECT_TRUE(groups_progress.levels_active().empty());
    EXPECT_EQ(groups_progress.chapter_curr(), nullptr);
    const auto logged = expects();
    // Entries 0 and 1 are still those of the graph part, so index 2 is the first one logged by the
    // random kind.
    EXPECT_EQ(logged.at(2), "EXPECT: dynamic_cast<const CampaignRandomLevel*>(&campaign())");
    EXPECT_EQ(logged.back(), "EXPECT: dynamic_cast<const CampaignGraphGroups*>(&campaign())");
}

TEST_F(ProgressTest, TheFactoriesRemakeAndCopyEachKind) {
    struct Case {
        const char* name;
        std::function<CampaignProgressBase&()> start;
    };
    const Case cases[] = {
        {"class zorva::game::core::CampaignGraphProgress",
         [&]() -> CampaignProgressBase& { return start_graph("graph.xml"); }},
        {"class zorva::game::core::CampaignRandomLevelProgress",
         [&]() -> CampaignProgressBase& {
             return start<CampaignRandomLevel, CampaignRandomLevelProgress>("random.xml");
         }},
        {"class zorva::game::core::CampaignGraphGroupsProgress",
         [&]() -> CampaignProgressBase& {
             return start<CampaignGraphGroups, CampaignGraphGroupsProgress>("groups.xml");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignProgressBase& progress = c.start();
        // Copied out before the level is completed, because completing it changes the active list.
        const BasicStrDup first = progress.levels_active().front();
        // An item, a finished level and some time move the state away from its defaults, so that
        // the comparison of stored forms can notice a part that was not copied.
        progress.add_item(0, BasicStrDup("torch"));
        complete_level(progress, first.c_str());
        progress.add_time(2.0f);

        zorva::AbstractFactory* factory = zorva::find_factory(c.name);
        ASSERT_NE(factory, nullptr);
        // The factory splits creation in two: allocate gives raw memory, and uninitialized_copy
        // builds the copy in it from the source object. The result has no smart pointer, so it
        // must go back to the factory through destroy.
        void* memory = factory->allocate();
        auto* copy = static_cast<CampaignProgressBase*>(
            factory->to_object(factory->uninitialized_copy(memory, &progress)));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(stored_form(*copy), stored_form(progress));
        // The copy must point to the same campaign and sender as its source, not to duplicates.
        EXPECT_EQ(copy->campaign(), progress.campaign());
        EXPECT_EQ(copy->packets_sender(), progress.packets_sender());
        factory->destroy(copy);
    }
}

TEST_F(ProgressTest, AStoredProgressComesBackAsItsKind) {
    CampaignGraphProgress& graph = start_graph("graph.xml");
    complete_level(graph, "0;0");
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // Each progress is written through a pointer to the base, so the reader has to learn the
        // actual kind from the stream. The casts after reading check that it did.
        out << std::shared_ptr<CampaignProgressBase>(
            std::make_shared<CampaignGraphProgress>(graph));
        out << std::shared_ptr<CampaignProgressBase>(
            std::make_shared<CampaignRandomLevelProgress>());
        out << std::shared_ptr<CampaignProgressBase>(
            std::make_shared<CampaignGraphGroupsProgress>());
        ASSERT_TRUE(out.good());
    }
    // Opened only after the writing stream has gone out of scope. The three pointers are read in
    // the order they were written.
    zorva::io::IStream in(&buffer);
    std::shared_ptr<CampaignProgressBase> a, b, c;
    in >> a >> b >> c;
    ASSERT_TRUE(in.good());
    auto* graph_back = dynamic_cast<CampaignGraphProgress*>(a.get());
    ASSERT_NE(graph_back, nullptr);
    EXPECT_EQ(graph_back->levels_info(), graph.levels_info());
    EXPECT_EQ(graph_back->completed_levels_actions(), graph.completed_levels_actions());
    EXPECT_NE(dynamic_cast<CampaignRandomLevelProgress*>(b.get()), nullptr);
    EXPECT_NE(dynamic_cast<CampaignGraphGroupsProgress*>(c.get()), nullptr);
}

} // namespace
