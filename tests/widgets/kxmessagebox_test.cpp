// The message box's buttons, result and check box, answered from inside its modal loop.
#include "widgets/kxmessagebox.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>

namespace {

wxArrayString Labels(std::initializer_list<const char*> labels)
{
    wxArrayString out;
    for (const char* l : labels)
        out.Add(l);
    return out;
}

void Click(wxDialog& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(click);
}

} // namespace

TEST(MessageBox, ButtonsAreNumberedAndAClickReturnsTheirIndex)
{
    CKXMessageBox box(Labels({"Retry", "Skip", "Abort"}), "Something failed.", "Export", nullptr,
                      wxART_WARNING);
    for (int id : {15999, 16000, 16001})
        EXPECT_NE(dynamic_cast<wxButton*>(box.FindWindow(id)), nullptr) << id;
    EXPECT_EQ(box.FindWindow(16002), nullptr);
    EXPECT_FALSE(box.IsCheckBoxChecked());

    box.CallAfter([&box] { Click(box, 16001); });
    EXPECT_EQ(box.ShowModal(), 2);
}

TEST(MessageBox, ClosingReturnsMinusOneAndTheCheckBoxIsHandedBack)
{
    CKXMessageBox box(Labels({"Yes", "No"}), "Go on with the export?", "Export", nullptr, wxART_QUESTION,
                      false, "Do not show this message again.");
    box.CallAfter([&box] {
        wxCheckBox* check = nullptr;
        for (wxWindow* child : box.GetChildren())
            if (auto* c = dynamic_cast<wxCheckBox*>(child))
                check = c;
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->GetValue());
        check->SetValue(true);
        box.Close();
    });
    EXPECT_EQ(box.ShowModal(), -1);
    EXPECT_TRUE(box.IsCheckBoxChecked());
    EXPECT_FALSE(box.IsShown());
}

TEST(MessageBox, ALongMessageWidensTheDialog)
{
    CKXMessageBox shortBox(Labels({"OK"}), "Short.", "", nullptr, wxART_INFORMATION);
    CKXMessageBox longBox(Labels({"OK"}), wxString('x', 300), "", nullptr, wxART_INFORMATION);
    EXPECT_GT(longBox.GetSize().GetWidth(), shortBox.GetSize().GetWidth() + 500);
    EXPECT_EQ(longBox.GetSize().GetHeight(), shortBox.GetSize().GetHeight());
}
