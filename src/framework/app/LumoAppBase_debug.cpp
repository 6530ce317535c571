// The developer tools behind the debug keys, the two demo dialogs, the demo sound toggle, the
// video statistics box and the message filter of screen-saver mode.
#include "framework/app/LumoAppBase.h"

#include "framework/display/direct3d/TextureData.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/system/LiveConstants.h"
#include "framework/services/system/os_version.h"
#include "framework/services/text/format.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "framework/services/timing/Profiler.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/audio/play_sound.h"
#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/core/module.h"
#include "platform/core/process.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Lumo {

namespace {

constexpr const char* k_menu_command_sound = "c:\\windows\\media\\Windows XP Menu Command.wav";
constexpr const char* k_jump_time_value = "DemoJumpTime";
// A longer stored value makes the registry query fail, and the field then starts empty.
constexpr win::DWORD k_jump_time_read = 1000; // bytes read from the registry
constexpr int k_jump_time_stored = 500;       // characters of the field that are kept
// Both dialogs can use one number because each has a single control with it.
constexpr int k_field_id = 100;               // the list box and the edit field
constexpr int k_list_inset = 10;              // pixels around the marker list
// A close caused by a wake message is ignored for this long after a monitor power request.
constexpr std::uint32_t k_monitor_wake_ms = 1000;
// The mouse move with this count closes the screen saver; those before it are swallowed.
constexpr int k_moves_before_close = 4;

// --- In-memory dialog templates in the system's layout.

class DialogTemplate {
public:
    // Writes the header in the order the system reads it: the fixed structure, menu, class, title,
    // then point size and font name, which DS_SETFONT requires. The item count goes in first, so
    // it must equal the number of add_item calls that follow.
    DialogTemplate(const wchar_t* title, short x, short y, short width, short height,
                   win::WORD items) {
        win::DLGTEMPLATE dialog;
        dialog.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME |
                       win::DS_SETFONT;
        dialog.cdit = items;
        dialog.x = x;
        dialog.y = y;
        dialog.cx = width;
        dialog.cy = height;
        put_(&dialog, sizeof dialog);
        put_word_(0); // no menu
        put_word_(0); // the dialog class
        put_text_(title);
        put_word_(8);
        put_text_(L"Tahoma");
    }
    void add_item(win::DWORD style, win::DWORD ex_style, short x, short y, short width,
                  short height, win::WORD id, win::WORD class_atom, const wchar_t* text) {
        // The system expects each item on a 4-byte boundary, counted from the start of the
        // template: 62 bytes are padded to 64, and 64 stay 64.
        m_bytes.resize((m_bytes.size() + 3) & ~static_cast<std::size_t>(3));
        win::DLGITEMTEMPLATE item;
        item.style = style | win::WS_CHILD | win::WS_VISIBLE;
        item.dwExtendedStyle = ex_style;
        item.x = x;
        item.y = y;
        item.cx = width;
        item.cy = height;
        item.id = id;
        put_(&item, sizeof item);
        // 0xFFFF announces that the class is given by a number, the atom that follows, and not by
        // a name.
        put_word_(0xFFFF);
        put_word_(class_atom);
        put_text_(text);
        put_word_(0); // no creation data
    }
    // The pointer leads into the vector, so it holds until the next add_item and no longer than
    // this object lives.
    const win::DLGTEMPLATE* get() const {
        return reinterpret_cast<const win::DLGTEMPLATE*>(m_bytes.data());
    }

private:
    void put_(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    void put_word_(win::WORD word) { put_(&word, sizeof word); }
    // Writes 16-bit units whatever the width of wchar_t, as the template format demands, and ends
    // with a zero, so an empty text is a single zero word.
    void put_text_(const wchar_t* text) {
        for (; *text; ++text)
            put_word_(static_cast<win::WORD>(*text));
        put_word_(0);
    }

    std::vector<std::uint8_t> m_bytes; // vector storage is aligned for the template's words
};

// Null until WM_INITDIALOG has stored the pointer; messages can reach a dialog procedure before
// that.
LumoAppBase* dialog_app_(win::HWND dialog) {
    return reinterpret_cast<LumoAppBase*>(win::GetWindowLongPtrW(dialog, win::GWLP_USERDATA));
}

win::LRESULT send_(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    return win::SendMessageW(window, message, wparam, lparam);
}

// 3725 seconds are written as 01:02:05.
std::string marker_text_(const std::string& name, long long seconds) {
    return format_string("%s (%02d:%02d:%02d)", name.c_str(), static_cast<int>(seconds / 3600),
                         static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// Stretches the list over the dialog, adds the markers still ahead of the replay and sets the
// horizontal scroll range from the widest line.
void fill_marker_list_(LumoAppBase& app, win::HWND dialog) {
    win::HWND list = win::GetDlgItem(dialog, k_field_id);
    if (!list)
        return;
    win::RECT client;
    win::GetClientRect(dialog, &client);
    win::MoveWindow(list, k_list_inset, k_list_inset, client.right - 2 * k_list_inset,
                    client.bottom - 2 * k_list_inset, win::TRUE);
    win::HDC dc = win::GetDC(list);
    // The list's own font is selected into the device context, or the widths would be measured in
    // another one.
    auto font = reinterpret_cast<win::HFONT>(send_(list, win::WM_GETFONT, 0, 0));
    if (font)
        win::SelectObject(dc, font);
    int widest = 0;
    // Markers at or before the current update are left out, as the dialog offers jumps forward
    // only.
    for (const auto& [name, update] : app.m_demo_markers) {
        if (update <= app.m_update_count)
            continue;
        // The time shown is what remains from the marker to the end of the demo. With a length of
        // 10000 updates, a marker at 4000 and 10 ms per frame it is 60 seconds. Widening to long
        // long comes first, so the product cannot overflow an int.
        long long seconds =
            (static_cast<long long>(app.m_demo_length) - update) * app.m_frame_time / 1000;
        std::wstring text = win::cp1251_to_wide(marker_text_(name, seconds));
        auto index = send_(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
        if (index == win::LB_ERR)
            continue;
        // The update number travels with the line, so the dialog procedure can read the target
        // from the selection without searching the markers again.
        send_(list, win::LB_SETITEMDATA, static_cast<win::WPARAM>(index), update);
        win::RECT extent{};
        // DT_CALCRECT measures without drawing, and DT_NOPREFIX keeps an ampersand in a marker
        // name from being taken as an underline mark.
        win::DrawTextExW(dc, text.data(), static_cast<int>(text.size()), &extent,
                         win::DT_CALCRECT | win::DT_NOPREFIX, nullptr);
        widest = std::max<int>(widest, extent.right - extent.left);
    }
    win::TEXTMETRICA metrics;
    win::GetTextMetricsA(dc, &metrics);
    win::ReleaseDC(list, dc);
    send_(list, win::LB_SETHORIZONTALEXTENT,
          static_cast<win::WPARAM>(widest + metrics.tmAveCharWidth), 0);
}

// A double click on a line sets the demo's target update and ends the dialog with IDOK; closing
// the window ends it with IDCANCEL and leaves the target alone.
win::INT_PTR marker_list_proc_(win::HWND dialog, win::UINT message, win::WPARAM wparam,
                               win::LPARAM lparam) {
    switch (message) {
    case win::WM_INITDIALOG:
        // Stored before the list is filled, so that later commands find the application through
        // dialog_app_.
        win::SetWindowLongPtrW(dialog, win::GWLP_USERDATA, lparam);
        fill_marker_list_(*reinterpret_cast<LumoAppBase*>(lparam), dialog);
        return win::TRUE;
    case win::WM_COMMAND: {
        LumoAppBase* app = dialog_app_(dialog);
        if (!app || win::LOWORD(wparam) != k_field_id || win::HIWORD(wparam) != win::LBN_DBLCLK)
            return win::FALSE;
        auto list = reinterpret_cast<win::HWND>(lparam);
        // LB_ERR means that no line is selected, as after a double click in an empty list.
        auto selected = send_(list, win::LB_GETCURSEL, 0, 0);
        if (selected == win::LB_ERR)
            return win::TRUE;
        auto update = send_(list, win::LB_GETITEMDATA, static_cast<win::WPARAM>(selected), 0);
        // The marker is compared with the current update again at the moment of choice; one that
        // is no longer ahead leaves the dialog open.
        if (update != win::LB_ERR && update > app->m_update_count) {
            app->m_demo_target_update = static_cast<int>(update);
            win::EndDialog(dialog, win::IDOK);
        }
        return win::TRUE;
    }
    case win::WM_CLOSE:
        win::EndDialog(dialog, win::IDCANCEL);
        return win::TRUE;
    default:
        return win::FALSE;
    }
}

std::string jump_time_key_(const LumoAppBase& app) {
    return "SOFTWARE\\" + app.m_registry_key;
}

// The stored text, or empty when the key or a string value is missing.
std::string read_jump_time_(const LumoAppBase& app) {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, jump_time_key_(app).c_str(), 0,
                           win::KEY_QUERY_VALUE, &key) != win::ERROR_SUCCESS)
        return {};
    // The buffer is one byte larger than the size given to the query, because a registry string
    // may be stored without its terminator.
    char text[k_jump_time_read + 1] = {};
    win::DWORD type = 0;
    win::DWORD size = k_jump_time_read;
    bool read =
        win::RegQueryValueExA(key, k_jump_time_value, nullptr, &type,
                              reinterpret_cast<win::BYTE*>(text), &size) == win::ERROR_SUCCESS &&
        type == win::REG_SZ;
    win::RegCloseKey(key);
    // The length is bounded by the size the query returned as well as by the buffer.
    return read ? std::string(text, strnlen(text, std::min(size, k_jump_time_read)))
                : std::string();
}

// Creates the key when it is missing. A failure is silent: the jump itself does not depend on the
// stored text.
void write_jump_time_(const LumoAppBase& app, const std::string& text) {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, jump_time_key_(app).c_str(), 0, nullptr,
                             win::REG_OPTION_NON_VOLATILE, win::KEY_SET_VALUE, nullptr, &key,
                             nullptr) != win::ERROR_SUCCESS)
        return;
    // For a REG_SZ value the size includes the terminating zero.
    win::RegSetValueExA(key, k_jump_time_value, 0, win::REG_SZ,
                        reinterpret_cast<const win::BYTE*>(text.c_str()),
                        static_cast<win::DWORD>(text.size() + 1));
    win::RegCloseKey(key);
}

// "a:b:c" as seconds, each number taking the total so far times 60. Numbers are read as the C
// library's atoi reads them; the total is held within a bound that cannot overflow the target.
long long jump_seconds_(const std::string& text) {
    // Even 60 times the bound plus the bound is about 6.1e13, far within a long long.
    constexpr long long k_bound = 1'000'000'000'000LL; // beyond any demo
    // "1:02:05" runs through 1, 62 and 3725; "90" is simply 90 seconds, and an empty text gives 0.
    long long total = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find(':', at);
        std::string part = text.substr(at, end == std::string::npos ? end : end - at);
        std::size_t i = part.find_first_not_of(" \t");
        bool negative = false;
        // A sign applies to its own part, not to the whole time.
        if (i != std::string::npos && (part[i] == '-' || part[i] == '+'))
            negative = part[i++] == '-';
        long long number = 0;
        // Reading stops at the first character that is not a digit, so "5x" counts as 5 and a part
        // without digits as 0.
        for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
            number = std::min(number * 10 + (part[i] - '0'), k_bound);
        total = std::clamp(total * 60 + (negative ? -number : number), -k_bound, k_bound);
        if (end == std::string::npos)
            return total;
        at = end + 1;
    }
}

