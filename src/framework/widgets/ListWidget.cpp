/*
 * Draws a column of text rows and keeps texts and row colours in two parallel vectors, changed
 * together so that one index fits both. Changes to the set or order of rows walk back to the head
 * of the linked columns and then along the whole chain. Row count and page size go to the coupled
 * scroll bar in units of rows. The bar's answer arrives in scroll_position, and draw and
 * mouse_move both convert that position to pixels, so their formulas must stay in step.
 */
#include "framework/widgets/ListWidget.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Lumo {

namespace {

const int k_list_colors[6][3] = {
    {255, 255, 255}, // background
    {255, 255, 255}, // outline
    {0, 0, 0},       // colour given to new rows
    {0, 0, 192},     // text of the highlighted row
    {0, 0, 128},     // selection background
    {255, 255, 255}, // text of the selected row
};

// Rows lie this far inside the frame.
constexpr int k_margin = 4;
// Rows the wheel moves per notch.
constexpr int k_wheel_rows = 5;

} // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : m_id(id), m_font(font), m_listener(listener), m_item_height(font ? font->get_height() : -1) {
    set_colors(k_list_colors, 6);
}

ListWidget* ListWidget::chain_head_() {
    ListWidget* head = this;
    while (head->m_prev_list)
        head = head->m_prev_list;
    return head;
}

// Starts at the head whichever column was called. The owner must set both links of each
// neighbouring pair and leave no cycle, or columns are skipped or the walk does not end.
void ListWidget::for_chain_(const std::function<void(ListWidget&)>& apply) {
    for (ListWidget* list = chain_head_(); list; list = list->m_next_list)
        apply(*list);
}

// With -1 the font is asked at each call, so a font set later counts. Without a font the result is
// 0, which callers must test before dividing by it.
int ListWidget::row_height_() {
    if (m_item_height != -1)
        return m_item_height;
    return m_font ? m_font->get_height() : 0;
}

bool ListWidget::valid_row_(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_lines.size();
}

void ListWidget::rows_changed_() {
    if (m_scrollbar)
        m_scrollbar->set_max_value(static_cast<double>(m_lines.size()));
}

void ListWidget::removed_from_manager(WidgetManager* manager) {
    // A list inside a removed container hears this once from the removal and once more from
    // its parent; only the first, while it still knows its manager, is its closing.
    const bool closing = m_widget_manager != nullptr;
    Widget::removed_from_manager(manager);
    if (closing && m_listener)
        m_listener->list_closed(m_id);
}

void ListWidget::draw(Graphics* g) {
    g->set_color(get_color(0));
    g->fill_rect(0, 0, m_width, m_height);

    // Two graphics because the clips differ: text keeps the margin on all sides, while the
    // selection band runs the full width and is cut at top and bottom.
    Graphics text_g(g);
    text_g.clip_rect(k_margin, k_margin, m_width - 2 * k_margin, m_height - 2 * k_margin);
    text_g.set_font(m_font);
    Graphics selection_g(g);
    selection_g.clip_rect(0, k_margin, m_width, m_height - 2 * k_margin);

    const int count = static_cast<int>(m_lines.size());
    const int first = std::max(0, static_cast<int>(m_position));
    // The extra row covers a page that starts and ends within rows: position 2.5 with a page of
    // 4.75 reaches 7.25, so rows 2 to 7 are drawn and the clip trims them.
    const int last =
        std::min(static_cast<int>(m_position) + static_cast<int>(m_page_size) + 1, count - 1);
    const int font_height = m_font ? m_font->get_height() : 0;
    const int ascent = m_font ? m_font->get_ascent() : 0;
    const int h = m_item_height == -1 ? font_height : m_item_height;
    const int offset = m_item_height == -1 ? 0 : (m_item_height - font_height) / 2;

    for (int i = first; i <= last; ++i) {
        // The fraction of the position shifts the rows smoothly: at position 2.5 with 16 pixel
        // rows, row 2 starts at -8 + 4 = -4 and row 3 at 12.
        const int y = static_cast<int>((i - m_position) * h) + k_margin;
        if (i == m_selection_index || (i == m_highlight_index && m_draw_select_when_highlighted)) {
            selection_g.set_color(get_color(4));
            selection_g.fill_rect(0, y, m_width, h);
        }
        const std::size_t row = static_cast<std::size_t>(i);
        // The highlight wins over the selection. A list holding fewer than six colours draws its
        // selected row in the row's own colour.
        if (i == m_highlight_index)
            text_g.set_color(get_color(3));
        else if (i == m_selection_index && m_colors.size() > 5)
            text_g.set_color(get_color(5));
        else
            text_g.set_color(m_line_colors[row]);
        if (!m_font)
            continue;
        const int text_width = m_font->string_width(m_lines[row]);
        int x = k_margin;
        if (m_justify == 1)
            x = (m_width - text_width) / 2;
        else if (m_justify != 0)
            x = m_width - text_width - k_margin;
        text_g.draw_string(m_lines[row], x, y + offset + ascent);
    }

    if (m_draw_outline) {
        g->set_color(get_color(1));
        g->draw_rect(0, 0, m_width - 1, m_height - 1);
    }
}

