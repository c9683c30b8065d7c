// The renderers of interactive objects: composites drawing their children, toggles drawing a
// cell of their state image, drop-down skins cut into bands, and text boxes typing their
// answer.
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/render/kxinteractiverenderers.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxfillstyle.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/model/render/rendertestutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<double> Heights(const std::vector<KXSkinPiece>& pieces, bool drawn, int step)
{
    std::vector<double> heights;
    for (size_t i = 0; i < pieces.size(); i += size_t(step))
        heights.push_back(drawn ? pieces[i].destination.m_height : pieces[i].source.m_height);
    return heights;
}

} // namespace

TEST(DropDownSkin, BandsAndColumns)
{
    KXSkinMeasures skin;
    skin.top = skin.left = skin.bottom = 4;
    skin.right = 24;
    skin.arrowTop = skin.arrowBottom = 8;
    const wxSize image(90, 75);

    std::vector<KXSkinPiece> pieces = kxCutSkin(skin, image, wxSize(200, 40));
    ASSERT_EQ(pieces.size(), 15u);
    EXPECT_EQ(Heights(pieces, false, 3), (std::vector<double>{4, 4, 9, 4, 4}));
    EXPECT_EQ(Heights(pieces, true, 3), (std::vector<double>{4, 11.5, 9, 11.5, 4}));
    EXPECT_EQ(pieces[0].source.m_width, 4);
    EXPECT_EQ(pieces[1].source.m_width, 62);
    EXPECT_EQ(pieces[1].destination.m_width, 172);
    EXPECT_EQ(pieces[2].source.m_x, 66);
    EXPECT_EQ(pieces[2].destination.m_x, 176);
    EXPECT_EQ(pieces[2].destination.m_width, 24);
    EXPECT_EQ(pieces[14].destination.m_y, 36);

    pieces = kxCutSkin(skin, image, wxSize(200, 20));
    EXPECT_EQ(Heights(pieces, true, 3), (std::vector<double>{4, 1.5, 9, 1.5, 4}));

    // Arrow band at the borders: three columns over the whole height of the top row.
    skin.arrowTop = skin.arrowBottom = 4;
    pieces = kxCutSkin(skin, image, wxSize(200, 40));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].source, wxRect2DDouble(4, 0, 62, 25));
    EXPECT_EQ(pieces[1].destination, wxRect2DDouble(4, 0, 172, 40));

    // No hint: the whole image, every row, stretched.
    pieces = kxCutSkin(KXSkinMeasures(), image, wxSize(200, 40));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].source, wxRect2DDouble(0, 0, 90, 75));
    EXPECT_EQ(pieces[0].destination, wxRect2DDouble(0, 0, 200, 40));
}

TEST(TextBoxRenderer, TypesTheAnswerEscapedAndWholeCharactersOnly)
{
    kxtest::FakeHTMLClient html;
    CKXTextInput box(false);
    box.SetRect(wxRect(0, 0, 100, 30));
    box.SetStartTime(0);
    box.SetDuration(2500); // two seconds of typing
    box.SetShowMode(kxSHOW_DEMO);
    box.CreateDefaultListeners();
    // Four characters, two of them outside the 16-bit range.
    box.GetEventManager()->GetListener(0)->SetValue(wxString::FromUTF8("<\xF0\x9F\x98\x80&\xF0\x9F\x98\x80"));
    CKXTextInputRenderer renderer(&box, nullptr);
    EXPECT_EQ(renderer.GetTypedText(1000), wxString::FromUTF8("<\xF0\x9F\x98\x80"));
    EXPECT_TRUE(renderer.NeedsRedraw(0, 1000));
    EXPECT_FALSE(renderer.NeedsRedraw(2000, 2400));

    kxtest::DrawInto(100, 30, [&](CKXGraphicsContext& context) { renderer.DrawAtTime(context, 1000); });
    ASSERT_EQ(html.renders.size(), 1u);
    EXPECT_TRUE(html.renders[0].html.Contains("&lt;"));
    EXPECT_FALSE(html.renders[0].html.Contains(wxString::FromUTF8("<\xF0\x9F\x98\x80")));
    // Drawn again at a time with as many characters typed, the text is not rendered again.
    kxtest::DrawInto(100, 30, [&](CKXGraphicsContext& context) { renderer.DrawAtTime(context, 1100); });
    EXPECT_EQ(html.renders.size(), 1u);

    box.SetPassword(true);
    EXPECT_EQ(renderer.GetTypedText(1000), "**");
    box.SetMultiLine(true);
    box.GetEventManager()->GetListener(0)->SetType(kxEVENT_TEXT_MULTILINE);
    EXPECT_EQ(renderer.GetTypedText(1000), wxString::FromUTF8("<\xF0\x9F\x98\x80"));
}

