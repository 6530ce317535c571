// The bridge to the level editor's dialog library "editor": the desktop owns one, created empty;
// the editor's record is set once, the library is loaded on the first show or hide and handed
// the record. The module comes from the platform's registry of built-in modules, never from a
// path. A missing library or entry point is silent: the editor works without its dialog.
#pragma once

#include "platform/core/module.h"
#include "platform/core/types.h"

namespace zorva::game::gui {

struct EditorDialogData;

class EditorDialogLibrary {
public:
    // The entry points, in the C calling convention.
    using InitFunction = void (*)(EditorDialogData* data);
    using InitedFunction = bool (*)();
    using ShowFunction = void (*)();

    static constexpr const char* k_module_name = "editor";

    EditorDialogLibrary() = default;
    // Frees a loaded module.
    ~EditorDialogLibrary();
    EditorDialogLibrary(const EditorDialogLibrary&) = delete;
    EditorDialogLibrary& operator=(const EditorDialogLibrary&) = delete;

    // Before the first show or hide; the record is not owned.
    void set_user_data(EditorDialogData* data) { m_user_data = data; }
    EditorDialogData* user_data() const { return m_user_data; }

    // Each loads on first use, then shows (hides) the dialog when it answers it is ready.
    void show();
    void hide();
    bool shown() const { return m_shown; }

private:
    // One attempt only: a failed load is never tried again.
    void load_();
    // The library is there and answers it is ready.
    bool ready_() const;

    win::HMODULE m_module = nullptr;   // none until loaded
    InitFunction m_init = nullptr;     // "init_editor_dialog"
    InitedFunction m_inited = nullptr; // "inited_editor_dialog"
    ShowFunction m_show = nullptr;     // "show_editor_dialog"
    ShowFunction m_hide = nullptr;     // "hide_editor_dialog"
    win::FARPROC m_dialog = nullptr;   // "editor_dialog": looked up, never called
    bool m_shown = false;
    bool m_load_attempted = false;
    EditorDialogData* m_user_data = nullptr; // the editor's record; not owned
};

} // namespace zorva::game::gui
