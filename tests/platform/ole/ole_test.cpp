/*
 * Checks the COM-like layer: string allocation, and the two ways to a Flash control, by class id
 * through CoCreateInstance and by the class factory exported from flash.ocx. Live controls are
 * counted, so each path also shows that Release really destroys the object. The tests change state
 * shared by the whole process, which the fixture restores after each one.
 */
#include "platform/core/module.h"
#include "platform/ole/flash_control.h"
#include "platform/ole/ole.h"

#include <gtest/gtest.h>

namespace {

using namespace win;
using ShockwaveFlashObjects::CLSID_ShockwaveFlash;

class OleLayer : public ::testing::Test {
protected:
    // One test removes the control's class; without this reset, a later test in the same process
    // could no longer create it.
    void TearDown() override {
        restore_com_classes();
        restore_modules();
        reset_flash_control();
    }
};

TEST_F(OleLayer, StringsKeepTheirLengthAndNullReadsEmpty) {
    BSTR text = SysAllocString(L"Transparent");
    ASSERT_NE(text, nullptr);
    // The length counts characters without the terminator: "Transparent" gives 11.
    EXPECT_EQ(SysStringLen(text), 11u);
    EXPECT_EQ(std::wstring(text), L"Transparent");
    SysFreeString(text);
    // A null source still yields an allocated, terminated string that has to be freed, while a
    // null BSTR merely reads as length zero.
    BSTR empty = SysAllocString(nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST_F(OleLayer, TheControlComesFromTheClassTableOrFromFlashOcx) {
    IOleObject* object = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(flash_controls_alive(), 1);
    object->Release();
    EXPECT_EQ(flash_controls_alive(), 0);

    HMODULE library = LoadLibraryA("flash.ocx");
    ASSERT_NE(library, nullptr);
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_ShockwaveFlash, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    // A non-null outer object asks for aggregation, which must be refused; the factory only serves
    // as a pointer at hand.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<Unknown*>(factory), IID_IOleObject,
                                      reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&object)),
              S_OK);
    // The factory goes first, so the object must not depend on it to stay alive.
    factory->Release();
    object->Release();
    // An interface id stands in for a class the library does not offer.
    EXPECT_EQ(get(IID_IOleObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    FreeLibrary(library);

    // A class taken away, or one never registered, is not registered.
    remove_com_class(CLSID_ShockwaveFlash);
    EXPECT_EQ(CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    // The variable still held the address of the released control, so null proves that the failed
    // call cleared it.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(IID_IOleObject, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(flash_controls_alive(), 0);
}

} // namespace
