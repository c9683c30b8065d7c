/*
 * Draws composites by passing drawing, flag, media and invalidation calls on to one renderer per
 * child, and toggles and drop-down boxes by cutting cells or stretched pieces out of the picture
 * in their image fill. Those pictures are loaded on first use through LoadFillPicture and kept
 * until a fill change drops them. A text box is a note whose DrawAtTime adds the answer as typed
 * so far, kept as a bitmap that is rendered again when the typed length changes.
 */
#include "model/render/kxinteractiverenderers.h"

#include <algorithm>
#include <cmath>

#include "core/kxtextutils.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcestable.h"

namespace {

// The picture of the style's image fill, from the library for ids 1 to 9999, else from the
// project. Without a project a toggle still asks the library; a drop-down's skin of another
// id is not the library's, and asking there would also reset the item's recorded size.
CKXGraphicsBitmap LoadFillPicture(const CKXStyle& style, CKXProject* project, bool libraryWithoutProject)
{
    // A null bitmap is the answer to each failure: no fill, a fill of another type, no picture
    // chosen, no table or a failed decode. Callers test for it with IsNull.
    const CKXFillStyle* fill = style.GetFill();
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return CKXGraphicsBitmap();
    CKXResourceItemInfo* item = static_cast<const CKXFillImageStyle*>(fill)->GetImage();
    if (!item)
        return CKXGraphicsBitmap();
    const int id = item->GetId();
    CKXResourcesTableMan* table = nullptr;
    // With a project, id 120 goes to the library and id 12000 to the project. Without one, id
    // 12000 goes to the library for a toggle and gives a null bitmap for a drop-down.
    if ((id >= 1 && id <= 9999) || (!project && libraryWithoutProject))
        table = KXSingleton<KXTemplateManager>::Get()->GetResourcesTable();
    else if (project)
        table = project->GetResourcesTable();
    if (!table)
        return CKXGraphicsBitmap();
    const wxImage image = table->LoadItemImage(item);
    return image.IsOk() ? CKXGraphicsBitmap(image) : CKXGraphicsBitmap();
}

} // namespace

// ---- composite

CKXCompositeRenderer::CKXCompositeRenderer(CKXCompositeControl* composite, CKXProject* project)
    : CKXControlRenderer(composite, project)
{
    for (CKXControl* child : composite->GetChildList()) {
        std::unique_ptr<CKXControlRenderer> renderer(
            KXControlFactory::Get()->CreateRenderer(child, project));
        // Children the factory has no renderer for are left out, so an index in m_children need
        // not match the index in the child list.
        if (!renderer)
            continue;
        // Answer labels and matching boxes show their letter from the question's list.
        if (const CKXQuestionControl* question = kxFindParentQuestion(child))
            renderer->SetNumberingSource(&question->GetAnswerList());
        m_children.push_back(std::move(renderer));
    }
}

CKXCompositeRenderer::~CKXCompositeRenderer() = default;

