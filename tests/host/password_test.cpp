/*
 * Tests the host's password handling on a full-screen Windows 9x run: a refused password rebuilds
 * the one device and its resources, an accepted one shuts the scene down and posts quit, and
 * failed recreation enters error mode. The fake verifier and the fake change-password export
 * report through the file-wide `service` record. The fixture resets that record when it is built
 * and again when it is torn down, so a pointer to a destroyed host never reaches the next test.
 * Further tests run only the message loop's preparation against a fresh registry to see when the
 * desktop flag and a loaded module arm the check. The last test covers ChangePassword's lookup of
 * the system export.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_direct3d.h"
#include "host_test_support.h"
#include "recording_host.h"

namespace {

// What the fake password modules were asked, and what they answer.
struct PasswordService {
    // What the fake verifier returns; FALSE means the password was refused.
    BOOL answer = FALSE;
    int verifications = 0;
    RecordingHost* host = nullptr;  // interrupted again from inside the check
    std::string registration;
    // Starts as a non-null handle so that the change-password test can see it overwritten with
    // null.
    HWND owner = reinterpret_cast<HWND>(1);
    int changes = 0;
} service;

// Counts each check and, when a host is set, confirms that the host raised checkingPassword before
// calling. It then interrupts that host again from inside the check.
BOOL WINAPI VerifyScreenSavePwd(HWND) {
    ++service.verifications;
    if (service.host) {
        EXPECT_TRUE(service.host->checkingPassword);
        service.host->Interrupt();  // a second interruption during the check is ignored
    }
    return service.answer;
}

// Records the registration name and owner window it was given and answers 0.
DWORD WINAPI PwdChangePasswordA(LPCSTR registration, HWND owner, DWORD, DWORD) {
    ++service.changes;
    service.registration = registration;
    service.owner = owner;
    return 0;
}

// A full-screen run on Windows 9x with a password verifier and one unit on a fake device.
class PasswordCheck : public ::testing::Test {
protected:
    // Builds the state a running loop would have: one adapter and one unit, whose device is made
    // through the fake so LiveDevices counts it. Resources are marked created and restored, and
    // mouseMoveCount is 4 so a test can see it reset.
    PasswordCheck() {
        service = PasswordService{};
        direct3D.log = &host.calls;
        direct3D.adapters.resize(1);
        host.direct3D = &direct3D;
        host.mode = SaverMode::FullScreen;
        host.isWin9x = 1;
        host.verifyPassword = VerifyScreenSavePwd;
        host.adapters[0] = new AdapterSlot{};
        host.adapterCount = 1;
        host.monitorCount = 1;
        OutputUnit& unit = host.units[0];
        IDirect3DDevice9* device = nullptr;
        direct3D.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &unit.presentParams, &device);
        unit.device = device;
        unit.objectsCreated = unit.objectsRestored = 1;
        host.unitCount = 1;
        host.mouseMoveCount = 4;
    }
    // The host's pointer to the fixture's fake is dropped and pending messages are drained before
    // the members go.
    ~PasswordCheck() override {
        host.direct3D = nullptr;
        DrainQueue();
        service = PasswordService{};  // it may point at this host, which goes now
    }

    FakeDirect3D direct3D;
    RecordingHost host;
};

// With `service.host` set, the verifier re-enters Interrupt. A verification count of 1 shows that
// the nested call started no second check. The call log shows unit 0 lost, destroyed, created and
// restored in that order, leaving exactly one live device.
TEST_F(PasswordCheck, RefusedPasswordRecreatesTheDevices) {
    service.host = &host;
    host.Interrupt();
    EXPECT_EQ(service.verifications, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OnDeviceLost 0", "DestroyDeviceResources 0",
                                                    "CreateDeviceResources 0", "RestoreDeviceResources 0"}));
    EXPECT_EQ(host.unitCount, 1u);
    EXPECT_NE(host.units[0].device, nullptr);
    EXPECT_EQ(direct3D.LiveDevices(), 1);
    EXPECT_TRUE(host.units[0].objectsCreated && host.units[0].objectsRestored);
    // A refused check resets the mouse-move count from 4 to 0.
    EXPECT_EQ(host.mouseMoveCount, 0);
    EXPECT_FALSE(host.checkingPassword);
    EXPECT_FALSE(host.errorMode);
    EXPECT_FALSE(QuitPosted());
}

// An accepted password shuts the scene down once, releases every unit and Direct3D, and posts
// WM_QUIT.
TEST_F(PasswordCheck, AcceptedPasswordEndsTheRun) {
    service.answer = TRUE;
    host.Interrupt();
    EXPECT_EQ(host.Count("ShutdownScene"), 1);
    EXPECT_EQ(host.unitCount, 0u);
    EXPECT_EQ(host.direct3D, nullptr);
    EXPECT_EQ(direct3D.LiveDevices(), 0);
    EXPECT_TRUE(QuitPosted());
}

// Two failing stages. First, device creation fails and the error is CreateDeviceFailed. Second,
// the device is made but CreateDeviceResources returns E_FAIL and the error is
// DeviceObjectsFailed.
TEST_F(PasswordCheck, FailedRecreationIsAnErrorAndNothingIsRestored) {
    direct3D.createFailsAlways = true;
    host.Interrupt();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::CreateDeviceFailed);

    // Error mode is cleared by hand so the second Interrupt runs the check again. The call log is
    // cleared so the count below sees only that second attempt.
    host.errorMode = 0;
    direct3D.createFailsAlways = false;
    host.results["CreateDeviceResources"] = E_FAIL;
    host.calls.clear();
    host.Interrupt();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::DeviceObjectsFailed);
    // What failed to be made is never restored.
    EXPECT_EQ(host.Count("RestoreDeviceResources 0"), 0);
    EXPECT_FALSE(host.units[0].objectsCreated);
}

// While a verifier is armed, a suspend starts no verification and does not shut down. The single
// ShutdownScene after both messages comes from the second message, sent with no verifier.
TEST_F(PasswordCheck, PowerSuspendNoLongerInterrupts) {
    host.HandleMessage(nullptr, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_EQ(service.verifications, 0);
    host.verifyPassword = nullptr;
    host.HandleMessage(nullptr, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_EQ(host.Count("ShutdownScene"), 1);
}

// How the desktop's password flag arms the check: a value that cannot be read arms it.
TEST(PasswordFlag, ArmsTheCheckOnlyWhenSet) {
    // By this table, only a missing value, a DWORD of zero or the string "0" leave the check
    // unarmed. Binary data of two or forty bytes arms it just as four bytes do.
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;  // empty with type REG_NONE: no value
        bool armed;
    };
    const Case cases[] = {
        {"missing", REG_NONE, {}, false},
        {"dword one", REG_DWORD, {1, 0, 0, 0}, true},
        {"dword zero", REG_DWORD, {0, 0, 0, 0}, false},
        {"binary four", REG_BINARY, {2, 0, 0, 0}, true},
        {"string one", REG_SZ, {'1', 0}, true},
        {"string zero", REG_SZ, {'0', 0}, false},
        {"short binary", REG_BINARY, {1, 0}, true},
        {"long binary", REG_BINARY, std::vector<BYTE>(40, 0), true},
    };
    // The platform reports Windows 9x and offers PASSWORD.CPL with the fake verifier as its
    // export, for the loop's preparation to load.
    platform::testing::SetReportWindows9x(true);
    platform::testing::AddModule("PASSWORD.CPL", {{"VerifyScreenSavePwd", AsExport(VerifyScreenSavePwd)}});
    for (const Case& c : cases) {
        // Every case starts from an empty registry, so no value carries over from the previous
        // case.
        UseFreshRegistry();
        HKEY desktop = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &desktop, nullptr);
        if (c.type != REG_NONE)
            RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, c.type, c.data.data(),
                           static_cast<DWORD>(c.data.size()));
        RegCloseKey(desktop);

        RecordingHost host;
        host.mode = SaverMode::FullScreen;
        host.errorMode = 1;  // no scene and no units: only the loop's preparation
        // Quit is posted first, so the loop ends on its first message right after its preparation.
        PostQuitMessage(0);
        EXPECT_EQ(host.RunMessageLoop(), S_OK);
        DrainQueue();
        EXPECT_TRUE(host.isWin9x);
        EXPECT_EQ(host.verifyPassword != nullptr, c.armed) << c.name;
        EXPECT_EQ(host.passwordLibrary != nullptr, c.armed) << c.name;
        // Calling through the pointer proves that it resolved to this file's fake export.
        if (host.verifyPassword) {
            const int before = service.verifications;
            host.verifyPassword(nullptr);  // the export of the fake module
            EXPECT_EQ(service.verifications, before + 1);
        }
    }
    // These are process-wide settings, restored so later tests see a system that is not 9x and has
    // no such module.
    platform::testing::RemoveModule("PASSWORD.CPL");
    platform::testing::SetReportWindows9x(false);
}

// The flag is set but no PASSWORD.CPL is offered, so nothing gets armed.
TEST(PasswordFlag, NoPasswordModuleMeansNoCheck) {
    UseFreshRegistry();
    HKEY desktop = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &desktop, nullptr);
    WriteDwordValue(desktop, "ScreenSaveUsePassword", 1);
    RegCloseKey(desktop);
    platform::testing::SetReportWindows9x(true);
    RecordingHost host;
    host.mode = SaverMode::FullScreen;
    host.errorMode = 1;
    PostQuitMessage(0);
    host.RunMessageLoop();
    DrainQueue();
    EXPECT_EQ(host.verifyPassword, nullptr);
    platform::testing::SetReportWindows9x(false);
}

// Covers ChangePassword in three cases: no module, a module with PwdChangePasswordA, and a module
// without that export.
TEST(ChangePassword, CallsThePasswordServiceOfTheSystem) {
    service = PasswordService{};
    RecordingHost host;
    host.ChangePassword();  // no MPR.DLL: nothing happens
    EXPECT_EQ(service.changes, 0);

    platform::testing::AddModule("MPR.DLL", {{"PwdChangePasswordA", AsExport(PwdChangePasswordA)}});
    host.parentWindow = reinterpret_cast<HWND>(uintptr_t{4711});  // not a window: no owner
    host.ChangePassword();
    EXPECT_EQ(service.changes, 1);
    // The host registers its password under the name "SCRSAVE".
    EXPECT_EQ(service.registration, "SCRSAVE");
    EXPECT_EQ(service.owner, nullptr);

    // Adding the module again with an empty export table replaces the earlier one.
    platform::testing::AddModule("MPR.DLL", {});
    host.ChangePassword();  // without the export: nothing happens
    EXPECT_EQ(service.changes, 1);
    platform::testing::RemoveModule("MPR.DLL");
}

}  // namespace
