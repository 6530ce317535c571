// Texts into images: the centred spot, the whole block 2 pixels taller or exactly fitted, and line
// images that drawn at one origin give the block's pixels (drawn side by side for a look).
#include "lumo/controls/control_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/text_images.h"
#include "lumo/spots/TextSpot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace lib = zorva::game::lib;

// Gives each test its own font, made once the base fixture is set up because it needs m_app.
class TextImagesTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        language_skin();
        m_font =
            std::make_unique<Lumo::SysFont>(m_app.get(), "SansSerif", 14, 0, false, false, false);
    }
    void TearDown() override {
        // The font was made with the app's pointer, so it is released before the base fixture is
        // torn down, in the reverse order of SetUp.
        m_font.reset();
        ControlTest::TearDown();
    }
    std::unique_ptr<Lumo::SysFont> m_font;
};

TEST_F(TextImagesTest, TheSpotIsCentredAndFittedAndTheImageTwoPixelsTaller) {
    const Lumo::Color colour(250, 240, 100, 255);
    // 300 is the width limit, not the final width: the text fits on one line and the spot shrinks
    // to its block, as the size checks below show. The last argument allows breaks inside words.
    const auto spot = lib::make_text_spot(L"Two words", m_font.get(), colour, 300, false);
    EXPECT_EQ(spot->align(), 1);
    EXPECT_EQ(spot->position(), zorva::math::Point2<int>(0, 0));
    EXPECT_EQ(spot->color(), colour);
    EXPECT_EQ(spot->line_count(), 1u);
    EXPECT_EQ(spot->dimensions(), spot->block_size());
    EXPECT_LT(spot->dimensions().width, 300);

    const auto image = lib::make_text_image(L"Two words", m_font.get(), colour, 300, false);
    EXPECT_EQ(image->get_width(), spot->dimensions().width);
    EXPECT_EQ(image->get_height(), spot->dimensions().height + 2);
    // Counts pixels whose alpha is above 128, so that an image of the right size but without text
    // fails.
    int inked = 0;
    for (int i = 0; i < image->get_width() * image->get_height(); ++i)
        inked += (image->GetBits()[i] >> 24) > 128;
    EXPECT_GT(inked, 20);
    // The two extra rows stay clear.
    for (int x = 0; x < image->get_width(); ++x)
        EXPECT_EQ(lumo_test::pixel_at(*image, x, image->get_height() - 1), 0u) << x;
    // Broken inside words at a width below a word's.
    EXPECT_GT(lib::make_text_spot(L"Unbreakable", m_font.get(), colour, 30, true)->line_count(),
              1u);
}

TEST_F(TextImagesTest, TheRenderedImageFitsTheBlockExactlyWithTheSamePixels) {
    const Lumo::Color colour(250, 240, 100, 255);
    const std::wstring text = L"Two lines of a centred text";
    const auto spot = lib::make_text_spot(text, m_font.get(), colour, 90, false);
    // The limit of 90 has to wrap the text, or the comparison would not cover how several lines
    // are laid out.
    ASSERT_GT(spot->line_count(), 1u);
    const auto exact = lib::render_text_image(text, m_font.get(), colour, 90, false);
    const auto taller = lib::make_text_image(text, m_font.get(), colour, 90, false);
    EXPECT_EQ(exact->get_width(), spot->dimensions().width);
    EXPECT_EQ(exact->get_height(), spot->dimensions().height);
    int inked = 0;
    for (int y = 0; y < exact->get_height(); ++y)
        for (int x = 0; x < exact->get_width(); ++x) {
            inked += (lumo_test::pixel_at(*exact, x, y) >> 24) > 128;
            // Both images start at the same top left corner, so equal coordinates are compared.
            // The loops run over the smaller image, which keeps them out of the taller one's extra
            // rows, and the assertion stops at the first difference.
            ASSERT_EQ(lumo_test::pixel_at(*exact, x, y), lumo_test::pixel_at(*taller, x, y))
                << x << ", " << y;
        }
    // Two blank images would also be equal, so some ink is required.
    EXPECT_GT(inked, 40);
}

// Lines carry only their paragraph offsets, which these spots leave at (0, 0): each line image
// is its line alone, and placed where the block lays its lines (centred, one line height apart)
// they give the block's pixels.
TEST_F(TextImagesTest, LineImagesStackedAsTheBlockLaysThemReproduceIt) {
    // An empty text gives no images at all, not one empty line.
    EXPECT_TRUE(
        lib::make_line_images(L"", m_font.get(), Lumo::Color(255, 255, 255), 200, false).empty());

    // The doubled backslash puts a backslash and the letter n into the string, not a newline
    // character; the text code takes the pair as a line break, hence the two lines expected below.
    const std::wstring text = L"A first line\\nand a longer second line";
    const Lumo::Color colour(255, 230, 120, 255);
    const auto block = lib::make_text_image(text, m_font.get(), colour, 400, false);
    const auto lines = lib::make_line_images(text, m_font.get(), colour, 400, false);
    ASSERT_EQ(lines.size(), 2u);
    // A line image is as wide as its own text, so the longer second line has the width of the
    // whole block.
    EXPECT_EQ(lines[0]->get_width(), m_font->string_width(L"A first line"));
    EXPECT_EQ(lines[1]->get_width(), block->get_width());
    EXPECT_EQ(lines[0]->get_height(), lines[1]->get_height());

    // Both drawn on one background, side by side.
    const int width = block->get_width();
    const int height = block->get_height();
    // The distance from one line's top to the next, used below to stack the line images.
    const int line_height = m_font->get_height() + m_font->get_line_spacing_offset();
    Lumo::MemoryImage frame;
    // Room for the block at x 0, a gap of 10 pixels and the stacked lines from x width + 10.
    frame.Create(2 * width + 10, height);
    Lumo::Graphics g(&frame);
    // An opaque ground lets the soft edges of both copies blend with the same colour before they
    // are compared.
    g.set_color(Lumo::Color(30, 40, 80, 255));
    g.fill_rect(0, 0, frame.get_width(), height);
    g.draw_image(block.get(), 0, 0);
    for (std::size_t i = 0; i < lines.size(); ++i)
        g.draw_image(lines[i].get(), width + 10 + (width - lines[i]->get_width()) / 2,
                     static_cast<int>(i) * line_height);
    EXPECT_TRUE(lumo_test::write_picture("line_images.png", frame));

    int differing = 0, inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t left = lumo_test::pixel_at(frame, x, y);
            // The same pixel of the stacked copy lies width + 10 to the right; a difference of 1
            // is accepted as rounding.
            differing +=
                !lumo_test::near_pixel(left, lumo_test::pixel_at(frame, width + 10 + x, y), 1);
            // 0xFF1E2850 is the ground colour (30, 40, 80). Pixels clearly away from it count as
            // ink, which keeps two empty halves from passing.
            inked += !lumo_test::near_pixel(left, 0xFF1E2850u, 40);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 100);
}

} // namespace