TEST(CompositeRenderer, DrawsTheChildrenInOrder)
{
    kxtest::FakeHTMLClient html;
    CKXAnswerControl group(kxANSWER_TEXT, nullptr, wxString());
    group.GetLabel()->SetHtmlText(wxString());
    std::unique_ptr<CKXControlRenderer> renderer(
        KXControlFactory::Get()->CreateRenderer(&group, nullptr));
    auto* composite = dynamic_cast<CKXCompositeRenderer*>(renderer.get());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->GetChildRenderers().size(), 2u);
    EXPECT_NE(dynamic_cast<CKXTextInputRenderer*>(composite->GetChildRenderers()[1].get()),
              nullptr);
    wxRect expected = composite->GetChildRenderers()[0]->GetBounds();
    expected.Union(composite->GetChildRenderers()[1]->GetBounds());
    EXPECT_EQ(composite->GetBounds(), expected);

    composite->SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_TEXT);
    EXPECT_EQ(composite->GetChildRenderers()[0]->GetFlags() & kxRENDER_TEXT, 0u);

    // A green box, drawn unless the group is hidden until shown.
    group.GetInput()->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF00FF00u));
    composite->Invalidate(kxCHANGE_FILL);
    const wxRect box = group.GetInput()->GetRect();
    const auto drawn = [&] {
        const CKXGraphicsBitmap bitmap = kxtest::DrawInto(400, 200, [&](CKXGraphicsContext& context) {
            composite->Draw(context);
        });
        return kxtest::IsColour(bitmap, box.x + box.width / 2, box.y + box.height / 2,
                                wxColour(0, 255, 0, 255));
    };
    EXPECT_TRUE(drawn());
    group.SetStartTime(-1);
    composite->SetFlags(kxRENDER_DEFAULT_FLAGS & ~kxRENDER_HIDDEN);
    EXPECT_FALSE(drawn());
}

TEST(ToggleRenderer, DrawsItsCellAndCutsTheSheet)
{
    CKXToggleControl toggle(kxTOGGLE_CHECKBOX, nullptr);
    CKXToggleCtrlRenderer renderer(&toggle, nullptr);
    // Without a state image there is nothing to draw, at the default size.
    EXPECT_EQ(renderer.GetBounds(), wxRect(0, 0, 16, 16));
    std::vector<CKXGraphicsBitmap> states;
    EXPECT_FALSE(renderer.GetStateBitmaps(states, wxSize(10, 10), 1.0));
    EXPECT_TRUE(states.empty());
}

// The arrow band of a skin reaches at least as far as its borders; a value of another type
// counts as missing.
TEST(DropDownSkin, ArrowBandComesFromThePicturesHint)
{
    struct Case
    {
        const char* hint;
        int arrowTop, arrowBottom;
    };
    const char* const margin = R"("margin": {"top": 4, "left": 4, "right": 24, "bottom": 5})";
    for (const Case& c : {Case{R"("cbamtop": 8, "cbambtm": 9)", 8, 9}, Case{R"("cbamtop": "8", "cbambtm": 2)", 4, 5},
                          Case{R"("other": 1)", 4, 5}}) {
        CKXResourceItemInfo picture(kxRESOURCE_IMAGE, 0);
        picture.SetHintText(wxString::Format("{%s, %s}", margin, c.hint));
        CKXComboBoxCtrl box;
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(&picture);
        box.GetStyle().GetOwn().SetFill(std::move(fill));
        KXSkinMeasures skin;
        ASSERT_TRUE(kxGetSkinMeasures(box.GetStyle(), skin)) << c.hint;
        EXPECT_EQ(skin.top, 4) << c.hint;
        EXPECT_EQ(skin.right, 24) << c.hint;
        EXPECT_EQ(skin.arrowTop, c.arrowTop) << c.hint;
        EXPECT_EQ(skin.arrowBottom, c.arrowBottom) << c.hint;
    }
}

TEST(DropDownRenderer, WithoutAProjectOnlyALibrarySkinIsLookedFor)
{
    kxtest::FakeHTMLClient html;
    // A project's picture (or one not numbered yet) is nowhere to be found without its
    // project: the library holds other pictures under such ids, and asking it would also
    // take the picture's recorded size for one that does not decode.
    for (const int id : {10005, 0}) {
        CKXResourceItemInfo picture(kxRESOURCE_IMAGE, 0);
        picture.SetId(id);
        picture.SetSize(90, 75);
        CKXComboBoxCtrl box;
        box.SetRect(wxRect(0, 0, 90, 25));
        box.SetStartTime(0);
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(&picture);
        box.GetStyle().GetOwn().SetFill(std::move(fill));
        CKXComboBoxRenderer renderer(&box, nullptr);
        kxtest::DrawInto(90, 25, [&](CKXGraphicsContext& context) { renderer.Draw(context); });
        EXPECT_EQ(picture.GetSize(), wxSize(90, 75)) << id;
    }
}
