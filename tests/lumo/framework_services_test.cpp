// The framework services the application layer calls, each under the name of the part of the
// system that provides it; a missing or renamed one fails to compile here, and the few facts
// the callers count on (the archive slot, the sound ids and channels) are checked as they run.
#include "lumo/lumo_fixture.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/PakInterfaceBase.h"
#include "framework/services/archive/pak.h"
#include "framework/services/music/MusicInterface.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/sound/SoundInstance.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/xml/XMLParser.h"
#include "platform/core/module.h"
#include "platform/core/process.h"
#include "platform/dsound/dsound.h"
#include "platform/fs/mapping.h"
#include "platform/sys/kernel_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The subclass's question to the parser.
class ProbingParser : public Lumo::XMLParser {
public:
    using Lumo::XMLParser::reads_utf8;
};

// Our DirectSound as "dsound.dll" under the real sound manager.
class FrameworkServicesTest : public lumo_test::LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        // The fake sound state is reset before the module is loaded, so nothing left by an earlier
        // test can affect this one.
        win::reset_dsound();
        Lumo::g_dsound_module = win::LoadLibraryA("dsound.dll");
    }
    void TearDown() override {
        // The sound manager works through the module, so it has to go before the module is freed.
        // The global is then cleared so that no later code finds a handle that is no longer valid,
        // and the base class is torn down last, the reverse of SetUp().
        m_sounds.reset();
        if (Lumo::g_dsound_module)
            win::FreeLibrary(Lumo::g_dsound_module);
        Lumo::g_dsound_module = nullptr;
        win::restore_modules();
        win::reset_dsound();
        LumoTest::TearDown();
    }
    static std::string fixture(const std::string& name) {
        // Binary mode keeps the sound data byte for byte, without any translation of line ends.
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/sound/" + name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // A member and not a local of the test, so that TearDown() can destroy it before freeing the
    // module, even when a failed assertion leaves the test early.
    std::unique_ptr<Lumo::DSoundManager> m_sounds;
};

