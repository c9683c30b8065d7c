// The object page's Style group rows on a real project: each edit gives every selected object a
// new own part (or none) in one step, and a new base style resizes toggles at once.
#include <functional>

#include "commands/kxcontrolcmdaction.h"
#include "editors/propgrid/kxrefproperties.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/styles/kxstyle.h"
#include "tests/editors/propgrid/controlpagetestutil.h"

namespace {

// Tests put objects on a slide of the fixture's project, open the page for them and change a row
// by its name. Edit is used where the step should also run, so that the model can be read straight
// after it and Undo can be tried. BuildCommand is used where the command must be looked at before
// it runs, or where a null result is the expected refusal. Results are read from the objects
// themselves rather than from the page's rows, and a null own part means that the base style's
// part applies.
class ControlPageStyleTest : public kxtest::ControlPageTest
{
protected:
    // Gives 0 both for a missing own fill and for one of another kind, because dynamic_cast turns
    // a null pointer or a wrong type into null. A solid fill of colour 0 would read the same, so
    // compare the result with a non-zero colour.
    static std::uint32_t OwnFillColour(const CKXControl* control)
    {
        const auto* solid = dynamic_cast<const CKXFillSolidStyle*>(control->GetStyle().GetOwn().GetFill());
        return solid ? solid->GetColour() : 0;
    }
    // The 40 by 30 rectangle differs from the 16 by 16 that the check box style gives, so a resize
    // shows. release() hands the object to the slide; the returned pointer does not own it and is
    // good while the slide holds it.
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
    // The wrong kind for a check box, which has to refuse it.
    CKXBaseStyle m_radioStyle{kxBASESTYLE_RADIOBUTTON};
};

TEST_F(ControlPageStyleTest, FillColourKeepsAlphaAndObjectsWithoutASolidFillLoseTheirOwn)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    // The top byte is alpha. Picking opaque red for 0x800000FF must keep the 0x80 and replace the
    // rest, which gives 0x80FF0000.
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0x800000FFu));
    CKXControl* image = Add(kxCONTROL_IMAGE);
    image->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillImageStyle>());
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "style.fill.color", WXVARIANT(wxColour(255, 0, 0)));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Fill Style");
    // One action for each object, also for the image, whose action takes its own fill away instead
    // of recolouring it.
    EXPECT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_FILL, kxCTRL_CMD_FILL}));
    EXPECT_EQ(OwnFillColour(note), 0x80FF0000u);
    EXPECT_EQ(image->GetStyle().GetOwn().GetFill(), nullptr) << "its base style's fill shows again";
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(OwnFillColour(note), 0x800000FFu);
    // Undo has to bring back a fill that the edit removed entirely, so the pointer is checked
    // before its type is read.
    ASSERT_NE(image->GetStyle().GetOwn().GetFill(), nullptr);
    EXPECT_EQ(image->GetStyle().GetOwn().GetFill()->GetType(), kxFILL_IMAGE);
}

TEST_F(ControlPageStyleTest, PartRowsGiveEveryObjectTheSamePartOrNone)
{
    CKXControl* notes[] = {Add(kxCONTROL_NOTE), Add(kxCONTROL_BUTTON)};
    // Both objects start with an own line; without it the null checks after the edit would pass
    // even if the edit did nothing.
    for (CKXControl* note : notes)
        note->GetStyle().GetOwn().SetLine(std::make_unique<CKXLineSolidStyle>());
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // -1 is the choice for no own part: the edit still makes a command, and that command clears
    // the line of both objects.
    ASSERT_NE(Edit(page, "style.line", -1L), nullptr);
    for (CKXControl* note : notes)
        EXPECT_EQ(note->GetStyle().GetOwn().GetLine(), nullptr);

    // Presets replace the whole shadow, also where there was none.
    ASSERT_NE(Edit(page, "style.shadow.presets", 3L), nullptr);
    // The row's value 3 is also the index of the preset the page owns. The static_cast does not
    // check the type, so this index must keep naming a shadow.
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
    // Kept to show that the refused radio button style left the box alone, and later that Undo
    // returns to this very style.
    CKXBaseStyle* before = box->GetStyle().GetBaseStyle();
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BuildCommand("style.base", kxMakeReference(&m_radioStyle, kxVT_BASE_STYLE)), nullptr);
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), before);

    const KXCommand* command = Edit(page, "style.base", kxMakeReference(&m_checkBoxStyle, kxVT_BASE_STYLE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Base Style");
    // The style action comes first and the new size follows in the same command, so one Undo takes
    // back both.
    EXPECT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_BASE_STYLE, kxCTRL_CMD_RECT}));
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), &m_checkBoxStyle);
    // The top left corner stays at 10, 20; just the size changes, from 40 by 30 to 16 by 16.
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 16, 16));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 40, 30));
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), before);
    // Redo must repeat the resize too, not the style alone.
    ASSERT_TRUE(m_history.history.Redo());
    EXPECT_EQ(box->GetStyle().GetBaseStyle(), &m_checkBoxStyle);
    EXPECT_EQ(box->GetRect(), wxRect(10, 20, 16, 16));
}

