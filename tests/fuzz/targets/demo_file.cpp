// The demo file: its header and marker block, then every record played back as the main loop
// and the replayed reads (registry, files, data blocks) take them, to the end of the stream.
#include "fuzz_target.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/demo_records.h"

#include <string>
#include <vector>

namespace {

using Lumo::DemoCommand;

// The version text the file carries, so the reader does not refuse it for its version.
std::string recorded_version_(lumo_fuzz::Input input) {
    lumo_fuzz::InputReader reader(input);
    for (int field = 0; field < 3; ++field) // signature, file version, random seed
        reader.take(4);
    const std::size_t length = reader.take(2);
    return std::string(reader.rest().substr(0, std::min<std::size_t>(length, 255)));
}

// Every record is due at some update: the loop moves the update count to it. A record takes at
// least a header's bits, so the loop ends well within this many steps.
void play_(Lumo::LumoAppBase& app, std::size_t input_size) {
    const std::size_t limit = input_size * 8 + 64;
    for (std::size_t step = 0; step < limit; ++step) {
        app.process_demo();
        if (app.m_shutdown || app.m_demo_buffer.at_end())
            return;
        if (!app.read_demo_header()) {
            app.m_update_count = app.m_demo_record_update;
            continue;
        }
        Lumo::Buffer buffer;
        switch (static_cast<DemoCommand>(app.m_demo_command)) {
        case DemoCommand::registry_read: {
            win::BYTE data[64];
            win::DWORD type = 0;
            win::DWORD size = sizeof data;
            app.reg_read_value("Value", &type, data, &size);
            break;
        }
        case DemoCommand::registry_write:
            app.reg_write_integer("Value", 1);
            break;
        case DemoCommand::file_read:
            app.read_file_to_buffer("data.txt", buffer, false);
            break;
        case DemoCommand::data:
            app.sync_demo_buffer(buffer);
            break;
        default:
            return; // transfer results have no reader in the framework yet
        }
    }
}

std::vector<std::string> demo_file_seeds_() {
    const std::string path = lumo_fuzz::scratch_folder() + "/seed.dmo";
    lumo_fuzz::write_scratch_file("seed_data.txt", "recorded file");
    {
        Lumo::LumoAppBase app;
        app.m_product_version = "1.0.2";
        app.m_registry_key = "Maker\\Game";
        app.m_recording_demo = true;
        app.m_demo_file_name = path;
        Lumo::Buffer& out = app.m_demo_buffer;
        app.begin_demo_record();
        Lumo::write_demo_display_mode(out, true, 60);
        app.m_update_count = 3;
        app.begin_demo_record();
        Lumo::write_demo_mouse_move(out, 0, 0, 100, 120);
        app.begin_demo_record();
        Lumo::write_demo_mouse_button(out, true, 1);
        app.m_update_count = 40; // a pause longer than a header's delta holds
        app.begin_demo_record();
        Lumo::write_demo_key(out, true, 65);
        app.begin_demo_record();
        Lumo::write_demo_character(out, 0x416);
        app.reg_write_string("Name", "player");
        win::BYTE data[64];
        win::DWORD type = 0;
        win::DWORD size = sizeof data;
        app.reg_read_value("Name", &type, data, &size);
        Lumo::Buffer file;
        app.read_file_to_buffer("seed_data.txt", file, false);
        std::string clipboard = "clip";
        app.sync_demo_string(clipboard);
        app.begin_demo_record();
        Lumo::write_demo_mouse_wheel(out, -2);
        app.begin_demo_record();
        Lumo::write_demo_empty(out, DemoCommand::close);
        app.m_demo_markers.emplace_back("start", 3);
        app.write_demo_file();
    }
    lumo_fuzz::reset_process_state();
    return {lumo_fuzz::read_native_file(path)};
}

} // namespace

LUMO_FUZZ_TARGET(demo_file, demo_file_seeds_) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.dmo", input);
    lumo_fuzz::write_scratch_file("data.txt", "on disk");
    {
        Lumo::LumoAppBase app;
        app.m_product_version = recorded_version_(input);
        app.m_registry_key = "Maker\\Game";
        app.m_demo_file_name = path;
        app.m_playing_demo = true;
        std::string error;
        if (app.read_demo_file(&error))
            play_(app, input.size());
    }
    lumo_fuzz::reset_process_state();
}