// Stores the typed text for the next time, then turns it into a target update counted back from
// the end of the demo.
void jump_to_time_(LumoAppBase& app, win::HWND dialog) {
    char text[k_jump_time_stored + 1] = {};
    win::GetWindowTextA(win::GetDlgItem(dialog, k_field_id), text, sizeof text);
    write_jump_time_(app, text);
    long long seconds = jump_seconds_(text);
    // With 10 ms per frame, 60 seconds give 61 * 1000 / 10 = 6100 updates back, so a demo of 10000
    // goes to 3900. The marker list rounds its times down, so with the extra second a time taken
    // from it lands at or before its marker. The lower limit of 1 prevents a division by zero.
    long long back = (seconds + 1) * 1000 / std::max(app.m_frame_time, 1);
    long long target = static_cast<long long>(app.m_demo_length) - back;
    // The typed time may be far longer than the demo, so the target is clamped before it is
    // narrowed to int.
    app.m_demo_target_update = static_cast<int>(std::clamp<long long>(
        target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

win::INT_PTR jump_to_time_proc_(win::HWND dialog, win::UINT message, win::WPARAM wparam,
                                win::LPARAM lparam) {
    switch (message) {
    case win::WM_INITDIALOG: {
        win::SetWindowLongPtrW(dialog, win::GWLP_USERDATA, lparam);
        win::HWND field = win::GetDlgItem(dialog, k_field_id);
        win::SetWindowTextA(field,
                            read_jump_time_(*reinterpret_cast<LumoAppBase*>(lparam)).c_str());
        // The whole of the earlier text is selected, so typing replaces it.
        send_(field, win::EM_SETSEL, 0, -1);
        win::SetFocus(field);
        // Returning TRUE would let the dialog manager set the focus itself.
        return win::FALSE; // the focus is set
    }
    case win::WM_COMMAND: {
        LumoAppBase* app = dialog_app_(dialog);
        int command = win::LOWORD(wparam);
        if (command == win::IDOK && app)
            jump_to_time_(*app, dialog);
        // Enter and Escape arrive here too, as the dialog manager turns them into IDOK and
        // IDCANCEL.
        if (command == win::IDOK || command == win::IDCANCEL) {
            win::EndDialog(dialog, command);
            return win::TRUE;
        }
        return win::FALSE;
    }
    case win::WM_CLOSE:
        win::EndDialog(dialog, win::IDCANCEL);
        return win::TRUE;
    default:
        return win::FALSE;
    }
}

// The division drops the remainder, so 1535 bytes are shown as 1.
std::string kilobytes_(std::int64_t bytes) {
    return wstring_to_string(comma_separate(bytes / 1024));
}

// --- The screen-saver filter's process-wide state.

using VerifyPassword = win::BOOL (*)(win::HWND);

// One state serves the whole process. While closing is set the filter lets all messages through;
// moves counts the changes of mouse position. The check function lives in the password library, so
// its pointer must be cleared whenever the library is freed.
struct ScreensaverFilter {
    bool closing = false;
    bool created = false;
    int x = 0; // the remembered mouse position
    int y = 0;
    int moves = 0;
    win::HMODULE password_library = nullptr;
    VerifyPassword verify_password = nullptr;
};
ScreensaverFilter g_filter;

void remember_cursor_() {
    win::POINT cursor;
    win::GetCursorPos(&cursor);
    g_filter.x = cursor.x;
    g_filter.y = cursor.y;
}

// A missing key or value, or one of another type or size, counts as no password wanted.
bool password_wanted_() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, "Control Panel\\Desktop", 0,
                           win::KEY_QUERY_VALUE, &key) != win::ERROR_SUCCESS)
        return false;
    win::DWORD value = 0;
    win::DWORD type = 0;
    win::DWORD size = sizeof value;
    bool read =
        win::RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type,
                              reinterpret_cast<win::BYTE*>(&value), &size) == win::ERROR_SUCCESS &&
        type == win::REG_DWORD && size == sizeof value;
    win::RegCloseKey(key);
    return read && value != 0;
}

