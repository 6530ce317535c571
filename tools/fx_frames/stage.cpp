/*
 * Builds the stage a scene plays on: a copy of the game's data in a sandbox, with the effects'
 * nodes laid into its skin and texts, an application started on that copy, and a level desktop of
 * the demo level. The order matters: the files are changed and the player is seeded before the
 * application is made, and a penalty's player comes before the level is set up. A scene then steps
 * the desktop through run() or draws by itself through capture(), and both add pictures to the
 * stage's list of frames. The contact sheet is made from that list afterwards. Whatever goes wrong
 * on the way is thrown through fail().
 */
#include "fx_frames/stage.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/FoulParams.h"
#include "Core/session/Session.h"
#include "common/game_start.h"
#include "common/sandbox_data.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "make_fx_demo/fx_demo.h"
#include "platform/testing/Sandbox.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fx_frames {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;

std::string read_text_(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What lies between the first opening line and the last closing one of an effects' file.
std::string inner_nodes_(const fs::path& file, const std::string& open, const std::string& close,
                         const std::string& missing) {
    const std::string fx = read_text_(file);
    // The first opening and the last closing are taken, so a closing line of the same text in
    // between stays part of the nodes.
    const std::size_t begin = fx.find(open);
    const std::size_t end = fx.rfind(close);
    // The last test keeps the length below from wrapping when the closing line stands before the
    // end of the opening one.
    if (begin == std::string::npos || end == std::string::npos || end < begin + open.size())
        fail(missing);
    // With a 7-character opening at 10 and the closing at 40, this takes 23 characters from 17 on.
    // The opening strings end in a line break, so the nodes begin with their first line's indent.
    return fx.substr(begin + open.size(), end - begin - open.size());
}

void write_text_(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        fail("cannot write " + path.string());
}

// The children of the effects' "menu/game" go first into the common skin's "menu/game", their
// "fouls" of the penalty's type when one is given.
void lay_in_fx_skin_(const fs::path& data, const char* foul_type) {
    std::string nodes = inner_nodes_(data / fx_demo::k_fx_skin_file, "<game>\n", "  </game>",
                                     "the effects' skin has no menu/game");
    if (foul_type) {
        const std::string fouls = "\n    <fouls";
        // The line break put in front lets a fouls node on the very first line match too, and it
        // shifts the found place by one.
        const std::size_t at = ("\n" + nodes).find(fouls);
        if (at == std::string::npos)
            fail("the effects' skin has no fouls node to take the penalty's type");
        // The 1 taken off undoes that shift. For a node on the first line, at is 0 and the
        // attribute goes in at 10, right behind the tag's name.
        nodes.insert(at + fouls.size() - 1, std::string(" type=\"") + foul_type + "\"");
    }
    const fs::path common = data / "common_skin.xml";
    std::string skin = read_text_(common);
    const std::size_t game = skin.find("<game");
    // A missing game node passes npos on, so one test below covers both searches. A self-closed
    // node is refused as well, since nothing can be put inside it.
    const std::size_t game_end = game == std::string::npos ? game : skin.find('>', game);
    if (game_end == std::string::npos || skin[game_end - 1] == '/')
        fail("the common skin has no menu/game to take the effects' nodes");
    // A switch the demo level's skin sets on its own line (the purse's, off there) gives way
    // to the effects' node of that name.
    const std::size_t game_close = skin.find("</game>", game_end);
    std::istringstream lines(nodes);
    for (std::string line; std::getline(lines, line);) {
        // Just the direct children count: four spaces, then a tag that starts with a letter.
        // Deeper lines, closing tags and XML comments fall through.
        if (line.rfind("    <", 0) != 0 || line.size() < 6 ||
            !std::isalpha(static_cast<unsigned char>(line[5])))
            continue;
        // The name runs from column 5 to the first space, slash or bracket; without any of them
        // substr takes the rest of the line.
        const std::string name = line.substr(5, line.find_first_of(" />", 5) - 5);
        // The space after the name keeps a longer name with the same beginning from matching.
        const std::size_t own = skin.find("\n    <" + name + " ", game_end);
        if (own == std::string::npos || own > game_close)
            continue;
        // A node is removed if its first line ends in "/>"; one that spans several lines stays.
        // The erased part starts at the line break before the node and stops short of the one
        // after it, so the neighbouring lines stay apart. It lies behind game_end, which therefore
        // still holds for the insertion below.
        const std::size_t line_end = skin.find('\n', own + 1);
        if (line_end != std::string::npos && skin.compare(line_end - 2, 2, "/>") == 0)
            skin.erase(own, line_end - own);
    }
    skin.insert(game_end + 1, "\n" + nodes);
    write_text_(common, skin);
}

// The children of the effects' "menu/game/interface" go first into the texts' one, and their
// objects' titles into the texts' "menu/objs".
void lay_in_fx_texts_(const fs::path& data) {
    const std::string open = "    <interface>\n";
    const std::string nodes =
        inner_nodes_(data / fx_demo::k_fx_texts_file, open, "    </interface>",
                     "the effects' texts have no menu/game/interface");
    const std::string objs_open = "  <objs>\n";
    const std::string titles = inner_nodes_(data / fx_demo::k_fx_texts_file, objs_open, "  </objs>",
                                            "the effects' texts have no menu/objs");
    const fs::path texts = data / "en.xml";
    std::string all = read_text_(texts);
    const std::size_t game = all.find("  <game>\n");
    // The search starts at the game node, so an interface node standing before it is not taken.
    const std::size_t interface = game == std::string::npos ? game : all.find(open, game);
    if (interface == std::string::npos)
        fail("the texts have no menu/game/interface to take the effects' texts");
    all.insert(interface + open.size(), nodes);
    // Looked up after the first insertion, because that one moves the offsets of everything behind
    // it.
    const std::size_t objs = all.find(objs_open);
    if (objs == std::string::npos)
        fail("the texts have no menu/objs to take the effects' titles");
    all.insert(objs + objs_open.size(), titles);
    write_text_(texts, all);
}

std::unique_ptr<Lumo::MemoryImage> black_picture_() {
    auto picture = std::make_unique<Lumo::MemoryImage>();
    picture->Create(k_screen_width, k_screen_height);
    std::uint32_t* bits = picture->GetBits();
    if (!bits)
        fail("no picture of the screen's size");
    // Opaque black, so whatever a scene leaves undrawn comes out the same in each frame.
    std::fill(bits, bits + k_screen_width * k_screen_height, 0xFF000000u);
    picture->bits_changed();
    return picture;
}

// Copies the box out of a screen-sized picture, whose rows are k_screen_width apart. Right and
// bottom are exclusive: the box {332, 20, 692, 156} gives a frame of 360 by 136.
std::unique_ptr<ImageLib::Image> kept_(Lumo::MemoryImage& picture,
                                       const zorva::math::Box2<int>& box) {
    const int width = box.right - box.left;
    auto frame = ImageLib::Image::create(width, box.bottom - box.top);
    const std::uint32_t* bits = picture.GetBits();
    for (int y = box.top; y < box.bottom; ++y)
        std::copy(bits + y * k_screen_width + box.left, bits + y * k_screen_width + box.right,
                  frame->m_bits.get() + static_cast<std::size_t>(y - box.top) * width);
    return frame;
}

} // namespace