void ListWidget::order_changed() {
    if (!m_widget_manager)
        return;
    if (m_next_list)
        m_widget_manager->put_in_front(m_next_list, this);
    if (m_scrollbar)
        m_widget_manager->put_in_front(m_scrollbar, this);
}

void ListWidget::set_color(int index, const Color& color) {
    Widget::set_color(index, color);
}

void ListWidget::resize(int x, int y, int width, int height) {
    Widget::resize(x, y, width, height);
    const int h = row_height_();
    // A page may be fractional: 100 pixels with 16 pixel rows gives 92 / 16 = 5.75. When rows have
    // no height, or no more than one fits, it is one row, which also avoids dividing by zero.
    m_page_size = h > 0 && h + 2 * k_margin < m_height
                      ? static_cast<double>(m_height - 2 * k_margin) / h
                      : 1.0;
    if (m_scrollbar)
        m_scrollbar->set_page_size(m_page_size);
}

void ListWidget::mouse_leave() {
    for_chain_([](ListWidget& list) {
        list.set_highlight(-1, true);
        list.mark_dirty();
    });
    if (m_widget_manager && m_widget_manager->m_app)
        m_widget_manager->m_app->set_cursor(cursor_number::arrow);
}

void ListWidget::mouse_move(int, int y) {
    const int h = row_height_();
    int index = -1;
    if (h > 0) {
        // The inverse of the formula in draw: y 40 with 16 pixel rows at position 2.5 gives 36 /
        // 16 + 2.5 = 4.75, so row 4, drawn from 28 to 44. The cast truncates towards zero, so at
        // position 0 the top margin counts as row 0.
        index = static_cast<int>(static_cast<double>(y - k_margin) / h + m_position);
        if (index < 0 || index >= get_line_count())
            index = -1;
    }
    if (index == m_highlight_index)
        return;
    for_chain_([index](ListWidget& list) {
        list.set_highlight(index, true);
        list.mark_dirty();
    });
    if (m_widget_manager && m_widget_manager->m_app)
        m_widget_manager->m_app->set_cursor(m_highlight_index != -1 && m_hand_cursor_on_lines
                                                ? cursor_number::hand
                                                : cursor_number::arrow);
}

// The click's own position is ignored: the row is the current highlight, normally set by
// mouse_move, and without one the click is dropped.
void ListWidget::mouse_down(int, int, int, int count) {
    if (m_highlight_index != -1 && m_listener)
        m_listener->list_clicked(m_id, m_highlight_index, count);
}

void ListWidget::mouse_wheel(int delta) {
    if (!m_scrollbar || delta == 0)
        return;
    // A positive delta moves towards the first row. The bar clamps the result and reports it to
    // its listener; m_position is not set here.
    m_scrollbar->set_value(m_scrollbar->m_value + (delta >= 1 ? -k_wheel_rows : k_wheel_rows));
}

std::wstring ListWidget::get_sort_key(int index) {
    std::wstring key = get_line_text(index);
    // Padding lets numbers compare as text: with a minimum width of 5, "42" becomes "00042" and
    // sorts after "00007". A negative width counts as 0.
    if (key.size() < static_cast<std::size_t>(std::max(m_min_sort_width, 0)))
        key.insert(0, static_cast<std::size_t>(m_min_sort_width) - key.size(), L'0');
    if (!m_next_list)
        return key;
    const std::wstring next = m_next_list->get_sort_key(index);
    return m_sort_from_child ? next + key : key + next;
}

// Keys come from this column and those after it, yet the new order is applied to the whole chain.
// Highlight and selection are not moved, so they stay on the same row numbers.
void ListWidget::sort(bool ascending) {
    std::vector<std::pair<int, std::wstring>> entries;
    for (int i = 0; i < get_line_count(); ++i)
        entries.emplace_back(i, get_sort_key(i));
    // A bubble sort, so equal keys keep their order.
    const std::size_t n = entries.size();
    // Each pass settles one more entry at the end, so the inner range shrinks. Adding pass to j
    // avoids an unsigned n - 1 for an empty list.
    for (std::size_t pass = 1; pass < n; ++pass)
        for (std::size_t j = 0; j + pass < n; ++j) {
            const std::wstring& a = entries[j].second;
            const std::wstring& b = entries[j + 1].second;
            if (ascending ? a > b : a < b)
                std::swap(entries[j], entries[j + 1]);
        }
    for_chain_([&entries](ListWidget& list) {
        std::vector<std::wstring> lines;
        std::vector<Color> colors;
        for (const auto& entry : entries) {
            if (!list.valid_row_(entry.first))
                continue;
            lines.push_back(list.m_lines[static_cast<std::size_t>(entry.first)]);
            colors.push_back(list.m_line_colors[static_cast<std::size_t>(entry.first)]);
        }
        list.m_lines = std::move(lines);
        list.m_line_colors = std::move(colors);
        list.mark_dirty();
    });
}