// The system is told that a screen saver runs; on Windows 9x this also blocks key combinations
// such as Ctrl+Alt+Del, so it has to be withdrawn before the program ends. The previous state is
// received but not used.
void set_screensaver_running_(bool running) {
    win::BOOL previous = win::FALSE;
    win::SystemParametersInfoA(win::SPI_SETSCREENSAVERRUNNING, running, &previous, 0);
}

// Does nothing outside Windows 9x. When the library cannot be loaded, verify_password stays null
// and the screen saver closes without asking.
void load_password_check_() {
    if (!is_win9x() || !password_wanted_())
        return;
    g_filter.password_library = win::LoadLibraryA("PASSWORD.CPL");
    if (!g_filter.password_library)
        return;
    g_filter.verify_password = reinterpret_cast<VerifyPassword>(reinterpret_cast<void (*)()>(
        win::GetProcAddress(g_filter.password_library, "VerifyScreenSavePwd")));
    set_screensaver_running_(true);
}

} // namespace

void LumoAppBase::play_menu_command_sound_() {
    // SND_ASYNC returns at once, while the sound is still playing.
    win::PlaySoundA(k_menu_command_sound, nullptr, win::SND_ASYNC | win::SND_FILENAME);
}

// Runs the tool behind a key. The modifiers come from the widget manager's own key table, not from
// the system. A true result is given for F8, F10 and F11; the other keys return false even when
// they did something.
bool LumoAppBase::debug_key_down(int key) {
    if (!m_widget_manager)
        return false;
    std::array<bool, 255>& keys = m_widget_manager->m_keys_down;
    const bool shift = keys[win::VK_SHIFT];
    const bool control = keys[win::VK_CONTROL];
    const bool alt = keys[win::VK_MENU];
    switch (key) {
    case 'R':
        if (alt) {
            if (LiveConstants::reparse())
                play_menu_command_sound_();
            else
                keys.fill(false);
        }
        return false;
    case win::VK_F2:
        // The first press starts the profiler and the next one stops it and shows the results. The
        // message box blocks, so the timing is reset after it closes.
        if (Profiler::is_running()) {
            std::string results = Profiler::stop();
            message_box(results, "Perf Results", win::MB_OK);
            reset_timing();
        } else {
            reset_timing();
            Profiler::start();
        }
        return false;
    case win::VK_F3:
        // With Shift the overlay is switched on in any case and changes between kinds 0 and 1;
        // without Shift it is switched on or off and keeps its kind.
        if (shift) {
            m_show_fps = true;
            m_fps_overlay_kind = m_fps_overlay_kind == 0 ? 1 : 0;
        } else {
            m_show_fps = !m_show_fps;
        }
        // All widgets are redrawn when the overlay goes off as well, or its last picture could
        // stay on the screen.
        m_widget_manager->mark_all_dirty();
        if (m_show_fps)
            restart_fps_overlay();
        return false;
    case win::VK_F5:
        m_collect_3d_stats = !m_collect_3d_stats;
        return false;
    case win::VK_F8:
        if (shift) {
            set_3d_acceleration(!is_3d_accelerated(), true);
            // The mode is asked for again after the switch, so the box shows what was reached and
            // not what was requested.
            message_box(format_string("3D-Mode: %s", is_3d_accelerated() ? "ON" : "OFF"),
                        "Mode Switch", win::MB_OK);
        } else {
            show_video_stats();
        }
        return true;
    case win::VK_F10:
        if (control) {
            // 0.25 has an exact binary form, so comparing for equality works. A multiplier other
            // than 0.25 becomes 0.25 first, and the next press gives 1.0.
            m_update_multiplier = m_update_multiplier == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            // Leaves the stepping that plain F10 begins. The timing is reset so that the time
            // spent stepping does not count.
            m_step_mode = StepMode::run;
            reset_timing();
        } else {
            m_step_mode = StepMode::one_step;
        }
        return true;
    case win::VK_F11:
        if (shift)
            dump_images();
        else
            take_screenshot();
        return true;
    default:
        return false;
    }
}