void CKXCompositeRenderer::Draw(CKXGraphicsContext& context)
{
    if (m_control->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    for (const auto& child : m_children)
        child->Draw(context);
}

wxRect CKXCompositeRenderer::GetBounds()
{
    // An empty rectangle is replaced rather than united, so that the point (0, 0) is not pulled
    // into the bounds of children lying elsewhere. Without children the result stays empty.
    wxRect bounds(0, 0, 0, 0);
    for (const auto& child : m_children) {
        const wxRect b = child->GetBounds();
        bounds = bounds.IsEmpty() ? b : bounds.Union(b);
    }
    return bounds;
}

void CKXCompositeRenderer::Invalidate(int changes)
{
    CKXControlRenderer::Invalidate(changes);
    for (const auto& child : m_children)
        child->Invalidate(changes);
}

void CKXCompositeRenderer::SetFlags(std::uint32_t flags)
{
    // Each child tests its own m_flags while drawing, so the flags have to be handed down as well.
    CKXControlRenderer::SetFlags(flags);
    for (const auto& child : m_children)
        child->SetFlags(flags);
}

void CKXCompositeRenderer::PrepareMedia()
{
    for (const auto& child : m_children)
        child->PrepareMedia();
}

void CKXCompositeRenderer::ReleaseMedia()
{
    for (const auto& child : m_children)
        child->ReleaseMedia();
}

// ---- check box and radio button

CKXToggleCtrlRenderer::CKXToggleCtrlRenderer(CKXToggleControl* toggle, CKXProject* project)
    : CKXControlRenderer(toggle, project), m_toggle(toggle)
{
}

bool CKXToggleCtrlRenderer::LoadStateImage()
{
    // A null image is asked for again at every call. The minimum of 2 x 3 pixels keeps each cell
    // of the two columns and three rows at least one pixel wide and high.
    if (m_stateImage.IsNull())
        m_stateImage = LoadFillPicture(m_toggle->GetStyle(), m_project, true);
    return !m_stateImage.IsNull() && m_stateImage.GetWidth() >= 2 && m_stateImage.GetHeight() >= 3;
}

void CKXToggleCtrlRenderer::Draw(CKXGraphicsContext& context)
{
    if (m_toggle->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    if (!LoadStateImage())
        return;
    // Integer division: a 33 x 50 image has cells of 16 x 16, and the spare pixels at the right
    // and bottom go unused. GetBounds divides the same way, so bounds and drawing agree.
    const double cw = m_stateImage.GetWidth() / 2, ch = m_stateImage.GetHeight() / 3;
    const wxPoint at = m_toggle->GetRect().GetTopLeft();
    const double column = m_toggle->IsChecked() ? 0 : cw;
    context.PushState();
    // The cell keeps its own size; of the toggle's rectangle only the top left corner counts.
    context.DrawBitmap(m_stateImage, wxRect2DDouble(column, 0, cw, ch),
                       wxRect2DDouble(at.x, at.y, cw, ch), 255);
    context.PopState();
}

wxRect CKXToggleCtrlRenderer::GetBounds()
{
    const wxPoint at = m_toggle->GetRect().GetTopLeft();
    if (!LoadStateImage())
        return wxRect(at, wxSize(16, 16));
    return wxRect(at, wxSize(m_stateImage.GetWidth() / 2, m_stateImage.GetHeight() / 3));
}

void CKXToggleCtrlRenderer::Invalidate(int changes)
{
    if (changes & kxCHANGE_FILL)
        m_stateImage = CKXGraphicsBitmap();
    CKXControlRenderer::Invalidate(changes);
}

bool CKXToggleCtrlRenderer::GetStateBitmaps(std::vector<CKXGraphicsBitmap>& list,
                                            const wxSize& size, double scale)
{
    // The bitmaps are appended, so whatever the list held before stays in front of them.
    if (size.x <= 0 || size.y <= 0 || !LoadStateImage())
        return false;
    const double cw = m_stateImage.GetWidth() / 2, ch = m_stateImage.GetHeight() / 3;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            CKXGraphicsBitmap bitmap(size.x, size.y);
            std::unique_ptr<CKXGraphicsContext> context(
                CKXGraphicsContext::CreateFromBitmap(bitmap));
            if (!context || !context->IsOk())
                return false;
            // The size is in pixels of the new bitmap and is not multiplied by the scale: a 16 x
            // 16 cell at scale 1.5 covers 24 x 24 of it.
            if (std::fabs(scale - 1.0) > 0.001)
                context->Scale(scale, scale);
            context->DrawBitmap(m_stateImage, wxRect2DDouble(column * cw, row * ch, cw, ch),
                                wxRect2DDouble(0, 0, cw, ch), 255);
            // The context is closed before the bitmap is handed on, so that nothing is still
            // drawing on it.
            context.reset();
            list.push_back(bitmap);
        }
    }
    return true;
}

// ---- text box

CKXTextInputRenderer::CKXTextInputRenderer(CKXTextInput* textInput, CKXProject* project)
    : CKXNoteRenderer(textInput, project), m_textInput(textInput)
{
}

wxString CKXTextInputRenderer::GetTypedText(wxInt64 time) const
{
    const wxString answer = m_textInput->GetAnswer();
    if (answer.empty())
        return answer;
    // A negative length stands for the whole answer. A length of 0 gives an empty string, for
    // which DrawAtTime adds nothing to the box.
    const int length = m_textInput->GetTypedLength(time);
    // wxString counts code points here, so a cut never splits a character.
    wxString typed = length < 0 ? answer : answer.Left(static_cast<std::size_t>(length));
    // Masked after the cut, so the asterisks follow the typing: three of eight characters typed
    // show three asterisks.
    if (m_textInput->IsPassword())
        typed = wxString(wxT('*'), typed.length());
    return typed;
}

