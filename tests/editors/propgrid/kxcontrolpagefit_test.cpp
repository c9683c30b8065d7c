// Fit to text from the object page, measured by the real renderer program: the object is fitted
// at once, and one Undo gives back both its size and the flag.
#include "commands/kxcontrolcmdaction.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "tests/editors/propgrid/controlpagetestutil.h"
#include "tests/support/testsupport.h"

namespace {

// The renderer's single-instance lock file lives in HOME.
kxtest::TempHome g_fitHome;

using ControlPageFitTest = kxtest::ControlPageTest;

TEST_F(ControlPageFitTest, TickingFitsAtOnceAndUndoRestoresSizeThenFlag)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    static_cast<CKXNote*>(note)->SetShapeType(kxSHAPE_RECTANGLE);
    note->SetHtmlText("<div style=\"width:120px;height:30px\"></div>");
    note->SetFlags(note->GetFlags() & ~kxCTRL_AUTOFIT);
    const wxRect before(40, 60, 500, 400);
    note->SetRect(before);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);

    std::unique_ptr<KXCommand> command = page->BuildCommand("autofit_text", true);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "AutoFit Text");
    EXPECT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_FLAGS, kxCTRL_CMD_RECT}));
    const wxRect fitted = note->GetRect();
    EXPECT_EQ(fitted.GetTopLeft(), before.GetTopLeft());
    EXPECT_LT(fitted.width, 300) << "fitted while the command was built";
    EXPECT_EQ(note->GetFlags() & kxCTRL_AUTOFIT, 0u) << "the flag waits for the command";
    ASSERT_TRUE(m_history.SubmitCommand(std::move(command)));
    EXPECT_NE(note->GetFlags() & kxCTRL_AUTOFIT, 0u);
    EXPECT_EQ(note->GetRect(), fitted);
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(note->GetRect(), before);
    EXPECT_EQ(note->GetFlags() & kxCTRL_AUTOFIT, 0u);

    // Unticking only clears the flag.
    ASSERT_TRUE(m_history.history.Redo());
    command = page->BuildCommand("autofit_text", false);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Codes(*command), std::vector<int>{kxCTRL_CMD_FLAGS});
}

} // namespace
