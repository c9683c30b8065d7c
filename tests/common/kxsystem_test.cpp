#include "common/kxsystem.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(CKXSystem, ClassifiesWindowsVersions)
{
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
    EXPECT_EQ(sys.IsElevated(), geteuid() == 0);
    sys.ImpersonateUser(); // nothing to do here, and harmless
}
