/*
 * Drives the property window facade against a fake window that logs each call it gets as text. A
 * test fills the common and language managers, acts through PropertyWindow or its callback, and
 * compares the log from take() with the expected calls in order. The facade hands its callback to
 * the window on first use and null when it is destroyed, so those two entries frame many of the
 * expected logs. The callback is also called directly, as the window would do it, to copy, remove,
 * save and change sets.
 */
#include "lumo/properties/fake_property_window.h"
#include "lumo/properties/property_registry_fixture.h"

#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/properties/PropertyWindow.h"

#include "platform/core/module.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lumo_test::FakeWindow;
using lumo_test::PropertyRegistryTest;
using zorva::lumo::PropertyWindow;
using Calls = std::vector<std::string>;

class PropertyWindowTest : public PropertyRegistryTest {
protected:
    void SetUp() override {
        PropertyRegistryTest::SetUp();
        // The fake goes in after the base fixture is ready and comes out before that fixture is
        // torn down.
        m_fake.install();
    }
    void TearDown() override {
        m_fake.uninstall();
        PropertyRegistryTest::TearDown();
    }
    // Hands over the log and empties it, so each comparison covers just the calls since the
    // previous take().
    Calls take() { return m_fake.take(); }

    FakeWindow m_fake;
};

TEST_F(PropertyWindowTest, WithoutTheLibraryNothingHappensAndItIsLookedForOnce) {
    // Two ways to lack the library: first the whole module is absent, then the module is there but
    // its entry function is not.
    for (bool symbol_only : {false, true}) {
        if (symbol_only)
            win::remove_module_symbol("property_wnd", "property_wnd_interface");
        else
            win::remove_module("property_wnd");
        PropertyWindow window;
        window.show();
        EXPECT_FALSE(window.is_shown());
        window.hide();
        std::vector<zorva::properties::Properties*> selected;
        EXPECT_FALSE(window.selected_sets(selected));
        win::restore_modules(); // there now, but not looked for again
        window.show();
        window.clear_selection();
        EXPECT_FALSE(window.is_shown());
        EXPECT_TRUE(take().empty());
    }
}

TEST_F(PropertyWindowTest, ShowListsTheSetsOfBothManagersAndUnloadingHandsBackNull) {
    put(m_lang, "b", "x", "1");
    put(m_common, "z", "x", "1");
    put(m_common, "a", "x", "1");
    {
        PropertyWindow window;
        // Declared after the window, so it is destroyed first: its unbinding still reaches the
        // window before the callback is replaced by null.
        zorva::lumo::LumoPropertyHolder bound("a", true);
        window.show();
        EXPECT_TRUE(window.is_shown());
        EXPECT_EQ(take(), (Calls{"set_callback", "show_window"}));
        EXPECT_EQ(m_fake.seen, "a,z,b"); // common first, each by name
        EXPECT_TRUE(window.callback().is_set_bound(m_common->find_properties("a")));
        EXPECT_FALSE(window.callback().is_set_bound(m_common->find_properties("z")));
        // Three sets give the indexes 0 to 2, so 3 is the first one past the end.
        EXPECT_THROW(window.callback().set_at(3), std::out_of_range);
        EXPECT_EQ(window.callback().find_extra_property("a", "x"), nullptr);
        EXPECT_FALSE(window.callback().save_window_position());
        window.hide();
        EXPECT_FALSE(window.is_shown());
        EXPECT_EQ(take(), (Calls{"hide_window"}));
    }
    EXPECT_EQ(take(), (Calls{"holder_unbound", "set_callback null"}));
}

TEST_F(PropertyWindowTest, EditSetsPassesTheOtherKindsSetOfTheSameName) {
    put(m_common, "menu", "x", "1");
    put(m_lang, "menu", "y", "2");
    put(m_lang, "only", "y", "2");
    PropertyWindow window;
    window.edit_sets(m_common->find_properties("menu"), 10, 20);
    window.edit_sets(m_lang->find_properties("menu"), 1, 2);
    window.select_sets(m_lang->find_properties("only"));
    window.add_sets(m_lang->find_properties("only"));
    window.clear_selection();
    // No show() came before, so the first edit_sets is what hands over the callback. The log holds
    // names alone: "menu,menu" proves that both sets were passed, not which came first. "only" has
    // no namesake in the common manager and goes alone.
    EXPECT_EQ(take(),
              (Calls{"set_callback", "show_sets menu,menu at 10,20", "show_sets menu,menu at 1,2",
                     "select_sets only", "add_sets only", "clear_selection"}));
    m_fake.selection = {m_lang->find_properties("only")};
    // Starts with one entry, so a size of 2 means the one selected set was added behind it; a
    // replaced list would have size 1.
    std::vector<zorva::properties::Properties*> selected{nullptr};
    EXPECT_TRUE(window.selected_sets(selected));
    EXPECT_EQ(selected.size(), 2u); // appended
}

