// The resource manifest: groups, records and every attribute of each kind read by a manager
// without an application, so nothing is loaded.
#include "fuzz_target.h"

#include "framework/services/resources/ResourceManager.h"

#include <string>
#include <vector>

namespace {

// The first text is a whole manifest. The second has another root name and gives the id "A" to two
// images. The third has an Image without attributes, loose text in a group and no closing root
// tag.
std::vector<std::string> resource_manifest_seeds_() {
    return {
        "<?xml version=\"1.0\"?>\r\n<ResourceManifest>\r\n<Resources id=\"Init\">\r\n"
        "<SetDefaults path=\"gfx\\\" idprefix=\"IMG_\"/>\r\n"
        "<Image path=\"walk.png\" rows=\"2\" cols=\"3\" anim=\"PingPong\" framedelay=\"4\" "
        "begindelay=\"9\" enddelay=\"2\" perframedelay=\"1,2,,3\" framemap=\"0,2,1\" "
        "alphagrid=\"cel.png\" alphacolor=\"FF8000\" nobits3d=\"\" ddsurface=\"\"/>\r\n"
        "<Image path=\"!program\" id=\"Screen\"/>\r\n</Resources>\r\n<Resources id=\"Sound\">\r\n"
        "<Sound path=\"sfx/hit\" volume=\"0.5\" pan=\"-300\"/>\r\n"
        "<Font path=\"!sys:Tahoma\" size=\"12\" bold=\"\" tags=\"a, b\"/>\r\n"
        "<Font path=\"!ref:IMG_Tahoma\" id=\"Copy\"/>\r\n</Resources>\r\n</ResourceManifest>\r\n",
        "<Manifest><Resources id=\"x\"><Image path=\"a.png\" id=\"A\"/><Image path=\"b.png\" "
        "id=\"A\"/></Resources></Manifest>",
        "<ResourceManifest><Resources id=\"\">text<Image/></Resources>",
    };
}

} // namespace

LUMO_FUZZ_TARGET(resource_manifest, resource_manifest_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("resources.xml", input);
    // A new manager for each setting, so what was defined with redefinition off is not there when
    // it is on.
    for (int redefine = 0; redefine < 2; ++redefine) {
        Lumo::ResourceManager manager(nullptr);
        manager.m_allow_redefinition = redefine == 1;
        manager.parse_resources_file(path);
        // The same file again: ids defined by the first pass come up a second time, so repeats are
        // met under both settings even when the file itself has none.
        manager.parse_resources_file(path);
        manager.get_num_resources("");
    }
    lumo_fuzz::reset_process_state();
}
