/*
 * Turns an image path into a view on a rectangle of a shared texture. A load parses the link text
 * on its first use, works out the texture's path, loads that texture or finds it already
 * registered, counts one use and returns a new image set to the region. A release takes one use
 * away, and the last one drops the registry's ownership. One lock guards the three maps, and a
 * texture's entries in m_textures and m_use_counts are added and removed together.
 */
#include "framework/display/ImageLinkCache.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/services/archive/pak.h"

#include <sstream>
#include <vector>

namespace Lumo {

namespace {

bool starts_with_(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A CR LF line loses its CR; the character before every "\n" goes whatever it is.
std::vector<std::string> split_lines_(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', start)) {
        std::size_t length = at - start;
        lines.push_back(bytes.substr(start, length > 0 ? length - 1 : 0));
        start = at + 1;
    }
    // The last line has no line feed after it, so it is kept whole; a text ending in a line feed
    // gives an empty last line.
    lines.push_back(bytes.substr(start));
    return lines;
}

} // namespace

ImageLinkCache& image_link_cache() {
    static ImageLinkCache cache;
    return cache;
}

DDImage* load_image_link(const std::string& path, bool commit) {
    return image_link_cache().load_image_link(path, commit);
}

void release_shared_texture(Image* texture) {
    image_link_cache().release_shared_texture(texture);
}

ImageLinkCache::Link ImageLinkCache::parse(const std::string& all_bytes) {
    Link link;
    for (const std::string& line : split_lines_(all_bytes.substr(0, 1024))) {
        if (starts_with_(line, "rect=")) {
            // Reads numbers with one separator character between them, whatever it is:
            // "rect=10,20,30,40" gives x 10, y 20, width 30, height 40. With fewer or more than
            // four numbers the line is ignored and an earlier rectangle stays.
            std::istringstream in(line.substr(5));
            std::vector<int> values;
            int value = 0;
            char separator = 0;
            while (in >> value) {
                values.push_back(value);
                if (!(in >> separator))
                    break;
            }
            if (values.size() == 4)
                link.m_rect = Rect(values[0], values[1], values[2], values[3]);
        } else if (starts_with_(line, "texture=")) {
            // Going through c_str() ends the name at the first zero byte in the line.
            link.m_texture = line.substr(8).c_str();
        }
    }
    return link;
}

// Only leading "../" steps climb: one inside the name ("sub/../x.png") stays as written.
std::string ImageLinkCache::texture_path(const std::string& link_folder,
                                         const std::string& texture_name) {
    std::string folder = link_folder;
    std::string name = texture_name;
    // Each step removes one "../" and one folder: "images/ui" with "../atlas/a.png" gives
    // "images/atlas/a.png". It stops once the folder is empty, so "images" with "../../a.png"
    // gives "../a.png".
    while (starts_with_(name, "../") && !folder.empty()) {
        name.erase(0, 3);
        std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    return folder.empty() ? name : folder + "/" + name;
}

const ImageLinkCache::Link* ImageLinkCache::find_link_(const std::string& link_path) {
    auto found = m_links.find(link_path);
    if (found != m_links.end())
        return &found->second;
    // A missing link is not remembered, so the next request looks for the file again.
    if (!pak_file_exists(link_path.c_str()))
        return nullptr;
    PakFileHandle* file = pak_fopen(link_path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::string bytes(1024, '\0');
    // Cut to the bytes really read, so a short file does not bring trailing zeros into the parse.
    bytes.resize(pak_fread(bytes.data(), 1, bytes.size(), file));
    pak_fclose(file);
    // Map entries do not move when others are added, so the returned pointer stays good after
    // later inserts.
    return &(m_links[link_path] = parse(bytes));
}

DDImage* ImageLinkCache::load_image_link(const std::string& path, bool commit) {
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::size_t dot = path.rfind('.');
    std::string link_path = (dot == std::string::npos ? path : path.substr(0, dot)) + ".ilnk";

    // Held through the file load as well: a second thread asking for the same texture waits here
    // and then finds it registered instead of loading it twice.
    std::lock_guard guard(m_lock);
    const Link* link = find_link_(link_path);
    if (!link)
        return nullptr;
    std::string texture_path = ImageLinkCache::texture_path(folder, link->m_texture);
    DDImage* texture = nullptr;
    auto cached = m_textures.find(texture_path);
    if (cached == m_textures.end()) {
        std::unique_ptr<ImageLib::Image> file = ImageLib::get_image(texture_path, true);
        if (!file)
            return nullptr;
        auto owner = std::make_shared<DDImage>();
        owner->m_file_path = texture_path;
        owner->set_bits(file->m_bits.get(), file->m_width, file->m_height, commit);
        texture = owner.get();
        m_textures[texture_path] = {texture, owner};
        // The count starts at 1 for the view made below; a later load of the same texture adds its
        // own.
        m_use_counts[texture] = {texture_path, 1};
    } else {
        texture = cached->second.first;
        if (texture)
            ++m_use_counts[texture].second;
    }
    auto* view = new DDImage();
    view->set_region(texture, link->m_rect);
    return view;
}

void ImageLinkCache::release_shared_texture(Image* texture) {
    // Declared outside the inner block so that the owner moved into it outlives the lock guard.
    std::shared_ptr<DDImage> last;
    {
        std::lock_guard guard(m_lock);
        auto found = m_use_counts.find(texture);
        if (found == m_use_counts.end())
            return;
        if (--found->second.second > 0)
            return;
        auto cached = m_textures.find(found->second.first);
        if (cached != m_textures.end()) {
            last = std::move(cached->second.second);
            m_textures.erase(cached);
        }
        m_use_counts.erase(found);
    }
    // The texture goes outside the lock: its destructor reaches the display and the image set.
}

void ImageLinkCache::add_shared_texture_use(Image* texture) {
    std::lock_guard guard(m_lock);
    auto found = m_use_counts.find(texture);
    if (found != m_use_counts.end())
        ++found->second.second;
}

std::int32_t ImageLinkCache::use_count(const std::string& texture_path) {
    std::lock_guard guard(m_lock);
    auto cached = m_textures.find(texture_path);
    if (cached == m_textures.end())
        return 0;
    // m_use_counts is keyed by texture pointer, not by path, so the path is first turned into its
    // pointer.
    auto found = m_use_counts.find(cached->second.first);
    return found == m_use_counts.end() ? 0 : found->second.second;
}

} // namespace Lumo