TEST_F(ControlPageStyleTest, BaseStyleOfANoteWithoutFitWaitsForTheCommand)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    // With the fit flag cleared the command holds the style action alone, with no rectangle action
    // beside it.
    note->SetFlags(note->GetFlags() & ~kxCTRL_AUTOFIT);
    CKXBaseStyle* before = note->GetStyle().GetBaseStyle();
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // Built without being run, so the time between building and submitting can be checked. A note
    // accepts a check box style, although a check box refuses a radio button style.
    std::unique_ptr<KXCommand> command =
        page->BuildCommand("style.base", kxMakeReference(&m_checkBoxStyle, kxVT_BASE_STYLE));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(Codes(*command), std::vector<int>{kxCTRL_CMD_BASE_STYLE});
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before) << "nothing changes before the command runs";
    // The move leaves command null, so from here the step is reached through the history.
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
    library.SetName("Broken Style");
    // Dropping the table makes the storing itself fail. It has to happen before the edit, which
    // would otherwise be able to add the style.
    ASSERT_NE(m_project.GetDatabase()->Execute("DROP TABLE [basestyles];"), -1000);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BuildCommand("style.base", kxMakeReference(&library, kxVT_BASE_STYLE)), nullptr);
    EXPECT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before) << "the old base style stays";

    // Picked in the grid: the notice names the style that could not be added.
    m_notices.clear();
    m_panel->GetManager()->GetGrid()->ChangePropertyValue("style.base", kxMakeReference(&library, kxVT_BASE_STYLE));
    // Runs the events that the grid edit may have queued, before the notices are counted.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_TRUE(m_notices.front().Contains("\"Broken Style\"")) << m_notices.front();
    EXPECT_EQ(note->GetStyle().GetBaseStyle(), before);
    // Neither attempt may leave a step that the user could undo.
    EXPECT_EQ(m_history.history.GetCommands().GetCount(), 0u);
}

TEST_F(ControlPageStyleTest, CheckBoxOfAnAnswerResizedByItsStyleLaysTheAnswerOutAgain)
{
    auto owned = std::make_unique<CKXAnswerControl>(kxANSWER_CHECKBOX, &m_project, wxString());
    CKXAnswerControl* answer = owned.get();
    answer->GetLabel()->SetFlags(answer->GetLabel()->GetFlags() & ~kxCTRL_AUTOFIT);
    ASSERT_GE(m_slide->AddTopLevelControl(owned.release(), -1), 0);
    CKXControl* box = answer->GetInput();
    CKXControl* label = answer->GetLabel();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(label, nullptr);
    // The box ends at x 29 and the label starts at 39. The style shrinks the box, so the label has
    // to move left to keep the answer's spacing.
    box->SetRect(wxRect(0, 0, 30, 30));
    label->SetRect(wxRect(39, 5, 80, 20));
    // The check box alone is selected inside its answer.
    answer->SetSelected(true);
    box->SetSelected(true);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // Although the answer is selected as well, the page works on the part inside it. The later
    // checks depend on this, since the answer itself is not the object being restyled.
    ASSERT_EQ(page->GetSelection(), std::vector<CKXControl*>{box});
    const KXCommand* command = Edit(page, "style.base", kxMakeReference(&m_checkBoxStyle, kxVT_BASE_STYLE));
    ASSERT_NE(command, nullptr);
    // The style, the box's old size, then the old places of both parts.
    EXPECT_EQ(Codes(*command),
              (std::vector<int>{kxCTRL_CMD_BASE_STYLE, kxCTRL_CMD_RECT, kxCTRL_CMD_RECT, kxCTRL_CMD_RECT}));
    EXPECT_EQ(box->GetRect(), wxRect(0, 0, 16, 16));
    // 15 is the right edge of the new box as wxRect counts it: 0 + 16 - 1.
    EXPECT_EQ(label->GetRect().x, 15 + answer->GetSpacing()) << "the label follows the smaller box";
    ASSERT_TRUE(m_history.history.Undo());
    // The box has two rectangle actions, one for the resize and one for the layout. Undo must end
    // on the first old size, 30 by 30, and not on the 16 by 16 in between.
    EXPECT_EQ(box->GetRect(), wxRect(0, 0, 30, 30));
    EXPECT_EQ(label->GetRect(), wxRect(39, 5, 80, 20));
}

