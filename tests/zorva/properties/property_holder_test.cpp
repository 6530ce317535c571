/*
 * Exercises how PropertyHolder reads values, links one Properties to another and passes changes
 * on. A holder works on a named Properties kept by the manager. child_by_link takes the child's
 * name from a property and connects the two, so lookups go down to children and changes go up to
 * parents. A Journal shared by updaters and a listener captures the order of the calls. Properties
 * stay in the manager when a holder ends, and a holder may in turn find its Properties, its parent
 * or its manager gone.
 */
#include "zorva/properties/recording.h"

#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace zorva::properties;
using zorva::testing::Journal;
using zorva::testing::recorder;
using zorva::testing::RecordingListener;

TEST(PropertyHolderTest, AMissingPropertyIsCreatedWithTheDefaultAndMarksTheManager) {
    PropertyManager manager;
    PropertyHolder holder(&manager, "skin");
    // Making the holder created skin, so the flag is cleared to see the effect of get_value alone.
    manager.set_modified(false);
    EXPECT_EQ(holder.get_value("font", "arial", {}), "arial");
    EXPECT_TRUE(manager.is_modified());
    ASSERT_NE(manager.find_properties("skin")->find_property("font"), nullptr);

    manager.set_modified(false);
    EXPECT_EQ(holder.get_value("font", "tahoma", {}), "arial");
    EXPECT_FALSE(manager.is_modified());
}