void fail(const std::string& why) {
    throw SceneError(why);
}

Stage::Stage(const char* foul_type) : m_sandbox(std::make_unique<win::testing::Sandbox>()) {
    // The nodes are laid into this copy, so the data in LUMO_DATA_DIR keeps its files as they are.
    lumo_tools::enter_data_copy(m_sandbox->program_folder(), LUMO_DATA_DIR);
    lay_in_fx_skin_(fs::path(m_sandbox->program_folder()) / "data", foul_type);
    lay_in_fx_texts_(fs::path(m_sandbox->program_folder()) / "data");
    if (!lumo_tools::seed_returning_player(*m_sandbox, "Tester"))
        fail("cannot seed the player \"Tester\" in the sandbox");
    m_app = std::make_unique<zorva::game::GameApp>();
    m_app->init();
    lumo_tools::run_to_main_menu(*m_app);
    if (foul_type) {
        // The session reads the penalty's type when a player comes.
        const zorva::game::core::Session& session = play_as("Fouls");
        // Checked at once, so that a penalty's scene does not run with another penalty or none.
        if (session.foul_cursor_hide_params().type != zorva::game::core::foul_type_of(foul_type))
            fail(std::string("the session did not take the penalty \"") + foul_type + "\"");
    }
    gui::ScreenSystem& screens = *m_app->game_screen_system();
    m_data = std::make_unique<gui::GameScreenData>(
        &screens,
        std::make_shared<gui::LevelPathInfo>(zorva::BasicStrDup(""), fx_demo::k_fx_level_name));
    // The data is prepared before the desktop is built on it, and the desktop has its size before
    // the level is set up.
    m_data->prepare();
    m_desktop = std::make_unique<gui::GameDesktop>(nullptr, *m_data);
    m_desktop->set_position({0, 0});
    m_desktop->set_dimensions({k_screen_width, k_screen_height});
    m_desktop->set_up_level(*m_data);
    if (!m_desktop->level_started())
        fail(std::string("the level ") + fx_demo::k_fx_level_name + " could not be set up");
}

