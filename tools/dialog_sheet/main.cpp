// Draws the system fonts and the framework's dialogs into two PNGs, for a person to look at:
// dialog_sheet <folder>  writes system_fonts.png and dialogs.png there.
#include "common/memory_image_png.h"
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/gdi/gdi.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Renders each sheet off-screen into a memory image, with no window created here, and returns
// whether its PNG was written. The font sheet gathers fonts and their texts first, sums their line
// heights to size the image, then walks the same list again to draw. The dialog sheet instead
// points the app's widget manager at a local image, adds eight dialogs and has the manager paint
// them in one pass. Both run on the one app object that main creates, the fonts first.
bool font_sheet_(Lumo::LumoAppBase& app, const std::string& path) {
    struct Line {
        // The list owns its fonts, so they stay alive from the measuring pass through the drawing
        // pass, where the graphics object gets bare pointers.
        std::unique_ptr<Lumo::SysFont> font;
        std::wstring text;
    };
    const std::wstring pangram = L"Sphinx of black quartz, judge my vow! 0123456789";
    auto sys = [&](const char* face, int points, bool bold, bool italic, bool underline) {
        return std::make_unique<Lumo::SysFont>(&app, face, points, win::ANSI_CHARSET, bold, italic,
                                               underline);
    };
    std::vector<Line> lines;
    lines.push_back({sys("Tahoma", 8, false, false, false), L"Tahoma 8: " + pangram});
    for (int points : {10, 12, 14})
        lines.push_back({sys("Arial Unicode MS", points, false, false, false),
                         L"Arial Unicode MS " + std::to_wstring(points) + L": " + pangram});
    lines.push_back({sys("Arial Unicode MS", 12, true, false, false), L"Bold 12: " + pangram});
    lines.push_back({sys("Arial Unicode MS", 12, false, true, false), L"Italic 12: " + pangram});
    lines.push_back(
        {sys("Arial Unicode MS", 12, false, false, true), L"Underlined 12: " + pangram});
    // This line uses the constructor that takes neither the app nor a charset, unlike the sys
    // helper. The Cyrillic text is written as escapes, so it does not depend on the source file's
    // encoding.
    lines.push_back({std::make_unique<Lumo::SysFont>("Tahoma", 12, false, false, false),
                     L"\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 "
                     L"\u044D\u0442\u0438\u0445 \u043C\u044F\u0433\u043A\u0438\u0445 "
                     L"\u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 "
                     L"\u0431\u0443\u043B\u043E\u043A \u0401\u0451 \u0416\u0436"});
    // Rows start at 31, 63, 95 and so on up to 255. The last row holds code 255 alone, which is
    // why the inner loop also checks the upper bound.
    for (int first = 31; first <= 255; first += 32) {
        std::wstring codes = std::to_wstring(first) + L": ";
        for (int code = first; code < first + 32 && code <= 255; ++code)
            codes += static_cast<wchar_t>(code);
        lines.push_back({sys("Arial Unicode MS", 12, false, false, false), codes});
    }

    // The starting 8 and the 4 added per line must match the steps of the drawing loop below, or
    // the last lines would run off the image.
    int height = 8;
    for (const Line& line : lines)
        height += line.font->get_line_spacing() + 4;
    Lumo::MemoryImage image(&app);
    image.Create(760, height + 4);
    Lumo::Graphics g(&image);
    g.set_color(Lumo::Color(36, 40, 56));
    g.fill_rect(0, 0, image.get_width(), image.get_height());
    int y = 8;
    for (const Line& line : lines) {
        g.set_font(line.font.get());
        g.set_color(Lumo::Color(255, 255, 255));
        // The y passed is the baseline: the top of the row plus the font's ascent, so fonts of
        // different sizes each stay inside their own row.
        g.draw_string(line.text, 8, y + line.font->get_ascent());
        y += line.font->get_line_spacing() + 4;
    }
    return lumo_tools::write_memory_image_png(image, path);
}

