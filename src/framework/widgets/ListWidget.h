// Lines of text, one per row, with a highlighted row that follows the mouse and a selected row,
// scrolled by a coupled scroll bar or the wheel. Lists chained side by side are the columns of
// one table: every change of rows applies along the whole chain, and scrolling passes along it.
// Clicks and highlight changes go to its listener. The application layer's list box derives
// from it.
#pragma once

#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace Lumo {

class Font;
class ListListener;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    // Neither the font nor the listener is owned.
    ListWidget(int id, Font* font, ListListener* listener);

    void removed_from_manager(WidgetManager* manager) override;
    void draw(Graphics* g) override;
    void order_changed() override;
    void set_color(int index, const Color& color) override;
    using Widget::resize;
    void resize(int x, int y, int width, int height) override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    void mouse_wheel(int delta) override;

    // Keep these in this order, after the widget's.
    // The row padded with leading "0"s, followed (or, with m_sort_from_child, preceded) by the
    // next column's key.
    virtual std::wstring get_sort_key(int index);
    // A stable sort of the whole chain by the rows' keys, in plain character-code order.
    virtual void sort(bool ascending);
    // Empty outside the rows.
    virtual std::wstring get_line_text(int index);
    // Sorted: before the first row the text is below, so after rows equal to it. The other
    // columns get an empty row at the same index. Returns the new row's index.
    virtual int add_line(const std::wstring& text, bool sorted);
    // This column only.
    virtual void set_line_text(int index, const std::wstring& text);
    virtual int get_line_count();
    // -1 when no row equals the text.
    virtual int get_line_index(const std::wstring& text);
    virtual void set_line_color(const std::wstring& text, const Color& color);
    virtual void set_line_color(int index, const Color& color);
    // Highlight and selection keep their numbers.
    virtual void remove_line(int index);
    virtual void remove_all();
    virtual int get_optimal_width();
    virtual int get_optimal_height();
    // Along the chain; the number is not checked against the rows and not reported.
    virtual void set_selected_index(int index);

    void scroll_position(int id, double position) override;

    void set_highlight(int index, bool notify);

    int m_id;                                    // passed to the listener
    Font* m_font;                                // of the lines; not owned
    ScrollbarWidget* m_scrollbar = nullptr;      // coupled; not owned, set by the owner
    int m_justify = 0;                           // 0 left, 1 centred, else right
    std::vector<std::wstring> m_lines;           // the rows
    std::vector<Color> m_line_colors;            // text colour of each row
    double m_position = 0.0;                     // row shown at the top; fractional while scrolling
    double m_page_size = 0.0;                    // rows that fit, set by resize
    int m_highlight_index = -1;                  // the row under the mouse, -1 none
    int m_selection_index = -1;                  // -1 none
    ListListener* m_listener;                    // not owned
    ListWidget* m_prev_list = nullptr;           // previous column of the chain; set by the owner
    ListWidget* m_next_list = nullptr;           // next column of the chain; set by the owner
    bool m_sort_from_child = false;              // the next column's key goes first
    bool m_draw_outline = true;                  // a frame in colour 1
    int m_min_sort_width = 0;                    // sort keys padded with "0" to this length
    int m_item_height;                           // -1: the font's height at the time of use
    bool m_draw_select_when_highlighted = false; // the highlighted row gets the selection too
    bool m_hand_cursor_on_lines = true;          // the hand cursor while a row is highlighted

private:
    ListWidget* chain_head_();
    // Calls the function for every list of the chain, from its head.
    void for_chain_(const std::function<void(ListWidget&)>& apply);
    int row_height_();
    bool valid_row_(int index) const;
    void rows_changed_();
};

} // namespace Lumo
