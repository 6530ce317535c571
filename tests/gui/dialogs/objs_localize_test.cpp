// The localisation dump over the one-level campaign: the page's lines, the pictures and their
// decoded colours, the records, a second run that writes no picture, and the page's code page.
#include "gui/dialogs/dialogs_fixture.h"

#include "Core/campaign/CampaignGraphGroups.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "gui/dialogs/objs_localize.h"
#include "lumo/gui/Skin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using gui_test::DialogsTest;

// The prefix is spelt exactly as the page writes it, backslashes and doubled slash included. The
// same string is given to read_jpeg, so the path a reader of the page would follow is itself
// tested; picture_file names the same files with plain slashes.
const char k_picture_prefix[] = "./ObjsLocalizeImages/data\\Gui\\Objects//";

// The page is compared byte for byte, so the CRLF ends, the order of the objects and the blank
// <BR> after each picture all count. An object without a pair title keeps its line, as pear does
// with "Pair title: <BR>".
const std::string k_page = "<BODY>\r\n"
                           "Language file path: menu/objs/apple<BR>\r\n"
                           "Title: Apple<BR>\r\n"
                           "Pair title: Two apples<BR>\r\n"
                           "<img src=\"./ObjsLocalizeImages/data\\Gui\\Objects//apple.jpg\">\r\n"
                           "<BR>\r\n"
                           "Language file path: menu/objs/pear<BR>\r\n"
                           "Title: Pear<BR>\r\n"
                           "Pair title: <BR>\r\n"
                           "<img src=\"./ObjsLocalizeImages/data\\Gui\\Objects//pear.jpg\">\r\n"
                           "<BR>\r\n"
                           "</BODY>\r\n";

class ObjsLocalizeTest : public DialogsTest {
protected:
    // Each call builds its own campaign, so two dumps in one test have no campaign object in
    // common, and what the second one finds already done it finds on disk.
    std::vector<gui::ObjLocalizeInfo> dump() {
        zorva::game::core::CampaignGraphGroups campaign;
        return gui::write_objs_localize_html(campaign);
    }
    // Where the resolver puts a picture of the dump.
    std::string picture_file(const std::string& name) const {
        return native("ObjsLocalizeImages/data/Gui/Objects/" + name + ".jpg");
    }
};

// Within the loss of a quality-80 JPEG of one colour.
void expect_picture(const std::string& relative, std::uint32_t colour) {
    // The ASSERTs below leave only this helper, so the calling test still goes on to its next
    // picture; the trace tells which one failed.
    SCOPED_TRACE(relative);
    const auto picture = ImageLib::read_jpeg(relative);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->m_width, 4);
    ASSERT_EQ(picture->m_height, 4);
    // The shifts 0, 8 and 16 compare the three colour bytes and leave out the top one, since a
    // JPEG stores no alpha. For a wanted byte of 0xC0 = 192 the decoded values 184 to 200 pass.
    for (std::int64_t i = 0; i < picture->pixel_count(); ++i)
        for (int shift : {0, 8, 16}) {
            const int got = static_cast<int>(picture->m_bits[i] >> shift & 0xFF);
            const int want = static_cast<int>(colour >> shift & 0xFF);
            EXPECT_LE(std::abs(got - want), 8) << i << " shift " << shift;
        }
}

TEST_F(ObjsLocalizeTest, TheTitledObjectsAreListedWithTheirPictures) {
    put_orchard();
    const std::vector<gui::ObjLocalizeInfo> infos = dump();
    EXPECT_EQ(get("items.html"), k_page);

    // The size must be settled first, because the lines below index both records.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].name, "apple");
    EXPECT_EQ(infos[0].title, L"Apple");
    EXPECT_EQ(infos[0].pair_title, L"Two apples");
    EXPECT_EQ(infos[0].image_name, "data\\Gui\\Objects//apple");
    EXPECT_EQ(infos[1].name, "pear");
    EXPECT_EQ(infos[1].title, L"Pear");
    EXPECT_EQ(infos[1].pair_title, L"");
    EXPECT_EQ(infos[1].image_name, "data\\Gui\\Objects//pear");

    expect_picture(k_picture_prefix + std::string("apple.jpg"), 0xFFC01010);
    expect_picture(k_picture_prefix + std::string("pear.jpg"), 0xFF30B040);
    // Neither name is in the page or among the records, so no picture may be left behind for them
    // either.
    EXPECT_FALSE(fs::exists(picture_file("stone")));
    EXPECT_FALSE(fs::exists(picture_file("plum")));
}

TEST_F(ObjsLocalizeTest, ASecondRunWritesThePageAgainAndNoPicture) {
    put_orchard();
    const auto first = dump();
    // Older than anything written now, so that a rewrite would show.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::vector<std::string> contents;
    for (const char* name : {"apple", "pear"}) {
        // The time is set back before the second dump: a file written again would carry a time of
        // today, even if its bytes came out the same.
        fs::last_write_time(picture_file(name), old);
        contents.push_back(m_sandbox->read_file(picture_file(name)));
    }
    // With this text in place the comparison below can only succeed if the second run replaces the
    // whole page.
    put("items.html", "stale");

    const auto second = dump();
    EXPECT_EQ(get("items.html"), k_page);
    ASSERT_EQ(second.size(), first.size());
    // The index follows the same name order in which contents was filled above.
    int i = 0;
    for (const char* name : {"apple", "pear"}) {
        EXPECT_EQ(fs::last_write_time(picture_file(name)), old) << name;
        EXPECT_EQ(m_sandbox->read_file(picture_file(name)), contents[i++]) << name;
    }
}

TEST_F(ObjsLocalizeTest, ThePageIsInCodePage1251) {
    put_orchard();
    // "Груша" and a check mark, which the code page cannot hold.
    zorva::lumo::skin().set_text("menu/objs/pear", L"\x0413\x0440\x0443\x0448\x0430 \x2713");
    dump();
    const std::string page = get("items.html");
    // Code page 1251 holds these letters at their Unicode value less 0x350: 0x0413 becomes 0xC3
    // and 0x0440 becomes 0xF0. The check mark has no place there and comes out as "?".
    EXPECT_NE(page.find("Title: \xC3\xF0\xF3\xF8\xE0 ?<BR>\r\n"), std::string::npos) << page;
}

TEST_F(ObjsLocalizeTest, WithoutThePageThePicturesAndRecordsAreStillMade) {
    put_orchard();
    // A directory of that name cannot be opened as a file, so writing the page has to fail while
    // the pictures' folder stays writable.
    fs::create_directories(native("items.html")); // a folder where the page would go
    const auto infos = dump();
    EXPECT_EQ(infos.size(), 2u);
    EXPECT_TRUE(fs::exists(picture_file("apple")));
}

} // namespace
