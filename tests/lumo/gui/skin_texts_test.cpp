// The skin's texts: reading by path with placeholders, the creation of missing texts, editing,
// the fallback document, and when the language file is written back.
#include "lumo/gui/skin_fixture.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using lumo_test::SkinTest;
using zorva::lumo::Skin;
using zorva::lumo::TextReplacements;

// Creation of missing texts is off here, so a path that finds nothing comes back as the text
// itself, its @ part included, and the gap shows on screen.
TEST_F(SkinTest, TextsAreFoundByPathAndAMissingOneReadsAsItsPath) {
    Skin& skin = language_skin();
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline");
    EXPECT_EQ(skin.text("menu/caption/@title"), L"Start");
    EXPECT_EQ(skin.text("menu/absent"), L"menu/absent");
    EXPECT_EQ(skin.text("menu/caption/@absent"), L"menu/caption/@absent");
    EXPECT_TRUE(skin.has_text("menu/window_name"));
    EXPECT_TRUE(skin.text_attribute_exist("menu/caption", "title"));
    EXPECT_FALSE(skin.text_exist("menu/absent"));

    // The common skin has no texts, and nothing to save.
    Skin& common = common_skin();
    EXPECT_EQ(common.text("menu/window_name"), L"menu/window_name");
    // With creation on, the language skin would answer a new node with an empty text; the common
    // one still gives the path back, so the setting does not reach it.
    set_create_missing_texts(true);
    EXPECT_EQ(common.text("menu/new"), L"menu/new");
    EXPECT_TRUE(common.texts_path().empty());
    // The comparison takes the bytes of the whole file, so even a rewrite that only changed the
    // layout would fail it.
    const std::string before = get("en.xml");
    common.save_texts();
    EXPECT_EQ(get("en.xml"), before);
}

TEST_F(SkinTest, PlaceholdersAreReplacedEverywhereButInsideTheirOwnValue) {
    // The value put in holds its own placeholder, so a search that started again inside it would
    // never end. The greeting names the placeholder twice and each place is filled once.
    Skin& skin = language_skin();
    EXPECT_EQ(skin.text_with_replacements("menu/greeting", {{L"%name%", L"Ann %name%"}}),
              L"Hello, Ann %name%! Bye, Ann %name%.");
    // A later placeholder sees what an earlier one put in; an empty one is passed over.
    TextReplacements chained = {{L"", L"x"}, {L"%name%", L"%title%"}, {L"%title%", L"Dr"}};
    // Replacements run in list order: the empty key is skipped, %name% becomes %title%, then
    // %title% becomes Dr. With the last two swapped, %title% would stay in the result.
    EXPECT_EQ(skin.text_with_replacements("menu/greeting", chained), L"Hello, Dr! Bye, Dr.");
    // Only a text that was found gets replacements; the path handed back for a missing one keeps
    // its %name%.
    EXPECT_EQ(skin.text_with_replacements("menu/%name%", {{L"%name%", L"Ann"}}), L"menu/%name%");
}

TEST_F(SkinTest, MissingTextsAreCreatedForTranslatorsAndSaved) {
    set_create_missing_texts(true);
    Skin& skin = language_skin();
    // A created node starts empty, while a created attribute takes its own name as its text.
    EXPECT_EQ(skin.text("menu/new_node"), L"");
    EXPECT_EQ(skin.text("menu/caption/@hint"), L"hint");
    skin.save_texts();
    // A separate reader parses the file again, so the checks see what was written and not what the
    // skin holds in memory.
    zorva::lumo::xml::XmlNodeReader saved("en.xml");
    ASSERT_TRUE(saved.find_node("menu/new_node"));
    std::wstring hint;
    EXPECT_TRUE(zorva::lumo::xml::get_attribute(saved, "menu/caption", "hint", hint));
    EXPECT_EQ(hint, L"hint");
    // The texts that were there before must survive the rewrite.
    ASSERT_TRUE(saved.find_node("menu/window_name"));
    EXPECT_EQ(saved.find_node("menu/window_name")->text, L"Zorvaline");
}

TEST_F(SkinTest, SetTextChangesOrCreatesNodesAndAttributes) {
    Skin& skin = language_skin();
    const std::string before = get("en.xml");
    // A path ending in a bare @ names no attribute and an empty path names no node. Both calls are
    // dropped without marking the texts as changed, which the save below proves.
    skin.set_text("menu/caption/@", L"ignored");
    skin.set_text("", L"ignored");
    EXPECT_FALSE(skin.text_exist("menu/caption/@"));
    skin.save_texts();
    EXPECT_EQ(get("en.xml"), before); // nothing changed, nothing written

    // An empty text for an attribute is replaced by the attribute's name, the same text a created
    // attribute gets.
    skin.set_text("menu/caption/@tip", L"");
    EXPECT_EQ(skin.text("menu/caption/@tip"), L"tip");
    skin.set_text("menu/caption/@title", L"Begin \u4E2D");
    EXPECT_EQ(skin.text("menu/caption/@title"), L"Begin \u4E2D");
    skin.set_text("menu/window_name", L"Zorvaline II");
    // Neither level need exist: the missing parent node is made along with its child.
    skin.set_text("menu/deep/new", L"made");
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline II");
    EXPECT_EQ(skin.text("menu/deep/new"), L"made");
    skin.remove_text_attribute("menu/caption", "tip");
    EXPECT_FALSE(skin.text_exist("menu/caption/@tip"));
    skin.save_texts();
    zorva::lumo::xml::XmlNodeReader saved("en.xml");
    ASSERT_TRUE(saved.find_node("menu/deep/new"));
    EXPECT_EQ(saved.find_node("menu/window_name")->text, L"Zorvaline II");
}

