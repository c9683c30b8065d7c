// The tab art's kept tab sizes: the same as the toolkit's art measures for every caption, bitmap
// and close button, also after one of its fonts changed, and the measuring font left on the
// device context either way.
#include "widgets/kxtabart.h"

#include <memory>

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace {

struct TabCase
{
    const char* caption;
    bool withBitmap;
    int closeButton;
    bool active;
};

const TabCase kTabCases[] = {
    {"Thumbnails", true, wxAUI_BUTTON_STATE_HIDDEN, true},
    {"Titles", true, wxAUI_BUTTON_STATE_HIDDEN, false},
    {"Titles", false, wxAUI_BUTTON_STATE_HIDDEN, false},
    {"Titles", false, wxAUI_BUTTON_STATE_NORMAL, false},
    {"A much longer caption, with spaces", false, wxAUI_BUTTON_STATE_NORMAL, true},
    {"", false, wxAUI_BUTTON_STATE_HIDDEN, false},
};

TEST(TabArt, KeptTabSizesAreWhatTheToolkitsArtMeasuresAlsoAfterAFontChange)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tabs");
    wxBitmap target(200, 40);
    wxMemoryDC dc(target);
    const wxBitmapBundle bitmap(wxBitmap(16, 16));
    CKXTabArt ours;
    wxAuiGenericTabArt theirs;
    const auto compare = [&](const char* when) {
        // Twice each: the second answer is the kept one.
        for (int round = 0; round < 2; ++round) {
            for (const TabCase& tab : kTabCases) {
                SCOPED_TRACE(testing::Message() << when << ", " << tab.caption << ", round " << round);
                const wxBitmapBundle& shown = tab.withBitmap ? bitmap : wxBitmapBundle();
                int oursExtent = -1, theirsExtent = -2;
                dc.SetFont(*wxSWISS_FONT);
                const wxSize size =
                    ours.GetTabSize(dc, frame, tab.caption, shown, tab.active, tab.closeButton, &oursExtent);
                const wxFont left = dc.GetFont();
                EXPECT_EQ(size, theirs.GetTabSize(dc, frame, tab.caption, shown, tab.active, tab.closeButton,
                                                  &theirsExtent));
                EXPECT_EQ(oursExtent, theirsExtent);
                EXPECT_EQ(left, dc.GetFont()) << "the measuring font is left on the device context";
            }
        }
    };
    compare("default fonts");
    const wxFont large(wxFontInfo(20).Bold());
    ours.SetMeasuringFont(large);
    theirs.SetMeasuringFont(large);
    compare("a larger measuring font");
    std::unique_ptr<wxAuiTabArt> clone(ours.Clone());
    ASSERT_NE(dynamic_cast<CKXTabArt*>(clone.get()), nullptr) << "the tab rows a notebook adds keep the art";
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
}

} // namespace
