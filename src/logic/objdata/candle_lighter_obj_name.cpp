/*
 * Works out the candle puzzle's names from the object data and caches them in one process-wide
 * record. A call takes the lock, searches only while some name is empty and returns a pointer to
 * that same record. The search goes from a one-part compound object through its part's
 * presentation to a turn-on key, and from that key to an object carrying it. The cache is not tied
 * to a manager, so complete names found through one are also returned for another.
 */
#include "logic/objdata/candle_lighter_obj_name.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"
#include "zorva/log/LogChannel.h"

#include <mutex>

namespace zorva::game::logic {

namespace {

// The designers' messages are in code page 1251, as every narrow text.
// "Не идентифицирован объект, зажигающий свечи"
constexpr const char* k_no_candlestick =
    "\xCD\xE5 \xE8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xF6\xE8\xF0\xEE\xE2\xE0\xED "
    "\xEE\xE1\xFA\xE5\xEA\xF2, \xE7\xE0\xE6\xE8\xE3\xE0\xFE\xF9\xE8\xE9 \xF1\xE2\xE5\xF7\xE8";
// "Нет объекта с ключом, зажигающим свечи: "
constexpr const char* k_no_match =
    "\xCD\xE5\xF2 \xEE\xE1\xFA\xE5\xEA\xF2\xE0 \xF1 \xEA\xEB\xFE\xF7\xEE\xEC, "
    "\xE7\xE0\xE6\xE8\xE3\xE0\xFE\xF9\xE8\xEC \xF1\xE2\xE5\xF7\xE8: ";

bool complete_(const CandleLighterObjName& names) {
    return !names.candle.empty() && !names.candlestick.empty() && !names.match.empty() &&
           !names.empty_candlestick_presentation.empty() &&
           !names.lit_candlestick_presentation.empty();
}

void find_names_(const ObjsDataManager& manager, CandleLighterObjName& names) {
    // Clearing these keeps the record incomplete when no compound qualifies, so the next call
    // searches again.
    names.candle.clear();
    names.candlestick.clear();
    std::string wanted_key;
    for (const std::shared_ptr<ObjData>& obj :
         manager.objs_data_of_kind(ObjDataKind::compound_obj)) {
        const auto* compound = dynamic_cast<const CompoundObjData*>(obj.get());
        if (!compound || compound->parts().size() != 1)
            continue;
        const CompoundObjData::Part& part = compound->parts().front();
        std::shared_ptr<PresentationData> presentation = manager.presentation_data(part.second);
        if (!presentation || !presentation->light_source ||
            presentation->light_source->turn_on_obj_key.empty())
            continue;
        // There is no break: a later compound overwrites all four names and the key together, so
        // they come from the same object.
        names.candle = part.first.str();
        names.candlestick = compound->name.str();
        names.empty_candlestick_presentation = compound->first_presentation_id().str();
        names.lit_candlestick_presentation = part.second.str();
        wanted_key = presentation->light_source->turn_on_obj_key;
    }
    if (wanted_key.empty()) {
        ZORVA_EXPECT_MSG(false, k_no_candlestick);
        return;
    }
    KeysHolder keys;
    keys.insert(wanted_key);
    // Both filters are off, so the match may be an item or a record that is not randomable.
    std::vector<std::shared_ptr<ObjData>> matches = manager.objs_data_with_keys(keys, false, false);
    // No object carries the key: the match stays unknown, which the next call tries again.
    ZORVA_EXPECT_MSG(!matches.empty(), std::string(k_no_match) + wanted_key);
    names.match = matches.empty() ? std::string() : matches.front()->name.str();
}

std::mutex g_lock; // over the names, which every caller shares

const std::shared_ptr<CandleLighterObjName>& names_() {
    static const auto names = std::make_shared<CandleLighterObjName>();
    return names;
}

} // namespace

std::shared_ptr<const CandleLighterObjName>
candle_lighter_obj_name(const ObjsDataManager& manager) {
    std::lock_guard<std::mutex> guard(g_lock);
    const std::shared_ptr<CandleLighterObjName>& names = names_();
    if (!complete_(*names))
        find_names_(manager, *names);
    return names;
}

namespace testing {

// Assigns into the shared record instead of replacing it, so pointers handed out earlier see the
// empty names too.
void reset_candle_lighter_obj_name() {
    std::lock_guard<std::mutex> guard(g_lock);
    *names_() = CandleLighterObjName();
}

} // namespace testing

} // namespace zorva::game::logic
