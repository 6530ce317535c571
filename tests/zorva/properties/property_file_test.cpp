/*
 * Saves, opens and loads property files through PropertyManager in a sandbox folder and compares
 * them with bytes built by hand. After the header and a u32 of 0 comes the number of records, then
 * for each Properties its name, its entry count and its name and value pairs. PropertyHolder reads
 * create the content to save, since a missing value is added with its default and marks the
 * manager modified. That flag decides whether save_if_modified and the destructor write.
 */
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/io/files/file_functions.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManager.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace zorva::properties;
using zorva::testing::Bytes;
using zorva::testing::LogCapture;

// The form handed to the manager and the file functions; native_() names the same file with
// forward slashes for the sandbox.
const char* const k_path = "props\\common.dat";

class PropertyFileTest : public ::testing::Test {
protected:
    std::string native_() const { return m_box.current_folder() + "/props/common.dat"; }
    static Bytes header_() { return Bytes().text("zorva::io::Stream").u32(2); }

    win::testing::Sandbox m_box;
};

TEST_F(PropertyFileTest, SavedBytesLeaveTransientValuesOutAndCountWhatIsWritten) {
    PropertyManager manager;
    PropertyHolder skin(&manager, "skin");
    skin.get_value("font", "arial", {});
    skin.get_value("scratch", "x", {});
    skin.get_value("size", "12", {});
    // skin now holds three entries, one of them transient, so its written count has to be 2; a
    // count of 3 would make a reader run past the record.
    manager.find_properties("skin")->own_property("scratch")->set_transient(true);
    PropertyHolder(&manager, "cache").get_value("hidden", "1", {});
    manager.find_properties("cache")->set_transient(true);
    // Created last but expected first in the file: records don't follow creation order.
    manager.create_properties("empty");
    manager.save(k_path);

    const std::string expected = header_()
                                     .u32(0)
                                     .u32(2)
                                     .name("empty")
                                     .u32(0)
                                     .name("skin")
                                     .u32(2)
                                     .name("font")
                                     .name("arial")
                                     .name("size")
                                     .name("12")
                                     .str();
    EXPECT_EQ(m_box.read_file(native_()), expected);
    EXPECT_FALSE(zorva::file_exists("props\\common.dat.tmp"));

    PropertyManager loaded;
    loaded.open(k_path);
    // Filling the manager from a file must not count as a change, or its destructor would write
    // the file again.
    EXPECT_FALSE(loaded.is_modified());
    EXPECT_EQ(loaded.all_properties().size(), 2u);
    Properties* read_skin = loaded.find_properties("skin");
    ASSERT_NE(read_skin, nullptr);
    ASSERT_EQ(read_skin->property_list().size(), 2u);
    EXPECT_EQ(read_skin->property_list()[0]->name(), "font");
    EXPECT_EQ(read_skin->property_list()[1]->value(), "12");
    ASSERT_NE(loaded.find_properties("empty"), nullptr);
    EXPECT_TRUE(loaded.find_properties("empty")->property_list().empty());
    EXPECT_EQ(loaded.find_properties("empty")->manager(), &loaded);
}

TEST_F(PropertyFileTest, AHandMadeFileLoads) {
    m_box.write_file(
        native_(),
        header_().u32(0).u32(2).name("a").u32(1).name("k").name("v").name("none").u32(0).str());
    PropertyManager manager;
    manager.open(k_path);
    EXPECT_EQ(manager.file_name(), k_path);
    ASSERT_NE(manager.find_properties("none"), nullptr);
    EXPECT_TRUE(manager.find_properties("none")->property_list().empty());
    PropertyHolder holder(&manager, "a");
    EXPECT_EQ(holder.get_value("k", "default", {}), "v");
    EXPECT_FALSE(manager.is_modified());
}

