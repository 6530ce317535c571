// Crash window sheet: the crash window (with a report server set, so both buttons show), the
// submit window and the progress window, drawn the way the real backend presents them and
// written side by side to one PNG.
// Usage: LUMO_PLATFORM=headless crash_window_sheet out.png
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashWindows.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Returns 2 for wrong usage, and 1 when a picture is missing or the PNG cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: crash_window_sheet out.png\n");
        return 2;
    }
    std::vector<win::WindowImage> images;
    auto grab = [&images](const wchar_t* class_name) {
        // The window is looked up by class name, so it must be open when the step runs.
        images.push_back(win::paint_window(win::FindWindowW(class_name, nullptr)));
    };
    Lumo::crash_report_host = "reports.invalid";
    // The steps are handed over before the crash window is opened further down, and their pictures
    // must all be in when crash_show_window returns, because the sheet is measured right after it.
    win::testing::ControlScript script;
    script.run([&] { grab(L"SEHWindow"); });
    script.run([] {
        Lumo::crash_show_submit_window();
        // The text goes to whichever control has the focus, so this relies on the submit window
        // having focused its input. The picture is taken in a later step and so shows the text.
        win::SetWindowTextA(win::GetFocus(), "It crashed when I opened the second map.");
    });
    script.run([&] { grab(L"SubmitInfoWindow"); });
    script.run([] { Lumo::crash_show_progress_window(); });
    script.run([&] { grab(L"SEHProgressWindow"); }, 3100);
    script.run([] { Lumo::crash_state().done = true; });
    std::string report =
        "Exception: Access Violation (code 0xc0000005) at address 000055D47DA2145D in thread "
        "5A9B\r\nModule: lumo_game\r\nLogical Address: 0002:008E045D\r\n\r\n"
        "00007FFC3CB137C0 000055D47DA2145D 0002:008E045D lumo_game\r\n"
        "Params: 00007FFC3CB14090 000055D47DA2213C 00007FFC3CB137F0 00007FFC3CB13990\r\n";
    Lumo::crash_show_window("Exception at 0002:008E045D", report);

    int width = 0;
    int height = 0;
    for (const win::WindowImage& image : images) {
        // Each window brings a gap of 8 columns, the last one too: widths 300, 200 and 100 make a
        // sheet 624 wide.
        width += image.width + 8;
        height = std::max(height, image.height);
    }
    // Three grabs were scripted, so any other count means that a step did not do its part.
    if (images.size() != 3 || width == 0) {
        std::printf("the windows were not all drawn\n");
        return 1;
    }
    auto sheet = ImageLib::Image::create(width, height);
    int left = 0;
    for (const win::WindowImage& image : images) {
        // Windows are aligned at the top. In a sheet 624 wide with left at 308, a window's pixel
        // (0, 1) lands at index 624 + 308 = 932.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                sheet->m_bits[static_cast<std::size_t>(y * width + left + x)] =
                    image.pixels[static_cast<std::size_t>(y * image.width + x)] | 0xFF000000u;
        // This advance has to match the one used for the total width, or the last window would run
        // past its row.
        left += image.width + 8;
    }
    if (!ImageLib::write_png(argv[1], *sheet)) {
        std::printf("cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", argv[1], width, height);
    return 0;
}
