// Fitting an object to its text through the real renderer program on the test's display.
#include "graphics/render/kxhtmlrenderer.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxtextstyle.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// The renderer's single-instance lock file lives in HOME.
kxtest::TempHome g_home;

int Measured(const wxString& html, int limit, int& height)
{
    int width = 0;
    height = 0;
    EXPECT_TRUE(KXHTMLRenderer::Get()->MeasureHTML(kxMakeHtmlDocument(html, nullptr), &width,
                                                   &height, limit, false));
    return width;
}

} // namespace

TEST(ControlFitToText, TheContentTakesTheMeasuredSizeInsideTheMargins)
{
    auto note = KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_NOTE);
    // A rectangle's text area is the whole rectangle.
    static_cast<CKXNote&>(*note).SetShapeType(kxSHAPE_RECTANGLE);
    const wxString box = "<div style=\"width:120px;height:30px\"></div>";
    note->SetHtmlText(box);
    note->SetRect(wxRect(40, 60, 500, 400));
    note->SetMargins(3, 4, 6, 7);
    note->FitToText();
    int height = 0;
    const int width = Measured(box, 490, height);
    ASSERT_GE(width, 120);
    ASSERT_GE(height, 30);
    EXPECT_EQ(note->GetRect(), wxRect(40, 60, width + 10, height + 10));
    EXPECT_EQ(note->GetFlags() & kxCTRL_AUTOFIT, 0u) << "the flag is set only while measuring";

    // Long text wraps at the content width it had.
    wxString words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    note->SetHtmlText(words);
    note->SetRect(wxRect(0, 0, 210, 20));
    note->FitToText();
    EXPECT_LE(note->GetRect().width, 210);
    EXPECT_GT(note->GetRect().height, 60);

    // Empty text measures as one empty line.
    note->SetHtmlText("");
    note->SetRect(wxRect(0, 0, 210, 20));
    note->FitToText();
    const int lineWidth = Measured("<br />", 200, height);
    EXPECT_EQ(note->GetRect(), wxRect(0, 0, lineWidth + 10, height + 10));
}

TEST(ControlFitToText, WithoutTheRendererNothingChanges)
{
    KXHTMLRenderer::Get()->Shutdown();
    auto note = KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetHtmlText("text");
    note->SetRect(wxRect(1, 2, 3, 4));
    note->FitToText();
    EXPECT_EQ(note->GetRect(), wxRect(1, 2, 3, 4));
}
