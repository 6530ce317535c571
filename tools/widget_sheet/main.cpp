// Draws the framework's scroll bars, slider, list and edit fields through the widget manager
// into a PNG, for a person to look at: widget_sheet <file.png>.
#include "common/memory_image_png.h"
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Three cels of a rounded groove (start cap, middle, end cap) side by side.
void make_track_(Lumo::MemoryImage& image) {
    // The image is 36 by 8 pixels, and rows are addressed with a stride of 3 * cel, so the loop,
    // the index and Create must agree on that width.
    const int cel = 12;
    const int height = 8;
    image.Create(3 * cel, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * cel; ++x) {
            // Clears two pixels at each end of the top and bottom rows, x 0, 1, 34 and 35, which
            // is what makes the groove look rounded.
            const bool cap_corner = (x < 2 || x >= 3 * cel - 2) && (y == 0 || y == height - 1);
            const bool rim = y == 0 || y == height - 1 || x == 0 || x == 3 * cel - 1;
            std::uint32_t pixel = rim ? 0xFF304060u : 0xFF8090B0u;
            // The middle cel covers x 12 to 23 and gets dark stripes at 12, 16 and 20. Since cel
            // is a multiple of 4, the stripes stay evenly spaced where one copy of the cel meets
            // the next.
            if (x >= cel && x < 2 * cel && !rim)
                pixel = (x % 4 == 0) ? 0xFF6878A0u : 0xFF8090B0u; // the middle shows its repeats
            bits[y * 3 * cel + x] = cap_corner ? 0 : pixel;
        }
    // The pixels were written through the raw pointer, so the image has to be told that they
    // changed.
    image.bits_changed();
}

// A round knob with a light rim on a transparent square.
void make_thumb_(Lumo::MemoryImage& image) {
    const int size = 18;
    image.Create(size, size);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The centre lies between pixels, at 8.5 for size 18, which keeps the knob symmetric.
            // Squared distances avoid a square root: up to 49 is the fill, up to 81 the rim, and a
            // corner at 144.5 stays transparent.
            const double dx = x - (size - 1) / 2.0;
            const double dy = y - (size - 1) / 2.0;
            const double d = dx * dx + dy * dy;
            const double r = size / 2.0;
            std::uint32_t pixel = 0;
            if (d <= (r - 2) * (r - 2))
                pixel = 0xFFD06020u;
            else if (d <= r * r)
                pixel = 0xFFF0C090u;
            bits[y * size + x] = pixel;
        }
    image.bits_changed();
}

// Keeps a reference to the app and the canvas drawn on, so the app must outlive it.
struct Sheet {
    explicit Sheet(Lumo::LumoAppBase& app) : m_app(app), m_screen(&app) {}