bool CKXTextInputRenderer::NeedsRedraw(wxInt64 time0, wxInt64 time1)
{
    if (CKXControlRenderer::NeedsRedraw(time0, time1))
        return true;
    // Typing matters just where DrawAtTime shows it: on a box without a parent, with the text flag
    // set and an answer to type.
    if (!IsShownOnTimeLine() || !m_textInput->IsActiveAt(time0) || m_textInput->GetParent() ||
        !(m_flags & kxRENDER_TEXT) || m_textInput->GetAnswer().empty())
        return false;
    // Three characters at both times need no redraw; three at one and four at the other do.
    return m_textInput->GetTypedLength(time0) != m_textInput->GetTypedLength(time1);
}

void CKXTextInputRenderer::DrawAtTime(CKXGraphicsContext& context, wxInt64 time)
{
    if (!IsShownOnTimeLine() || m_textInput->GetStartTime() < 0)
        return;
    const CKXControl* top = m_textInput->GetTopLevel();
    if (time < top->GetStartTime())
        return;
    // A negative duration means no end. The sum is made in 64 bits so that a late start and a long
    // duration cannot overflow an int. At exactly start plus duration the box is still drawn.
    const int duration = top->GetDuration(kxDURATION_RESOLVE_MEDIA);
    if (duration >= 0 && static_cast<wxInt64>(top->GetStartTime()) + duration < time)
        return;
    double progress = 0;
    // While an effect runs, its animation supplies the whole frame; neither the box nor the typed
    // text is added.
    if (CKXEffectAnimation* animation = GetEffectFrame(time, progress)) {
        animation->Draw(context, progress);
        return;
    }

    // The box without its own text: played back, it shows what the viewer types.
    const std::uint32_t flags = m_flags;
    m_flags &= ~kxRENDER_TEXT;
    Draw(context);
    // Restored before the call of NeedsRedraw below, which reads the text flag from m_flags and
    // would see no typing progress without it.
    m_flags = flags;
    if (m_textInput->GetParent() || !(flags & kxRENDER_TEXT))
        return;

    const wxRect area = GetContentRect(true);
    const wxString typed = GetTypedText(time);
    if (typed.empty() || area.width <= 4 || area.height <= 4)
        return;
    double x, y, w, h;
    const double scale = MapToDevice(context, area, x, y, w, h);
    // m_typedTime is the time the kept bitmap was rendered for, not that of the last frame, so
    // successive frames with the same typed length share one bitmap.
    if (m_typedBitmap.IsNull() || NeedsRedraw(time, m_typedTime)) {
        m_typedTime = time;
        // The answer is the author's plain text: escaped before it becomes markup.
        const wxString page = kxMakeHtmlDocument(kxEscapeHTML(typed, kxESCAPE_HTML_TEXT),
                                                 m_textInput->GetStyle().GetText());
        int width = area.width, height = area.height, limit = 0;
        m_textInput->GetTextLayout(width, height, limit);
        m_typedBitmap = kxGetHTMLRenderClient().Render(page, width, height, scale, true, limit, true);
    }
    if (m_typedBitmap.IsNull())
        return;
    // Text wider than the box keeps its end in view.
    if (m_typedBitmap.GetWidth() > w) {
        // With w at 100 and a bitmap 130 wide, x moves 30 to the left, and the right edge of the
        // text stays at the right edge of the box.
        x += w - m_typedBitmap.GetWidth();
        w = m_typedBitmap.GetWidth();
    }
    DrawAligned(context, m_typedBitmap, area, x, y, w, h, m_textInput->GetStyle().GetText());
}

// ---- drop-down box

