/*
 * Checks how a platform description is sorted into Windows versions, how uname texts become an OS
 * record, and that asking about the running system starts no process. The table-driven tests feed
 * made-up inputs and do not depend on the host, while the others query the real machine. The last
 * test counts forks of this process through a handler and compares the description with what the
 * uname program prints.
 */
#include "common/kxsystem.h"
#include "common/kxlog.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include <pthread.h>
#include <unistd.h>

TEST(CKXSystem, ClassifiesWindowsVersions)
{
    // The same version numbers can mean different systems: 5.2 is XP only with 64 bits, and 6.1 is
    // Windows 7 only when the system id is Windows, so the Linux row expects false throughout.
    const struct
    {
        wxOperatingSystemId os;
        int major, minor;
        wxBitness bits;
        bool vistaOrLater, xp, vista, seven;
    } cases[] = {
        {wxOS_WINDOWS_NT, 5, 1, wxBITNESS_32, false, true, false, false},
        {wxOS_WINDOWS_NT, 5, 2, wxBITNESS_64, false, true, false, false},
        {wxOS_WINDOWS_NT, 5, 2, wxBITNESS_32, false, false, false, false},
        {wxOS_WINDOWS_NT, 6, 0, wxBITNESS_64, true, false, true, false},
        {wxOS_WINDOWS_NT, 6, 1, wxBITNESS_64, true, false, false, true},
        {wxOS_WINDOWS_NT, 6, 2, wxBITNESS_64, true, false, false, false},
        {wxOS_WINDOWS_NT, 10, 0, wxBITNESS_64, false, false, false, false},
        {wxOS_UNIX_LINUX, 6, 1, wxBITNESS_64, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.os << " " << c.major << "." << c.minor);
        CKXSystem sys;
        sys.Init(wxPlatformInfo(wxPORT_BASE, -1, -1, c.os, c.major, c.minor, c.bits));
        EXPECT_EQ(sys.IsVistaOrLater(), c.vistaOrLater);
        EXPECT_EQ(sys.IsWindowsXP(), c.xp);
        EXPECT_EQ(sys.IsWindowsVista(), c.vista);
        EXPECT_EQ(sys.IsWindows7(), c.seven);
        EXPECT_FALSE(sys.IsUACEnabled());
    }

    // Capturing starts after the table loop, so the message looked for below must come from 6.3, a
    // version that has no name here but still counts as Vista or later.
    kxtest::ScopedCapture capture;
    CKXSystem sys;
    sys.Init(wxPlatformInfo(wxPORT_BASE, -1, -1, wxOS_WINDOWS_NT, 6, 3, wxBITNESS_64));
    EXPECT_TRUE(sys.IsVistaOrLater());
    EXPECT_TRUE(capture.log.Contains("Unknown Windows Version: Major: 6, Minor: 3"));
}

TEST(CKXSystem, ThisSystem)
{
    CKXSystem sys;
    EXPECT_FALSE(sys.IsVistaOrLater());
    EXPECT_FALSE(sys.IsUACEnabled());
    // Elevated means an effective user id of 0, so the expected value follows the account the
    // tests run under.
    EXPECT_EQ(sys.IsElevated(), geteuid() == 0);
    sys.ImpersonateUser(); // nothing to do here, and harmless
}

TEST(KXOSInfo, ReadsUnameAnswers)
{
    // Only the leading numbers of the release count: "6.8.0-45-generic" gives 6 and 8, "7" gives 7
    // and 0, and text without a number gives 0 and 0. The word size comes from the machine name
    // alone.
    const struct
    {
        const char *release, *machine;
        int major, minor;
        bool is64;
    } cases[] = {
        {"6.8.0-45-generic", "x86_64", 6, 8, true},
        {"5.15", "aarch64", 5, 15, true},
        {"4.19.0-rt", "armv7l", 4, 19, false},
        {"7", "i686", 7, 0, false},
        {"unknown", "x86_64", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        const KXOSInfo info = kxMakeOSInfo("Linux", c.release, c.machine);
        EXPECT_EQ(info.description, wxString("Linux ") + c.release + " " + c.machine);
        EXPECT_EQ(info.major, c.major);
        EXPECT_EQ(info.minor, c.minor);
        EXPECT_EQ(info.is64Bit, c.is64);
    }
}

namespace {

// Lives at namespace scope because the fork handler is a plain function pointer and cannot capture
// anything.
std::atomic<int> g_forks{0};

} // namespace

// Start-up asks both: neither may start a program (each answer of the toolkit's own queries
// costs a shell and a program), and the description is what `uname -s -r -m` prints.
TEST(KXOSInfo, TheSystemQueriesAndTheLogBannerStartNoProgram)
{
    std::string expected;
    // popen itself forks, so the expected text has to be fetched before the fork count is noted.
    if (FILE* pipe = popen("uname -s -r -m", "r")) {
        char line[512] = {};
        if (std::fgets(line, sizeof line, pipe))
            expected = line;
        pclose(pipe);
    }
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' '))
        expected.pop_back();

    // A fork handler cannot be unregistered. The static flag keeps a repeated run in the same
    // process from adding a second one, which would count each fork twice.
    static bool registered = false;
    if (!registered)
        registered = pthread_atfork(nullptr, [] { ++g_forks; }, nullptr) == 0;
    ASSERT_TRUE(registered);
    const int before = g_forks;
    const KXOSInfo& info = kxGetOSInfo();
    const CKXSystem system;
    const wxString banner = kxGetStartupBanner(wxGetCwd());
    EXPECT_EQ(g_forks, before);

    EXPECT_EQ(info.description, wxString::FromUTF8(expected));
    EXPECT_FALSE(system.IsVistaOrLater());
    EXPECT_TRUE(banner.Contains("\nOS: " + info.description + ". Version: ")) << banner;
}