TEST_F(FrameworkServicesTest, EveryServiceTheApplicationLayerCallsExists) {
    // The resource manager: manifests, whole and step-by-step group loads, counts and getters.
    using RM = Lumo::ResourceManager;
    // These assignments compile only if the name exists with exactly this signature, and they also
    // pick one overload where there are several. Nothing is called through the pointers, and the
    // casts to void below keep the compiler from warning about unused variables.
    bool (RM::*parse_manifest)(const std::string&) = &RM::parse_resources_file;
    bool (RM::*load_group)(const std::string&) = &RM::load_group;
    std::int32_t (RM::*start)(const std::string&) = &RM::start_load_resources;
    bool (RM::*step)() = &RM::load_next;
    void (RM::*mark_loaded)(const std::string&) = &RM::set_group_loaded;
    void (RM::*release_group)(const std::string&) = &RM::delete_resources;
    bool (RM::*image_loader)(RM::ImageRes*) = &RM::do_load_image;
    bool (RM::*font_loader)(RM::FontRes*) = &RM::do_load_font;
    bool (RM::*sound_loader)(RM::SoundRes*) = &RM::do_load_sound;
    std::string (RM::*error_text)() const = &RM::get_error_text;
    bool (RM::*had_error)() const = &RM::had_error;
    std::int32_t (RM::*count)(const std::string&) const = &RM::get_num_resources;
    Lumo::SharedImageHandle (RM::*image_on_demand)(const std::string&) = &RM::load_image_by_id;
    Lumo::SharedImageHandle (RM::*image_as_loaded)(const std::string&) const = &RM::find_image;
    Lumo::Font* (RM::*font_on_demand)(const std::string&) = &RM::load_font_by_id;
    Lumo::Font* (RM::*font_as_loaded)(const std::string&) const = &RM::find_font;
    // Subclasses may be deleted through a pointer to this class, which C++ defines only when the
    // destructor is virtual.
    static_assert(std::has_virtual_destructor_v<RM>);
    (void)parse_manifest, (void)load_group, (void)start, (void)step, (void)mark_loaded;
    (void)release_group, (void)image_loader, (void)font_loader, (void)sound_loader;
    (void)error_text, (void)had_error, (void)count, (void)image_on_demand;
    (void)image_as_loaded, (void)font_on_demand, (void)font_as_loaded;
    RM manifests(nullptr);
    // A missing manifest is reported by a false result and a text for the user of the manager, not
    // by an exception.
    EXPECT_FALSE(manifests.parse_resources_file("nowhere.xml"));
    EXPECT_EQ(manifests.get_error_text().rfind("Resource file not found: ", 0), 0u);

    // The archive interface: the helpers, and the registered instance in the pointer-sized slot
    // "gPakInterfaceP_<pid>".
    PakFileHandle* (*open)(const char*, const char*) = &pak_fopen;
    int (*close)(PakFileHandle*) = &pak_fclose;
    int (*seek)(PakFileHandle*, std::int32_t, int) = &pak_fseek;
    std::int32_t (*tell)(PakFileHandle*) = &pak_ftell;
    std::size_t (*read)(void*, std::size_t, std::size_t, PakFileHandle*) = &pak_fread;
    bool (*exists)(const char*) = &pak_file_exists;
    char* (*read_line)(char*, int, PakFileHandle*) = &pak_fgets;
    (void)open, (void)close, (void)seek, (void)tell, (void)read, (void)exists, (void)read_line;
    static_assert(std::is_abstract_v<PakInterfaceBase>);
    {
        // Constructing the archive registers it and destroying it clears the registration, so
        // GetPakPtr() is null again after this block. Code that keeps the pointer must not use it
        // beyond the archive's life.
        PakInterface archive;
        ASSERT_EQ(GetPakPtr(), &archive);
        char name[64];
        // The process id is part of the name in decimal, so two running programs do not share a
        // slot.
        std::snprintf(name, sizeof name, "gPakInterfaceP_%d",
                      static_cast<int>(win::GetCurrentProcessId()));
        win::HANDLE mapping = win::OpenFileMappingA(win::FILE_MAP_ALL_ACCESS, false, name);
        ASSERT_NE(mapping, nullptr);
        auto* slot = static_cast<std::uintptr_t*>(
            win::MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, sizeof(std::uintptr_t)));
        ASSERT_NE(slot, nullptr);
        // The slot holds the address as a PakInterfaceBase pointer. The cast to the base comes
        // first because a base part may lie at another address than the whole object, and
        // reinterpreting the number would not adjust it.
        EXPECT_EQ(*slot,
                  reinterpret_cast<std::uintptr_t>(static_cast<PakInterfaceBase*>(&archive)));
        win::UnmapViewOfFile(slot);
        win::CloseHandle(mapping);
    }
    EXPECT_EQ(GetPakPtr(), nullptr);

    // The XML parser: the five kinds of element with their sections, and the UTF-8 question.
    put("doc.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><menu><game a=\"1\">t</game>"
                   "<!-- c --></menu>");
    ProbingParser parser;
    // Comments have to be switched on, or the comment would be missing from the list expected
    // below.
    parser.set_allow_comments(true);
    ASSERT_TRUE(parser.open_file("doc.xml"));
    // The document starts with a UTF-8 byte order mark and its declaration names no encoding. The
    // answer is already known after opening, before the first element is read.
    EXPECT_TRUE(parser.reads_utf8());
    std::vector<std::pair<int, std::wstring>> seen;
    Lumo::XMLElement element;
    while (parser.next_element(&element))
        seen.emplace_back(element.kind, element.section);
    EXPECT_FALSE(parser.has_failed());
    using Kind = Lumo::XMLElement;
    // A start element reports the section around it, while its text and its end report the section
    // including it. So the start of game is in menu, but its text and end are in menu/game. The
    // instruction and the start of the root have no section around them and give an empty string.
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::wstring>>{{Kind::kind_instruction, L""},
                                                               {Kind::kind_start, L""},
                                                               {Kind::kind_start, L"menu"},
                                                               {Kind::kind_text, L"menu/game"},
                                                               {Kind::kind_end, L"menu/game"},
                                                               {Kind::kind_comment, L"menu"},
                                                               {Kind::kind_end, L"menu"}}));
    // The numbers themselves are pinned, so reordering the kinds fails to compile.
    static_assert(Kind::kind_start == 1 && Kind::kind_end == 2 && Kind::kind_text == 3 &&
                  Kind::kind_instruction == 4 && Kind::kind_comment == 5);

    // The sound manager: ids from 255 down, 32 playing channels.
    put("a.wav", fixture("click.wav"));
    // The files are stored with an extension but loaded below by bare name, so the manager has to
    // find the .wav on its own.
    put("b.wav", fixture("beep.wav"));
    // The window handle is an arbitrary non-null value; no real window exists here.
    m_sounds = std::make_unique<Lumo::DSoundManager>(reinterpret_cast<win::HWND>(0x1234), false);
    Lumo::SoundManager& sounds = *m_sounds;
    EXPECT_EQ(sounds.load_sound_file("a"), 255);
    EXPECT_EQ(sounds.load_sound_file("b"), 254);
    // Loading the same name again returns the id it already has and uses up no new one: a is 255,
    // b is 254, and a is still 255.
    EXPECT_EQ(sounds.load_sound_file("a"), 255);
    int total = 0, free = 0, playing = 0;
    // Fills its three arguments in the order total, free, playing. They are all ints, so a swapped
    // order would compile without complaint.
    sounds.get_channel_stats(total, free, playing);
    EXPECT_EQ(total, 32);
    bool (Lumo::SoundInstance::*play)(bool, bool) = &Lumo::SoundInstance::play;
    bool (Lumo::SoundInstance::*playing_now)() = &Lumo::SoundInstance::is_playing;
    void (Lumo::SoundInstance::*fade_in)(double) = &Lumo::SoundInstance::fade_in;
    void (Lumo::SoundInstance::*fade_out)(bool, double, bool) = &Lumo::SoundInstance::fade_out;
    void (Lumo::SoundManager::*release)(int) = &Lumo::SoundManager::release_sound;
    (void)play, (void)playing_now, (void)fade_in, (void)fade_out, (void)release;

    // The music interface.
    using MI = Lumo::MusicInterface;
    // As with the resource manager, only the signatures are checked. No music is loaded or played.
    bool (MI::*load_music)(int, const std::string&) = &MI::load_music;
    void (MI::*stop_music)(int) = &MI::stop_music;
    void (MI::*unload_music)(int) = &MI::unload_music;
    void (MI::*pause_all)() = &MI::pause_all_music;
    void (MI::*resume_all)() = &MI::resume_all_music;
    void (MI::*music_fade_in)(int, int, double, bool) = &MI::fade_in;
    void (MI::*music_fade_out)(int, bool, double) = &MI::fade_out;
    bool (MI::*music_playing)(int) = &MI::is_playing;
    (void)load_music, (void)stop_music, (void)unload_music, (void)pause_all, (void)resume_all;
    (void)music_fade_in, (void)music_fade_out, (void)music_playing;
}

} // namespace
