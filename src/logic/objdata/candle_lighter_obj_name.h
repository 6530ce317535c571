// The names of the candle puzzle's three objects (the candlestick, the candle that goes into
// it, the match that lights it) and the candlestick's two presentations, found once in the
// object data and kept for the process. The compound object, the tutorial and the hints compare
// object names and presentations with them.
#pragma once

#include <memory>
#include <string>

namespace zorva::game::logic {

class ObjsDataManager;

struct CandleLighterObjName {
    std::string candle;                         // the candlestick's one part, an item
    std::string candlestick;                    // the compound object
    std::string match;                          // carries the key that lights the candle
    std::string empty_candlestick_presentation; // the compound's first presentation
    std::string lit_candlestick_presentation;   // the presentation of its part
};

// Found again from the manager while any name is empty: the last one-part compound whose part's
// presentation is a light source with a turn-on key wins, and the match is the first object
// with a presentation holding that key. Without such a compound every call reports it.
std::shared_ptr<const CandleLighterObjName> candle_lighter_obj_name(const ObjsDataManager& manager);

namespace testing {
// Every name empty again, as at start-up.
void reset_candle_lighter_obj_name();
} // namespace testing

} // namespace zorva::game::logic
