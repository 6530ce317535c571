// The developer snapshots: numbered screenshots of the display surface or the widget tree, and the
// image dump's page, full images and thumbnails.
#include "framework/app/display_app_fixture.h"
#include "framework/widgets/box_widget.h"

#include "framework/display/direct3d/TextureData.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using lumo_test::BoxWidget;

// Sorted because directory iteration has no defined order, while the tests compare the result with
// exact lists. The order is by character, so "imagelist.html" comes before "img0000.png".
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs an app on which init is never called, so there is no display and take_screenshot has to
// draw the widget tree at 64 x 48.
class ScreenshotTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_width = 64;
        m_app->m_height = 48;
    }
    void TearDown() override {
        // The manager was given plain pointers, so the boxes are taken out of it while both still
        // exist. After that the app goes, and the boxes are freed last. Freeing them first would
        // leave the manager with dangling pointers.
        if (m_app && m_app->m_widget_manager)
            for (auto& box : m_boxes)
                m_app->m_widget_manager->remove_widget(box.get());
        m_app.reset();
        m_boxes.clear();
        AppTest::TearDown();
    }
    // m_boxes owns the widget and the manager just refers to it, so a box must stay in m_boxes
    // until TearDown has removed it.
    void add_box(int x, int y, int width, int height, const Lumo::Color& color) {
        m_boxes.push_back(std::make_unique<BoxWidget>(color));
        m_boxes.back()->resize(x, y, width, height);
        m_app->m_widget_manager->add_widget(m_boxes.back().get());
    }
    std::string shots() const { return m_folder + "_screenshots/"; }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    std::vector<std::unique_ptr<BoxWidget>> m_boxes;
};

