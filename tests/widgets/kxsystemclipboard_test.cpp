// The system clipboard's offers, asked on a private X server: the answer, its reuse within the
// accepted age, and the ask made while another holds the clipboard open.
#include "widgets/kxsystemclipboard.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

void Offer(const char* format)
{
    auto* data = new wxCustomDataObject(wxDataFormat(format));
    data->SetData(1, "x");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

} // namespace

TEST(SystemClipboard, OffersAnswersReusesAndNeverOpensTwice)
{
    using std::chrono::milliseconds;
    Offer("KXTestA");
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestA")}));
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}));
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB"), wxDataFormat("KXTestA")})) << "any of them";

    Offer("KXTestB");
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}, std::chrono::hours(1))) << "a recent answer stands";
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB")})) << "a fresh ask";

    // From inside another ask's wait: no, and the clipboard stays the outer ask's.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(kxClipboardOffers({wxDataFormat("KXTestB")}));
    EXPECT_TRUE(wxTheClipboard->IsOpened());
    EXPECT_TRUE(kxClipboardOffers({wxDataFormat("KXTestB")}, std::chrono::hours(1))) << "a recent answer needs no ask";
    wxTheClipboard->Close();
}