// Takes things down in the reverse of their building: the desktop goes before the data it was
// built on, and the application after both. The sandbox is left to the members' own destruction,
// so it outlives the application.
Stage::~Stage() {
    m_frames.clear();
    m_desktop.reset();
    m_data.reset();
    m_app.reset();
}

// Goes through the desktop's renderers and returns the first whose material object has this data
// id. A renderer whose object is gone locks to null and is passed over. An object in the game
// without such a renderer is not found here, though level_obj() may find it.
gui::ObjRenderer& Stage::obj_renderer(const std::string& name) const {
    for (const auto& renderer : m_desktop->renderers())
        if (auto* obj_renderer = dynamic_cast<gui::ObjRenderer*>(renderer.get()))
            if (auto obj = std::dynamic_pointer_cast<zorva::game::logic::MaterialObj>(
                    renderer->obj().lock()))
                if (obj->obj_data_id().str() == name)
                    return *obj_renderer;
    fail("the level " + std::string(fx_demo::k_fx_level_name) + " shows no object \"" + name +
         "\"");
}

gui::ObjRenderer& Stage::shown_obj_renderer(const std::string& name) {
    // An update of zero seconds gives the renderers a turn before the picture is asked for,
    // without moving the scene's time on.
    m_desktop->update_renderers(0.0f);
    gui::ObjRenderer& renderer = obj_renderer(name);
    if (!gui::current_drawer_image(renderer.presentation_view()))
        fail("the object \"" + name + "\" shows no picture");
    return renderer;
}

zorva::game::core::Session& play_as(const std::string& name) {
    zorva::game::core::Session* session = zorva::game::current_session();
    if (!session)
        fail("no session to play in");
    // Each call makes a new profile, adds it to the session's list and then makes it the player.
    auto player = std::make_shared<zorva::game::core::Profile>(name);
    session->profiles().add(player);
    session->set_player(player);
    return *session;
}

void move_mouse(const zorva::math::Point2<int>& point) {
    gui::ScreenSystem* screens = zorva::game::screen_system();
    if (!screens)
        fail("no screen system to move the mouse in");
    // Packs the point as the Windows message has it, y in the high half and x in the low: (300,
    // 200) gives 200 * 65536 + 300 = 13107500. The mask keeps a negative x from filling the y half
    // with ones.
    const auto lparam = static_cast<std::int32_t>(static_cast<std::uint32_t>(point.y) << 16 |
                                                  (static_cast<std::uint32_t>(point.x) & 0xFFFFu));
    screens->translate(win::WM_MOUSEMOVE, 0, lparam);
}

zorva::math::Point2<int> system_cursor() {
    gui::ScreenSystem* screens = zorva::game::screen_system();
    Lumo::WidgetManager* widgets = screens ? screens->widget_manager() : nullptr;
    if (!widgets)
        fail("no screen system to find the system cursor in");
    // Zeroed first, so a failed call leaves the screen's corner and not an undefined point.
    win::POINT at = {};
    win::GetCursorPos(&at);
    // The screen system's origin on the screen: its coordinates are the window's, unscaled.
    int left = 0;
    // Goes in as the manager's point (0, 0) and comes back as its place on the screen. With the
    // origin at (100, 50), a cursor at (500, 400) gives (400, 350).
    int top = 0;
    widgets->manager_to_screen(left, top);
    return {at.x - left, at.y - top};
}

// The caller shares the object's ownership and so keeps it alive even after the game lets it go;
// place_task_scene resets its pointer for that reason.
std::shared_ptr<zorva::game::logic::MaterialObj> level_obj(const gui::GameDesktop& desktop,
                                                           const std::string& name) {
    std::shared_ptr<zorva::game::logic::MaterialObj> found =
        desktop.game().find_obj(zorva::BasicStrDup(name));
    if (!found)
        fail("the level " + std::string(fx_demo::k_fx_level_name) + " has no \"" + name + "\"");
    return found;
}

// Each step calls before with the frame's number from 0, updates the renderers and then captures,
// so frame 0 already shows one dt of time. Objects of the game are not updated here; a scene that
// needs that does it itself, as items_panel_scene does. A second run adds its frames behind the
// first one's.
void Stage::run(int frames, float dt, const std::function<void(int frame)>& before,
                const Draw& draw) {
    for (int frame = 0; frame < frames; ++frame) {
        if (before)
            before(frame);
        m_desktop->update_renderers(dt);
        if (draw)
            capture(draw);
        else
            capture([this](Lumo::Graphics& g) { m_desktop->draw_scene(g, false, false); });
    }
}

void Stage::capture(const Draw& draw) {
    const std::unique_ptr<Lumo::MemoryImage> picture = black_picture_();
    {
        // The scope ends the drawing before the picture's pixels are read below.
        Lumo::Graphics g(picture.get());
        draw(g);
    }
    m_frames.push_back(kept_(*picture, m_frame_box));
}