TEST_F(ControlPageStyleTest, EachFieldRowChangesItsOwnField)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    // A reference to the style data, not to its parts: an edit replaces a part, so a pointer to
    // the line or fill taken here would go stale.
    CKXStyleData& own = note->GetStyle().GetOwn();
    auto line = std::make_unique<CKXLineSolidStyle>();
    // Four different bytes, so a change to the wrong one shows: opacity 0x80 must turn 0x11223344
    // into 0x80223344.
    line->SetColour(0x11223344u);
    own.SetLine(std::move(line));
    own.SetFill(std::make_unique<CKXFillGradientStyle>());
    own.SetText(std::make_unique<CKXTextStyle>());
    auto shadow = std::make_unique<CKXDropShadow>();
    shadow->SetType(kxSHADOW_SHOWN);
    own.SetShadow(std::move(shadow));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // Looks the line up again at every call. The unchecked cast holds as long as the edits keep
    // the line solid.
    const auto solidLine = [&] { return static_cast<const CKXLineSolidStyle&>(*own.GetLine()); };
    const auto gradient = [&] { return static_cast<const CKXFillGradientStyle&>(*own.GetFill()); };
    // The cases run in order on one note with no Undo between them, so later ones see earlier
    // edits. The dash case uses this: it also expects the bevel join set just before to survive.
    const struct
    {
        const char* row;
        wxVariant value;
        std::function<bool()> changed;
    } cases[] = {
        {"style.line.width", 7L, [&] { return solidLine().GetWidth() == 7; }},
        {"style.line.opacity", 0x80L, [&] { return solidLine().GetColour() == 0x80223344u; }},
        {"style.line.cap", long(kxLINE_CAP_SQUARE), [&] { return solidLine().GetCap() == kxLINE_CAP_SQUARE; }},
        {"style.line.join", long(kxLINE_JOIN_BEVEL), [&] { return solidLine().GetJoin() == kxLINE_JOIN_BEVEL; }},
        {"style.line.dashstyle", long(kxLINE_DASH_DOT),
         [&] { return solidLine().GetDashStyle() == kxLINE_DASH_DOT && solidLine().GetJoin() == kxLINE_JOIN_BEVEL; }},
        {"style.fill.grad_rot", 45L, [&] { return gradient().GetRotation() == 45; }},
        {"style.fill.grad_style", 1L, [&] { return gradient().GetGradientStyle() == 1; }},
        {"style.text.font_size", 21L, [&] { return own.GetText()->GetFontSize() == 21; }},
        {"style.text.font_bold", true, [&] { return own.GetText()->GetFontWeight() == wxFONTWEIGHT_BOLD; }},
        {"style.text.font_italic", true, [&] { return own.GetText()->GetFontStyle() == wxFONTSTYLE_ITALIC; }},
        {"style.text.font_underline", true, [&] { return own.GetText()->GetFontUnderlined(); }},
        {"style.text.halign", 3L, [&] { return own.GetText()->GetAlignment() == wxTEXT_ALIGNMENT_RIGHT; }},
        {"style.text.valign", 2L, [&] { return own.GetText()->GetVerticalAlignment() == 2; }},
        {"style.text.font_face", wxString("Serif"), [&] { return !own.GetText()->GetFontFaceName().empty(); }},
        {"style.shadow.radius", 9L, [&] { return own.GetShadow()->GetRadius() == 9; }},
        {"style.shadow.angle", 135L, [&] { return own.GetShadow()->GetAngle() == 135; }},
        {"style.shadow.distance", 6L, [&] { return own.GetShadow()->GetDistance() == 6; }},
    };
    for (const auto& c : cases) {
        // The row is named on failure, since the loop would otherwise not tell which case broke.
        ASSERT_NE(Edit(page, c.row, c.value), nullptr) << c.row;
        EXPECT_TRUE(c.changed()) << c.row;
    }
}

} // namespace
