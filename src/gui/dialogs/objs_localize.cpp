/*
 * Walks the campaign's game levels and produces, for each object with a title and a drawable
 * picture, a JPEG file, a block of lines in an HTML page and a record in the returned list.
 * write_objs_localize_html opens the page and finds the levels, localize_level_ loads one level's
 * objects, and localize_obj_ decides whether an object qualifies and fills its record. Lines and
 * record are added only after that succeeds, so page and list keep the same order.
 */
#include "gui/dialogs/objs_localize.h"

#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/objdata/ObjsDataReader.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "lib/drawing/image_helpers.h"
#include "lib/paths/paths.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdio.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/text/text_helpers.h"

#include <cstdio>

namespace zorva::game::gui {

namespace {

const char k_objs_texts_prefix[] = "menu/objs/";
const char k_pictures_folder[] = "./ObjsLocalizeImages/";
constexpr int k_picture_quality = 80;

// The page as a text file of the standard wide-to-narrow conversion writes it: code page 1251
// and CR LF line ends.
class HtmlPage {
public:
    // Mode "wb" empties an earlier page. Being binary, it also keeps the "\r\n" that line()
    // appends; text mode on Windows would write CR CR LF.
    HtmlPage() : m_file(win::fopen("items.html", "wb")) {}
    ~HtmlPage() {
        if (m_file)
            std::fclose(m_file);
    }
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    void line(const std::wstring& text) {
        if (!m_file)
            return;
        const std::string narrow = to_narrow_string(text) + "\r\n";
        std::fwrite(narrow.data(), 1, narrow.size(), m_file);
    }

private:
    std::FILE* m_file; // null when the page could not be made
};

// Every part of a compound presentation shown.
std::vector<bool> all_parts_(const logic::PresentationData& presentation) {
    // Three parts give three true values, and a presentation without parts gives an empty vector.
    return std::vector<bool>(presentation.compound_out_data.parts.size(), true);
}

// The record of one object when it has a title and a picture, its picture file written when
// missing; false when the object is left out.
bool localize_obj_(const logic::ObjData& obj, const logic::ObjsDataManager& manager,
                   const GameInterface& game, ObjLocalizeInfo& info) {
    const std::string key = k_objs_texts_prefix + obj.name.str();
    lumo::Skin& texts = lumo::skin();
    if (!texts.text_exist(key))
        return false;
    const std::vector<BasicStrDup> presentations = obj.presentations_names();
    // Only the first presentation stands for the object. An object without any gets a null pointer
    // and is left out below.
    const std::shared_ptr<logic::PresentationData> presentation =
        presentations.empty() ? nullptr : manager.presentation_data(presentations.front());
    if (!presentation)
        return false;
    const std::shared_ptr<PresentationDrawer> drawer = make_presentation_drawer(
        game, presentation, logic::ShapeQuad(), all_parts_(*presentation), nullptr, true);
    // The picture is drawn before the file is looked for, so an object that cannot be drawn is
    // left out even if an earlier run saved its JPEG.
    const std::shared_ptr<Lumo::MemoryImage> picture = drawer ? drawer_snapshot(*drawer) : nullptr;
    if (!picture)
        return false;
    info.name = obj.name.str();
    info.title = texts.text(key);
    const std::string pair_key = key + "/pair";
    info.pair_title = texts.text_exist(pair_key) ? texts.text(pair_key) : std::wstring();
    // The folder keeps its own separator: the name holds two in a row, as the page shows it.
    const std::string picture_path = presentation_image_path(*presentation);
    // If the folder part is "objs/" and the stem "cup", this gives "objs//cup" and the file
    // "./ObjsLocalizeImages/objs//cup.jpg". The page builds its image source from the same
    // image_name, so both must change together.
    info.image_name = lib::directory_of(picture_path) + "/" + lib::file_stem(picture_path);
    const std::string file = k_pictures_folder + info.image_name + ".jpg";
    // Objects with the same picture path share one file, and the first to be written stays.
    if (!file_exists(file.c_str()))
        lib::save_image_jpeg(file, *picture, k_picture_quality);
    // Looking again after the save leaves out an object whose file could not be written, so the
    // page does not point to a missing picture.
    return file_exists(file.c_str());
}

// The records and lines of one level's own objects, read by a fresh reader.
void localize_level_(const std::string& level_name, const GameInterface& game, HtmlPage& page,
                     std::vector<ObjLocalizeInfo>& infos) {
    const LevelPathInfo level(BasicStrDup(), level_name);
    core::ObjsDataReader reader;
    reader.try_load_level_objs(logic::LevelMarkingData::level_data_files(level.path()));
    const logic::ObjsDataManager manager = reader.objs_data_manager();
    for (const auto& [name, obj] : manager.data()->objs) {
        ObjLocalizeInfo info;
        // A rejected object may leave info partly filled; it is dropped here, and the next object
        // starts with a new record.
        if (!obj || !localize_obj_(*obj, manager, game, info))
            continue;
        page.line(to_wstring(std::string("Language file path: ") + k_objs_texts_prefix + info.name +
                             "<BR>"));
        page.line(L"Title: " + info.title + L"<BR>");
        page.line(L"Pair title: " + info.pair_title + L"<BR>");
        page.line(to_wstring("<img src=\"" + std::string(k_pictures_folder) + info.image_name +
                             ".jpg\">"));
        page.line(L"<BR>");
        // The move comes last because the lines above still read info.
        infos.push_back(std::move(info));
    }
}

} // namespace

std::vector<ObjLocalizeInfo> write_objs_localize_html(const core::CampaignGraphGroups& groups) {
    HtmlPage page;
    page.line(L"<BODY>");
    std::vector<ObjLocalizeInfo> infos;
    // One dummy game interface serves the drawers of all levels, so no level has to be running.
    GameInterfaceDummy game;
    // The path goes from chapter to group, to the levels of the group's button, to the actions of
    // each level. Only game actions name a level file, and the cast also skips an action whose
    // data is null or of another type. Nothing removes duplicates: a level reached by two actions
    // is listed twice.
    for (const auto& chapter : groups.chapters())
        for (const core::GraphGroupDescriptor& group : chapter->groups)
            for (const core::LevelActionList& level :
                 group.button_descriptor.group_descriptor.levels)
                for (const core::LevelActionDescriptor& action : level)
                    if (action.type == core::LevelActionDescriptor::game)
                        if (const auto* data =
                                dynamic_cast<const core::LevelActionData_Game*>(action.data.get()))
                            localize_level_(data->fname, game, page, infos);
    page.line(L"</BODY>");
    return infos;
}

} // namespace zorva::game::gui
