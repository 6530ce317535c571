/*
 * Loads an image by trying table entries until one reader succeeds, then optionally looks for a
 * companion holding alpha. The companion lookups call get_image again with look_for_alpha false,
 * which stops the recursion after one level.
 */
#include "framework/graphics/imagefiles/get_image.h"

#include "framework/graphics/imagefiles/gif_file.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/imagefiles/tga_file.h"

#include <cstddef>
#include <string_view>

namespace ImageLib {

// The top byte must stay 0, because this value is ORed over the computed alpha.
thread_local std::uint32_t alpha_only_color = 0x00FFFFFF;

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string&);

struct ReaderEntry {
    const char* extension; // lower case, dot included
    Reader reader;
};

// Order matters when the path has no extension: the first entry that decodes wins.
constexpr ReaderEntry k_readers[] = {
    {".tga", read_tga}, {".jpg", read_jpeg}, {".gif", read_gif},
    {".png", read_png}, {".j2k", read_j2k},  {".jp2", read_j2k},
};

bool equal_nocase_(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Image> get_image(const std::string& path, bool look_for_alpha) {
    // A failed rfind becomes -1 here, so a plain "name" has dot equal to slash and no extension,
    // as does "a.b/name", whose dot precedes the slash.
    const std::ptrdiff_t dot = static_cast<std::ptrdiff_t>(path.rfind('.'));
    const std::ptrdiff_t slash = std::max(static_cast<std::ptrdiff_t>(path.rfind('\\')),
                                          static_cast<std::ptrdiff_t>(path.rfind('/')));
    std::string extension;
    std::string base = path;
    if (dot > slash) {
        extension = path.substr(static_cast<std::size_t>(dot));
        base = path.substr(0, static_cast<std::size_t>(dot));
    }

    std::unique_ptr<Image> image;
    for (const ReaderEntry& entry : k_readers) {
        if (image)
            break;
        // The table's spelling is appended, so "A.PNG" is opened as "A.png"; an extension outside
        // the table reaches no reader.
        if (extension.empty() || equal_nocase_(extension, entry.extension))
            image = entry.reader(base + entry.extension);
    }

    if (!look_for_alpha)
        return image;
    // Without a slash this is -1 + 1 = 0, putting the underscore before the whole path.
    const std::size_t name_at = static_cast<std::size_t>(slash + 1);
    std::unique_ptr<Image> alpha =
        get_image(path.substr(0, name_at) + "_" + path.substr(name_at), false);
    if (!alpha)
        alpha = get_image(base + "_", false);
    if (!alpha)
        return image;

    if (image) {
        // A companion of another size is ignored and the image keeps its own alpha.
        if (image->m_width == alpha->m_width && image->m_height == alpha->m_height) {
            std::uint32_t* bits = image->m_bits.get();
            const std::uint32_t* alpha_bits = alpha->m_bits.get();
            // The shift drops all but the low byte: a companion pixel 0xFF336699 gives alpha 0x99.
            for (std::int64_t i = 0; i < image->pixel_count(); ++i)
                bits[i] = alpha_bits[i] << 24 | (bits[i] & 0x00FFFFFF);
        }
        return image;
    }
    // With no main image, the companion's own buffer is rewritten in place and returned.
    std::uint32_t* bits = alpha->m_bits.get();
    for (std::int64_t i = 0; i < alpha->pixel_count(); ++i)
        bits[i] = bits[i] << 24 | alpha_only_color;
    return alpha;
}

} // namespace ImageLib
