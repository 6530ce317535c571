// The best game scores, laid out by "menu/best-results": up to ten rows of the session's table,
// a player name ("/name") and a score ("/score") each, every column from its skin position
// down by its skin offset; rows of other result kinds take no line. "/clear" asks through the
// results confirmation and then clears the table back to the default results; "/cancel" and
// Escape close it. The table is read again at every activation, so it shows the cleared one
// once the confirmation has gone; an empty table disables "/clear", and no refill enables it
// again. Main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "gui/screens/BasicScreen.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Font;
}
namespace zorva::lumo {
class ImageTextPushButton;
class StringSpot;
} // namespace zorva::lumo

namespace zorva::game::gui {

// One column of a results table (the best results', a level's records): its first cell at the
// skin position of its path, each next one moved by the path's skin offset, in the font the
// path and "/font" name and the path's colour.
struct ResultsColumn {
    explicit ResultsColumn(const std::string& path);

    // A cell of the text at the column's current place, as large as its text.
    std::shared_ptr<lumo::StringSpot> cell(const std::wstring& text) const;
    // The next row's place.
    void next_row() { at = at + step; }

    math::Point2<int> at;
    math::Point2<int> step;
    Lumo::Font* font;
    Lumo::Color colour;
};

class BestResultsScreen : public BasicScreen {
public:
    static constexpr int k_max_rows = 10;

    explicit BestResultsScreen(ScreenSystem& system);
    ~BestResultsScreen() override;

    // The confirmation, pushed as a modal screen; its OK clears the results.
    void ask_clear_results();
    // Every stored result goes, then the default best results come back.
    static void clear_results();
    void refill();

    void on_back() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    // Name and score of each row shown, in order.
    const std::vector<std::shared_ptr<lumo::StringSpot>>& cells() const { return m_cells; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }
    lumo::ImageTextPushButton& clear_button() const { return *m_clear; }

protected:
    void on_activated() override;

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
    std::unique_ptr<lumo::ImageTextPushButton> m_clear;
    std::vector<std::shared_ptr<lumo::StringSpot>> m_cells;
};

} // namespace zorva::game::gui