void LumoAppBase::show_video_stats() {
    std::string text = format_string("3D-Mode is %s (3D is %s on this system)\r\n",
                                     is_3d_accelerated() ? "On" : "Off",
                                     is_3d_recommended() ? "Recommended"
                                     : is_3d_supported() ? "Supported"
                                                         : "Unsupported");
    text += "VSyncUpdates is Off\r\n\r\n";
    struct FormatUse {
        std::int32_t code;
        int count = 0;
        std::int64_t bytes = 0;
    };
    // Textures in a format outside this table still count in the total, so the lines per format
    // can add up to less than the texture memory.
    FormatUse formats[] = {{1}, {2}, {4}, {8}};
    std::int64_t texture_bytes = 0;
    std::size_t image_count = 0;
    for_each_memory_image_([&](MemoryImage* image) {
        ++image_count;
        // An image without renderer data counts as an image but adds no texture memory.
        const TextureData* data = image->m_renderer_data;
        if (!data)
            return;
        texture_bytes += data->m_texture_memory;
        for (FormatUse& use : formats)
            if (use.code == data->m_format) {
                ++use.count;
                use.bytes += data->m_texture_memory;
            }
    });
    text += format_string("Num Images: %d\r\n", static_cast<int>(image_count));
    text += format_string("Num Sounds: %d\r\n",
                          m_sound_manager ? m_sound_manager->get_num_sounds() : 0);
    if (m_display && m_display->m_dd) {
        // The query is limited to video memory. Used memory is the total less the free part, and
        // when the query fails the line is left out.
        win::DDSCAPS caps;
        caps.dwCaps = win::DDSCAPS_VIDEOMEMORY;
        win::DWORD total = 0;
        win::DWORD free = 0;
        if (m_display->m_dd->GetAvailableVidMem(&caps, &total, &free) == win::DD_OK)
            text += "Video Memory: " + kilobytes_(std::int64_t{total} - free) + "/" +
                    kilobytes_(total) + " KB\r\n";
    }
    text += "Texture Memory: " + kilobytes_(texture_bytes) + " KB\r\n";
    for (const FormatUse& use : formats)
        text += format_string("%s: %d - ", texture_format_name(use.code), use.count) +
                kilobytes_(use.bytes) + " KB\r\n";
    message_box(text, "Video Stats", win::MB_OK);
}

