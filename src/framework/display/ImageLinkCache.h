// Image links: a small ".ilnk" text beside an image path names a rectangle of a shared texture
// file, so many small images live in one texture that is loaded once. The application's image
// getter asks here first; a link image's destruction returns its use of the texture here. One
// process-wide registry serves the main and the loading threads.
#pragma once

#include "framework/graphics/geometry/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Lumo {

class DDImage;
class Image;

class ImageLinkCache {
public:
    struct Link {
        Rect m_rect;           // in texture pixels; zero until a valid "rect=" line
        std::string m_texture; // relative to the link's folder; empty until a "texture=" line
    };

    DDImage* load_image_link(const std::string& path, bool commit);
    void release_shared_texture(Image* texture);
    // A copied link image takes its own use of a registered texture; other pointers are ignored.
    void add_shared_texture_use(Image* texture);

    // The registry's view for tests: uses of a texture, 0 when it is not registered.
    std::int32_t use_count(const std::string& texture_path);
    // The texture path a link folder and texture name give.
    static std::string texture_path(const std::string& folder, const std::string& name);
    // A link file's bytes (at most the first 1024 are looked at) read into a link.
    static Link parse(const std::string& bytes);

private:
    // Call with the lock held; false when the link file is missing or cannot be opened.
    const Link* find_link_(const std::string& link_path);

    std::mutex m_lock; // the main and loading threads both load and release links
    std::map<std::string, std::pair<DDImage*, std::shared_ptr<DDImage>>> m_textures;
    std::map<Image*, std::pair<std::string, std::int32_t>> m_use_counts;
    std::map<std::string, Link> m_links; // by link path; never removed
};

ImageLinkCache& image_link_cache();
// Null when the path has no usable link; the caller owns the image.
DDImage* load_image_link(const std::string& path, bool commit);
// Drops one use of a registered texture, freeing it at none; other pointers are ignored.
void release_shared_texture(Image* texture);

} // namespace Lumo
