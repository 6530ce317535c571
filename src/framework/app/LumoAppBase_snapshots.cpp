// The application's developer snapshots: numbered screenshots and the dump of every memory image.
#include "framework/app/LumoAppBase.h"

#include "framework/display/direct3d/TextureData.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/files.h"
#include "framework/services/files/folders.h"
#include "framework/services/text/numbers.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/clock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

namespace {

constexpr int k_dump_folder_tries = 50; // 100 ms apart: five seconds, then the dump is skipped
constexpr int k_thumb_side = 64;
constexpr int k_thumb_quality = 80;

// Copies width * height pixels into an image of its own, so the result outlives the source buffer.
// The source must hold that many pixels. The result is null when the image cannot be created, and
// with null bits nothing is copied.
std::unique_ptr<ImageLib::Image> copy_bits(const std::uint32_t* bits, int width, int height) {
    std::unique_ptr<ImageLib::Image> out = ImageLib::Image::create(width, height);
    if (out && bits)
        std::memcpy(out->m_bits.get(), bits, sizeof(std::uint32_t) * out->pixel_count());
    return out;
}

// The number of a name "image<digits>..."; -1 for any other name.
long long screenshot_number(const char* name) {
    if (std::strncmp(name, "image", 5) != 0)
        return -1;
    // Only the digits right after the prefix count and the rest of the name is ignored:
    // "image12.png" and "image12_old.png" both give 12.
    const char* digit = name + 5;
    if (*digit < '0' || *digit > '9')
        return -1;
    long long number = 0;
    // The limit keeps long digit runs from overflowing and leaves room for the one that
    // take_screenshot adds: the next number is at most INT_MAX.
    for (; *digit >= '0' && *digit <= '9'; ++digit)
        number = std::min<long long>(number * 10 + (*digit - '0'), INT_MAX - 1);
    return number;
}

bool is_folder(const std::string& path) {
    const win::DWORD attributes = win::GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit included, so a missing path would
    // pass as a folder without the first test.
    return attributes != win::INVALID_FILE_ATTRIBUTES &&
           (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Image names come from data files: the page shows them as text, never as markup.
std::string html_escape(const std::string& text) {
    std::string out;
    // Each source character is looked at once, so the ampersand that begins a replacement is not
    // escaped a second time.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string number_text(std::int64_t value) {
    const std::wstring wide = comma_separate(value);
    return std::string(wide.begin(), wide.end()); // digits and commas only
}

// The memory of one image, by column of the page.
struct ImageMemory {
    // Borrowed, not owned: the image must stay alive until dump_images has written its row. It
    // stays null in the totals.
    MemoryImage* image = nullptr;
    std::int64_t bits = 0;
    std::int64_t palettized = 0;
    std::int64_t surface = 0;
    std::int64_t texture = 0;
    std::int64_t native_alpha = 0;
    std::int64_t rl_alpha = 0;
    std::int64_t rl_additive = 0;
    std::int64_t total() const {
        return bits + palettized + surface + texture + native_alpha + rl_alpha + rl_additive;
    }
};

// Works the amounts out from the pixel count and from which buffers exist; only the texture figure
// is taken from the renderer's data. An image of 100 x 50 has 5000 pixels: 20000 bytes of bits,
// 6024 when palettized, 5000 for each run-length buffer.
ImageMemory measure(MemoryImage* image) {
    ImageMemory m;
    m.image = image;
    const std::int64_t p = image->pixel_count();
    if (image->m_bits)
        m.bits = 4 * p;
    if (image->m_palette_indices)
        m.palettized = p + 1024;
    // The cast gives null for an image that is not a DDImage, and such an image has no surface to
    // count.
    if (auto* surface_image = dynamic_cast<DDImage*>(image);
        surface_image && surface_image->m_surface)
        m.surface = 4 * p;
    if (image->m_renderer_data)
        m.texture = image->m_renderer_data->m_texture_memory;
    // A palettized image is charged a fixed 1024 bytes here, whatever its size; others are charged
    // four bytes a pixel.
    if (image->m_native_alpha)
        m.native_alpha = image->m_palette_indices ? 1024 : 4 * p;
    if (image->m_rl_alpha)
        m.rl_alpha = p;
    if (image->m_rl_additive)
        m.rl_additive = p;
    return m;
}

std::string amount_cell(const char* name, std::int64_t amount) {
    if (amount == 0)
        return "<TD>&nbsp;</TD>";
    return std::string("<TD>") + name + "<BR>" + number_text(amount) + "</TD>";
}

std::string flag_cell(const char* name, bool set) {
    return std::string("<TD>") + (set ? name : "&nbsp;") + "</TD>";
}

// The 64 x 64 thumbnail, each pixel the source pixel nearest the centre of its cell; all black for
// an image without pixels, whose bits cannot be sampled.
std::unique_ptr<ImageLib::Image> thumbnail(const std::uint32_t* bits, int width, int height) {
    std::unique_ptr<ImageLib::Image> thumb = ImageLib::Image::create(k_thumb_side, k_thumb_side);
    if (!bits || width <= 0 || height <= 0)
        return thumb;
    for (int i = 0; i < k_thumb_side; ++i) {
        // The centre of cell i lies at (2i + 1) / 128 of the height. With 128 rows, cell 0 takes
        // row 1 and cell 63 row 127; with 16 rows each source row serves four cells. The fraction
        // stays below one, so the index never reaches the height, and the 64-bit product cannot
        // overflow.
        const int y = static_cast<int>(std::int64_t{height} * (2 * i + 1) / (2 * k_thumb_side));
        for (int j = 0; j < k_thumb_side; ++j) {
            const int x = static_cast<int>(std::int64_t{width} * (2 * j + 1) / (2 * k_thumb_side));
            thumb->m_bits[i * k_thumb_side + j] = bits[std::int64_t{y} * width + x];
        }
    }
    return thumb;
}

} // namespace

// Saves the display's draw surface if there is one, otherwise a fresh drawing of the widgets,
// under the number after the largest one in the screenshot folder.
void LumoAppBase::take_screenshot() {
    std::unique_ptr<ImageLib::Image> shot;
    if (m_display && m_display->m_draw_surface) {
        // The display keeps its surface; this image only borrows it for the read.
        DDImage screen(m_display);
        screen.set_surface(m_display->m_draw_surface);
        const std::uint32_t* bits = screen.GetBits();
        // Without readable bits no picture is made, and the method ends later without writing a
        // file.
        if (bits)
            shot = copy_bits(bits, screen.get_width(), screen.get_height());
    } else {
        // Without a draw surface the widgets are drawn anew into a cleared image of the
        // application's size. With no widget manager the cleared image itself is saved.
        MemoryImage screen(this);
        screen.Create(m_width, m_height);
        screen.clear();
        if (m_widget_manager) {
            Graphics g(&screen);
            m_widget_manager->draw_widgets_to(&g);
        }
        // The copy is needed because the screen image, and its pixels with it, ends with this
        // block.
        shot = copy_bits(screen.GetBits(), screen.get_width(), screen.get_height());
    }

    const std::string folder = get_app_data_folder() + "_screenshots";
    create_folders(folder);
    const std::string prefix = folder + "/";
    // Starting at zero makes the first file image1.png, and the -1 of foreign names never wins.
    // Numbers are compared by value, and gaps are not filled: image3.png and image10.png lead to
    // image11.png.
    long long largest = 0;
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA((prefix + "*.png").c_str(), &found);
    if (search != win::INVALID_HANDLE_VALUE) {
        do
            largest = std::max(largest, screenshot_number(found.cFileName));
        while (win::FindNextFileA(search, &found));
        win::FindClose(search);
    }
    if (!shot)
        return;
    ImageLib::write_png(prefix + "image" + std::to_string(largest + 1) + ".png", *shot);
    // The time spent on reading and saving the picture should not count as time the program has to
    // catch up with.
    reset_timing();
}

// Builds the dump folder anew: a page with one table row for each memory image, largest first,
// plus a thumbnail and, where there are pixels, a full picture of each.
void LumoAppBase::dump_images() {
    const std::string folder = get_app_data_folder() + "_dump";
    // Clearing the folder first keeps pictures of an earlier, longer dump from remaining beside
    // the new page.
    delete_tree(folder);
    // Windows can keep a deleted folder in place until its last handle is closed, and creating it
    // fails meanwhile. The attempt is therefore repeated until the folder is really there.
    for (int tries = 0;; ++tries) {
        create_folders(folder);
        if (is_folder(folder))
            break;
        if (tries + 1 >= k_dump_folder_tries)
            return;
        win::Sleep(100);
    }
    const std::string prefix = folder + "/";
    std::FILE* page = std::fopen(win::resolve_path(prefix + "imagelist.html").c_str(), "wb");
    if (!page)
        return;
    std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    const std::time_t now = std::time(nullptr);
    // asctime ends its text with a line break, which HTML treats as plain white space.
    html += std::asctime(std::localtime(&now));
    html += "</B></FONT><BR>";

    std::vector<ImageMemory> list;
    ImageMemory totals;
    // All images are measured before the loop below makes copies and asks for bits, so the figures
    // show the memory as it stood before the dump's own work.
    for_each_memory_image_([&](MemoryImage* image) {
        const ImageMemory m = measure(image);
        totals.bits += m.bits;
        totals.palettized += m.palettized;
        totals.surface += m.surface;
        totals.texture += m.texture;
        totals.native_alpha += m.native_alpha;
        totals.rl_alpha += m.rl_alpha;
        totals.rl_additive += m.rl_additive;
        list.push_back(m);
    });
    // File numbers follow this order, so img0000.png belongs to the largest image. Images of equal
    // size keep the order in which they were visited.
    std::stable_sort(list.begin(), list.end(), [](const ImageMemory& a, const ImageMemory& b) {
        return a.total() > b.total();
    });

    html += "Total Image Allocation: " + number_text(totals.total()) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (std::size_t n = 0; n < list.size(); ++n) {
        const ImageMemory& m = list[n];
        MemoryImage* image = m.image;
        char image_name[32];
        char thumb_name[32];
        std::snprintf(image_name, sizeof image_name, "img%04d.png", static_cast<int>(n));
        std::snprintf(thumb_name, sizeof thumb_name, "thumb%04d.jpg", static_cast<int>(n));
        char size_text[64];
        std::snprintf(size_text, sizeof size_text, "%d x %d<BR>", image->get_width(),
                      image->get_height());
        html += "<TR>";
        html += std::string("<TD><A HREF=") + image_name + "><IMG SRC=" + thumb_name +
                " WIDTH=64 HEIGHT=64></A></TD>";
        html +=
            std::string("<TD ALIGN=RIGHT>") + size_text + number_text(m.total()) + " bytes</TD>";
        html += amount_cell("mBits", m.bits);
        html += amount_cell("Palletized", m.palettized);
        html += amount_cell("DDSurface", m.surface);
        // The test is for the renderer data, not for the amount, so the texture format is shown
        // even when its memory counts as zero.
        if (image->m_renderer_data)
            html += std::string("<TD>Texture<BR>") +
                    texture_format_name(image->m_renderer_data->m_format) + "<BR>" +
                    number_text(m.texture) + "</TD>";
        else
            html += "<TD>&nbsp;</TD>";
        html += flag_cell("Volatile", image->m_volatile);
        html += flag_cell("Forced", image->m_forced);
        html += flag_cell("HasAlpha", image->m_has_alpha);
        html += flag_cell("HasTrans", image->m_has_trans);
        html += amount_cell("NativeAlpha", m.native_alpha);
        html += amount_cell("RLAlpha", m.rl_alpha);
        html += amount_cell("RLAdditive", m.rl_additive);
        html +=
            "<TD>" +
            (image->m_file_path.empty() ? std::string("&nbsp;") : html_escape(image->m_file_path)) +
            "</TD>";
        html += "</TR>";

        const int width = image->get_width();
        const int height = image->get_height();
        const bool has_pixels = width > 0 && height > 0;
        std::unique_ptr<MemoryImage> copy;
        const std::uint32_t* bits = nullptr;
        if (has_pixels) {
            // Pixels are read through a copy, so whatever GetBits does to supply them happens to
            // the copy and not to the listed image. The bits are used until the end of this pass,
            // which is why the copy is declared outside this block.
            copy = std::make_unique<MemoryImage>(*image);
            bits = copy->GetBits();
        }
        // An image without pixels still gets its black thumbnail, but no full picture.
        if (std::unique_ptr<ImageLib::Image> thumb = thumbnail(bits, width, height))
            ImageLib::write_jpeg(prefix + thumb_name, *thumb, k_thumb_quality);
        if (bits)
            if (std::unique_ptr<ImageLib::Image> full = copy_bits(bits, width, height))
                ImageLib::write_png(prefix + image_name, *full);
    }
    html += "<TR><TD>Totals</TD><TD>" + number_text(totals.total()) + "</TD>";
    // The cells must follow the columns of the rows above: four amounts, four flags left blank,
    // three amounts and the blank file path.
    for (std::int64_t amount : {totals.bits, totals.palettized, totals.surface, totals.texture})
        html += "<TD>" + number_text(amount) + "</TD>";
    html += "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>";
    for (std::int64_t amount : {totals.native_alpha, totals.rl_alpha, totals.rl_additive})
        html += "<TD>" + number_text(amount) + "</TD>";
    html += "<TD>&nbsp;</TD></TR>";
    html += "</TABLE></CENTER></BODY></HTML>";
    // The page is collected in memory and written in one piece, after the pictures it refers to.
    std::fwrite(html.data(), 1, html.size(), page);
    std::fclose(page);
}

} // namespace Lumo