// Blocks until the dialog ends and returns IDOK, IDCANCEL or -1 if it could not be created. The
// template is a local, which is enough because the call is modal.
int LumoAppBase::show_marker_list() {
    // The last argument, the item count, matches the single add_item below.
    DialogTemplate dialog(L"Marker List", 10, 10, 200, 200, 1);
    dialog.add_item(win::WS_VSCROLL | win::WS_HSCROLL | win::LBS_NOTIFY, win::WS_EX_CLIENTEDGE, 5,
                    5, 190, 195, k_field_id, win::k_listbox_atom, L"");
    return static_cast<int>(win::DialogBoxIndirectParamW(win::GetModuleHandleA(nullptr),
                                                         dialog.get(), m_hwnd, marker_list_proc_,
                                                         reinterpret_cast<win::LPARAM>(this)));
}

// Works like the marker list, with three items: the field and two buttons. The buttons carry IDOK
// and IDCANCEL, which jump_to_time_proc_ passes on as the result.
int LumoAppBase::show_jump_to_time() {
    DialogTemplate dialog(L"Jump To Time", 10, 10, 200, 50, 3);
    dialog.add_item(win::WS_TABSTOP, win::WS_EX_CLIENTEDGE, 5, 5, 190, 15, k_field_id,
                    win::k_edit_atom, L"");
    dialog.add_item(win::BS_DEFPUSHBUTTON | win::WS_TABSTOP, 0, 30, 25, 60, 15, win::IDOK,
                    win::k_button_atom, L"Ok");
    dialog.add_item(win::BS_PUSHBUTTON | win::WS_TABSTOP, 0, 100, 25, 60, 15, win::IDCANCEL,
                    win::k_button_atom, L"Cancel");
    return static_cast<int>(win::DialogBoxIndirectParamW(win::GetModuleHandleA(nullptr),
                                                         dialog.get(), m_hwnd, jump_to_time_proc_,
                                                         reinterpret_cast<win::LPARAM>(this)));
}

