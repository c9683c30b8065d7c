// The colour properties: text accepted and refused, the named colours in English, and the
// project colour entry.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include "editors/propgrid/kxcolourproperty.h"

namespace {

class ColourPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Colours");
        m_grid = new wxPropertyGrid(m_frame);
        // The grid owns the properties appended to it and the frame owns the grid, so destroying
        // the frame frees them all.
        m_colour = m_grid->Append(new CKXColourProperty("Fill", "fill", *wxBLACK));
        m_project = dynamic_cast<CKXProjectColourProperty*>(
            m_grid->Append(new CKXProjectColourProperty("Background", "background", *wxWHITE)));
    }
    void TearDown() override { m_frame->Destroy(); }

    static wxColour ColourOf(const wxVariant& value)
    {
        // The project colour property stores a pair of list index and colour, the plain one a bare
        // wxColour. Both are brought to a wxColour so that the tests can compare them alike.
        if (value.GetType() == "wxColourPropertyValue") {
            wxColourPropertyValue pair;
            pair << value;
            return pair.m_colour;
        }
        wxColour colour;
        colour << value;
        return colour;
    }
    static wxString Rgba(const wxColour& c)
    {
        return wxString::Format("(%d,%d,%d,%d)", c.Red(), c.Green(), c.Blue(), c.Alpha());
    }

    wxFrame* m_frame = nullptr;
    wxPropertyGrid* m_grid = nullptr;
    wxPGProperty* m_colour = nullptr;
    CKXProjectColourProperty* m_project = nullptr;
};

} // namespace

TEST_F(ColourPropertyTest, TextGivesANamedOrFourNumberColourAndNothingElse)
{
    struct Case
    {
        const char* text;
        const char* rgba; // null: refused
        int index;        // the selection once stored; -1 not checked
    };
    // Names are trimmed but must match in case. Bracketed text needs four parts: 300 is cut to a
    // byte, 300 - 256 = 44, parts that are no numbers give opaque white, and text after the
    // bracket is ignored. A colour that matches no named entry selects 18.
    const Case cases[] = {
        {"Red", "(255,0,0,255)", 11},
        {"  Red  ", "(255,0,0,255)", 11},
        {"Brown", "(166,124,81,255)", 8},
        {"red", nullptr, -1},
        {"RED", nullptr, -1},
        {"#FF0000", nullptr, -1},
        {"rgb(1,2,3)", nullptr, -1},
        {"(1,2,3)", nullptr, -1},
        {"Custom", nullptr, -1},
        {"(10, 20, 30, 40)", "(10,20,30,40)", 18},
        {"(300,0,0,255)", "(44,0,0,255)", 18},
        {"(a,b,c,d)", "(255,255,255,255)", 17},
        {"(1,2,3,4)junk", "(1,2,3,4)", 18},
    };
    for (const Case& c : cases) {
        wxVariant value;
        const bool ok = m_colour->StringToValue(value, c.text, 0);
        ASSERT_EQ(ok, c.rgba != nullptr) << c.text;
        if (!ok)
            continue;
        EXPECT_EQ(value.GetType(), "wxColour") << c.text;
        EXPECT_EQ(Rgba(ColourOf(value)), c.rgba) << c.text;
        // StringToValue leaves the property as it was, so the value is stored before the selection
        // is checked.
        m_colour->SetValue(value);
        EXPECT_EQ(m_colour->GetChoiceSelection(), c.index) << c.text;
    }
}

TEST_F(ColourPropertyTest, ShownTextsAreTheEnglishNamesOrTheColour)
{
    // An invalid colour is turned into opaque white, so the row has a name to show.
    auto* invalid = m_grid->Append(new CKXColourProperty("Line", "line", wxNullColour));
    EXPECT_EQ(Rgba(ColourOf(invalid->GetValue())), "(255,255,255,255)");
    EXPECT_EQ(invalid->GetValueAsString(), "White");

    m_colour->SetValue(WXVARIANT(wxColour(0, 128, 0)));
    EXPECT_EQ(m_colour->GetValueAsString(wxPG_VALUE_IS_CURRENT), "Green");
    m_colour->SetValue(WXVARIANT(wxColour(86, 52, 18)));
    EXPECT_EQ(m_colour->GetChoiceSelection(), 18);
    EXPECT_TRUE(m_colour->GetValueAsString(wxPG_VALUE_IS_CURRENT).Contains("86")) << "a custom colour shows numbers";
}

TEST_F(ColourPropertyTest, TheProjectEntryStandsForTheProjectColour)
{
    // The shared list has 19 entries, 0 to 18, with the custom colour last. The project's entry
    // follows at 19 in this property's own list, which leaves the plain colour rows without it.
    EXPECT_EQ(m_project->GetProjectSettingIndex(), 19);
    EXPECT_EQ(m_project->GetCustomColourIndex(), 18);
    EXPECT_EQ(CKXColourProperty::SharedChoices().GetCount(), 19u) << "the shared list keeps its entries";

    struct Case
    {
        wxUint32 rgb;
        const char* rgba;
        int index;
    };
    // Red is the low byte: 0x123456 gives red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18.
    const Case cases[] = {
        {0xFFFFFFFF, "(0,0,255,255)", 19}, // never set: blue
        {0x0000FF, "(255,0,0,255)", 11},
        {0x123456, "(86,52,18,255)", 18},
    };
    for (const Case& c : cases) {
        m_project->SetColourValue(c.rgb);
        EXPECT_EQ(Rgba(ColourOf(m_project->GetValue())), c.rgba) << c.rgb;
        EXPECT_EQ(m_project->GetChoiceSelection(), c.index) << c.rgb;
    }

    // The entry's text carries no numbers, so the colour that comes with index 19 is the one set
    // here.
    m_project->SetProjectColour(wxColour(1, 2, 3));
    wxVariant value;
    ASSERT_TRUE(m_project->StringToValue(value, " Project's Setting ", 0));
    wxColourPropertyValue pair;
    pair << value;
    EXPECT_EQ(pair.m_type, 19u);
    EXPECT_EQ(Rgba(pair.m_colour), "(1,2,3,255)");
    ASSERT_TRUE(m_project->StringToValue(value, "Red", 0));
    pair << value;
    EXPECT_EQ(pair.m_type, 11u);
    wxVariant plain;
    // The plain property has no such entry and refuses the text that the project property has just
    // accepted.
    EXPECT_FALSE(m_colour->StringToValue(plain, "Project's Setting", 0));
}
