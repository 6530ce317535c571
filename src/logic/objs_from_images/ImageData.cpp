/*
 * Cuts pictures to their visible pixels and writes the results below the configured objects images
 * folder. load_truncated_image reads a file and passes it to truncate_image, which yields the kept
 * pixels with the original size and the offset needed to place them. Each save checks the relative
 * path, asks before overwriting, and then writes a PNG or copies the animation's files. A false
 * result covers a refused overwrite as well as a failure.
 */
#include "logic/objs_from_images/ImageData.h"

#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lib/paths/paths.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/codepage.h"
#include "platform/fs/replace_file.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstddef>

namespace zorva::game::lib::objs_from_images {

namespace {

lumo::ConfigValueReadOnly<std::string> g_images_folder_of_new_objs("data/@objects_images_folder",
                                                                   "data\\Gui\\Objects");

// Stems and file names hold no separator and the target is a plain join below the folder, so
// only a ".." in the folder text or in a name can lead out of it.
bool stays_in_images_folder_(const std::string& relative) {
    // Looks at one part between separators at a time, with either slash counting as one. "a/../b"
    // is refused for its middle part, while "a..b" passes, since only a part that is exactly ".."
    // matters.
    std::size_t begin = 0;
    while (begin <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", begin);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(begin, end - begin, "..") == 0) {
            log_error.message("EXPECT: the file would leave the objects images folder: ")
                << relative << std::endl;
            return false;
        }
        begin = end + 1;
    }
    return true;
}

std::string target_of_(const std::string& relative) {
    return g_images_folder_of_new_objs.value() + "/" + relative;
}

// Blocks until the user answers, and only Yes gives true. The path is held in code page 1251 and
// has to be converted for the wide message box.
bool confirm_overwrite_(const std::string& target) {
    const std::wstring text = L"Перезаписать файл: " + win::cp1251_to_wide(target) + L"?";
    return win::MessageBoxW(nullptr, text.c_str(), L"Подтверждение",
                            win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

} // namespace

bool ImageTruncatedData::save() {
    if (!image || !stays_in_images_folder_(path))
        return false;
    const std::string target = target_of_(path + ".png");
    // Comes before the write, as the object's folder may not exist yet.
    create_directories(target);
    if (file_exists(target.c_str()) && !confirm_overwrite_(target))
        return false;
    // The old picture goes only when the new one is whole.
    const bool saved = win::replace_file(target, [this](const std::string& temporary) {
        return ImageLib::write_png(temporary, *image);
    });
    ZORVA_EXPECT(saved);
    return saved;
}

// A file that is refused or fails does not stop the rest: the loop goes on and the result only
// remembers that something was not copied. An empty list gives true.
bool Animation3DImageData::save() {
    bool result = true;
    for (const std::string& source : files) {
        const std::string relative = folder + "/" + file_name(source);
        if (!stays_in_images_folder_(relative)) {
            result = false;
            continue;
        }
        const std::string target = target_of_(relative);
        const bool exists = file_exists(target.c_str());
        if (exists && !confirm_overwrite_(target)) {
            result = false;
            continue;
        }
        // A confirmed target is replaced by the copy in one step; any other is never overwritten.
        if (!copy_file_to(source.c_str(), target.c_str(), exists ? 1u : 0u)) {
            ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("Не удалось скопировать файл:\n"
                                                        "file_path_src = ") +
                                        source + "\nfile_path_dst = " + target);
            result = false;
        }
    }
    return result;
}

// Null when the file cannot be read and also when no pixel is visible, so callers test for both at
// once.
std::shared_ptr<ImageData> load_truncated_image(const std::string& file_path,
                                                const std::string& image_path) {
    std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(file_path, true);
    if (!picture) {
        ZORVA_EXPECT_MSG(false, "Could not load image: " + file_path);
        return nullptr;
    }
    return truncate_image(*picture, image_path);
}

std::shared_ptr<ImageData> truncate_image(const ImageLib::Image& picture,
                                          const std::string& image_path) {
    const int width = picture.m_width;
    const int height = picture.m_height;
    // The minimums start past the last pixel and the maximums before the first, so the first
    // visible pixel sets all four. If none is found, max_x stays -1, which marks the box as empty.
    int min_x = width, min_y = height, max_x = -1, max_y = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if ((picture.m_bits[std::size_t(y) * width + x] >> 24) != 0) {
                // Any alpha above zero, held in the top byte, counts as visible, so faint edges
                // are kept.
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
                max_x = std::max(max_x, x);
                max_y = std::max(max_y, y);
            }
    const bool box_is_empty = max_x < 0;
    ZORVA_EXPECT(!box_is_empty);
    // Nothing to keep: the picture counts as one that did not load.
    if (box_is_empty)
        return nullptr;
    // Both ends belong to the box, hence the 1: visible columns 3 to 7 give a width of 5.
    const int kept_width = max_x - min_x + 1;
    const int kept_height = max_y - min_y + 1;
    std::shared_ptr<ImageLib::Image> kept = ImageLib::Image::create(kept_width, kept_height);
    if (!kept)
        return nullptr;
    // Copies row by row, because the rows of the two pictures differ in length. With a source
    // width of 10 and a box starting at (3, 2), kept row 1 is read from index (2 + 1) * 10 + 3 =
    // 33.
    for (int y = 0; y < kept_height; ++y)
        std::copy_n(&picture.m_bits[std::size_t(min_y + y) * width + min_x], kept_width,
                    &kept->m_bits[std::size_t(y) * kept_width]);
    auto data = std::make_shared<ImageTruncatedData>();
    data->image = std::move(kept);
    data->path = image_path;
    // The size before the cut; together with the offset it lets Builder put the kept box back
    // where it lay in the whole picture.
    data->source_size = {width, height};
    data->offset = {min_x, min_y};
    return data;
}

} // namespace zorva::game::lib::objs_from_images
