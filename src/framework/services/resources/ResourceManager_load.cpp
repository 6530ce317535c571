// The three loaders, the alpha files and the lookups of the resource manager.
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/system/os_version.h"
#include "framework/services/text/format.h"

#include <algorithm>
#include <memory>

namespace Lumo {

namespace {

// The alpha-only colour goes back to this fixed value after a read, not to whatever it held
// before, so two AlphaOnlyColor objects must not overlap.
constexpr std::uint32_t k_white = 0xFFFFFF;

// The alpha-only colour holds the record's colour for the one read, even when the read throws.
class AlphaOnlyColor {
public:
    explicit AlphaOnlyColor(std::uint32_t color) { ImageLib::alpha_only_color = color; }
    ~AlphaOnlyColor() { ImageLib::alpha_only_color = k_white; }
    // Copying is barred because the end of a copy would reset the colour while the first object
    // still needs it.
    AlphaOnlyColor(const AlphaOnlyColor&) = delete;
    AlphaOnlyColor& operator=(const AlphaOnlyColor&) = delete;
};

// Every pixel of the cel at (left, top) takes the low byte of the alpha file's pixel at the same
// place in the file as its alpha.
void apply_alpha_(std::uint32_t* bits, std::int32_t pitch, std::int32_t left, std::int32_t top,
                  const ImageLib::Image& alpha) {
    // The loops run over the alpha file's own size, so the caller must have checked that it equals
    // the cel's size. The pitch counts pixels, not bytes.
    for (std::int32_t y = 0; y < alpha.m_height; ++y) {
        std::uint32_t* row = bits + static_cast<std::ptrdiff_t>(top + y) * pitch + left;
        const std::uint32_t* from =
            alpha.m_bits.get() + static_cast<std::ptrdiff_t>(y) * alpha.m_width;
        // Colour stays and only the top byte changes: pixel 0x12345678 with alpha file pixel
        // 0xFF000080 becomes 0x80345678.
        for (std::int32_t x = 0; x < alpha.m_width; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | ((from[x] & 0xFFu) << 24);
    }
}

} // namespace

// Takes the image from the application's shared images, merges the alpha files if this call
// created it, then turns the resource's options into flags on the image. The order matters: alpha
// is settled before it is analysed, and the bits are purged only at the end.
bool ResourceManager::do_load_image(ImageRes* res) {
    bool created = false;
    SharedImageHandle handle;
    {
        // The inner scope ends the colour right after this read, so the alpha files read further
        // down are decoded with white again.
        AlphaOnlyColor color(res->m_alpha_color);
        handle = m_app->get_shared_image(res->m_path, res->m_variant, &created);
    }
    MemoryImage* image = handle.get();
    if (!image)
        return fail(format_string("Failed to load image: %s", res->m_path.c_str()));
    // Only the load that made the shared image post-processes it; the others share the result.
    if (created) {
        // Both alpha files may be given. The grid comes second and replaces the alpha byte of
        // every pixel its cels cover, so there it wins over the full-size file.
        if (!res->m_alpha_image.empty() && !load_alpha_image(res, image))
            return false;
        if (!res->m_alpha_grid.empty() && !load_alpha_grid_image(res, image))
            return false;
    }
    image->analyse_alpha();
    res->m_image = handle;

    auto* surface_image = dynamic_cast<DDImage*>(image);
    // This only records the request; the purge itself waits until palettising and the flags are
    // done.
    image->m_purge_pending = res->m_nobits;
    if (res->m_ddsurface) {
        image->analyse_alpha();
        // Only an image without alpha is marked for a surface, and its bits are then marked for
        // purging even if m_nobits is off. An image with alpha keeps its bits unless m_nobits asks
        // otherwise.
        if (!image->m_has_alpha) {
            if (surface_image)
                surface_image->m_want_surface = true;
            image->m_purge_pending = true;
        }
    }
    if (res->m_palettize) {
        // With a surface already present the palettising is left pending; otherwise it is done at
        // once, before the purge below.
        if (surface_image && surface_image->m_surface)
            image->m_palettize_pending = true;
        else
            image->palettize();
    }
    // The renderer bits are or-ed in, so flags the shared image already carries from another
    // resource stay set.
    if (res->m_a4r4g4b4)
        image->m_renderer_flags |= 4;
    if (res->m_a8r8g8b8)
        image->m_renderer_flags |= 8;
    if (res->m_minsubdivide)
        image->m_renderer_flags |= 1;
    if (res->m_animation.m_type != ImageAnimation::k_none) {
        // A shared image may still hold the animation of an earlier load. It is deleted first, and
        // the image then owns a copy of its own.
        delete image->m_animation;
        image->m_animation = new ImageAnimation(res->m_animation);
    }
    image->m_rows = res->m_rows;
    image->m_columns = res->m_cols;
    if (image->m_purge_pending)
        image->purge_bits();
    resource_loaded(res);
    return true;
}

// Reads the alpha file and writes it over the whole image as one cel at (0, 0). A size that
// differs in either direction fails the load before any pixel changes.
bool ResourceManager::load_alpha_image(ImageRes* res, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> alpha = ImageLib::get_image(res->m_alpha_image, true);
    if (!alpha)
        return fail(format_string("Failed to load image: %s", res->m_alpha_image.c_str()));
    if (alpha->m_width != image->get_width() || alpha->m_height != image->get_height())
        return fail(format_string("AlphaImage size mismatch between %s and %s", res->m_path.c_str(),
                                  res->m_alpha_image.c_str()));
    // An image that gives no bits is left as it is and still counts as a success.
    if (std::uint32_t* bits = image->GetBits()) {
        apply_alpha_(bits, image->get_width(), 0, 0, *alpha);
        image->bits_changed();
    }
    return true;
}

// Stamps one cel-sized alpha file onto every cel of the grid, so that all cels share the same
// outline.
bool ResourceManager::load_alpha_grid_image(ImageRes* res, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> alpha = ImageLib::get_image(res->m_alpha_grid, true);
    if (!alpha)
        return fail(format_string("Failed to load image: %s", res->m_alpha_grid.c_str()));
    // Integer division: a 256 by 128 image with 4 columns and 2 rows needs an alpha file of
    // exactly 64 by 64. Pixels left over by an uneven division belong to no cel and keep their
    // alpha.
    const std::int32_t cel_width = image->get_width() / res->m_cols;
    const std::int32_t cel_height = image->get_height() / res->m_rows;
    if (alpha->m_width != cel_width || alpha->m_height != cel_height)
        return fail(format_string("GridAlphaImage size mismatch between %s and %s",
                                  res->m_path.c_str(), res->m_alpha_grid.c_str()));
    if (std::uint32_t* bits = image->GetBits()) {
        for (std::int32_t row = 0; row < res->m_rows; ++row)
            for (std::int32_t column = 0; column < res->m_cols; ++column)
                apply_alpha_(bits, image->get_width(), column * cel_width, row * cel_height,
                             *alpha);
        image->bits_changed();
    }
    return true;
}

// Obtains an id, loads the file into it and then applies the resource's own volume and pan. The
// resource takes the id only after the load succeeded, so a failure leaves m_sound_id untouched.
bool ResourceManager::do_load_sound(SoundRes* res) {
    // Before the application made its sound manager there is no id to give.
    SoundManager* sounds = m_app ? m_app->m_sound_manager : nullptr;
    const int id = sounds ? sounds->get_free_sound_id() : -1;
    if (id == -1)
        return fail("Out of free sound ids");
    if (!sounds->load_sound(id, res->m_path))
        return fail(format_string("Failed to load sound: %s", res->m_path.c_str()));
    // A negative volume means that none was given, while 0 is a real setting and is applied.
    if (res->m_volume >= 0)
        sounds->set_base_volume(id, res->m_volume);
    if (res->m_pan != 0)
        sounds->set_base_pan(id, res->m_pan);
    res->m_sound_id = id;
    res->m_sound_manager = sounds;
    resource_loaded(res);
    return true;
}

// Picks the font's source in a fixed order: system font, image font on a named image, duplicate of
// another font, then image font from a descriptor. Both objects stay in local owners until the
// end, so every early return frees them.
bool ResourceManager::do_load_font(FontRes* res) {
    // The font draws from its image, so it is declared after it and goes first.
    std::unique_ptr<DDImage> font_image;
    std::unique_ptr<Font> font;
    if (res->m_sys_font) {
        // Bold stays off on Windows 95, 98 and Me.
        font = std::make_unique<SysFont>(res->m_path, res->m_size, res->m_bold && !is_win9x(),
                                         res->m_italic, res->m_underline);
    } else if (!res->m_image_path.empty()) {
        font_image.reset(m_app->get_image(res->m_image_path, true));
        if (!font_image)
            return fail(format_string("Failed to load image: %s", res->m_image_path.c_str()));
        font = std::make_unique<ImageFont>(font_image.get(), res->m_path);
    } else if (res->m_path.compare(0, 5, "!ref:") == 0) {
        const std::string id = res->m_path.substr(5);
        // find_font() does not load anything, so the referenced font has to be loaded before the
        // one that refers to it.
        Font* other = find_font(id);
        if (!other)
            return fail("Ref font not found: " + id);
        font.reset(other->duplicate());
    } else {
        font = std::make_unique<ImageFont>(m_app, res->m_path);
    }

    // System fonts skip this block, as they have neither font data nor tags.
    if (auto* image_font = dynamic_cast<ImageFont*>(font.get())) {
        // A descriptor that did not load still makes a font: its data tell.
        if (!image_font->m_font_data || !image_font->m_font_data->m_initialized)
            return fail(format_string("Failed to load font: %s", res->m_path.c_str()));
        if (!res->m_tags.empty()) {
            // Only the first 1023 characters of the tag list count.
            const std::string tags = res->m_tags.substr(0, 1023);
            std::size_t at = 0;
            while ((at = tags.find_first_not_of(", \r\n\t", at)) != std::string::npos) {
                // The last tag has no separator after it, so the end is capped at the string's
                // size. For "bold, big" the loop takes 0 to 4 and then 6 to 9, and runs of
                // separators yield no empty tags.
                const std::size_t end = std::min(tags.find_first_of(", \r\n\t", at), tags.size());
                image_font->add_tag(tags.substr(at, end - at));
                at = end;
            }
            image_font->ensure_prepared();
        }
    }
    // Ownership passes to the resource only here, after every check has succeeded.
    res->m_font = font.release();
    res->m_image = font_image.release();
    resource_loaded(res);
    return true;
}

// An empty handle means either an unknown id or an image that is not loaded yet; nothing is loaded
// here.
SharedImageHandle ResourceManager::find_image(const std::string& id) const {
    auto it = m_images.find(id);
    return it == m_images.end() ? SharedImageHandle() : static_cast<ImageRes*>(it->second)->m_image;
}

Font* ResourceManager::find_font(const std::string& id) const {
    auto it = m_fonts.find(id);
    return it == m_fonts.end() ? nullptr : static_cast<FontRes*>(it->second)->m_font;
}

// Loads on demand: an image already held is returned at once. One supplied by the program is never
// read from a file here, so its handle may come back empty.
SharedImageHandle ResourceManager::load_image_by_id(const std::string& id) {
    auto it = m_images.find(id);
    if (it == m_images.end())
        return SharedImageHandle();
    auto* res = static_cast<ImageRes*>(it->second);
    if (!res->m_image.get() && !res->m_from_program && !do_load_image(res))
        return SharedImageHandle();
    return res->m_image;
}

// Follows the same rule as load_image_by_id(), with null for an unknown id, a failed load or a
// program font not yet set.
Font* ResourceManager::load_font_by_id(const std::string& id) {
    auto it = m_fonts.find(id);
    if (it == m_fonts.end())
        return nullptr;
    auto* res = static_cast<FontRes*>(it->second);
    if (!res->m_font && !res->m_from_program && !do_load_font(res))
        return nullptr;
    return res->m_font;
}

// The strict lookup: it loads nothing and throws when the image is absent. The one exception is a
// program resource while missing ones are allowed, which gives an empty handle the caller must
// check for.
SharedImageHandle ResourceManager::get_image(const std::string& id) {
    auto it = m_images.find(id);
    if (it != m_images.end()) {
        auto* res = static_cast<ImageRes*>(it->second);
        if (res->m_image.get())
            return res->m_image;
        if (m_allow_missing_program_resources && res->m_from_program)
            return SharedImageHandle();
    }
    fail(format_string("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(m_error_text);
}

// Here -1 marks a sound without an id, and it is returned only for a program resource that is
// allowed to be missing; otherwise the lookup throws.
std::int32_t ResourceManager::get_sound(const std::string& id) {
    auto it = m_sounds.find(id);
    if (it != m_sounds.end()) {
        auto* res = static_cast<SoundRes*>(it->second);
        if (res->m_sound_id != -1)
            return res->m_sound_id;
        if (m_allow_missing_program_resources && res->m_from_program)
            return -1;
    }
    fail(format_string("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(m_error_text);
}

// Throws for a font that is unknown or not loaded, so null reaches the caller only for a permitted
// missing program font.
Font* ResourceManager::get_font(const std::string& id) {
    auto it = m_fonts.find(id);
    if (it != m_fonts.end()) {
        auto* res = static_cast<FontRes*>(it->second);
        if (res->m_font)
            return res->m_font;
        if (m_allow_missing_program_resources && res->m_from_program)
            return nullptr;
    }
    fail(format_string("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(m_error_text);
}

} // namespace Lumo
