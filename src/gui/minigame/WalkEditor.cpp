/*
 * Ties an edit box and a check button to the walk's editor in both directions. step follows the
 * modes of the game and the editor and calls refresh to show the editor's values; typing or
 * clicking calls apply, which writes them back. The one check button stands for two different
 * flags, so refresh and apply must choose between them by the same editor mode. The two text
 * functions convert the turns to the box's text and back.
 */
#include "gui/minigame/WalkEditor.h"

#include "lib/converters/vector_strings.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/EditBox.h"
#include "minigames/walk/game.h"
#include "zorva/text/text_helpers.h"

#include <charconv>
#include <cstddef>

namespace zorva::game::gui {

namespace {

constexpr const char* k_walk_panel_rotations =
    "menu/MiniGameScreen/WalkEditor/path_point_rotations";
constexpr const char* k_walk_panel_circular = "menu/MiniGameScreen/WalkEditor/path_circular";
constexpr const wchar_t* k_walk_panel_start_text = L"(<dangle>;<dtime>), ...";

// The shortest text that reads back as the same float, so that a shown list applied again is
// the same list.
std::string walk_panel_number(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace

std::wstring walk_rotations_text(const std::vector<walk::Rotation>& rotations) {
    std::string text;
    // An angle of 90 with a time of 0.5 becomes "(90; 0.5),", and an empty list becomes an empty
    // text.
    for (const walk::Rotation& rotation : rotations)
        text += "(" + walk_panel_number(rotation.angle) + "; " + walk_panel_number(rotation.dtime) +
                "),";
    return to_wstring(text);
}

std::vector<walk::Rotation> read_walk_rotations(const std::wstring& wide) {
    const std::string text = to_narrow_string(wide);
    std::vector<walk::Rotation> rotations;
    std::size_t open = text.find('(');
    while (open != std::string::npos) {
        const std::size_t close = text.find(')', open + 1);
        // A missing ")" lets the entry run to the end of the text, so a half-typed "(90; 0.5"
        // already counts as a turn.
        const std::size_t end = close == std::string::npos ? text.size() : close;
        const std::size_t separator = text.find(';', open + 1);
        // A ";" beyond the entry's end belongs to a later entry. In "(90),(45; 1)" the first ")"
        // is at 3 and the first ";" at 8, so the reading stops with no turns.
        if (separator == std::string::npos || separator > end)
            break;
        rotations.push_back({lib::leading_float(text.substr(open + 1, separator - open - 1)),
                             lib::leading_float(text.substr(separator + 1, end - separator - 1))});
        if (close == std::string::npos)
            break;
        open = text.find('(', close + 1);
    }
    return rotations;
}

WalkEditor::WalkEditor(lumo::Control& control, walk::Walk& game)
    : m_game(game),
      m_rotations(std::make_unique<lumo::EditBox>(control.widget(), k_walk_panel_rotations)),
      m_circular(std::make_unique<lumo::ImageCheckButton>(&control, k_walk_panel_circular)) {
    m_rotations->set_text(k_walk_panel_start_text);
    // Set after the start text, so that filling the box with the format hint does not call apply
    // and turn the hint into turns.
    m_rotations->set_text_changed_callback([this] { apply(); });
    m_circular->set_on_activated([this] { apply(); });
}

// The edit box leaves the control's widget before the control goes.
WalkEditor::~WalkEditor() {
    m_rotations.reset();
}

void WalkEditor::step() {
    if (m_game.mode() != walk::Walk::edit) {
        m_rotations->set_visible(false);
        m_circular->set_visible(false);
        // Forgetting this makes the next visit to the enemies mode show the point again, even if
        // the selection is the same.
        m_enemies_shown = false;
        return;
    }
    const walk::WalkEditor& editor = m_game.editor();
    if (editor.mode() == walk::WalkEditor::enemies) {
        m_rotations->set_visible(true);
        m_circular->set_visible(true);
        // Only a newly selected point: a text being typed stays.
        if (!m_enemies_shown || !editor.path_point_id().same_as(m_shown)) {
            m_shown = editor.path_point_id();
            m_enemies_shown = true;
            refresh();
        }
        return;
    }
    m_rotations->set_visible(false);
    m_circular->set_visible(true);
    m_enemies_shown = false;
    // The text box is hidden in this mode, so refreshing at each step cannot overwrite typing; the
    // button simply follows the editor's flag.
    refresh();
}

void WalkEditor::refresh() {
    const walk::WalkEditor& editor = m_game.editor();
    if (editor.mode() != walk::WalkEditor::enemies) {
        m_circular->set_checked(editor.blocks_vision());
        return;
    }
    // The path is held weakly and may be gone, and there may be no selected point. The box then
    // becomes empty and the button unchecked.
    const std::shared_ptr<walk::WalkEnemyPath> path = editor.path_point_id().path.lock();
    const walk::WalkEnemyPath::PathPoint* point = editor.path_point_id().point();
    const std::wstring text = point ? walk_rotations_text(point->rotations) : std::wstring();
    if (text != m_rotations->text())
        m_rotations->set_text(text);
    m_circular->set_checked(path && path->circular);
}

void WalkEditor::apply() {
    if (m_game.mode() != walk::Walk::edit)
        return;
    walk::WalkEditor& editor = m_game.editor();
    if (editor.mode() != walk::WalkEditor::enemies) {
        editor.set_blocks_vision(m_circular->checked());
        return;
    }
    // Without a selected point there is nothing for the turns or the circular flag to go to.
    if (editor.path_point_id().empty())
        return;
    // Both values are written whichever control changed, and the whole list of turns is replaced,
    // not just the edited entry.
    editor.set_point_rotations(read_walk_rotations(m_rotations->text()));
    editor.set_circular(m_circular->checked());
}

} // namespace zorva::game::gui
