// A designer-editable text of a screen: a text spot whose rectangle, font, colour, alignments
// and typewriter speed are editable properties, and whose text comes from a path of the language
// skin. With the visual holders and "debug/@can_edit_text" on, selecting the spot's holder starts
// an in-place editor that types into the skin text, with a marker "_" at the cursor.
#pragma once

#include "lumo/properties/LumoPropertyHolder.h"
#include "lumo/properties/PropertySpotHolder.h"
#include "lumo/spots/TextSpot.h"

#include <list>
#include <memory>
#include <string>

namespace Lumo {
class Font;
}

namespace zorva::lumo {

class Control;

class TextSpotProp {
public:
    // Turns the text of the "font" property into a font.
    class FontLoader {
    public:
        virtual ~FontLoader() = default;
        // Null when the name gives no font.
        virtual Lumo::Font* load(const std::string& name) = 0;
    };

    // The editor's history of texts (without the marker), most recent first.
    class UndoRedo {
    public:
        // The text before an edit; a new edit ends what could be redone.
        void push(const std::wstring& text);
        // The text to go back to; the current one becomes redoable.
        std::wstring undo(const std::wstring& current);
        // The text undone last; the current one becomes undoable again.
        std::wstring redo(const std::wstring& current);
        bool can_undo() const { return !m_undo.empty(); }
        bool can_redo() const { return !m_redo.empty(); }

    private:
        std::list<std::wstring> m_undo;
        std::list<std::wstring> m_redo;
    };

    // The owner control is the one in whose area the spot is drawn; the holder name names both
    // property holders (usually the text's skin path followed by "/text" or "/title").
    TextSpotProp(Control* owner, const std::string& holder_name, const std::string& text_path,
                 const std::string& rect_manager_id, const std::string& props_manager_id);
    TextSpotProp(Control* owner, const std::string& holder_name,
                 std::shared_ptr<FontLoader> font_loader, const std::string& text_path,
                 const std::string& rect_manager_id, const std::string& props_manager_id);
    // An edit in progress ends: the marker leaves the skin text.
    ~TextSpotProp();
    TextSpotProp(const TextSpotProp&) = delete;
    TextSpotProp& operator=(const TextSpotProp&) = delete;

    // The owner draws and updates it.
    TextSpot& spot() { return *m_spot; }
    PropertySpotHolder& holder() { return m_rect_holder; }
    // Ends an edit at the old path, loads the new text and restarts the typewriter.
    void set_text_path(const std::string& path);
    const std::string& text_path() const { return m_text_path; }
    void update(float dt);
    bool finished() const;

    // The in-place editor's state: the marker's index in the skin text, -1 when not editing.
    int cursor() const { return m_cursor; }
    bool editing() const { return m_editing; }
    UndoRedo& undo_history() { return *m_undo_history; }

private:
    friend class TextSpotPropEventListener;
    class SaveGuard_;

    void bind_properties_();
    void load_text_();
    // The skin text at the path, and the same without the marker.
    std::wstring skin_text_() const;
    std::wstring text_without_marker_() const;
    // Stores the text at the path and shows it.
    void store_(const std::wstring& text);
    // Takes the marker out of the skin text and ends the edit.
    void end_edit_();

    // The editor's operations.
    void on_selected_();
    void on_deselected_();
    void on_char_(wchar_t ch, bool control_down);
    void on_key_down_(int key, bool control_down, bool shift_down);
    void restore_(const std::wstring& text);
    void edit_(std::wstring text, int cursor);

    std::shared_ptr<TextSpot> m_spot;          // drawn by the owner
    std::shared_ptr<FontLoader> m_font_loader; // the given one, else the universal loader
    PropertySpotHolder m_rect_holder;          // "position", "dimensions" and the block alignments
    LumoPropertyHolder m_props_holder;         // "font", "color", "align" and the typewriter
    std::string m_text_path;                   // in the language skin; empty: no skin text
    int m_cursor = -1;                         // the marker's index; -1 when not editing
    bool m_editing = false;                    // the marker is in the skin text
    std::shared_ptr<UndoRedo> m_undo_history;
    TextTypewriter m_typewriter;              // driven by "chars_per_time" and "time_appear"
    std::unique_ptr<SaveGuard_> m_save_guard; // keeps the marker out of saved texts
};

} // namespace zorva::lumo
