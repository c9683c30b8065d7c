// The font face box as a user types into it on the private X server: completion from the face
// list, the list itself and the widths it asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxfontcombobox.h"

using namespace std::chrono_literals;

namespace {

// Types into a font combo box inside a real frame and compares the result with the face list the
// box itself offers. The fixture builds the box, shows the frame and waits until the X server
// finds it by title, because keys sent by xdotool go to whatever window has the focus. A small
// subclass opens the protected width measurement to the tests. Expected faces are looked up at run
// time, since the installed fonts differ from one machine to another.
class FontBoxProbe : public CKXFontComboBox
{
public:
    using CKXFontComboBox::CKXFontComboBox;
    wxCoord Width(size_t item) const { return OnMeasureItemWidth(item); }
};

class FontComboBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "font box test", wxPoint(40, 40), wxSize(300, 120));
        m_box = new FontBoxProbe(m_frame, 18236, wxString(), wxPoint(10, 10), wxSize(200, -1), 0, nullptr,
                                 wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "Font");
        m_frame->Show();
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        Window window = 0;
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), "font box test");
            return window != 0;
        }, 60s));
        kxtest::FocusWindow(m_display.get(), window);
    }
    void TearDown() override
    {
        // A top-level window is deleted later, from the event loop, so the pump lets the frame and
        // its box go before the next test looks for the same title.
        m_frame->Destroy();
        kxtest::PumpToolkitEvents();
    }
    // The first face, in list order, that starts with prefix in either case.
    static wxString FirstWith(const wxString& prefix)
    {
        for (const wxString& face : CKXFontComboBox::GetFaceList())
            if (face.Lower().StartsWith(prefix.Lower()))
                return face;
        return wxString();
    }
    void Type(const std::vector<std::string>& args) { ASSERT_TRUE(kxtest::RunXdotoolPumping(args)); }

    wxFrame* m_frame = nullptr;
    FontBoxProbe* m_box = nullptr;
    kxtest::XDisplayPtr m_display;
};

TEST_F(FontComboBox, ListsEveryFaceOnceInCodeOrderAndAsksForAtMost400Pixels)
{
    const std::vector<wxString>& faces = CKXFontComboBox::GetFaceList();
    ASSERT_FALSE(faces.empty());
    ASSERT_EQ(m_box->GetCount(), faces.size());
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    // Comparing neighbours finds every duplicate only because the list was just shown to be
    // sorted.
    EXPECT_TRUE(std::adjacent_find(faces.begin(), faces.end()) == faces.end());
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_FALSE(faces[i].StartsWith("@")) << faces[i];
        const wxCoord width = m_box->Width(i);
        EXPECT_GT(width, 16) << faces[i];
        EXPECT_LE(width, 400) << faces[i];
        // Measuring again must give the same width.
        EXPECT_EQ(m_box->Width(i), width);
    }
    EXPECT_STREQ(m_box->GetClassInfo()->GetClassName(), L"CKXFontComboBox");
}

TEST_F(FontComboBox, TypingCompletesTheFaceButNotAfterBackspace)
{
    const wxString face = FirstWith("d");
    if (face.empty())
        GTEST_SKIP() << "no face starts with d";
    wxTextCtrl* text = m_box->GetTextCtrl();
    ASSERT_NE(text, nullptr);
    const wxRect r = text->GetScreenRect();
    Type({"mousemove", std::to_string(r.x + 10), std::to_string(r.y + r.height / 2), "click", "1"});
    text->SetFocus();
    kxtest::PumpUntil([&] { return text->HasFocus(); }, 5s);

    Type({"type", "d"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_box->GetValue() == face; })) << m_box->GetValue();
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    // The typed letter stays outside the selection and the completed rest is selected: a face of
    // 11 letters gives 1 to 11. The next key therefore replaces the completion, and Backspace
    // leaves one letter.
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, long(face.length()));

    // Backspace removes the completed part (the typed letter now in the face's case) and
    // completes nothing.
    const wxString first = face.Left(1);
    Type({"key", "BackSpace"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_box->GetValue() == first; })) << m_box->GetValue();
    // The value already matches here; the extra wait gives a late completion time to show itself.
    kxtest::YieldFor(100);
    EXPECT_EQ(m_box->GetValue(), first);

    // A prefix no face has stays as typed.
    Type({"type", "qqzx"});
    // The letter left by Backspace is still there, so the four new ones follow it.
    EXPECT_TRUE(kxtest::PumpUntil([&] { return m_box->GetValue() == first + "qqzx"; })) << m_box->GetValue();
}

} // namespace