// A rounded-looking box of blue with a light rim, and a green button face, both translucent at
// their edges, for the image forms of the dialog.
void make_component_(Lumo::MemoryImage& image, int width, int height, std::uint32_t fill,
                     std::uint32_t rim) {
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distance in pixels to the nearest side, 0 on the border itself. In a 48 by 48 image,
            // x = 45 and y = 10 give min(min(45, 2), min(10, 37)) = 2.
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            // Distance 0 takes the rim's colour with its alpha replaced by 0x60, distances 1 to 3
            // take the rim as given, and the rest take the fill with its own alpha.
            std::uint32_t pixel = edge < 1 ? 0x60000000u | (rim & 0xFFFFFF) : edge < 4 ? rim : fill;
            bits[y * width + x] = pixel;
        }
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image.bits_changed();
}

bool dialog_sheet_(Lumo::LumoAppBase& app, const std::string& path) {
    app.m_width = 1024;
    app.m_height = 768;
    Lumo::MemoryImage screen(&app);
    screen.Create(1024, 768);
    Lumo::WidgetManager& widgets = *app.m_widget_manager;
    widgets.set_mouse_rects(Lumo::Rect(0, 0, 1024, 768), Lumo::Rect(0, 0, 1024, 768));
    // The manager draws into this local image from here on. The pointer is cleared before the
    // function returns, because the app and its manager outlive the image.
    widgets.m_image = &screen;
    {
        Lumo::Graphics g(&screen);
        for (int y = 0; y < 768; y += 32)
            for (int x = 0; x < 1024; x += 32) {
                // Neighbouring squares alternate because x and y are multiples of 32: (0, 0) gives
                // 0 and (32, 0) gives 1. The pattern makes translucent parts of the dialogs
                // visible.
                g.set_color(((x + y) / 32) % 2 ? Lumo::Color(70, 90, 70)
                                               : Lumo::Color(90, 110, 90));
                g.fill_rect(x, y, 32, 32);
            }
    }
    Lumo::MemoryImage box(&app);
    make_component_(box, 48, 48, 0xE0203060u, 0xFFA0B8E0u);
    Lumo::MemoryImage button(&app);
    make_component_(button, 24, 30, 0xFF307030u, 0xFF90D090u);

    const wchar_t* footers[4] = {L"Press a key", L"Are you sure?", L"Continue?", L"Continue"};
    for (int mode = 0; mode < 4; ++mode)
        for (int imaged = 0; imaged < 2; ++imaged) {
            // The third argument runs from 0 to 7, different for each dialog, and the mode also
            // picks the footer text.
            auto* dialog = new Lumo::Dialog(
                imaged ? &box : nullptr, imaged ? &button : nullptr, mode * 2 + imaged, false,
                L"Mode " + std::to_wstring(mode) + (imaged ? L", images" : L""),
                L"The lines wrap into the width of the dialog, and the footer "
                L"stands below them.",
                footers[mode], mode);
            if (imaged)
                dialog->m_background_insets = Lumo::Insets(0, 0, 0, 0);
            const int width = 500;
            // Columns start at 8 and 516, so with a width of 500 the right one ends at 1016,
            // inside the 1024. Rows start at 6, 196, 386 and 576; a dialog taller than 190 would
            // reach into the row below.
            dialog->resize(8 + imaged * 508, 6 + mode * 190, width,
                           dialog->get_preferred_height(width));
            app.add_dialog(dialog);
        }
    widgets.mark_all_dirty();
    widgets.draw_screen();
    const bool written = lumo_tools::write_memory_image_png(screen, path);
    widgets.m_image = nullptr;
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_sheet <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    Lumo::LumoAppBase app;
    // Each result is stored before the two are combined, so a failed font sheet does not keep the
    // dialog sheet from being drawn. The exit code is 0 only when both were written.
    bool fonts = font_sheet_(app, folder + "/system_fonts.png");
    bool dialogs = dialog_sheet_(app, folder + "/dialogs.png");
    return fonts && dialogs ? 0 : 1;
}
