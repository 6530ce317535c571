// The Shockwave Flash control behind its class identifier and the built-in "flash.ocx". By
// default it is the stand-in: it takes a movie, draws nothing and reports the movie ended at
// once, so the widget and the logo code around it run. Tests switch it to the scripted control,
// which plays until told the movie ended, sets a chosen cursor on mouse messages, paints its
// bounds white and raises invalidations and events on request; both write what they are asked
// into one log.
#pragma once

#include "platform/core/module.h"
#include "platform/ole/ole.h"
#include "platform/win32/cursor.h"

#include <string>
#include <vector>

namespace win {

// "flash.ocx"'s "DllGetClassObject": the control's class factory.
HRESULT flash_get_class_object(REFCLSID clsid, REFIID iid, void** out);
std::vector<ModuleSymbol> flash_module_symbols();

// --- Test API.

struct FlashControlScript {
    bool scripted = false;        // false: the stand-in
    HRESULT create_result = S_OK; // a failure makes the factory fail (either control)
    HRESULT play_result = S_OK;   // what the scripted control's Play answers
    HCURSOR cursor = nullptr;     // the scripted control shows it on every mouse message
};
FlashControlScript& flash_control_script();

// What the controls were asked, in order: "DllGetClassObject", "CreateInstance",
// "SetClientSite", "put_WMode Transparent", "DoVerb -5", "put_Movie <path>", "Play", "StopPlay",
// "IsPlaying", "SetObjectRects 10,20-110,70 10,20-110,70", "OnWindowMessage 513 1 15,25",
// "Draw 1 1 0,0-100,50", "Advise 1", "Unadvise 1", "Close 1", "release <interface>",
// "destroyed".
const std::vector<std::string>& flash_control_log();
void clear_flash_control_log();
// Controls made and not yet destroyed.
int flash_controls_alive();
// The last control made, through its windowless site: an invalidation of a rectangle (none:
// the whole control) or of a region. False without a live control or a windowless site.
bool flash_invalidate(const RECT* rect);
bool flash_invalidate_region();
// The scripted control's movie has ended: IsPlaying answers false from now on.
void flash_end_movie();
// Raises an event on every sink advised to the last control, the parameters in their declared
// order (they are handed over last first, as dispatch does); the strings among them are freed
// afterwards. Answers the last sink's result, E_FAIL without a sink.
HRESULT flash_fire_event(DISPID id, std::vector<VARIANT> parameters);
// The stand-in again, the log emptied.
void reset_flash_control();

} // namespace win