// Holds for the frames captured from now on. The contact sheet sizes its cells by the first frame,
// so a scene sets its box before capturing.
void Stage::set_frame_box(const zorva::math::Box2<int>& box) {
    if (box.left < 0 || box.top < 0 || box.right > k_screen_width || box.bottom > k_screen_height ||
        box.left >= box.right || box.top >= box.bottom)
        fail("a frame box outside the screen");
    m_frame_box = box;
}

std::unique_ptr<ImageLib::Image>
contact_sheet(const std::vector<std::unique_ptr<ImageLib::Image>>& frames) {
    constexpr int k_columns = 10;
    constexpr int k_gap = 2;
    constexpr int k_cell_width_max = 256;
    if (frames.empty())
        return nullptr;
    // Rounded up, so a cell is at most 256 wide: a frame of 1024 gives 4 and cells of 256, one of
    // 360 gives 2 and cells of 180. It is at least 1 for any frame with a width.
    const int scale = (frames[0]->m_width + k_cell_width_max - 1) / k_cell_width_max;
    const int cell_width = frames[0]->m_width / scale;
    const int cell_height = frames[0]->m_height / scale;
    const int count = static_cast<int>(frames.size());
    const int columns = std::min(count, k_columns);
    // Rounded up for a part-filled last row: 27 frames make 3 rows. Fewer than ten frames make one
    // row just as wide as they need.
    const int rows = (count + k_columns - 1) / k_columns;
    auto sheet = ImageLib::Image::create(columns * (cell_width + k_gap) + k_gap,
                                         rows * (cell_height + k_gap) + k_gap);
    // The grey stays visible in the gaps and in the unused cells of the last row.
    std::fill(sheet->m_bits.get(), sheet->m_bits.get() + sheet->pixel_count(), 0xFF404040u);
    for (int n = 0; n < count; ++n) {
        const ImageLib::Image& frame = *frames[static_cast<std::size_t>(n)];
        // Frame 13 stands in the fourth column of the second row; with cells of 256 its left is 2
        // + 3 * 258 = 776.
        const int left = k_gap + (n % k_columns) * (cell_width + k_gap);
        const int top = k_gap + (n / k_columns) * (cell_height + k_gap);
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x) {
                // The mean of the scale × scale pixels, channel by channel.
                unsigned sums[4] = {};
                for (int j = 0; j < scale; ++j)
                    for (int i = 0; i < scale; ++i) {
                        // Matters for a frame smaller than the first, whose last column and row
                        // are then repeated. A larger one is cut to the first one's size.
                        const int fx = std::min(x * scale + i, frame.m_width - 1);
                        const int fy = std::min(y * scale + j, frame.m_height - 1);
                        const std::uint32_t pixel =
                            frame.m_bits[static_cast<std::size_t>(fy) * frame.m_width + fx];
                        for (int c = 0; c < 4; ++c)
                            sums[c] += pixel >> (8 * c) & 0xFFu;
                    }
                std::uint32_t mean = 0;
                // The division rounds down: at scale 2, a channel of 255, 255, 0 and 0 sums to 510
                // and gives 127.
                for (int c = 0; c < 4; ++c)
                    mean |= (sums[c] / (scale * scale)) << (8 * c);
                // The alpha is forced to full, so see-through pixels in a frame leave no holes in
                // the sheet.
                sheet->m_bits[static_cast<std::size_t>(top + y) * sheet->m_width + left + x] =
                    mean | 0xFF000000u;
            }
    }
    return sheet;
}

// Sets the demo level up a second time, on the stage's screen system, so the stage has to outlive
// it. The stage's own desktop stays as it was, and Stage::run() goes on drawing that one; a scene
// steps this desktop itself and hands the drawing to Stage::capture(). Unlike the stage, it also
// insists on an interface.
CampaignLevel::CampaignLevel(Stage& stage)
    : m_data(std::make_unique<gui::GameScreenData>(
          &stage.desktop().screen_system_of(),
          std::make_shared<gui::LevelPathInfo>(zorva::BasicStrDup("0;0"),
                                               fx_demo::k_fx_level_name))) {
    m_data->prepare();
    m_desktop = std::make_unique<gui::GameDesktop>(nullptr, *m_data);
    m_desktop->set_position({0, 0});
    m_desktop->set_dimensions({k_screen_width, k_screen_height});
    m_desktop->set_up_level(*m_data);
    if (!m_desktop->level_started() || !m_desktop->interface())
        fail("the demo level could not be set up with its display");
}

// Defined here, where the desktop and the data are complete types, as a unique_ptr needs to delete
// what it owns.
CampaignLevel::~CampaignLevel() = default;

} // namespace fx_frames