// Music and effects are switched separately, each by its own volume: one that is not 0 is saved
// and muted, one that is 0 gets its saved value back.
void LumoAppBase::toggle_demo_sound() {
    if (m_music_volume != 0) {
        m_saved_music_volume = m_music_volume;
        set_music_volume(0);
    } else {
        set_music_volume(m_saved_music_volume);
    }
    if (m_sfx_volume != 0) {
        m_saved_sfx_volume = m_sfx_volume;
        set_sfx_volume(0);
    } else {
        set_sfx_volume(m_saved_sfx_volume);
    }
}

// The fresh state also drops verify_password, which would otherwise point into the freed library.
void LumoAppBase::reset_screensaver_filter() {
    if (g_filter.password_library)
        win::FreeLibrary(g_filter.password_library);
    g_filter = ScreensaverFilter();
}

// Sees the messages in screen-saver mode before their normal handling. True means the message is
// swallowed and *result is its answer; false lets it go on, with *result untouched.
bool LumoAppBase::screensaver_filter(win::HWND window, win::UINT message, win::WPARAM wparam,
                                     win::LPARAM lparam, win::LRESULT* result) {
    if (!m_screensaver_mode || g_filter.closing)
        return false;
    switch (message) {
    case win::WM_CREATE:
        // Further windows also send WM_CREATE, but the mouse position and the password check are
        // taken once, with the first.
        if (!g_filter.created) {
            g_filter.created = true;
            remember_cursor_();
            load_password_check_();
        }
        return false;
    case win::WM_SYSCOMMAND:
        // The system uses the low four bits of the command for itself, so they are masked off
        // before the comparison.
        switch (wparam & 0xFFF0) {
        case win::SC_NEXTWINDOW:
        case win::SC_PREVWINDOW:
        case win::SC_CLOSE:
        case win::SC_SCREENSAVE:
            *result = 0;
            return true;
        default:
            return false;
        }
    case win::WM_MOUSEMOVE: {
        int x = win::LOWORD(static_cast<win::DWORD_PTR>(lparam));
        int y = win::HIWORD(static_cast<win::DWORD_PTR>(lparam));
        // Windows also sends WM_MOUSEMOVE when the pointer has not moved, so a message with an
        // unchanged position does not count.
        if (x != g_filter.x || y != g_filter.y) {
            g_filter.x = x;
            g_filter.y = y;
            ++g_filter.moves;
        }
        // The first three changes of position are swallowed and the fourth asks to close. The
        // count is not reset by time, so slow moves add up too.
        if (g_filter.moves < k_moves_before_close) {
            *result = 0;
            return true;
        }
        return screensaver_close_(window, message);
    }
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_CLOSE:
        return screensaver_close_(window, message);
    case win::WM_ACTIVATE:
    case win::WM_ACTIVATEAPP:
    case win::WM_NCACTIVATE:
        // Zero means that the window or the application is being deactivated, which closes the
        // screen saver; an activation passes through.
        return wparam != 0 ? false : screensaver_close_(window, message);
    default:
        return false;
    }
}

