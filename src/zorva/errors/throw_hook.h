// What a developer or a player sees when something goes wrong: the throw hook that every raising
// function calls before it throws, the assertion dialog, and the error report box.
#pragma once

#include "zorva/errors/SourcePosition.h"

#include "platform/core/types.h"

#include <exception>
#include <iosfwd>
#include <string>

namespace zorva {

// Dialog answers.
constexpr int k_dialog_debug = 0;    // stop in the debugger
constexpr int k_dialog_continue = 1; // the error is thrown normally
constexpr int k_dialog_stop = 2;     // stop the program

// Report buttons and results: 1 Cancel or Abort, 2 Retry, 4 Ignore; result 0 is OK.
constexpr int k_report_cancel = 1;
constexpr int k_report_retry = 2;
constexpr int k_report_ignore = 4;

// Logs the error on the "exception" channel and, when the dialog switch is on, asks the
// assertion dialog. True when the caller must stop at a breakpoint before throwing.
bool on_exception_thrown(const SourcePosition& position, const std::exception& error);

// "Assertion failed!" with Abort, Retry and Ignore; safe against re-entry on its own thread.
int show_assertion_message(const SourcePosition& position, const char* text);

// A modal, topmost error box: the text, the last lines of the log and the extra text.
int report_error(const char* text, const char* caption, int buttons, win::HWND owner,
                 const char* extra_text);
int report_exception(const std::exception& error, int buttons, win::HWND owner,
                     const char* extra_text);

// The process-wide switch that makes the throw hook show the dialog; nothing sets it in play.
void set_show_assertion_dialog(bool show);
bool show_assertion_dialog();

// The last nine non-empty lines of the log at path, oldest first, each cut to 259 characters.
void write_recent_log_lines(std::ostream& out, const std::string& path);

// "file(line) : function : ", each part only when given.
std::string position_text(const SourcePosition& position);

} // namespace zorva