TEST(PropertyHolderTest, TypedReadsConvertAsTheCLibraryDoes) {
    struct Case {
        const char* stored;
        bool as_bool;
        int as_int;
        float as_float;
    };
    // Numbers are read up to the first character that doesn't fit: 2.5e1z gives 2 as an int, which
    // stops at the point, and 25 as a float, which takes the exponent. Text without a number gives
    // 0, not the caller's default. Only the exact text true counts as true.
    const Case cases[] = {
        {"true", true, 0, 0.0f},     {"True", false, 0, 0.0f}, {"1", false, 1, 1.0f},
        {"12ab", false, 12, 12.0f},  {"ab", false, 0, 0.0f},   {"  -7x", false, -7, -7.0f},
        {"2.5e1z", false, 2, 25.0f}, {"", false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PropertyManager manager;
        PropertyHolder holder(&manager, "p");
        for (const char* name : {"b", "i", "f"})
            manager.find_properties("p")->add_property(std::make_shared<Property>(name, c.stored));
        EXPECT_EQ(holder.get_bool("b", true), c.as_bool);
        EXPECT_EQ(holder.get_int("i", 99), c.as_int);
        EXPECT_FLOAT_EQ(holder.get_float("f", 9.5f), c.as_float);
    }
}

TEST(PropertyHolderTest, DefaultsAreWrittenAsTheStandardStreamsWriteThem) {
    PropertyManager manager;
    PropertyHolder holder(&manager, "p");
    EXPECT_FALSE(holder.get_bool("b", false));
    EXPECT_EQ(holder.get_int("i", -42), -42);
    // The default is stored as text with six significant digits and the result comes from that
    // text, so the caller gets 3.14159. The two floats lie about 11 steps apart, more than the 4
    // that EXPECT_FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(holder.get_float("f", 3.14159265f), 3.14159f);
    Properties* p = manager.find_properties("p");
    EXPECT_EQ(p->find_property("b")->value(), "false");
    EXPECT_EQ(p->find_property("i")->value(), "-42");
    EXPECT_EQ(p->find_property("f")->value(), "3.14159");
}

TEST(PropertyHolderTest, AnUpdaterHearsAtOnceAndOnEveryChangeButNotOnAnEqualText) {
    PropertyManager manager;
    PropertyHolder holder(&manager, "p");
    Journal journal;
    holder.get_value("x", "1", recorder(journal, "u"));
    EXPECT_EQ(journal, (Journal{"u=1"}));

    Property* x = manager.find_properties("p")->find_property("x");
    manager.set_modified(false);
    x->set_value("1");
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_FALSE(manager.is_modified());
    x->set_value("2");
    x->set_value("3");
    EXPECT_EQ(journal, (Journal{"u=1", "u=2", "u=3"}));
    EXPECT_TRUE(manager.is_modified());
}

TEST(PropertyHolderTest, ReadingAgainWithAnUpdaterRegistersOnce) {
    PropertyManager manager;
    PropertyHolder holder(&manager, "p");
    Journal journal;
    for (int i = 0; i < 3; ++i)
        holder.get_value("x", "1", recorder(journal, "u" + std::to_string(i)));
    journal.clear();
    manager.find_properties("p")->find_property("x")->set_value("2");
    // Only the last updater is left: a later read of the same property through the same holder
    // replaces the one before.
    EXPECT_EQ(journal, (Journal{"u2=2"}));
}

TEST(PropertyHolderTest, ChangesTravelUpdatersThenParentsThenListeners) {
    PropertyManager manager;
    Journal journal;
    RecordingListener listener(&journal, &manager);
    PropertyHolder top(&manager, "top");
    PropertyHolder inner(&manager, "inner");
    inner.get_value("y", "0", recorder(journal, "inner"));
    Properties* child = top.child_by_link("include", "inner");
    ASSERT_EQ(child, manager.find_properties("inner"));
    PropertyHolder child_holder(&manager, &top, child);
    child_holder.get_value("y", "0", recorder(journal, "via-child"));

    manager.add_listener(&listener);
    manager.set_modified(false);
    journal.clear();
    // One change reaches the updater of inner, then the one registered through top. The listener
    // is told twice, the first time before the modified flag is set.
    child->find_property("y")->set_value("5");
    EXPECT_EQ(journal,
              (Journal{"inner=5", "via-child=5", "changed y (clean)", "changed y (modified)"}));
    // The listener is declared after the manager and so destroyed before it; its pointer must not
    // stay registered.
    manager.remove_listener(&listener);
}

TEST(PropertyHolderTest, ChangingALinkReplaysTheNewChildToTheHoldersAboveIt) {
    PropertyManager manager;
    PropertyHolder(&manager, "A").get_value("size", "10", {});
    PropertyHolder(&manager, "B").get_value("size", "20", {});
    PropertyHolder outer(&manager, "outer");
    PropertyHolder top(&manager, "top");
    outer.child_by_link("include", "top");
    Properties* a = top.child_by_link("skin", "A");
    PropertyHolder child_holder(&manager, &top, a);
    Journal journal;
    child_holder.get_value("size", "0", recorder(journal, "top"));
    // outer has no size of its own. The lookup goes from outer to top to A and finds 10, so the
    // default 0 isn't used.
    outer.get_value("size", "0", recorder(journal, "outer"));
    EXPECT_EQ(journal, (Journal{"top=10", "outer=10"}));

    journal.clear();
    Properties* top_properties = manager.find_properties("top");
    // Changing the link's text swaps the child: A loses top as its parent, B gains it, and size is
    // replayed as 20, to top first and then to outer one level higher.
    top_properties->own_property("skin")->set_value("B");
    EXPECT_EQ(journal, (Journal{"top=20", "outer=20"}));
    EXPECT_TRUE(manager.find_properties("A")->parents().empty());
    EXPECT_EQ(top_properties->children().count(manager.find_properties("B")), 1u);
}

TEST(PropertyHolderTest, ALinkThatClosesACycleIsRefused) {
    PropertyManager manager;
    PropertyHolder a(&manager, "a");
    PropertyHolder b(&manager, "b");
    ASSERT_NE(a.child_by_link("next", "b"), nullptr);
    // a already leads to b, so a link back would let lookups and changes circle forever; the call
    // answers null.
    EXPECT_EQ(b.child_by_link("next", "a"), nullptr);
    EXPECT_EQ(a.child_by_link_or_create("self", "a"), nullptr);
    EXPECT_EQ(manager.find_properties("a"), a.properties());
    // Lookups and changes end.
    EXPECT_EQ(a.properties()->find_property("missing"), nullptr);
    b.properties()->own_property("next")->set_value("a");
}

TEST(PropertyHolderTest, ChildUpdatersGoWithTheChildHolder) {
    PropertyManager manager;
    PropertyHolder top(&manager, "top");
    Properties* child = top.child_by_link_or_create("include", "made");
    ASSERT_EQ(child, manager.find_properties("made"));
    Journal journal;
    {
        PropertyHolder child_holder(&manager, &top, child);
        child_holder.get_value("w", "1", recorder(journal, "child"));
    }
    // top held the updater on behalf of child_holder. Left there, it would still be called after
    // that holder is gone.
    EXPECT_TRUE(top.properties()->updaters().empty());
    child->find_property("w")->set_value("2");
    EXPECT_EQ(journal, (Journal{"child=1"}));
}

TEST(PropertyHolderTest, AChildHolderAddsAMissingValueToItsParentToo) {
    PropertyManager manager;
    PropertyHolder top(&manager, "top");
    PropertyHolder child_holder(&manager, &top, manager.create_properties("loose"));
    EXPECT_EQ(child_holder.get_value("w", "4", {}), "4");
    ASSERT_NE(top.properties()->own_property("w"), nullptr);
    EXPECT_EQ(top.properties()->own_property("w")->value(), "4");
}

TEST(PropertyHolderTest, RemovedPropertiesLeaveTheirHoldersDetached) {
    PropertyManager manager;
    Journal journal;
    RecordingListener listener(&journal, &manager);
    manager.add_listener(&listener);
    // Held by pointer so that its end, and the holder- entry, come before the journal check.
    auto holder = std::make_unique<PropertyHolder>(&manager, "p");
    holder->get_value("x", "stored", {});
    manager.find_properties("p")->find_property("x")->set_value("changed");
    manager.remove_properties("p");
    EXPECT_EQ(manager.find_properties("p"), nullptr);
    // Removal clears the holder's link to p. From here on reads return the caller's default, and a
    // link request gives null.
    EXPECT_EQ(holder->properties(), nullptr);
    EXPECT_EQ(holder->name(), "");
    EXPECT_EQ(holder->get_value("x", "default", {}), "default");
    EXPECT_EQ(holder->get_int("n", 7), 7);
    EXPECT_EQ(holder->child_by_link("l", "p"), nullptr);
    holder.reset();
    EXPECT_EQ(journal, (Journal{"added", "holder+", "changed x (modified)", "holder-"}));
    manager.remove_listener(&listener);
}

TEST(PropertyHolderTest, APropertyOutsideItsPropertiesTouchesNoOwner) {
    PropertyManager manager;
    Properties* p = manager.create_properties("p");
    auto removed = std::make_shared<Property>("x", "1");
    auto replaced = std::make_shared<Property>("y", "1");
    p->add_property(removed);
    p->add_property(replaced);
    // A second y takes the place of the first, which loses its owner; with x removed, one property
    // is left.
    p->add_property(std::make_shared<Property>("y", "2"));
    p->remove_property("x");
    EXPECT_EQ(removed->owner(), nullptr);
    EXPECT_EQ(replaced->owner(), nullptr);
    EXPECT_EQ(p->property_list().size(), 1u);
    manager.set_modified(false);
    removed->set_value("3");
    replaced->set_value("3");
    EXPECT_FALSE(manager.is_modified());

    auto survivor = std::make_shared<Property>("z", "1");
    p->add_property(survivor);
    manager.remove_properties("p");
    EXPECT_EQ(survivor->owner(), nullptr);
    // p is gone, so a left-over owner pointer would lead this change into freed memory.
    survivor->set_value("2");
}

TEST(PropertyHolderTest, HoldersOutlivingTheirManagerOrParentStaySafe) {
    auto manager = std::make_unique<PropertyManager>();
    auto top = std::make_unique<PropertyHolder>(manager.get(), "top");
    Properties* child = top->child_by_link_or_create("include", "inner");
    PropertyHolder child_holder(manager.get(), top.get(), child);
    top.reset();
    EXPECT_EQ(child_holder.parent(), nullptr);
    EXPECT_EQ(child_holder.get_value("v", "1", {}), "1");
    manager.reset();
    // The 1 stored before went with the manager, so the default passed now comes back.
    EXPECT_EQ(child_holder.get_value("v", "2", {}), "2");
}

} // namespace