// Checks whether the screen saver may close, asks for the password if there is one, and posts
// WM_CLOSE. It returns false on each path, so the message that led here still gets its normal
// handling.
bool LumoAppBase::screensaver_close_(win::HWND window, win::UINT message) {
    if (window != m_hwnd)
        return false;
    // Keys and mouse buttons are not among these, so they close the screen saver even right after
    // a monitor power request.
    const bool wake_message = message == win::WM_ACTIVATE || message == win::WM_ACTIVATEAPP ||
                              message == win::WM_CLOSE || message == win::WM_NCACTIVATE ||
                              message == win::WM_MOUSEMOVE;
    if (wake_message && g_last_monitor_power_request.seen &&
        win::GetTickCount() - g_last_monitor_power_request.tick < k_monitor_wake_ms)
        return false;
    // Before initialization is complete the screen saver closes without a password.
    if (g_filter.verify_password && m_initialized) {
        if (m_display && m_display->m_dd) {
            // The password dialog is drawn by GDI, so the GDI surface must be the visible one or
            // the dialog could stay hidden behind a flipped page.
            m_display->m_dd->FlipToGDISurface();
            m_in_system_popup = true;
        }
        // The dialog runs its own message loop. With closing set, its messages pass the filter;
        // otherwise a key typed there would ask for the password again.
        g_filter.closing = true;
        bool accepted = g_filter.verify_password(window) != win::FALSE;
        g_filter.closing = false;
        m_in_system_popup = false;
        reset_timing();
        if (!accepted) {
            // After a refusal the count starts anew from where the mouse is now, so it again takes
            // four moves to ask.
            remember_cursor_();
            g_filter.moves = 0;
            return false;
        }
        set_screensaver_running_(false);
        // Both pointers are cleared after the library is freed, so reset_screensaver_filter does
        // not free it twice and no later close calls into it.
        win::FreeLibrary(g_filter.password_library);
        g_filter.password_library = nullptr;
        g_filter.verify_password = nullptr;
    }
    // Stays set from here on, so that the posted WM_CLOSE passes the filter and reaches the normal
    // handling.
    g_filter.closing = true;
    win::PostMessageW(window, win::WM_CLOSE, 0, 0);
    return false;
}

} // namespace Lumo