TEST_F(PropertyWindowTest, EventsReachTheWindowAndKeepTheBoundCounts) {
    PropertyWindow window;
    window.show();
    // Drops the calls made by show(), leaving the log to the events below.
    take();
    auto& callback = window.callback();
    {
        zorva::lumo::LumoPropertyHolder first("menu", true);
        zorva::lumo::LumoPropertyHolder second("menu", true);
        EXPECT_EQ(callback.bound_counts().at(m_common->find_properties("menu")), 2);
        first.get_value("title", "Hello", {});
        m_common->find_properties("menu")->find_property("title")->set_value("Bye");
    }
    // The second holder finds the set already there, so "set_added" comes once. Creating the
    // property through its default "Hello" logs no change; setting "Bye" does.
    EXPECT_EQ(take(), (Calls{"set_added menu", "holder_bound menu", "holder_bound menu",
                             "property_changed title", "holder_unbound", "holder_unbound"}));
    // The count went 2, 1, and then the entry itself was dropped rather than kept at 0. The set
    // outlives its holders, as the next line still finds it.
    EXPECT_TRUE(callback.bound_counts().empty());
    callback.set_property_value(m_common->find_properties("menu")->find_property("title"), "Hi");
    EXPECT_EQ(value(m_common, "menu", "title"), "Hi");
}

TEST_F(PropertyWindowTest, ASetFreedByAMoveNeverReachesTheWindow) {
    put(m_common, "gone", "position", "1; 2");
    put(m_common, "kept", "position", "1; 2");
    PropertyWindow window;
    window.show();
    EXPECT_EQ(m_fake.seen, "gone,kept");
    {
        // The last property of "gone" moves to the language file; the common set is freed.
        zorva::lumo::LumoPropertyHolder reader("gone", false);
        reader.get_value("position", "0; 0", {});
    }
    EXPECT_EQ(m_common->find_properties("gone"), nullptr);
    window.select_sets(m_common->find_properties("kept"));
    // "gone" now stands last because it is a language set, and common sets are listed first.
    EXPECT_EQ(m_fake.seen, "kept,gone");
    for (int i = 0; i < window.callback().set_count(); ++i)
        EXPECT_NE(window.callback().set_at(i)->manager(), nullptr);
}

TEST_F(PropertyWindowTest, CopySetsTakesTheSubtreeIntoTheDestinationsManager) {
    put(m_common, "S", "a", "1");
    put(m_common, "S/child", "b", "2");
    put(m_common, "S1", "c", "3");
    put(m_lang, "S", "t", "text");
    put(m_common, "D", "a", "old");
    put(m_common, "D", "keep", "k");
    PropertyWindow window;
    window.show();
    // The leading "S" is exchanged for "D", so "S/child" becomes "D/child". Existing destination
    // properties are overwritten or kept one by one: "a" turns from "old" to "1", while "keep"
    // stays.
    window.callback().copy_sets("S", "D");
    EXPECT_EQ(value(m_common, "D", "a"), "1");
    EXPECT_EQ(value(m_common, "D", "keep"), "k");
    EXPECT_EQ(value(m_common, "D/child", "b"), "2");
    EXPECT_EQ(m_common->find_properties("D1"), nullptr); // "S1" is not below "S"
    EXPECT_EQ(value(m_lang, "D", "t"), "text");          // a language set stays a language set
    EXPECT_EQ(m_lang->find_properties("D/child"), nullptr);

    // A destination that names only language sets: nothing is copied.
    put(m_lang, "L", "t", "x");
    window.callback().copy_sets("S", "L");
    EXPECT_EQ(m_common->find_properties("L"), nullptr);
    EXPECT_EQ(m_lang->find_properties("L/child"), nullptr);
}

TEST_F(PropertyWindowTest, RemoveSetsClearsBothManagersAndTheList) {
    put(m_common, "menu", "x", "1");
    put(m_lang, "menu", "y", "2");
    put(m_lang, "other", "y", "2");
    PropertyWindow window;
    window.show();
    // "menu" counts twice, once for each manager, and "other" once; removing the name "menu"
    // therefore leaves 1.
    EXPECT_EQ(window.callback().set_count(), 3);
    window.callback().remove_sets("menu");
    EXPECT_EQ(m_common->find_properties("menu"), nullptr);
    EXPECT_EQ(m_lang->find_properties("menu"), nullptr);
    ASSERT_EQ(window.callback().set_count(), 1);
    EXPECT_EQ(window.callback().set_at(0)->name(), "other");
    EXPECT_TRUE(m_common->is_modified());
    window.callback().save_all();
    EXPECT_TRUE(has("properties.xml"));
    EXPECT_TRUE(has("properties_en.xml"));
    EXPECT_FALSE(m_common->is_modified());
}

TEST_F(PropertyWindowTest, TheFacadeIsMadeOnFirstUse) {
    PropertyWindow& first = zorva::lumo::property_window();
    EXPECT_EQ(&zorva::lumo::property_window(), &first);
    first.show();
    // Destroyed while the fake is still installed, so the handing back of null shows up in the
    // log.
    zorva::lumo::destroy_property_window();
    EXPECT_EQ(take(), (Calls{"set_callback", "show_window", "set_callback null"}));
}

} // namespace