TEST_F(SkinTest, TheFallbackDocumentLendsItsTextsOnFirstUse) {
    // The path parts match those of the language file, since a fallback text is looked up under
    // the same path as the skin's own.
    put("fallback.xml", "<menu><only_here>From fallback</only_here><caption tip=\"Tip\"/></menu>");
    Skin& skin = language_skin();
    skin.set_fallback_texts("fallback.xml");
    EXPECT_TRUE(skin.text_exist("menu/only_here"));
    EXPECT_EQ(skin.text("menu/only_here"), L"From fallback");
    EXPECT_EQ(skin.text("menu/caption/@tip"), L"Tip");
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline"); // its own text first
    // Without the fallback the copies stay.
    skin.set_fallback_texts("en.xml");
    // Nothing was saved, so en.xml on disk still lacks both texts; they can come only from the
    // copies in the skin.
    EXPECT_EQ(skin.text("menu/only_here"), L"From fallback");
    EXPECT_EQ(skin.text("menu/caption/@tip"), L"Tip");
    // A fallback file that does not exist is accepted, and lookups simply find nothing in it.
    skin.set_fallback_texts("missing.xml");
    EXPECT_FALSE(skin.text_exist("menu/absent"));
}

TEST_F(SkinTest, AFileReadOnlyInPartIsNeverWrittenBack) {
    // The text stops inside an open element, so the parser fails after it has already read
    // window_name.
    const std::string cut = "<menu><window_name>Zorvaline</window_name><greeting>Hello";
    put("en.xml", cut);
    Skin& skin = language_skin();
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline");
    // The edit gives the save something to write; it must still refuse, or the part that was never
    // read would be lost from the file.
    skin.set_text("menu/window_name", L"Changed");
    skin.save_texts();
    EXPECT_EQ(get("en.xml"), cut);
}

TEST_F(SkinTest, AFileFromTheArchiveGetsNoLooseCopy) {
    const std::string texts = get("en.xml");
    // The loose file has to go, so that the texts can come only from the archive.
    std::filesystem::remove(native("en.xml"));
    std::string error;
    ASSERT_TRUE(Lumo::pak_write_archive(native("main.pak"), {{"en.xml", texts}}, &error)) << error;
    PakInterface archive;
    ASSERT_TRUE(archive.add_pak_file("main.pak"));
    set_create_missing_texts(true);
    Skin& skin = language_skin();
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline");
    // The created text leaves the skin with an unsaved change, so a missing file afterwards means
    // that the save declined and not that it had nothing to do.
    EXPECT_EQ(skin.text("menu/created"), L"");
    skin.save_texts();
    EXPECT_FALSE(has("en.xml"));
}

TEST_F(SkinTest, AMissingFileIsCreatedWithTheTextsMadeForIt) {
    std::filesystem::remove(native("en.xml"));
    set_create_missing_texts(true);
    Skin& skin = language_skin();
    EXPECT_EQ(skin.text("menu/window_name"), L"");
    skin.save_texts();
    ASSERT_TRUE(has("en.xml"));
    EXPECT_TRUE(zorva::lumo::xml::XmlNodeReader("en.xml").find_node("menu/window_name"));
}

// The on-screen editor's cursor mark comes out for the write and goes back in afterwards.
class MarkKeeper : public zorva::lumo::TextsSaveListener {
public:
    explicit MarkKeeper(Skin& skin) : m_skin(skin) {}
    // Both callbacks edit the texts from inside save_texts, so the save has to read the texts
    // after the first call and finish writing before the second.
    void on_texts_saving() override { m_skin.set_text("menu/window_name", L"Zorvaline"); }
    void on_texts_saved() override { m_skin.set_text("menu/window_name", L"Zorvaline_"); }

private:
    // Held by reference: the skin must outlive the keeper.
    Skin& m_skin;
};

TEST_F(SkinTest, AnEditMarkNeverReachesTheFile) {
    Skin& skin = language_skin();
    MarkKeeper keeper(skin);
    skin.add_texts_save_listener(&keeper);
    skin.set_text("menu/window_name", L"Zorvaline_");
    skin.set_text("menu/greeting", L"Hi");
    skin.save_texts();
    zorva::lumo::xml::XmlNodeReader saved("en.xml");
    EXPECT_EQ(saved.find_node("menu/window_name")->text, L"Zorvaline");
    EXPECT_EQ(saved.find_node("menu/greeting")->text, L"Hi");
    // The mark is back in memory although the file was written without it.
    EXPECT_EQ(skin.text("menu/window_name"), L"Zorvaline_");
    // The keeper is a local, while the skin lives until TearDown destroys it, so the pointer must
    // be taken out before the test returns.
    skin.remove_texts_save_listener(&keeper);
}

} // namespace