TEST_F(PropertyFileTest, ABrokenFileIsSetAsideAndTheManagerLeftEmpty) {
    // In the first three cases record a has already begun when the data runs out, so whatever was
    // read up to then must be dropped as well.
    const std::string cases[] = {
        header_().u32(0).u32(1).name("a").u32(1).name("k").str(),         // short entry
        header_().u32(0).u32(1).name("a").u32(0x7FFFFFFF).str(),          // count beyond the data
        header_().u32(0).u32(3).name("a").u32(0).str(),                   // missing records
        header_().u32(0).u32(1).u32(0x40000000).text("abc").u32(0).str(), // broken string
    };
    for (const std::string& bytes : cases) {
        m_box.write_file(native_(), bytes);
        LogCapture log;
        PropertyManager manager;
        // Content from before the open, which has to be gone afterwards too.
        PropertyHolder(&manager, "old").get_value("v", "1", {});
        manager.open(k_path);
        EXPECT_TRUE(manager.all_properties().empty());
        EXPECT_FALSE(zorva::file_exists(k_path));
        // The bytes move unchanged to the .bad name. From the second case on, the previous case's
        // .bad file is already there and has to be replaced.
        EXPECT_EQ(m_box.read_file(native_() + ".bad"), bytes);
        EXPECT_NE(log.text().find("Broken property file props\\common.dat"), std::string::npos);
    }
}

TEST_F(PropertyFileTest, AFileThatCannotBeOpenedRaises) {
    PropertyManager manager;
    EXPECT_THROW(manager.load("missing.dat"), std::exception);
    m_box.write_file(native_(), "old");
    // Locking the folder rather than the file makes the save fail; the earlier content must
    // survive it.
    m_box.set_writable(m_box.current_folder() + "/props", false);
    manager.create_properties("p");
    EXPECT_THROW(manager.save(k_path), std::exception);
    m_box.set_writable(m_box.current_folder() + "/props", true);
    EXPECT_EQ(m_box.read_file(native_()), "old");
}

TEST_F(PropertyFileTest, SavesHappenWhenModifiedAndNotReadOnly) {
    m_box.write_file(native_(), header_().u32(0).u32(0).str());
    {
        PropertyManager manager;
        manager.open(k_path);
        manager.save_if_modified();
        EXPECT_EQ(m_box.read_file(native_()), header_().u32(0).u32(0).str());
        PropertyHolder(&manager, "p").get_value("x", "1", {});
        manager.save_if_modified();
        EXPECT_FALSE(manager.is_modified());
        PropertyManager check;
        check.open(k_path);
        ASSERT_NE(check.find_properties("p"), nullptr);
        EXPECT_EQ(check.find_properties("p")->find_property("x")->value(), "1");
        // Added after the last explicit save, so it reaches the file only through the destructor.
        PropertyHolder(&manager, "p").get_value("y", "2", {});
    }
    // The destructor saved y.
    PropertyManager check;
    check.open(k_path);
    EXPECT_NE(check.find_properties("p")->find_property("y"), nullptr);

    const std::string before = m_box.read_file(native_());
    {
        PropertyManager manager;
        manager.open(k_path);
        manager.set_read_only(true);
        // This marks the manager modified, but while it is read-only neither save_if_modified nor
        // the destructor writes. An explicit save() still does.
        PropertyHolder(&manager, "q").get_value("z", "3", {});
        manager.save_if_modified();
        EXPECT_EQ(m_box.read_file(native_()), before);
        manager.save("props\\explicit.dat");
        EXPECT_TRUE(zorva::file_exists("props\\explicit.dat"));
    }
    EXPECT_EQ(m_box.read_file(native_()), before);
}

// A manager with a format of its own whose save fails as its destructor runs.
class OwnFormatManager : public PropertyManager {
public:
    OwnFormatManager() { set_own_file_format(); }
    // The save has to start here: once the base destructor runs, virtual calls no longer reach
    // this class's save(). The exception is caught because one that leaves a destructor ends the
    // program.
    ~OwnFormatManager() override {
        try {
            save_if_modified();
        } catch (const std::exception&) {
        }
    }
    void load(const char*) override {}
    void save(const char*) override { throw std::runtime_error("xml writer failed"); }
};

TEST_F(PropertyFileTest, TheBaseNeverWritesItsFormatOverADerivedManagersFile) {
    m_box.write_file(native_(), "<xml/>");
    {
        OwnFormatManager manager;
        manager.open(k_path);
        // Leaves an unsaved change, so the base destructor has a reason to write after the derived
        // save has thrown; set_own_file_format() is what holds it back.
        PropertyHolder(&manager, "p").get_value("x", "1", {});
    }
    EXPECT_EQ(m_box.read_file(native_()), "<xml/>");
}

} // namespace
