#include "Core/campaign/campaign_xml.h"

#include "framework/services/archive/pak.h"
#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/errors/raise.h"

#include <string>

namespace zorva::game::core {

namespace {

lumo::ConfigValueReadOnly<std::string> g_campaign_levels_dir("levels/@dir", "data/logic/levels");

struct CampaignFile {
    lumo::XmlAttributesReader reader;
    bool loaded = false; // false also after a failed read, so the next call reads again
};

// A function-local static: the campaign may be read while other units' statics are built.
CampaignFile& campaign_file_() {
    static CampaignFile file;
    return file;
}

} // namespace

const lumo::XmlAttributesReader& campaign_xml() {
    CampaignFile& file = campaign_file_();
    if (file.loaded)
        return file.reader;
    const std::string path = g_campaign_levels_dir.value() + "/campaign.xml";
    const std::string local_path = lumo::resource_local_path(path);
    const std::string& chosen = pak_file_exists(local_path.c_str()) ? local_path : path;
    if (!file.reader.load(chosen))
        raise_runtime_error(
            SourcePosition{".\\Core\\campaign_xml", __LINE__, "zorva::game::core::campaign_xml"},
            "Cannot open campaign file");
    file.loaded = true;
    return file.reader;
}

namespace testing {

void reset_campaign_xml() {
    campaign_file_() = CampaignFile{};
}

} // namespace testing

} // namespace zorva::game::core