std::wstring ListWidget::get_line_text(int index) {
    if (!valid_row_(index))
        return std::wstring();
    return m_lines[static_cast<std::size_t>(index)];
}

int ListWidget::add_line(const std::wstring& text, bool sorted) {
    std::size_t index = m_lines.size();
    if (sorted) {
        // Compares this column's plain text, not the sort keys, and expects rows already in
        // ascending order: "b" added to "a", "c" gets index 1.
        auto above = std::find_if(m_lines.begin(), m_lines.end(),
                                  [&text](const std::wstring& row) { return text < row; });
        index = static_cast<std::size_t>(above - m_lines.begin());
    }
    // Copied into each row, so changing colour 2 later leaves existing rows alone. Every column
    // takes this list's colour, not its own.
    const Color color = get_color(2);
    for_chain_([&](ListWidget& list) {
        const std::size_t at = std::min(index, list.m_lines.size());
        list.m_lines.insert(list.m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                            &list == this ? text : std::wstring());
        list.m_line_colors.insert(list.m_line_colors.begin() + static_cast<std::ptrdiff_t>(at),
                                  color);
        list.mark_dirty();
    });
    rows_changed_();
    return static_cast<int>(index);
}

void ListWidget::set_line_text(int index, const std::wstring& text) {
    if (!valid_row_(index))
        return;
    m_lines[static_cast<std::size_t>(index)] = text;
    mark_dirty();
}

int ListWidget::get_line_count() {
    return static_cast<int>(m_lines.size());
}

int ListWidget::get_line_index(const std::wstring& text) {
    auto found = std::find(m_lines.begin(), m_lines.end(), text);
    return found == m_lines.end() ? -1 : static_cast<int>(found - m_lines.begin());
}

void ListWidget::set_line_color(const std::wstring& text, const Color& color) {
    set_line_color(get_line_index(text), color);
}

void ListWidget::set_line_color(int index, const Color& color) {
    if (!valid_row_(index))
        return;
    for_chain_([index, &color](ListWidget& list) {
        if (list.valid_row_(index))
            list.m_line_colors[static_cast<std::size_t>(index)] = color;
        list.mark_dirty();
    });
}

void ListWidget::remove_line(int index) {
    if (!valid_row_(index))
        return;
    for_chain_([index](ListWidget& list) {
        if (!list.valid_row_(index))
            return;
        list.m_lines.erase(list.m_lines.begin() + index);
        list.m_line_colors.erase(list.m_line_colors.begin() + index);
        list.mark_dirty();
    });
    rows_changed_();
}

void ListWidget::remove_all() {
    for_chain_([](ListWidget& list) {
        list.m_lines.clear();
        list.m_line_colors.clear();
        list.m_highlight_index = -1;
        list.m_selection_index = -1;
        list.mark_dirty();
    });
    // An empty range brings the bar's value back to 0, and the bar reports that if it had been
    // scrolled.
    if (m_scrollbar)
        m_scrollbar->set_max_value(0);
}

int ListWidget::get_optimal_width() {
    int widest = 0;
    if (m_font)
        for (const std::wstring& line : m_lines)
            widest = std::max(widest, m_font->string_width(line));
    return widest + 16;
}

// Matches resize: 5 rows of 16 pixels give 88, and a height of 88 gives a page of exactly 5.
int ListWidget::get_optimal_height() {
    return get_line_count() * row_height_() + 2 * k_margin;
}

void ListWidget::set_selected_index(int index) {
    for_chain_([index](ListWidget& list) {
        list.m_selection_index = index;
        list.mark_dirty();
    });
}

// Passes forward from this list, not back to the head, so columns before it keep their position. A
// bar meant to move the whole table has to report to the first column.
void ListWidget::scroll_position(int id, double position) {
    if (m_next_list)
        m_next_list->scroll_position(id, position);
    m_position = position;
    mark_dirty();
}

// The index is stored before the listener runs, so a listener that looks at this list sees the new
// row. Repainting is left to the caller.
void ListWidget::set_highlight(int index, bool notify) {
    const int old = m_highlight_index;
    m_highlight_index = index;
    if (index != old && notify && m_listener)
        m_listener->list_highlight_changed(m_id, old, index);
}

} // namespace Lumo
