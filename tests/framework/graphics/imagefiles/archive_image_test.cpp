/*
 * Packs a PNG into an archive, deletes the loose file and checks that get_image still returns the
 * same pixels.
 */
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak_writer.h"

#include "framework/temp_folder.h"

namespace {

class ArchiveImageTest : public TempFolderTest {};

TEST_F(ArchiveImageTest, ImagesAreServedFromTheArchive) {
    // Made on disk, packed, then removed from the disk.
    auto image = ImageLib::Image::create(3, 2);
    // Every pixel gets its own value and a half-transparent alpha, so moved pixels or a lost alpha
    // would show.
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[i] = 0x80000000u | std::uint32_t(i);
    const std::string made = (m_root / "made.png").string();
    ASSERT_TRUE(ImageLib::write_png(made, *image));
    const lumo_test::Bytes png = lumo_test::read_bytes(made);
    // With the loose file gone, only the archive can supply the image.
    std::filesystem::remove(made);
    std::string error;
    ASSERT_TRUE(Lumo::pak_write_archive(
        (m_root / "main.pak").string(),
        {{"images\\pic.png", std::string(png.begin(), png.end()), 0}}, &error))
        << error;
    PakInterface pak;
    ASSERT_TRUE(pak.add_pak_file("main.pak"));
    // The name has no extension, so the PNG reader must be found by trying.
    auto back = ImageLib::get_image("images\\pic", false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(lumo_test::pixels_of(*back), lumo_test::pixels_of(*image));
}

} // namespace