TEST_F(ScreenshotTest, TheNumberFollowsTheLargestImageNumberAmongThePngFiles) {
    // The numbers are compared as numbers: as text, "image3" would sort after "image10" and the
    // next name would be image4. Digits are read up to the first other character, so image7b
    // counts as 7 and gives image8.
    const struct {
        const char* what;
        std::vector<std::string> present;
        const char* expected;
    } cases[] = {
        {"no file", {}, "image1.png"},
        {"image3 and image10", {"image3.png", "image10.png"}, "image11.png"},
        {"other5 does not count", {"other5.png"}, "image1.png"},
        {"characters after the number", {"image7b.png", "image2.png"}, "image8.png"},
        {"not a png", {"image40.jpg"}, "image1.png"},
        {"no digits", {"image.png"}, "image1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or the screenshot of the case before would raise
        // the number.
        fs::remove_all(shots());
        fs::create_directories(shots());
        // The content is a single "x", not a PNG, so the number can come from nothing but the file
        // names.
        for (const std::string& name : c.present)
            write_file("_screenshots/" + name, "x");
        m_app->take_screenshot();
        EXPECT_TRUE(fs::exists(shots() + c.expected));
        // One file more than before: the screenshot took a new name and neither replaced nor
        // removed a file.
        EXPECT_EQ(names_in(shots()).size(), c.present.size() + 1);
    }
}

TEST_F(ScreenshotTest, WithoutADisplayTheWidgetTreeIsDrawnAtTheLogicalSizeAndTimingIsReset) {
    add_box(8, 8, 24, 16, Lumo::Color(230, 40, 40));
    add_box(36, 20, 20, 20, Lumo::Color(40, 90, 230));
    // Set to 0 with the clock then moved on, so the two can match below only if take_screenshot
    // sets m_last_time to the current time.
    m_app->m_last_time = 0;
    win::Sleep(500);
    m_app->take_screenshot();
    EXPECT_EQ(m_app->m_last_time, win::timeGetTime());
    std::unique_ptr<ImageLib::Image> shot = ImageLib::read_png(shots() + "image1.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->m_width, 64);
    ASSERT_EQ(shot->m_height, 48);
    // Drops the top byte, so the comparisons are on red, green and blue alone.
    auto at = [&](int x, int y) { return shot->m_bits[y * 64 + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(8, 8), 0xE62828u);
    // The last pixel of the red box: 8 + 24 - 1 = 31 across and 8 + 16 - 1 = 23 down. The next one
    // on the diagonal, (32, 24), lies in neither box, as the blue one starts at x 36, and stays
    // black.
    EXPECT_EQ(at(31, 23), 0xE62828u);
    EXPECT_EQ(at(32, 24), 0u);
    EXPECT_EQ(at(40, 30), 0x285AE6u);
}

class DisplayScreenshotTest : public lumo_test::DisplayAppTest {};

TEST_F(DisplayScreenshotTest, TheDisplaySurfaceIsReadAndKeptByTheDisplay) {
    auto app = std::make_unique<Lumo::LumoAppBase>();
    // Has to be set before init, which creates the display.
    app->m_want_3d = false; // the 2D display draws into its system-memory surface
    app->init();
    ASSERT_NE(app->m_display, nullptr);
    ASSERT_NE(app->m_display->m_draw_surface, nullptr);
    Lumo::DDImage* screen = app->m_display->get_screen_image();
    {
        // The inner scope ends the drawing object before the screenshot is taken.
        Lumo::Graphics g(screen);
        g.set_color(Lumo::Color(20, 20, 60));
        g.fill_rect(0, 0, screen->get_width(), screen->get_height());
        g.set_color(Lumo::Color(250, 200, 0));
        g.fill_rect(100, 100, 200, 120);
    }
    // Two in a row: the second can succeed only if the first left the display's surface in working
    // order.
    app->take_screenshot();
    app->take_screenshot();
    const std::string folder = Lumo::get_app_data_folder() + "_screenshots/";
    std::unique_ptr<ImageLib::Image> first =
        ImageLib::read_png(win::resolve_path(folder + "image1.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_width, screen->get_width());
    EXPECT_EQ(first->m_height, screen->get_height());
    // The surface holds the screen's native format: channels come back within its precision.
    auto near = [&](int x, int y, std::uint32_t rgb) {
        const std::uint32_t got = first->m_bits[y * first->m_width + x];
        for (int shift : {0, 8, 16})
            if (std::abs(int((got >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(150, 150, 0xFAC800u));
    // The filled area starts at (100, 100) and is 200 x 120, so (299, 219) is its last pixel and
    // (300, 220) is background again.
    EXPECT_TRUE(near(299, 219, 0xFAC800u));
    EXPECT_TRUE(near(300, 220, 0x14143Cu));
    EXPECT_TRUE(near(10, 10, 0x14143Cu));
    EXPECT_TRUE(fs::exists(win::resolve_path(folder + "image2.png")));
    // The surface outlived the borrowing image.
    EXPECT_NE(app->m_display->m_draw_surface, nullptr);
    app.reset();
}

// --- The image dump.

class DumpTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
    }
    void TearDown() override {
        // The images were constructed with a pointer to the app, so they are destroyed before it.
        m_images.clear();
        m_app.reset();
        AppTest::TearDown();
    }
    // m_images keeps ownership, and the returned pointer is valid until the image is removed from
    // there. With a width or height of 0 the pixels are never asked for, so a test can have an
    // image without any.
    Lumo::MemoryImage* add_image(int width, int height, std::uint32_t colour) {
        m_images.push_back(std::make_unique<Lumo::MemoryImage>(m_app.get()));
        Lumo::MemoryImage* image = m_images.back().get();
        image->Create(width, height);
        if (width > 0 && height > 0) {
            std::uint32_t* bits = image->GetBits();
            std::fill(bits, bits + image->pixel_count(), colour);
        }
        return image;
    }
    // The page with the date line (always 25 characters) taken out.
    std::string page_without_date() {
        std::string page = read_file("_dump/imagelist.html");
        const std::string head = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
        EXPECT_EQ(page.compare(0, head.size(), head), 0);
        // The date is 24 characters and a newline. Taking out those 25 leaves text that is the
        // same on every run and can be compared whole.
        EXPECT_EQ(page.substr(head.size() + 24, 1), "\n");
        if (page.size() > head.size() + 25)
            page.erase(head.size(), 25);
        return page;
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    std::vector<std::unique_ptr<Lumo::MemoryImage>> m_images;
};

TEST_F(DumpTest, ThePageListsImagesLargestFirstWithTheirMemoryAndTotals) {
    // Filled with opaque pixels, so analysing it must not put HasAlpha in its row.
    add_image(100, 50, 0xFF336699)->analyse_alpha();
    Lumo::MemoryImage* palettized = add_image(10, 10, 0xFF000000);
    ASSERT_TRUE(palettized->palettize());
    // Leaves the palettized form alone, so the mBits cell of this row stays blank. Its size is 100
    // one-byte indices plus 256 palette entries of 4 bytes: 1,124.
    palettized->m_bits.reset();
    // Holds each character that needs escaping in HTML, and a backslash, which must come through
    // unchanged.
    palettized->m_file_path = "art\\<b>&\"dots\".png";
    Lumo::MemoryImage* alpha = add_image(4, 2, 0x80FFFFFF);
    alpha->m_renderer_data = new Lumo::TextureData();
    alpha->m_renderer_data->m_format = 2;
    alpha->m_renderer_data->m_texture_memory = 2048;
    // Called for its side effect: the image now keeps run-length alpha, one byte per pixel, shown
    // as the 8 bytes under RLAlpha.
    alpha->get_rl_alpha();
    alpha->m_volatile = true;
    alpha->set_image_mode(false, true);

    m_app->dump_images();
    // Rows go by total memory, not by order of creation. The 4 x 2 image comes second with 32 +
    // 2,048 + 8 = 2,088 bytes, though it was added last. The sum is 20,000 + 2,088 + 1,124 =
    // 23,212, and the mBits total is 20,000 + 32.
    const std::string expected =
        "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B></B></FONT><BR>"
        "Total Image Allocation: 23,212 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"
        "<TR><TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>"
        "<TD ALIGN=RIGHT>100 x 50<BR>20,000 bytes</TD><TD>mBits<BR>20,000</TD>"
        "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD></TR>"
        "<TR><TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>"
        "<TD ALIGN=RIGHT>4 x 2<BR>2,088 bytes</TD><TD>mBits<BR>32</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD><TD>Texture<BR>A4R4G4B4<BR>2,048</TD><TD>Volatile</TD><TD>Forced</TD>"
        "<TD>HasAlpha</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>RLAlpha<BR>8</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD></TR>"
        "<TR><TD><A HREF=img0002.png><IMG SRC=thumb0002.jpg WIDTH=64 HEIGHT=64></A></TD>"
        "<TD ALIGN=RIGHT>10 x 10<BR>1,124 bytes</TD><TD>&nbsp;</TD><TD>Palletized<BR>1,124</TD>"
        "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
        "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
        "<TD>art\\&lt;b&gt;&amp;&quot;dots&quot;.png</TD></TR>"
        "<TR><TD>Totals</TD><TD>23,212</TD><TD>20,032</TD><TD>1,124</TD><TD>0</TD>"
        "<TD>2,048</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>0</TD>"
        "<TD>8</TD><TD>0</TD><TD>&nbsp;</TD></TR>"
        "</TABLE></CENTER></BODY></HTML>";
    EXPECT_EQ(page_without_date(), expected);
    // This block was allocated by the test, so the test frees it. Clearing the pointer keeps the
    // image from holding a freed address when TearDown destroys it.
    delete alpha->m_renderer_data;
    alpha->m_renderer_data = nullptr;
    EXPECT_EQ(
        names_in(m_folder + "_dump"),
        (std::vector<std::string>{"imagelist.html", "img0000.png", "img0001.png", "img0002.png",
                                  "thumb0000.jpg", "thumb0001.jpg", "thumb0002.jpg"}));
    // The dump reads the images without changing their forms.
    EXPECT_FALSE(palettized->m_bits);
    std::unique_ptr<ImageLib::Image> full = ImageLib::read_png(path("_dump/img0000.png"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->m_width, 100);
    // Index 4999 is the last of the 100 x 50 pixels, so the file holds the image to its end, alpha
    // included.
    EXPECT_EQ(full->m_bits[4999], 0xFF336699u);
}

TEST_F(DumpTest, ThumbnailsSampleTheCentreOfEachCell) {
    // Columns of 8 pixels alternate black and white: cell j samples x = (2j + 1) * 128 / 128.
    Lumo::MemoryImage* stripes = add_image(128, 16, 0xFF000000);
    // The rows are identical, so the vertical sampling has no effect and one row of the thumbnail
    // is enough to check.
    std::uint32_t* bits = stripes->GetBits();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x)
            bits[y * 128 + x] = (x / 8) % 2 ? 0xFFFFFFFF : 0xFF000000;
    m_app->dump_images();
    std::unique_ptr<ImageLib::Image> thumb = ImageLib::read_jpeg(path("_dump/thumb0000.jpg"));
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->m_width, 64);
    ASSERT_EQ(thumb->m_height, 64);
    // Cells 0 to 3 sample x 1, 3, 5, 7 (black); 4 to 7 sample 9 to 15 (white). Cell centres away
    // from the stripe edges keep their shade through the JPEG.
    auto grey = [&](int x, int y) { return int(thumb->m_bits[y * 64 + x] & 0xFF); };
    // Cells 1, 5, 9 and 13 sample x 3, 11, 19 and 27, which fall in stripes 0 to 3: black, white,
    // black, white. The limits of 40 and 215 leave room for JPEG loss.
    EXPECT_LT(grey(1, 30), 40);
    EXPECT_GT(grey(5, 30), 215);
    EXPECT_LT(grey(9, 30), 40);
    EXPECT_GT(grey(13, 30), 215);
}

TEST_F(DumpTest, ImagesWithoutPixelsGetABlackThumbnailAndNoFullImage) {
    add_image(0, 0, 0);
    // A width of 0 is enough to count as having no pixels, even with a height of 5.
    add_image(0, 5, 0);
    m_app->dump_images();
    // Both images still take a number and get a thumbnail. Just the full-size files are left out.
    EXPECT_EQ(names_in(m_folder + "_dump"),
              (std::vector<std::string>{"imagelist.html", "thumb0000.jpg", "thumb0001.jpg"}));
    std::unique_ptr<ImageLib::Image> thumb = ImageLib::read_jpeg(path("_dump/thumb0001.jpg"));
    ASSERT_TRUE(thumb);
    // Black, with a small allowance for the JPEG encoding.
    EXPECT_LT(thumb->m_bits[0] & 0xFF, 8u);
    EXPECT_NE(page_without_date().find("<TD ALIGN=RIGHT>0 x 5<BR>0 bytes</TD>"), std::string::npos);
}

TEST_F(DumpTest, ASecondDumpReplacesEveryFileOfTheFirst) {
    add_image(8, 8, 0xFF00FF00);
    add_image(4, 4, 0xFFFF0000);
    m_app->dump_images();
    ASSERT_TRUE(fs::exists(path("_dump/img0001.png")));
    // A file that no dump writes: its absence below shows that the folder is emptied, not merely
    // overwritten name by name.
    write_file("_dump/notes.txt", "left over");
    // Destroys the second image, which also takes it off the list that the app dumps.
    m_images.pop_back();
    m_app->dump_images();
    EXPECT_EQ(names_in(m_folder + "_dump"),
              (std::vector<std::string>{"imagelist.html", "img0000.png", "thumb0000.jpg"}));
    EXPECT_EQ(page_without_date().find("img0001"), std::string::npos);
}

TEST_F(DumpTest, AFolderThatCannotBeMadeStopsRetryingWithinTheBound) {
    add_image(4, 4, 0xFFFFFFFF);
    // An ordinary file takes the name of the parent folder, so no attempt to create _dump beneath
    // it can succeed.
    write_file("blocked", "a file where the folder should go");
    Lumo::set_app_data_folder(m_folder + "blocked/");
    const std::uint32_t start = win::GetTickCount();
    m_app->dump_images();
    // The subtraction is unsigned, so the difference stays right even if the tick count wraps
    // round in between.
    const std::uint32_t waited = win::GetTickCount() - start;
    // The lower bound shows that the dump keeps trying for nearly five seconds, the upper one that
    // it then gives up and returns.
    EXPECT_GE(waited, 4900u);
    EXPECT_LE(waited, 5000u);
    EXPECT_FALSE(fs::exists(m_folder + "blocked/_dump"));
}

} // namespace
