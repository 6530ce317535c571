// The reader's two binary files, "mask_data.dat" and "scalings.dat", its masks table, the
// presentations' pictures, and what a copy of a reader shares with the reader it came from.
#include "Core/core_fixture.h"
#include "lumo/gui/skin_fixture.h"

#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/objdata/object_images.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "platform/fs/files.h"
#include "zorva/io/stream_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <typeinfo>

namespace {

using core_test::ReaderTest;
using zorva::BasicStrDup;
using zorva::RefHandle;
using zorva::game::core::MaskData;
using zorva::game::core::ObjsDataReader;
using zorva::game::logic::ObjsDataManager;
using zorva::game::logic::RepresentationType;
using zorva::testing::Bytes;
using PointF = zorva::math::Point2<float>;

// The reader's own files derive from this name: a damaged masks file is kept beside it as the same
// path plus ".bad", then ".bad.1".
const std::string k_masks_file = "data/logic/objects/mask_data.dat";
const std::string k_scalings_file = core_test::k_objects_folder + "/scalings.dat";

// The manager's lookups take a BasicStrDup, while the reader's own mask_data() takes plain text,
// so just the manager calls go through this.
BasicStrDup mask_key(const char* text) {
    return BasicStrDup(text);
}

// The float's bytes exactly as they lie in memory, copied with memcpy so that no value is
// converted to text. On a little-endian machine 0.5f gives 00 00 00 3F.
std::string f32(float value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

class MasksTest : public ReaderTest {
protected:
    // Opens the path as it is given, for a sample that lies outside the test's data tree. A file
    // that can't be opened yields an empty string and no error, so a caller has to check the size
    // itself.
    static std::string get_native_(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The header every object file of the project starts with: its text and the flags word.
    static std::string header() { return Bytes().text("zorva::io::Stream").u32(2).str(); }
    // A static object with one presentation, registered as Static.xml would.
    void add_object(ObjsDataReader& reader, const char* name, PointF junction = {}) {
        // The presentation's id equals the object's name, the same pairing that installing a mask
        // makes. The file name ends in ".png" here, while an installed mask's presentation carries
        // the bare name; that difference tells the two apart in MasksInstallInNameOrder.
        auto presentation = std::make_shared<zorva::game::logic::PresentationData>();
        presentation->set_id_and_file_name(BasicStrDup(name), std::string(name) + ".png");
        presentation->junction_point = junction;
        auto obj = std::make_shared<zorva::game::logic::StaticObjData>();
        obj->setup(BasicStrDup(name), BasicStrDup(name));
        reader.add_obj_data(obj);
        reader.add_presentation_data(presentation);
    }
    // A compacted mask of one cell, added to the reader's table.
    RefHandle<MaskData> add_mask(ObjsDataReader& reader, const std::string& name) {
        // The point (1, 2) is the anchor, which installing turns into the junction point of the
        // mask's presentation. Adding puts the mask in the table but installs nothing: no object
        // appears until read_mask_data() or install() runs. The returned handle lets a test
        // compare identities later.
        RefHandle<MaskData> mask(new MaskData(name, PointF(1, 2), nullptr, PointF(0, 0)));
        reader.add_mask_data(mask);
        return mask;
    }
    // With the five object files empty, a full reread() leaves a reader whose content comes from
    // the masks file alone.
    void put_empty_common_files() {
        for (const char* name :
             {"Static.xml", "Animated.xml", "Compound.xml", "shadows.xml", "light_sources.xml"})
            put_objects(name, "");
    }
};

// --- Scalings

TEST_F(MasksTest, ScalingsMultiplyTheJunctionPointOfTheirPresentationOnly) {
    // "ghost" has a factor but no presentation, which must not bring one into being, and "pear"
    // has the neutral factor 1. Only "apple" changes: (10, 5) times 2 is (20, 10).
    core_test::write_scalings(k_scalings_file, {{"apple", 2.0f}, {"ghost", 3.0f}, {"pear", 1.0f}});
    put_objects("Static.xml",
                "<obj0><name value=\"apple\"/><presentation id=\"apple\" file_name=\"apple.png\" "
                "junction_point=\"10;5\"/></obj0><obj1><name value=\"pear\"/><presentation "
                "id=\"pear\" file_name=\"pear.png\" junction_point=\"7;3\"/></obj1>");
    put_empty_animated_and_compound();
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    EXPECT_EQ(manager.presentation_data(mask_key("apple"))->junction_point, (PointF(20, 10)));
    EXPECT_EQ(manager.presentation_data(mask_key("pear"))->junction_point, (PointF(7, 3)));
    EXPECT_FALSE(manager.presentation_exists(mask_key("ghost")));
    // The count covers what the lookup of "ghost" can't: that no further presentation was added
    // under some other id.
    EXPECT_EQ(manager.data()->presentations.size(), 2u);
}

TEST_F(MasksTest, ACutScalingsFileKeepsTheEarlierEntriesAndAMissingOneEmptiesTheTable) {
    core_test::write_scalings(k_scalings_file, {{"apple", 2.0f}, {"pear", 3.0f}});
    const std::string whole = get(k_scalings_file);
    // Losing one byte leaves the last float, the factor of "pear", incomplete. That entry is
    // dropped, so "pear" stays at (1, 1) and does not become (3, 3), while the complete entry for
    // "apple" before it still counts.
    put(k_scalings_file, whole.substr(0, whole.size() - 1));
    put_objects("Static.xml",
                "<obj0><name value=\"apple\"/><presentation id=\"apple\" file_name=\"a.png\" "
                "junction_point=\"10;5\"/></obj0><obj1><name value=\"pear\"/><presentation "
                "id=\"pear\" file_name=\"p.png\" junction_point=\"1;1\"/></obj1>");
    put_empty_animated_and_compound();
    ObjsDataReader reader;
    reader.reread(true);
    ObjsDataManager manager = reader.objs_data_manager();
    EXPECT_EQ(manager.presentation_data(mask_key("apple"))->junction_point, (PointF(20, 10)));
    EXPECT_EQ(manager.presentation_data(mask_key("pear"))->junction_point, (PointF(1, 1)));

    // With the file gone the next reread starts from an empty table, not from the factors of the
    // last one. The point returns to the XML's (10, 5), which also shows that factors apply to the
    // newly read value and don't pile up. The manager was taken before this reread and still sees
    // its results.
    std::filesystem::remove(native(k_scalings_file));
    reader.reread(true);
    EXPECT_EQ(manager.presentation_data(mask_key("apple"))->junction_point, (PointF(10, 5)));
}

// A hand-made file: the version, the count, one id and its float.
TEST_F(MasksTest, AHandMadeScalingsFileIsRead) {
    // The factor shrinks the point here: (10, 5) times 0.5 is (5, 2.5). These values are exact in
    // binary, so the plain equality below holds.
    put(k_scalings_file,
        header() + std::string(1, '\0') + Bytes().u32(1).name("apple").str() + f32(0.5f));
    put_objects("Static.xml", "<obj0><name value=\"apple\"/><presentation id=\"apple\" "
                              "file_name=\"a.png\" junction_point=\"10;5\"/></obj0>");
    put_empty_animated_and_compound();
    ObjsDataReader reader;
    reader.reread(true);
    EXPECT_EQ(reader.objs_data_manager().presentation_data(mask_key("apple"))->junction_point,
              (PointF(5, 2.5f)));
}

// --- The masks file

TEST_F(MasksTest, AMasksFileWithCountZeroInstallsNothing) {
    // A valid file with no entries still replaces the table, so "old" has to go. It was added but
    // not installed, which is why the object table is expected to be empty too, and a count of
    // zero is no error to report.
    put(k_masks_file, header() + std::string(1, '\0') + Bytes().u32(0).str());
    ObjsDataReader reader;
    add_mask(reader, "old");
    reader.read_mask_data();
    EXPECT_FALSE(reader.mask_data("old"));
    EXPECT_TRUE(reader.objs_data_manager().data()->objs.empty());
    EXPECT_EQ(expects(m_log), "");
}

// The bytes of one mask entry: the version, the count, the name, the mask's object record and
// the holder's "long" count written as 0.
TEST_F(MasksTest, OneMaskMakesTheHandMadeBytesAndReadsBack) {
    ObjsDataReader writer;
    RefHandle<MaskData> mask = add_mask(writer, "mask_a_0");
    writer.save_mask_data();
    // The four floats are the two points given by add_mask(), (1, 2) and (0, 0). The name stands
    // inside the record as well as in front of it, where it serves as the table's key.
    const std::string mask_record = std::string(1, '\0') + Bytes().name("mask_a_0").str() + f32(1) +
                                    f32(2) + f32(0) + f32(0) +
                                    Bytes().u32(0).u32(0).u32(0).u32(0).u32(0).str();
    // The record's length in bytes goes ahead of the record, so it is taken from the string built
    // above; a field added to the record then changes both together.
    const std::string expected =
        header() + std::string(1, '\0') + Bytes().u32(1).name("mask_a_0").str() +
        Bytes()
            .u32(2)
            .u32(0)
            .name("class zorva::game::core::MaskData")
            .u32(static_cast<std::uint32_t>(mask_record.size()))
            .str() +
        mask_record + Bytes().u32(3).u32(0).name("long").u32(4).u32(0).str();
    EXPECT_EQ(get(k_masks_file), expected);

    // Reading starts from the hand-made bytes, so this half of the test still has the right input
    // when the comparison above fails.
    put(k_masks_file, expected);
    ObjsDataReader reader;
    reader.read_mask_data();
    RefHandle<MaskData> read = reader.mask_data("mask_a_0");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->anchor(), (PointF(1, 2)));
    // Reading a mask also ties it to the reader that read it, and later copies leave that tie
    // alone.
    EXPECT_EQ(read->reader(), &reader);
    // Installed: an object and a presentation named after the mask.
    const ObjsDataManager manager = reader.objs_data_manager();
    // Fatal on failure, because the next check dereferences the result.
    ASSERT_TRUE(manager.obj_data(mask_key("mask_a_0")));
    EXPECT_EQ(manager.obj_data(mask_key("mask_a_0"))->kind,
              zorva::game::logic::ObjDataKind::static_obj);
    EXPECT_TRUE(manager.presentation_exists(mask_key("mask_a_0")));
    EXPECT_EQ(manager.presentation_data(mask_key("mask_a_0"))->junction_point, (PointF(1, 2)));
}

TEST_F(MasksTest, MasksInstallInNameOrder) {
    ObjsDataReader writer;
    for (const char* name : {"b", "a", "c"})
        add_mask(writer, name);
    writer.save_mask_data();
    ObjsDataReader reader;
    // Registered first, with the file name "a.png", so that the mask "a" meets an object already
    // holding its name.
    add_object(reader, "a");
    reader.read_mask_data();
    for (const char* name : {"a", "b", "c"})
        EXPECT_TRUE(reader.mask_data(name)) << name;
    // The mask replaced the object registered under its name.
    EXPECT_EQ(reader.objs_data_manager().presentation_data(mask_key("a"))->file_name, "a");
}

// The masks read before the damage are installed, once the reading has stopped; the damage
// is reported.
TEST_F(MasksTest, ADamagedMasksFileInstallsTheMasksReadBeforeTheDamage) {
    ObjsDataReader writer;
    add_mask(writer, "a");
    add_mask(writer, "b");
    writer.save_mask_data();
    const std::string whole = get(k_masks_file);
    // Cuts at 1 and 30 bytes end before "a" is complete: one record alone has 1 version byte, 16
    // bytes of floats and 20 bytes of counts, 37 before its name. Dropping just the last byte
    // spoils "b" and leaves "a" whole.
    for (std::size_t cut : {std::size_t(1), std::size_t(30), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        put(k_masks_file, whole.substr(0, cut));
        ObjsDataReader reader;
        add_mask(reader, "old");
        // A new capture for each cut, so that a report from an earlier round can't satisfy the
        // check.
        zorva::testing::LogCapture log;
        reader.read_mask_data();
        // The old table is given up even when the new file breaks off in its header; a failed read
        // doesn't bring it back.
        EXPECT_FALSE(reader.mask_data("old"));
        EXPECT_EQ(bool(reader.mask_data("a")), cut == whole.size() - 1);
        EXPECT_FALSE(reader.mask_data("b"));
        EXPECT_NE(expects(log).find("EXPECT: Файл прочитан не полностью: " + k_masks_file),
                  std::string::npos);
    }
}

// Every reader destroyed while cheating writes the file; the last one wins.
TEST_F(MasksTest, TwoReadersDestroyedInTurnLeaveTheLastOnesMasks) {
    put_empty_common_files();
    for (bool a_last : {true, false}) {
        SCOPED_TRACE(a_last);
        {
            // The seed saves by an explicit call and is gone before cheating is switched on, so
            // its destructor plays no part in the result.
            ObjsDataReader seed;
            add_mask(seed, "first");
            seed.save_mask_data();
        }
        core_test::set_cheating(true);
        auto a = std::make_unique<ObjsDataReader>();
        // Both readers have to read the file, since one that hasn't read the masks doesn't save
        // them when destroyed. From here "a" holds "first"; "b" is changed below to hold "second"
        // alone.
        a->reread(true);
        auto b = std::make_unique<ObjsDataReader>();
        b->reread(true);
        b->remove_mask_data("first");
        add_mask(*b, "second");
        // With a_last the order is b, then a, and the second b.reset() finds an empty pointer and
        // does nothing. Otherwise a goes first and b writes over its file.
        if (a_last)
            b.reset();
        a.reset();
        b.reset();
        // Switched off before the checking reader exists, so that destroying it can't rewrite the
        // file for the next round.
        core_test::set_cheating(false);
        ObjsDataReader check;
        check.read_mask_data();
        EXPECT_EQ(bool(check.mask_data("first")), a_last);
        EXPECT_EQ(bool(check.mask_data("second")), !a_last);
    }
}

// The gallery's and the titles dump's readers never read the masks: destroying them must not
// overwrite the designers' file. Nor does a level reader copied from one that read them: the
// masks are shared, and the reader that read the file saves it, once.
TEST_F(MasksTest, AReaderThatNeverReadTheMasksLeavesTheFile) {
    {
        ObjsDataReader seed;
        add_mask(seed, "one");
        add_mask(seed, "two");
        seed.save_mask_data();
    }
    // Compared byte for byte after each destruction, which catches a rewrite that differs in any
    // way from the seed's file.
    const std::string before = get(k_masks_file);
    put_empty_common_files();
    core_test::set_cheating(true);
    ObjsDataReader a;
    a.reread(true);
    ASSERT_TRUE(a.mask_data("two"));
    { ObjsDataReader b; }
    // The reader destroyed just before had an empty table; had it saved, both masks would be lost
    // from the file.
    EXPECT_EQ(get(k_masks_file), before);
    // Both ways of copying must lose the right to save, so each gets its own round.
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached);
        ObjsDataReader level;
        if (detached)
            level.copy_detached(a);
        else
            level = a;
        // This makes a wrong save visible: the level's table now lacks "two", so writing it out
        // when the level is destroyed would change the file.
        level.remove_mask_data("two");
    }
    EXPECT_EQ(get(k_masks_file), before);
    // The reader "a" lives until the end of the test and did read the file, so cheating goes off
    // before it is destroyed.
    core_test::set_cheating(false);
    ObjsDataReader check;
    check.read_mask_data();
    EXPECT_TRUE(check.mask_data("one"));
    EXPECT_TRUE(check.mask_data("two"));
}

// Three painted masks as the reader saves them, cut inside the third (a fuzzer's find): the
// masks read before the cut are used, but the file is kept byte for byte beside itself before
// anything could be saved, and neither the reader that read it nor its copies write it over.
// A second damaged file gets a numbered copy; the first copy stays.
TEST_F(MasksTest, ADamagedMasksFileIsKeptAndNeverSavedOver) {
    const std::string cut =
        get_native_(std::string(LUMO_FUZZ_CRASHES_DIR) + "/mask_data/mask_data_cut.dat");
    // Guards against a missing sample, which would arrive as an empty string and test something
    // else.
    ASSERT_EQ(cut.size(), 335u);
    put_empty_common_files();
    core_test::set_cheating(true);
    // The second round finds ".bad" taken and has to move on to ".bad.1".
    for (const char* copy : {".bad", ".bad.1"}) {
        SCOPED_TRACE(copy);
        // Put again in each round, because the previous one left nothing under the original name.
        put(k_masks_file, cut);
        {
            zorva::testing::LogCapture log;
            ObjsDataReader session;
            session.reread(true);
            // The mask "mask_a_0" lies before the cut and is usable; "mask_c_0" is the one the cut
            // goes through.
            EXPECT_TRUE(session.mask_data("mask_a_0"));
            EXPECT_FALSE(session.mask_data("mask_c_0"));
            ObjsDataReader level;
            // The copies are destroyed before the session, in reverse order of declaration, all
            // with cheating on. Each of the three destructors is a chance to write the file.
            level = session;
            ObjsDataReader detached;
            detached.copy_detached(session);
            EXPECT_NE(log.text().find("is damaged; it is kept as"), std::string::npos);
        }
        EXPECT_EQ(get(k_masks_file + copy), cut);
        // The damaged file is moved, not copied, and none of the destructors has created a new one
        // in its place.
        EXPECT_FALSE(std::filesystem::exists(native(k_masks_file)));
    }
    EXPECT_EQ(get(k_masks_file + ".bad"), cut);
    core_test::set_cheating(false);
}

TEST_F(MasksTest, AFullDiskLeavesTheMasksFileAsItWas) {
    ObjsDataReader reader;
    add_mask(reader, "one");
    reader.save_mask_data();
    const std::string before = get(k_masks_file);
    add_mask(reader, "two");
    // The switch outlives the save, so it is turned off straight after; otherwise later writes
    // would fail too.
    win::testing::set_disk_full(true);
    reader.save_mask_data();
    win::testing::set_disk_full(false);
    EXPECT_EQ(get(k_masks_file), before);
    // The soft check went to the log, which lies on the same full disk: only the file shows.
    reader.save_mask_data();
    // A failed save leaves the table intact: the same reader now writes both "one" and "two", so
    // the file differs from the one holding "one" alone.
    EXPECT_NE(get(k_masks_file), before);
}

TEST_F(MasksTest, TheMasksTableAndFreeNames) {
    ObjsDataReader reader;
    RefHandle<MaskData> mask = add_mask(reader, "m");
    EXPECT_EQ(reader.mask_data("m").get(), mask.get());
    EXPECT_FALSE(reader.mask_data("other"));
    // Adding under a name in use replaces the entry. The test still holds the first mask's handle,
    // so its address can't be reused and the pointer comparison is reliable.
    RefHandle<MaskData> replacement = add_mask(reader, "m");
    EXPECT_EQ(reader.mask_data("m").get(), replacement.get());
    reader.remove_mask_data("m");
    // Removing a name that isn't in the table does nothing.
    reader.remove_mask_data("never");
    EXPECT_FALSE(reader.mask_data("m"));

    // "mask_T_0" is taken by an object with its presentation, "mask_T_1" by a presentation alone,
    // and neither is in the masks table. The numbering must skip both and give 2; for "U" nothing
    // is taken, so it starts at 0.
    add_object(reader, "mask_T_0");
    auto presentation = std::make_shared<zorva::game::logic::PresentationData>();
    presentation->set_id_and_file_name(BasicStrDup("mask_T_1"), "x.png");
    reader.add_presentation_data(presentation);
    EXPECT_EQ(reader.free_mask_name("T"), "mask_T_2");
    EXPECT_EQ(reader.free_mask_name("U"), "mask_U_0");
}

// --- Copies

TEST_F(MasksTest, ACopyHasItsOwnTablesOverTheSameRecords) {
    ObjsDataReader original;
    add_object(original, "apple");
    add_mask(original, "m");
    ObjsDataReader copy;
    copy = original;
    EXPECT_EQ(copy.obj_data_revision(), 1);
    EXPECT_EQ(copy.presentation_data_revision(), 1);
    EXPECT_EQ(copy.mask_data("m").get(), original.mask_data("m").get());
    const ObjsDataManager from = original.objs_data_manager();
    const ObjsDataManager to = copy.objs_data_manager();
    // The tables are separate, yet the pointers in them lead to the same records. Adding a key to
    // one side therefore stays there, while changing a record shows on both.
    EXPECT_NE(from.data(), to.data());
    EXPECT_EQ(to.obj_data(mask_key("apple")), from.obj_data(mask_key("apple")));

    add_object(copy, "pear");
    EXPECT_TRUE(to.exist(mask_key("pear")));
    EXPECT_FALSE(from.exist(mask_key("pear")));
    // Updating a key both know changes the original's record.
    auto renamed = std::make_shared<zorva::game::logic::StaticObjData>();
    renamed->setup(mask_key("apple"), mask_key("apple"));
    renamed->group = "Fruit";
    copy.add_obj_data(renamed);
    EXPECT_EQ(from.obj_data(mask_key("apple"))->group, "Fruit");
    // The copy counts from 1 to 2 for "pear" and to 3 for "apple". The original stays at 1
    // although its "apple" record has changed, so its revision says nothing about changes made
    // through a copy.
    EXPECT_EQ(copy.obj_data_revision(), 3);
    EXPECT_EQ(original.obj_data_revision(), 1);
}

// A level's files never touch the masks: a detached copy shares them as operator= does, and
// only the records are its own.
TEST_F(MasksTest, ADetachedCopyHasItsOwnRecordsAndTheSameMasks) {
    ObjsDataReader original;
    add_object(original, "apple", {3, 4});
    const RefHandle<MaskData> mask = add_mask(original, "m");
    // Installing registers an object and a presentation named "m", so the loop below compares a
    // mask's records as well as ordinary ones.
    mask->install(original);
    ObjsDataReader copy;
    copy.copy_detached(original);
    EXPECT_EQ(copy.obj_data_revision(), 1);
    EXPECT_EQ(copy.presentation_data_revision(), 1);
    EXPECT_EQ(copy.mask_data("m").get(), mask.get());
    // Sharing the mask must not tie it to the copy.
    EXPECT_EQ(mask->reader(), &original);
    const ObjsDataManager from = original.objs_data_manager();
    const ObjsDataManager to = copy.objs_data_manager();
    for (const char* name : {"apple", "m"}) {
        SCOPED_TRACE(name);
        const BasicStrDup key = mask_key(name);
        ASSERT_NE(to.obj_data(key), nullptr);
        // Different addresses with equal type and content: the record was duplicated, not shared.
        // Comparing the types shows that the duplicate is still of the same derived class as its
        // source.
        EXPECT_NE(to.obj_data(key), from.obj_data(key));
        EXPECT_EQ(typeid(*to.obj_data(key)), typeid(*from.obj_data(key)));
        EXPECT_EQ(to.obj_data(key)->states.size(), from.obj_data(key)->states.size());
        ASSERT_NE(to.presentation_data(key), nullptr);
        EXPECT_NE(to.presentation_data(key), from.presentation_data(key));
        EXPECT_TRUE(*to.presentation_data(key) == *from.presentation_data(key));
    }
    // Writing through the copy is the practical proof of separate records; after operator= the
    // same write would reach the original.
    to.presentation_data(mask_key("apple"))->junction_point = {9, 9};
    EXPECT_EQ(from.presentation_data(mask_key("apple"))->junction_point, PointF(3, 4));
}

// --- Pictures

class RepresentationTest : public core_test::ReaderTestOn<lumo_test::SkinTest> {
protected:
    void SetUp() override {
        ReaderTestOn::SetUp();
        language_skin();
    }
    // A 2 by 2 picture under the objects images folder.
    void put_picture(const std::string& relative) {
        // A failed ASSERT here ends this helper only, and the test that called it runs on.
        auto image = ImageLib::Image::create(2, 2);
        ASSERT_TRUE(image);
        const std::string path = native("data/Gui/Objects/" + relative);
        // The relative path may have subfolders, such as "Representations/Icons", which must exist
        // before the picture is written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(ImageLib::write_png(path, *image));
    }
};

TEST_F(RepresentationTest, EachKindAnswersAfterItsRule) {
    put_picture("Representations/Icons/apple.png");
    ObjsDataReader reader;
    const ObjsDataManager manager = reader.objs_data_manager();
    // The check belongs to the manager's data, so code holding just a manager can ask about
    // pictures without knowing the reader.
    const auto& check = manager.data()->representation_check;
    ASSERT_TRUE(check);

    zorva::testing::LogCapture contour_log;
    EXPECT_TRUE(check("apple", RepresentationType::representation_contour));
    // Compared letter for letter, so a change to the message's wording or punctuation has to be
    // made here too. It is an ordinary message: the log must hold no EXPECT report.
    const std::string contour_line =
        "ObjsDataReader::image_representation(apple, representation_contour\n";
    EXPECT_NE(contour_log.messages().find(contour_line), std::string::npos)
        << contour_log.messages();
    EXPECT_EQ(expects(contour_log), "");
    auto contour =
        reader.image_representation("apple", RepresentationType::representation_contour, false);
    ASSERT_TRUE(contour);
    // One by one, although the icon on disk is 2 by 2: the contour is not that picture.
    EXPECT_EQ(contour->get_width(), 1);
    EXPECT_EQ(contour->get_height(), 1);

    zorva::testing::LogCapture log;
    // An original is answered with true even for a name that has no picture, while icons and parts
    // depend on a file. "apple" has an icon but no part, hence true for one and false for the
    // other. None of these answers is reported as an error.
    EXPECT_TRUE(check("nothing", RepresentationType::representation_original));
    EXPECT_TRUE(check("apple", RepresentationType::representation_icon));
    // "apple.png" loses its extension: the icon "Representations/Icons/apple" is found.
    EXPECT_TRUE(check("apple.png", RepresentationType::representation_icon));
    EXPECT_FALSE(check("pear", RepresentationType::representation_icon));
    EXPECT_FALSE(check("apple", RepresentationType::representation_part));
    EXPECT_EQ(expects(log), "");
    auto icon = zorva::game::core::load_representation_icon("apple.png", false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_width(), 2);
    // The check said true for originals, but asking for the picture itself gives none and reports
    // once. A true answer is thus no promise of an image for this kind.
    EXPECT_FALSE(
        reader.image_representation("apple", RepresentationType::representation_original, false));
    EXPECT_EQ(expects(log), "EXPECT: false\n");

    zorva::testing::LogCapture unknown_log;
    // Both values are refused, but 4 is reported and 9 is not. Separate captures keep the two
    // apart.
    EXPECT_FALSE(check("apple", static_cast<RepresentationType>(4)));
    EXPECT_EQ(expects(unknown_log), "EXPECT: false\n");
    zorva::testing::LogCapture other_log;
    EXPECT_FALSE(check("apple", static_cast<RepresentationType>(9)));
    EXPECT_EQ(expects(other_log), "");
}

TEST_F(RepresentationTest, PartsAndShadowsHaveTheirFolders) {
    put_picture("Representations/Parts/lid.png");
    put_picture("shadows/apple_shadow.png");
    ObjsDataReader reader;
    EXPECT_TRUE(reader.objs_data_manager().data()->representation_check(
        "lid", RepresentationType::representation_part));
    EXPECT_TRUE(zorva::game::core::load_shadow_image("apple_shadow.png", true));
    // The folder is spelled with backslashes and the given path is joined to it with a forward
    // slash, unchanged; code comparing such paths as text must expect the mixture.
    EXPECT_EQ(zorva::game::core::objects_image_path("a/b.png"), "data\\Gui\\Objects/a/b.png");
}

// The check of a copy answers through the copy, and a handle that outlives its reader keeps a
// check that works.
TEST_F(RepresentationTest, TheCheckFollowsTheReaderItWasInstalledBy) {
    put_picture("Representations/Icons/apple.png");
    // Declared outside the block so that it outlives both readers.
    ObjsDataManager kept;
    {
        ObjsDataReader original;
        ObjsDataReader copy;
        copy = original;
        // Each reader has its own data and so its own check; assignment must not leave the copy
        // with the original's.
        EXPECT_NE(copy.objs_data_manager().data(), original.objs_data_manager().data());
        EXPECT_TRUE(copy.objs_data_manager().data()->representation_check(
            "apple", RepresentationType::representation_icon));
        kept = copy.objs_data_manager();
    }
    // Both readers are destroyed by now, but the picture is still on disk, so the check has to do
    // a real lookup. One that held a plain pointer to its reader would use a dead object here.
    EXPECT_TRUE(
        kept.data()->representation_check("apple", RepresentationType::representation_icon));
}

} // namespace
