// What the framework's application, widgets and images call on their services, checked once:
// each under the one name and type the service itself gives it.
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashWindows.h"
#include "framework/services/files/files.h"
#include "framework/services/files/folders.h"
#include "framework/services/files/paths.h"
#include "framework/services/music/BassMusicInterface.h"
#include "framework/services/music/MusicInterface.h"
#include "framework/services/net/HTTPTransfer.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/system/LiveConstants.h"
#include "framework/services/system/os_version.h"
#include "framework/services/text/format.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "framework/services/timing/PrecisionTimer.h"
#include "framework/services/timing/Profiler.h"
#include "framework/services/values/Buffer.h"
#include "framework/services/values/MersenneTwister.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>

namespace {

// The comparison is exact, with no conversions: a changed const, reference or integer width makes
// it false, and so does an added noexcept, which has been part of a function's type since C++17.
// Default arguments are not part of the type and go unnoticed.
template <typename Expected, typename Actual>
constexpr bool is_ = std::is_same_v<Expected, Actual>;

// Nearly all of this is settled while compiling, so a changed signature stops the build instead of
// failing a test, and no service is ever called. Each name whose address is taken inside decltype
// must have a single overload: adding a second one makes the expression ambiguous and breaks the
// build here, even if the old one stays.
TEST(ServicesContract, EveryServiceTheFrameworkCallsHasItsOwnNameAndType) {
    using std::string;
    using std::wstring;
    // Files, folders and text.
    static_assert(is_<void (*)(const string&), decltype(&Lumo::create_folders)>);
    static_assert(is_<bool (*)(const string&), decltype(&Lumo::delete_tree)>);
    static_assert(is_<string (*)(const string&), decltype(&Lumo::get_full_path)>);
    static_assert(is_<string (*)(), decltype(&Lumo::get_current_dir)>);
    static_assert(is_<string (*)(const string&, bool), decltype(&Lumo::get_file_dir)>);
    static_assert(is_<string (*)(const string&, const string&), decltype(&Lumo::resolve_path)>);
    static_assert(is_<string (*)(), decltype(&Lumo::get_app_data_folder)>);
    static_assert(is_<void (*)(const string&), decltype(&Lumo::set_app_data_folder)>);
    string (*format)(const char*, ...) = &Lumo::format_string;
    static_assert(is_<wstring (*)(const wchar_t*, ...), decltype(&Lumo::format_wstring)>);
    static_assert(is_<string (*)(const wstring&), decltype(&Lumo::wstring_to_string)>);
    static_assert(is_<wstring (*)(const string&), decltype(&Lumo::string_to_wstring)>);
    static_assert(is_<wstring (*)(const wstring&), decltype(&Lumo::wstring_to_upper)>);
    // Initialising a typed pointer selects the overload with this parameter list. It is a little
    // looser than is_, since a noexcept function would still convert to it.
    bool (*to_int)(const wstring&, std::int32_t&) = &Lumo::string_to_int;
    static_assert(is_<bool (*)(const wstring&, double&), decltype(&Lumo::string_to_double)>);
    static_assert(is_<wstring (*)(std::int64_t), decltype(&Lumo::comma_separate)>);
    static_assert(is_<bool (*)(), decltype(&Lumo::is_win9x)>);
    static_assert(is_<bool (*)(), decltype(&Lumo::is_vista_or_later)>);

    // The archive interface and the process's files through it.
    static_assert(std::is_base_of_v<PakInterfaceBase, PakInterface>);
    // A member pointer's type names the class that declares the member. This holds only while
    // PakInterface declares add_pak_file itself; if it were merely inherited, the type would name
    // the base class.
    static_assert(
        is_<bool (PakInterface::*)(const string&), decltype(&PakInterface::add_pak_file)>);
    static_assert(is_<PakInterfaceBase* (*)(), decltype(&GetPakPtr)>);
    static_assert(is_<PakFileHandle* (*)(const char*, const char*), decltype(&pak_fopen)>);
    static_assert(is_<int (*)(PakFileHandle*), decltype(&pak_fclose)>);
    // Offsets are fixed at 32 bits here and in pak_ftell, while C's fseek and ftell use long,
    // whose width depends on the platform. Positions past 2147483647 can't be expressed.
    static_assert(is_<int (*)(PakFileHandle*, std::int32_t, int), decltype(&pak_fseek)>);
    static_assert(is_<std::int32_t (*)(PakFileHandle*), decltype(&pak_ftell)>);
    // The two sizes have the same type, so the check can't tell element size from element count if
    // they are swapped.
    static_assert(is_<std::size_t (*)(void*, std::size_t, std::size_t, PakFileHandle*),
                      decltype(&pak_fread)>);

    // Values, timing and the profiler.
    static_assert(std::is_default_constructible_v<Lumo::Buffer>);
    static_assert(is_<void (Lumo::MersenneTwister::*)(std::uint32_t),
                      decltype(&Lumo::MersenneTwister::seed)>);
    // The reference matters: returned by value, each caller would draw from a copy and leave the
    // shared generator where it was.
    static_assert(is_<Lumo::MersenneTwister& (*)(), decltype(&Lumo::shared_random)>);
    // The type has no const, so elapsed_ms can't be called on a const timer, and making it const
    // would need a change here.
    static_assert(
        is_<double (Lumo::PrecisionTimer::*)(), decltype(&Lumo::PrecisionTimer::elapsed_ms)>);
    static_assert(is_<void (Lumo::PrecisionTimer::*)(), decltype(&Lumo::PrecisionTimer::clear)>);
    // These three are plain function pointers rather than member pointers, so the profiler is used
    // without an object.
    static_assert(is_<bool (*)(), decltype(&Lumo::Profiler::is_running)>);
    static_assert(is_<string (*)(), decltype(&Lumo::Profiler::stop)>);
    static_assert(is_<void (*)(bool), decltype(&Lumo::Profiler::nest)>);

    // Sound, music and resources.
    static_assert(std::is_abstract_v<Lumo::SoundManager>);
    // The three counts share one type, so their order is not checked here; the sound manager's
    // tests read them as total, free and playing.
    static_assert(is_<void (Lumo::SoundManager::*)(int&, int&, int&),
                      decltype(&Lumo::SoundManager::get_channel_stats)>);
    static_assert(
        is_<int (Lumo::SoundManager::*)(), decltype(&Lumo::SoundManager::get_num_sounds)>);
    static_assert(
        is_<void (Lumo::SoundManager::*)(), decltype(&Lumo::SoundManager::stop_all_sounds)>);
    static_assert(
        is_<void (Lumo::MusicInterface::*)(), decltype(&Lumo::MusicInterface::stop_all_music)>);
    static_assert(std::is_base_of_v<Lumo::MusicInterface, Lumo::BassMusicInterface>);
    // Being constructible is weaker than an exact match: the argument may convert, and further
    // parameters may exist if they have defaults. It does require that the class is not abstract.
    static_assert(std::is_constructible_v<Lumo::BassMusicInterface, win::HWND>);
    static_assert(std::is_constructible_v<Lumo::ResourceManager, Lumo::LumoAppBase*>);

    // The crash catcher, its report and transfer, and the live constants.
    static_assert(is_<void (*)(), decltype(&Lumo::install_exception_filter)>);
    // This is the shape Windows expects of a top-level exception filter: it takes the exception
    // pointers and returns a LONG.
    static_assert(
        is_<win::LONG (*)(win::EXCEPTION_POINTERS*), decltype(&Lumo::top_level_exception_filter)>);
    static_assert(is_<void (*)(win::EXCEPTION_POINTERS*), decltype(&Lumo::crash_report_text)>);
    static_assert(is_<void (*)(), decltype(&Lumo::crash_submit_report)>);
    static_assert(is_<string (*)(), decltype(&Lumo::crash_system_info)>);
    static_assert(is_<Lumo::HTTPTransfer& (*)(), decltype(&Lumo::crash_report_transfer)>);
    static_assert(is_<bool (*)(), decltype(&Lumo::LiveConstants::reparse)>);

    // An overload and a function with a format attribute are taken by their type instead.
    EXPECT_NE(to_int, nullptr);
    // A function's address is not null, so neither comparison can fail; they give the two pointers
    // a use.
    EXPECT_NE(format, nullptr);
}

} // namespace
