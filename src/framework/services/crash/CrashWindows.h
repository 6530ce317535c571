// The crash windows: the report window ("SEHWindow") that the catcher shows, the submit window
// ("SubmitInfoWindow") where the user describes the crash, and the progress window
// ("SEHProgressWindow") that watches the submission, all on the faulting thread in one modal
// loop. The submission builds a form post to "/error_report.php" on a thread of its own and
// hands it to the one shared transfer. The layout and the request are pure functions.
#pragma once

#include "platform/core/types.h"

#include <map>
#include <string>
#include <vector>

namespace Lumo {

class HTTPTransfer;

void crash_show_window(const std::string& error_title, const std::string& report);
win::LRESULT crash_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                               win::LPARAM lparam);
win::LRESULT crash_submit_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                      win::LPARAM lparam);
win::LRESULT crash_progress_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam);
void crash_show_submit_window();
void crash_show_progress_window();
void crash_submit_report();

// The shared transfer of the submission: made before the entry point, gone at exit.
HTTPTransfer& crash_report_transfer();

// Where the crash window's row of buttons goes (client coordinates).
struct CrashButtonPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::vector<CrashButtonPlace> crash_button_row(int count);
// The progress window's status after a number of seconds' ticks.
std::wstring crash_progress_text(int ticks);

// What the submission sends.
struct CrashSubmission {
    std::map<std::string, std::string> extra_fields; // the application's, in name order
    std::string product;
    std::string version;
    std::string user_text;
    std::string error_title;
    std::string error_text;
    bool has_attachment = false;
    std::string attachment_bytes; // the demo file's bytes
    std::string host;
};
// The multipart boundary: the usual one, lengthened while any part holds it, so that no text
// the user typed can end a part early.
std::string crash_form_boundary(const CrashSubmission& submission);
std::string crash_submission_request(const CrashSubmission& submission);

} // namespace Lumo