    // Builds every widget as a local, draws one frame and returns whether the PNG was written.
    bool draw(const std::string& path) {
        // The 560 by 300 size is repeated for the app, the canvas, the mouse rectangles and the
        // background, so change them together.
        m_app.m_width = 560;
        m_app.m_height = 300;
        m_screen.Create(560, 300);
        Lumo::WidgetManager& widgets = *m_app.m_widget_manager;
        widgets.set_mouse_rects(Lumo::Rect(0, 0, 560, 300), Lumo::Rect(0, 0, 560, 300));
        widgets.m_image = &m_screen;
        {
            // The block ends this Graphics once the background is filled, before any widget is
            // drawn over it.
            Lumo::Graphics g(&m_screen);
            g.set_color(Lumo::Color(58, 66, 84));
            g.fill_rect(0, 0, 560, 300);
        }

        // A vertical bar with its track after the thumb held, and a horizontal one.
        Lumo::ScrollbarWidget vertical(1, nullptr);
        vertical.resize_scrollbar(16, 16, 16, 200);
        vertical.set_max_value(100);
        vertical.set_page_size(20);
        vertical.set_value(30);
        // No mouse input arrives here, so the held state is set directly in the field.
        vertical.m_pressed_area = 2;
        Lumo::ScrollbarWidget horizontal(2, nullptr);
        horizontal.set_horizontal(true);
        horizontal.resize_scrollbar(48, 16, 220, 16);
        horizontal.set_max_value(50);
        horizontal.set_page_size(10);
        horizontal.set_value(25);
        widgets.add_widget(&vertical);
        widgets.add_widget(&horizontal);

        Lumo::MemoryImage track(&m_app);
        make_track_(track);
        Lumo::MemoryImage thumb(&m_app);
        make_thumb_(thumb);
        // The slider is given pointers to both images, which are declared first and therefore
        // destroyed after it.
        Lumo::Slider slider(&track, &thumb, 3, nullptr);
        slider.resize(48, 48, 220, 20);
        slider.set_value(0.65);
        widgets.add_widget(&slider);

        // Two columns of one table with their bar: row 1 highlighted, row 3 selected.
        Lumo::SysFont font(&m_app, "Tahoma", 10, win::ANSI_CHARSET, false, false, false);
        Lumo::ListWidget names(4, &font, nullptr);
        Lumo::ListWidget scores(5, &font, nullptr);
        // The columns are linked both ways before rows are added, because the loop below calls
        // add_line on names only and fills scores by the returned index.
        names.m_next_list = &scores;
        scores.m_prev_list = &names;
        Lumo::ScrollbarWidget list_bar(6, &names);
        names.m_scrollbar = &list_bar;
        names.set_color(1, Lumo::Color(0, 0, 0));
        scores.set_color(1, Lumo::Color(0, 0, 0));
        const wchar_t* rows[][2] = {{L"Anna", L"1200"},  {L"Boris", L"950"},
                                    {L"Clara", L"1710"}, {L"Dmitri", L"400"},
                                    {L"Elena", L"1320"}, {L"\u0416\u0435\u043D\u044F", L"880"},
                                    {L"Fyodor", L"60"},  {L"Galina", L"1005"},
                                    {L"Hugo", L"777"},   {L"Irina", L"1500"}};
        for (auto& row : rows) {
            const int index = names.add_line(row[0], false);
            scores.set_line_text(index, row[1]);
        }
        scores.m_justify = 2;
        // The parts sit edge to edge: 300 + 140 = 440 for scores, and 440 + 80 = 520 for the bar.
        // Equal tops and heights keep the rows level.
        names.resize(300, 16, 140, 130);
        scores.resize(440, 16, 80, 130);
        list_bar.resize_scrollbar(520, 16, 16, 130);
        names.resize(300, 16, 140, 130); // the bar takes the page size now
        list_bar.set_value(1);
        // The highlight is set on each column, while the selection and the line colour are set on
        // names alone.
        names.set_highlight(1, false);
        scores.set_highlight(1, false);
        names.set_selected_index(3);
        names.set_line_color(5, Lumo::Color(160, 0, 0));
        widgets.add_widget(&names);
        widgets.add_widget(&scores);
        widgets.add_widget(&list_bar);

        // A focused field with a selection, and a password field showing its cursor.
        Lumo::EditWidget edit(7, nullptr);
        edit.resize(48, 90, 220, 24);
        edit.set_text(L"Select part of this line", true);
        // Positions count characters from 0, so anchor 7 and cursor 14 enclose "part of". They are
        // set after the text they refer to.
        edit.m_cursor_pos = 14;
        edit.m_selection_anchor = 7;
        Lumo::EditWidget password(8, nullptr);
        password.resize(48, 124, 220, 24);
        password.m_password_char = L'*';
        password.set_text(L"hunter2", true);
        // An anchor of -1 means no selection. Focus goes to the other field, so the flags below
        // are set by hand to get the cursor drawn here.
        password.m_selection_anchor = -1;
        password.m_draw_selection_without_focus = true;
        password.m_caret_visible = true;
        widgets.add_widget(&edit);
        widgets.add_widget(&password);
        widgets.set_focus(&edit);

        // There is only one draw pass, so everything is marked dirty first to have each widget
        // painted in it.
        widgets.mark_all_dirty();
        widgets.draw_screen();
        const bool written = lumo_tools::write_memory_image_png(m_screen, path);
        // The widgets are locals, so the manager must let go of them before they leave scope and
        // must not delete them. This runs whether or not the file was written.
        widgets.remove_all_widgets(false, false);
        // The canvas belongs to this Sheet, which is destroyed before the app, so the manager must
        // not keep its address.
        widgets.m_image = nullptr;
        return written;
    }

    Lumo::LumoAppBase& m_app;
    Lumo::MemoryImage m_screen;
};

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means no path was given, 1 that the PNG could not be written, and 0 success.
    if (argc < 2) {
        std::fprintf(stderr, "usage: widget_sheet <file.png>\n");
        return 2;
    }
    // Declared before the sheet so that it is destroyed after it.
    Lumo::LumoAppBase app;
    Sheet sheet(app);
    return sheet.draw(argv[1]) ? 0 : 1;
}
