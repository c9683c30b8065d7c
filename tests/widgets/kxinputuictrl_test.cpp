// The input entry control driven as a user drives it: keys and clicks through xdotool on the
// private X server, in a modeless dialog so that the dialog's own key handling is present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/sizer.h>

#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxinputuictrl.h"

using namespace std::chrono_literals;

namespace {

class InputUICtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dialog = new wxDialog(nullptr, wxID_ANY, "input control test", wxPoint(40, 40), wxSize(300, 200));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (int mode = kxINPUT_KEYSTROKE; mode <= kxINPUT_MULTILINE; ++mode) {
            m_ctrl[mode] = new CKXInputUICtrl(mode, m_dialog, wxID_ANY);
            m_ctrl[mode]->Bind(wxEVT_TEXT, [this, mode](wxCommandEvent& e) {
                m_values[mode].push_back(m_ctrl[mode]->GetKeyValue());
                e.Skip();
            });
            sizer->Add(m_ctrl[mode], 0, wxEXPAND | wxALL, 2);
        }
        m_dialog->SetSizer(sizer);
        m_dialog->Layout();
        m_dialog->Show();
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        Window window = 0;
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), "input control test");
            return window != 0;
        }, 60s));
        kxtest::FocusWindow(m_display.get(), window);
    }
    void TearDown() override
    {
        m_dialog->Destroy();
        kxtest::PumpToolkitEvents();
    }

    void Focus(int mode)
    {
        m_ctrl[mode]->SetFocus();
        ASSERT_TRUE(kxtest::PumpUntil([&] { return wxWindow::FindFocus() == m_ctrl[mode]; }));
    }
    void Xdo(const std::vector<std::string>& args) { ASSERT_TRUE(kxtest::RunXdotoolPumping(args)); }
    bool WaitValue(int mode, std::uint32_t value)
    {
        return kxtest::PumpUntil([&] { return m_ctrl[mode]->GetKeyValue() == value; });
    }
    // Moves the pointer into the middle of a control.
    void PointAt(int mode)
    {
        const wxRect r = m_ctrl[mode]->GetScreenRect();
        Xdo({"mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + r.height / 2)});
    }

    wxDialog* m_dialog = nullptr;
    CKXInputUICtrl* m_ctrl[4] = {};
    std::vector<std::uint32_t> m_values[4];
    kxtest::XDisplayPtr m_display;
};

TEST_F(InputUICtrlTest, KeyStrokeModeCapturesEveryKeyWithItsModifiers)
{
    CKXInputUICtrl* keys = m_ctrl[kxINPUT_KEYSTROKE];
    EXPECT_EQ(keys->GetToolTipText(), "Press key with optional modifiers");
    EXPECT_TRUE(keys->HasFlag(wxTE_READONLY));
    Focus(kxINPUT_KEYSTROKE);

    // A modifier alone shows its name; the next key completes the stroke.
    Xdo({"keydown", "shift"});
    ASSERT_TRUE(WaitValue(kxINPUT_KEYSTROKE, 0x4000000u));
    EXPECT_EQ(keys->GetValue(), "Shift");
    Xdo({"key", "a"});
    Xdo({"keyup", "shift"});
    ASSERT_TRUE(WaitValue(kxINPUT_KEYSTROKE, 67108929u));
    EXPECT_EQ(keys->GetValue(), "Shift+A");

    struct Case
    {
        const char* keys;
        std::uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {"Tab", 9, "Tab"},
        {"KP_Home", 313, "Home"},
        {"ctrl+End", 33554744u, "Ctrl+End"},
        {"Home", 313, "Home"},
        {"Escape", 27, "Esc"},
        {"Return", 13, "Enter"},
        {"KP_Delete", WXK_DELETE, nullptr},
        {"Down", WXK_DOWN, "Down Arrow"},
    };
    for (const Case& c : cases) {
        // The previous stroke is cleared first, so that a repeated value is seen arriving.
        keys->SetKeyValue(0);
        EXPECT_TRUE(keys->GetValue().empty());
        Xdo({"key", c.keys});
        EXPECT_TRUE(WaitValue(kxINPUT_KEYSTROKE, c.value)) << c.keys << " gave " << keys->GetKeyValue();
        if (c.text) {
            EXPECT_EQ(keys->GetValue(), c.text) << c.keys;
        }
        EXPECT_EQ(wxWindow::FindFocus(), keys) << c.keys << " moved the focus";
        EXPECT_TRUE(m_dialog->IsShown()) << c.keys << " reached the dialog";
    }
    EXPECT_EQ(keys->GetInsertionPoint(), keys->GetLastPosition());

    // A value set by the caller shows without a text event.
    const size_t events = m_values[kxINPUT_KEYSTROKE].size();
    keys->SetKeyValue(0x2000000u + 'S');
    EXPECT_EQ(keys->GetValue(), "Ctrl+S");
    EXPECT_EQ(m_values[kxINPUT_KEYSTROKE].size(), events);
}

TEST_F(InputUICtrlTest, MouseClickModeTakesClicksAndNothingElse)
{
    CKXInputUICtrl* mouse = m_ctrl[kxINPUT_MOUSECLICK];
    EXPECT_EQ(mouse->GetToolTipText(), "Click mouse with optional modifier keys");
    PointAt(kxINPUT_MOUSECLICK);
    Xdo({"keydown", "ctrl", "click", "3", "keyup", "ctrl"});
    ASSERT_TRUE(WaitValue(kxINPUT_MOUSECLICK, 3u + 0x2000000u));
    EXPECT_EQ(mouse->GetValue(), "Ctrl+Right click");

    // The wheel, the middle button and typed keys change nothing. Had the right click opened
    // the text menu, the menu would take the next left click and the value would stay.
    Xdo({"click", "4", "click", "5", "click", "2"});
    Focus(kxINPUT_MOUSECLICK);
    Xdo({"key", "x", "Escape"});
    Xdo({"click", "1"});
    ASSERT_TRUE(WaitValue(kxINPUT_MOUSECLICK, 1u));
    EXPECT_EQ(m_values[kxINPUT_MOUSECLICK], (std::vector<std::uint32_t>{3u + 0x2000000u, 1u}));
    EXPECT_EQ(mouse->GetValue(), "Left click");
    EXPECT_TRUE(m_dialog->IsShown());

    // Away from the last click, so that click and the next one make no double click.
    const wxRect r = mouse->GetScreenRect();
    Xdo({"mousemove", std::to_string(r.x + 5), std::to_string(r.y + r.height / 2)});
    Xdo({"keydown", "shift", "click", "--repeat", "2", "1", "keyup", "shift"});
    ASSERT_TRUE(WaitValue(kxINPUT_MOUSECLICK, 4u + 0x4000000u)) << mouse->GetKeyValue();
    EXPECT_EQ(mouse->GetValue(), "Shift+Left double-click");
}

TEST_F(InputUICtrlTest, TextModesAreOrdinaryTextFields)
{
    CKXInputUICtrl* line = m_ctrl[kxINPUT_TEXT];
    EXPECT_EQ(line->GetToolTipText(), "Enter text here");
    EXPECT_FALSE(line->IsMultiLine());
    EXPECT_FALSE(line->HasFlag(wxTE_READONLY));
    EXPECT_TRUE(m_ctrl[kxINPUT_MULTILINE]->IsMultiLine());
    Focus(kxINPUT_TEXT);
    Xdo({"type", "hi"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return line->GetValue() == "hi"; }));
    line->SetKeyValue(65);
    EXPECT_EQ(line->GetValue(), "hi");
    EXPECT_EQ(line->GetKeyValue(), 0u);

    // The dynamic factory makes a key-stroke control.
    wxObject* made = wxCreateDynamicObject("CKXInputUICtrl");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CKXInputUICtrl*>(made)->GetMode(), kxINPUT_KEYSTROKE);
    delete made;
}

} // namespace
