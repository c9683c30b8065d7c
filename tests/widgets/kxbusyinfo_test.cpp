// The busy notice's size from its message, and what replacing the message keeps.
#include "widgets/kxbusyinfo.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/stattext.h>

TEST(BusyInfo, ShortMessageGivesTheMinimumSizeAndSetMessageKeepsIt)
{
    {
        KXBusyInfo busy("Reading images...");
        KXInfoFrame* frame = busy.GetFrame();
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(frame->GetClientSize(), wxSize(400, 80));
        EXPECT_EQ(frame->GetTitle(), "Busy");

        busy.SetMessage("Unpacking " + wxString('x', 200));
        EXPECT_EQ(frame->GetText()->GetLabel(), "Unpacking " + wxString('x', 200));
        EXPECT_EQ(frame->GetClientSize(), wxSize(400, 80));
    }
    wxTheApp->ProcessIdle(); // the closed notice is destroyed here
}

TEST(BusyInfo, LongMessageWidensTheWindow)
{
    const wxString message(wxString('W', 40));
    KXBusyInfo busy(message);
    wxStaticText* label = busy.GetFrame()->GetText();
    const wxSize text = label->GetTextExtent(label->GetLabel());
    ASSERT_GT(text.GetWidth(), 340);
    ASSERT_LT(text.GetWidth(), 1000); // stays inside the test screen
    EXPECT_EQ(busy.GetFrame()->GetClientSize(), wxSize(text.GetWidth() + 60, 80));
}