std::vector<KXSkinPiece> kxCutSkin(const KXSkinMeasures& skin, const wxSize& imageSize,
                                   const wxSize& boxSize)
{
    // The image holds three rows, and a row is the height that the bands divide up. arrowTop
    // counts from the top of the row, arrowBottom from its bottom, so the five bands add up to
    // exactly one row.
    const int bw = imageSize.x, row = imageSize.y / 3;
    const int width = boxSize.x, height = boxSize.y;
    std::vector<KXSkinPiece> pieces;

    // Source and drawn heights of the five bands, top to bottom.
    const int bands[5] = {skin.top, skin.arrowTop - skin.top, row - skin.arrowBottom - skin.arrowTop,
                          skin.arrowBottom - skin.bottom, skin.bottom};
    // One band of zero or less gives up the split, which also keeps the division below from having
    // a zero divisor.
    bool fiveBands = std::all_of(std::begin(bands), std::end(bands), [](int b) { return b > 0; });
    double drawn[5] = {};
    if (fiveBands) {
        // Borders and arrow keep their height, and the two bands beside the arrow share the rest
        // in proportion. With bands 3, 7, 10, 7, 3 and a box 50 high, the rest is 34 and the drawn
        // heights are 3, 17, 10, 17, 3.
        const double rest = height - bands[4] - bands[2] - bands[0];
        const double upper = static_cast<double>(bands[1]) * rest / (bands[3] + bands[1]);
        drawn[0] = bands[0];
        drawn[1] = upper;
        drawn[2] = bands[2];
        drawn[3] = rest - upper;
        drawn[4] = bands[4];
        fiveBands = upper >= 1 && rest - upper >= 1;
    }
    // With borders of 4 and 16, an image 40 wide and a box 120 wide, the middle 20 pixels are
    // stretched to 100.
    const int middle = bw - skin.right - skin.left, drawnMiddle = width - skin.right - skin.left;
    const bool threeColumns = skin.left > 0 && skin.right > 0 && middle > 0 && drawnMiddle > 0;

    // One horizontal strip of the image drawn into one strip of the box.
    const auto strip = [&](double sy, double sh, double dy, double dh) {
        if (!threeColumns) {
            pieces.push_back({{0, sy, double(bw), sh}, {0, dy, double(width), dh}});
            return;
        }
        pieces.push_back({{0, sy, double(skin.left), sh}, {0, dy, double(skin.left), dh}});
        pieces.push_back({{double(skin.left), sy, double(middle), sh},
                          {double(skin.left), dy, double(drawnMiddle), dh}});
        pieces.push_back({{double(skin.left + middle), sy, double(skin.right), sh},
                          {double(skin.left + drawnMiddle), dy, double(skin.right), dh}});
    };
    if (fiveBands) {
        double sy = 0, dy = 0;
        for (int i = 0; i < 5; ++i) {
            strip(sy, bands[i], dy, drawn[i]);
            sy += bands[i];
            dy += drawn[i];
        }
    } else if (threeColumns) {
        strip(0, row, 0, height);
    } else {
        // With neither split possible, the source is the full height of the image and not just its
        // top row.
        pieces.push_back({{0, 0, double(bw), double(imageSize.y)}, {0, 0, double(width), double(height)}});
    }
    return pieces;
}

CKXComboBoxRenderer::CKXComboBoxRenderer(CKXComboBoxCtrl* box, CKXProject* project)
    : CKXControlRenderer(box, project), m_box(box)
{
}

void CKXComboBoxRenderer::UpdateSkin()
{
    // Measures and skin are filled together, and a kept skin means the measures still fit it. The
    // measures are reset first so that none of an earlier style are left over.
    if (!m_skin.IsNull())
        return;
    m_measures = KXSkinMeasures();
    if (!kxGetSkinMeasures(m_box->GetStyle(), m_measures))
        return;
    m_skin = LoadFillPicture(m_box->GetStyle(), m_project, false);
}

wxRect CKXComboBoxRenderer::GetContentRect(bool withMargins)
{
    return m_box->GetContentRect(withMargins);
}

void CKXComboBoxRenderer::Invalidate(int changes)
{
    if (changes & kxCHANGE_FILL)
        m_skin = CKXGraphicsBitmap();
    CKXControlRenderer::Invalidate(changes);
}

void CKXComboBoxRenderer::Draw(CKXGraphicsContext& context)
{
    const wxRect r = m_box->GetRect();
    if ((m_box->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN)) || r.IsEmpty())
        return;
    UpdateSkin();
    if (!m_skin.IsNull()) {
        for (const KXSkinPiece& piece :
             kxCutSkin(m_measures, wxSize(m_skin.GetWidth(), m_skin.GetHeight()), r.GetSize())) {
            // kxCutSkin works for a box at (0, 0), so each piece is moved to the box's own corner.
            wxRect2DDouble to = piece.destination;
            to.m_x += r.x;
            to.m_y += r.y;
            context.DrawBitmap(m_skin, piece.source, to, 255);
        }
    }
    if (!(m_flags & kxRENDER_TEXT))
        return;
    // The text has its own test and is drawn even when no skin could be loaded.
    const wxRect content = GetContentRect(true);
    if (m_box->GetHtmlText().empty() || content.width <= 4 || content.height <= 4)
        return;
    DrawTextBitmap(context, content);
}
