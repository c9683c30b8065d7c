// The object page's Style group rows on a real project: each edit gives every selected object a
// new own part (or none) in one step, and a new base style resizes toggles at once.
#include "app/commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/styles/kxstyle.h"
#include "tests/editors/propgrid/controlpagetestutil.h"

namespace {

class ControlPageStyleTest : public kxtest::ControlPageTest
{
protected:
    static std::uint32_t OwnFillColour(const CKXControl* control)
    {
        const auto* solid = dynamic_cast<const CKXFillSolidStyle*>(control->GetStyle().GetOwn().GetFill());
        return solid ? solid->GetColour() : 0;
    }
    CKXToggleControl* AddCheckBox()
    {
        auto owned = std::make_unique<CKXToggleControl>(kxTOGGLE_CHECKBOX, &m_project);
        CKXToggleControl* box = owned.get();
        box->SetRect(wxRect(10, 20, 40, 30));
        box->SetSelected(true);
        EXPECT_GE(m_slide->AddTopLevelControl(owned.release(), -1), 0);
        return box;
    }

    // Outlive the project, which releases the objects' uses of them when it closes.
    CKXBaseStyle m_checkBoxStyle{kxBASESTYLE_CHECKBOX};
    CKXBaseStyle m_radioStyle{kxBASESTYLE_RADIOBUTTON};
};

TEST_F(ControlPageStyleTest, FillColourKeepsAlphaAndObjectsWithoutASolidFillLoseTheirOwn)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0x800000FFu));
    CKXControl* image = Add(kxCONTROL_IMAGE);
    image->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillImageStyle>());
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "style.fill.color", WXVARIANT(wxColour(255, 0, 0)));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Fill Style");
    EXPECT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_FILL, kxCTRL_CMD_FILL}));
    EXPECT_EQ(OwnFillColour(note), 0x80FF0000u);
    EXPECT_EQ(image->GetStyle().GetOwn().GetFill(), nullptr) << "its base style's fill shows again";
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(OwnFillColour(note), 0x800000FFu);
    ASSERT_NE(image->GetStyle().GetOwn().GetFill(), nullptr);
    EXPECT_EQ(image->GetStyle().GetOwn().GetFill()->GetType(), kxFILL_IMAGE);
}

TEST_F(ControlPageStyleTest, PartRowsGiveEveryObjectTheSamePartOrNone)
{
    CKXControl* notes[] = {Add(kxCONTROL_NOTE), Add(kxCONTROL_BUTTON)};
    for (CKXControl* note : notes)
        note->GetStyle().GetOwn().SetLine(std::make_unique<CKXLineSolidStyle>());
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Edit(page, "style.line", -1L), nullptr);
    for (CKXControl* note : notes)
        EXPECT_EQ(note->GetStyle().GetOwn().GetLine(), nullptr);

    // Presets replace the whole shadow, also where there was none.
    ASSERT_NE(Edit(page, "style.shadow.presets", 3L), nullptr);
    const auto* preset = static_cast<const CKXDropShadow*>(page->GetOwnedObject(3));
    ASSERT_NE(preset, nullptr);
    for (CKXControl* note : notes) {
        ASSERT_NE(note->GetStyle().GetOwn().GetShadow(), nullptr);
        EXPECT_TRUE(note->GetStyle().GetOwn().GetShadow()->IsEqual(preset));
    }
    // No preset 9, and the gradient stops have their own dialog: no step for either.
    EXPECT_EQ(page->BuildCommand("style.shadow.presets", 9L), nullptr);
    EXPECT_EQ(page->BuildCommand("style.fill.grad_stops", wxString("x")), nullptr);
}

TEST_F(ControlPageStyleTest, CheckBoxTakesOnlyCheckBoxStylesAndTheirNaturalSize)
{
    CKXToggleControl* box = AddCheckBox();
    CKXBaseStyle* before = box->GetStyle().GetBaseStyle();
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BuildCommand("style.base", kxMakeReference(&m_radioStyle, kxVT_BASE_STYLE)), nullptr);
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), before);

    const KXCommand* command = Edit(page, "style.base", kxMakeReference(&m_checkBoxStyle, kxVT_BASE_STYLE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Base Style");
    EXPECT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_BASE_STYLE, kxCTRL_CMD_RECT}));
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), &m_checkBoxStyle);
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 16, 16));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 40, 30));
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), before);
    ASSERT_TRUE(m_history.history.Redo());
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), &m_checkBoxStyle);
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 16, 16));
}

TEST_F(ControlPageStyleTest, BaseStyleOfANoteWithoutFitWaitsForTheCommand)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    note->SetFlags(note->GetFlags() & ~kxCTRL_AUTOFIT);
    CKXBaseStyle* before = note->GetStyle().GetBaseStyle();
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    std::unique_ptr<KXCommand> command =
        page->BuildCommand("style.base", kxMakeReference(&m_checkBoxStyle, kxVT_BASE_STYLE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Codes(*command), std::vector<int>{kxCTRL_CMD_BASE_STYLE});
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before) << "nothing changes before the command runs";
    ASSERT_TRUE(m_history.SubmitCommand(std::move(command)));
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), &m_checkBoxStyle);
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before);
}

TEST_F(ControlPageStyleTest, BaseStyleThatCannotBeStoredDropsTheEditWithANotice)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    CKXBaseStyle* before = note->GetStyle().GetBaseStyle();
    // A library style the project lacks, and a project that cannot store it.
    CKXBaseStyle library(kxBASESTYLE_GENERAL);
    library.SetId(2500);
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [basestyles];"), -1000);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BuildCommand("style.base", kxMakeReference(&library, kxVT_BASE_STYLE)), nullptr);
    EXPECT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before) << "the old base style stays";
}

} // namespace
