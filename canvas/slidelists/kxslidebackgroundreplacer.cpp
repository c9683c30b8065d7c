/*
 * Builds the two-pane dialog and turns the arrangement on its right side into one command. The
 * constructor reads the settings, creates both lists and the button column and binds the handlers
 * last; the destructor writes the settings back and unbinds. Zooming and fitting meet in
 * ApplyImageSize and share m_zoomScale and m_autoFit, while a resize fits at once and again in
 * idle time after the layout. Copying to the right changes m_captured and the right list together,
 * and the two must stay in step, because OK pairs slides from the projects and not from the list
 * items.
 */
#include "canvas/slidelists/kxslidebackgroundreplacer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"

namespace {

// The spelling is part of the stored settings: under a changed key, the values saved so far would
// no longer be found.
constexpr const char kReplacerZoomKey[] = "ui.slidebackgroundrepacer.zoomscale";
constexpr const char kReplacerAutoFitKey[] = "ui.slidebackgroundrepacer.autofit";
constexpr const char kReplacerSyncKey[] = "ui.slidebackgroundrepacer.sync";
constexpr const char kReplacerMaximizedKey[] = "ui.slidebackgroundrepacer.maximized";
constexpr const char kReplacerSizeKey[] = "ui.slidebackgroundrepacer.size";
// Within this of a bound, a zoom scale counts as being at it.
constexpr double kReplacerScaleEpsilon = 0.00001;

// The constructor binds these types on both lists and the destructor unbinds them from the same
// table, so a type added here is covered in both places.
const wxEventTypeTag<wxScrollWinEvent> kReplacerScrollEvents[] = {
    wxEVT_SCROLLWIN_TOP,      wxEVT_SCROLLWIN_BOTTOM,   wxEVT_SCROLLWIN_LINEUP,     wxEVT_SCROLLWIN_LINEDOWN,
    wxEVT_SCROLLWIN_PAGEUP,   wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE,
};

// Null when there is no configuration object. Both callers test for it: the dialog then opens with
// its defaults and stores nothing on closing.
CKXConfigsTableMan* ReplacerSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

// Puts a bold heading above the list and gives the list all the remaining height. The heading
// becomes a child of parent; the returned sizer belongs to whoever adds it to another sizer.
wxSizer* ReplacerListColumn(wxWindow* parent, const wxString& label, CKXSlideThumbnailCtrl* list)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->SetFont(text->GetFont().Bold());
    column->Add(text, 0, wxBOTTOM, 5);
    column->Add(list, 1, wxEXPAND);
    return column;
}

// Gives both lists the same look, so that thumbnails standing opposite each other can be compared.
void SetUpReplacerList(CKXSlideThumbnailCtrl& list)
{
    list.LoadImages();
    list.SetShowObjectIcons(false);
    list.SetShowSlideDuration(false);
    list.SetNumberInside(true);
}

// Leaves exactly the first item selected, or nothing in an empty list. On the right this also sets
// the place for copies: OnCopyToRight inserts at the selection, so with the first item still
// selected a copy lands at the top.
void SelectFirstReplacerItem(CKXSlideThumbnailCtrl& list)
{
    list.DeselectAll();
    if (list.GetCount() > 0)
        list.Select(0, true);
}

} // namespace

CKXSlideBackgroundReplacer::CKXSlideBackgroundReplacer(KXCommandDocument* document, CKXProject* captured,
                                                       bool selectedOnly, wxWindow* parent, wxWindowID id,
                                                       const wxString& title, const wxPoint& pos,
                                                       const wxSize& size, long style,
                                                       const KXEditableSlideListHelper& helper)
    : wxDialog(parent, id, title, pos, size, style)
    , m_document(document)
    , m_captured(captured)
    , m_helper(helper)
    , m_selectedOnly(selectedOnly)
{
    // These defaults hold on a first run or without settings: maximized, with 800 x 600 as the
    // size otherwise. The stored size is read only when the dialog was not maximized, and one of
    // the two branches below then overrides the size passed to the constructor.
    bool maximized = true;
    wxSize storedSize(800, 600);
    if (CKXConfigsTableMan* settings = ReplacerSettings()) {
        m_zoomScale = settings->GetDouble(kReplacerZoomKey, float(kMinZoomScale));
        m_autoFit = settings->GetBool(kReplacerAutoFitKey, true);
        m_syncScrolling = settings->GetBool(kReplacerSyncKey, true);
        maximized = settings->GetBool(kReplacerMaximizedKey, true);
        if (!maximized)
            storedSize = settings->GetSize(kReplacerSizeKey, storedSize);
    }
    SetMinSize(wxSize(400, 300));
    if (maximized)
        Maximize(true);
    else
        SetSize(storedSize);

    const long listStyle = 0x370 | wxHSCROLL | wxVSCROLL | wxBORDER_THEME;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    m_currentList = new CKXSlideThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, listStyle);
    SetUpReplacerList(*m_currentList);
    // Without a document or project the left list just stays empty; the rest of the dialog is
    // built all the same.
    if (CKXProject* project = DocumentProject()) {
        if (m_selectedOnly) {
            // The same selected slides are fetched again on OK in BuildAndSubmitReplacement, so
            // the left list shows the targets in the order in which they are paired.
            const auto& selected = project->GetSelectedSlideList();
            m_currentList->SetSlides(std::vector<CKXSlide*>(selected.begin(), selected.end()));
        } else {
            m_currentList->SetProject(project);
        }
    }
    SelectFirstReplacerItem(*m_currentList);
    row->Add(ReplacerListColumn(this, _("Current Slides"), m_currentList), 1, wxEXPAND | wxALL, 5);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    struct ButtonRow
    {
        Button which;
        wxBitmap icon;
        wxString tooltip;
    };
    // The order of the rows is the order of the buttons from top to bottom. Their place in
    // m_buttons comes from the first member, so rows can be moved freely, but each Button value
    // needs one, because the code below uses every entry without a null test. The sync row has no
    // icon or tooltip here since ShowSyncState sets both from the current state.
    const ButtonRow rows[] = {
        {kCopyButton, NamedBitmap("copy_right"), _("Copy selected slides on the left to the right")},
        {kLargerButton, CommandBitmap(16047), _("Larger Size")},
        {kActualSizeButton, CommandBitmap(16049), _("Actual Size")},
        {kAutoFitButton, CommandBitmap(16049), _("AutoFit Size")},
        {kSmallerButton, CommandBitmap(16048), _("Smaller Size")},
        {kSyncButton, wxBitmap(), wxString()},
        {kMoveToBottomButton, NamedBitmap("down"), _("Move selected slides on the right to the bottom")},
    };
    for (const ButtonRow& buttonRow : rows) {
        // A button needs some bitmap to be created; an icon that is missing leaves it blank.
        const wxBitmap icon = buttonRow.icon.IsOk() ? buttonRow.icon : wxBitmap(16, 16);
        auto* button = new wxBitmapButton(this, wxID_ANY, icon);
        if (!buttonRow.tooltip.empty())
            button->SetToolTip(buttonRow.tooltip);
        m_buttons[buttonRow.which] = button;
        middle->Add(button, 0, wxALL, 5);
    }
    // Hidden but still created and bound, so OnActualSize and GetButton work with it as with the
    // others.
    m_buttons[kActualSizeButton]->Hide();
    // Needs the sync button from the loop above and the setting read at the start.
    ShowSyncState();
    middle->AddStretchSpacer();
    row->Add(middle, 0, wxEXPAND);

    // Gets the helper as well, since this list has commands of its own.
    m_newList = new CKXEditableSlideThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, listStyle,
                                                  m_helper);
    SetUpReplacerList(*m_newList);
    m_newList->SetProject(m_captured);
    SelectFirstReplacerItem(*m_newList);
    row->Add(ReplacerListColumn(this, _("New Slides"), m_newList), 1, wxEXPAND | wxALL, 5);
    top->Add(row, 1, wxEXPAND);

    m_bottomSizer = new wxBoxSizer(wxHORIZONTAL);
    m_instructions = new wxTextCtrl(
        this, wxID_ANY,
        _("- Arrange new slides on the right in the same order as current slides on the left.\n- Then click OK to "
          "replace all slide backgrounds on the left pane with the corresponding ones on the right."),
        wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_NONE);
    m_instructions->SetForegroundColour(*wxBLUE);
    // With no border and the dialog's own background, the read-only text control looks like a
    // plain label but still wraps its lines.
    m_instructions->SetBackgroundColour(GetBackgroundColour());
    m_bottomSizer->Add(m_instructions, 1, wxALL, 5);
    m_buttonSizer = new wxStdDialogButtonSizer;
    m_okButton = new wxButton(this, wxID_OK);
    m_cancelButton = new wxButton(this, wxID_CANCEL);
    m_buttonSizer->AddButton(m_okButton);
    m_buttonSizer->AddButton(m_cancelButton);
    // Arranges the buttons in the platform's order, so it has to follow the AddButton calls.
    m_buttonSizer->Realize();
    m_bottomSizer->Add(m_buttonSizer, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(m_bottomSizer, 0, wxEXPAND | wxTOP, 5);
    SetSizer(top);

    Layout();
    Centre(wxBOTH);
    // Escape must not throw away the arrangement.
    SetEscapeId(wxID_NONE);

    // The update handlers ask both lists for their selections, so they are bound only now that
    // both lists exist.
    m_buttons[kCopyButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnCopyToRight, this);
    m_buttons[kCopyButton]->Bind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateCopyToRight, this);
    m_buttons[kLargerButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnZoomIn, this);
    m_buttons[kLargerButton]->Bind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateZoomIn, this);
    m_buttons[kActualSizeButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnActualSize, this);
    m_buttons[kAutoFitButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnAutoFit, this);
    m_buttons[kAutoFitButton]->Bind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateAutoFit, this);
    m_buttons[kSmallerButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnZoomOut, this);
    m_buttons[kSmallerButton]->Bind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateZoomOut, this);
    m_buttons[kSyncButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnToggleSync, this);
    m_buttons[kMoveToBottomButton]->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnMoveToBottom, this);
    m_buttons[kMoveToBottomButton]->Bind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateMoveToBottom, this);
    m_okButton->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnReplace, this);
    m_cancelButton->Bind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnCancel, this);
    for (const auto& type : kReplacerScrollEvents) {
        m_currentList->Bind(type, &CKXSlideBackgroundReplacer::OnPreviewScroll, this);
        m_newList->Bind(type, &CKXSlideBackgroundReplacer::OnPreviewScroll, this);
    }
    // Bound after everything is built: OnSize can reach FitThumbnails, which uses m_currentList
    // without a null test, and the Maximize or SetSize call near the start can already cause size
    // events.
    Bind(wxEVT_SIZE, &CKXSlideBackgroundReplacer::OnSize, this);
    Bind(wxEVT_IDLE, &CKXSlideBackgroundReplacer::OnIdle, this);

    // Fitting measures the left list's client area, which has its real size only after the Layout
    // call above.
    if (m_autoFit)
        FitThumbnails(true);
}

CKXSlideBackgroundReplacer::~CKXSlideBackgroundReplacer()
{
    // The window still exists here, so its state and size can be read. The size is stored for a
    // maximized dialog too, but the constructor uses it only when the maximized flag is false.
    if (CKXConfigsTableMan* settings = ReplacerSettings()) {
        settings->SetDouble(kReplacerZoomKey, float(m_zoomScale));
        settings->SetBool(kReplacerAutoFitKey, m_autoFit);
        settings->SetBool(kReplacerSyncKey, m_syncScrolling);
        settings->SetBool(kReplacerMaximizedKey, IsMaximized());
        settings->SetSize(kReplacerSizeKey, GetSize());
    }
    // The child windows are destroyed later, by the base class, so these pointers are still valid.
    // Unbinding mirrors the constructor line by line and keeps events sent during that destruction
    // from reaching handlers of an object that is already partly gone.
    m_buttons[kCopyButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnCopyToRight, this);
    m_buttons[kCopyButton]->Unbind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateCopyToRight, this);
    m_buttons[kLargerButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnZoomIn, this);
    m_buttons[kLargerButton]->Unbind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateZoomIn, this);
    m_buttons[kActualSizeButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnActualSize, this);
    m_buttons[kAutoFitButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnAutoFit, this);
    m_buttons[kAutoFitButton]->Unbind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateAutoFit, this);
    m_buttons[kSmallerButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnZoomOut, this);
    m_buttons[kSmallerButton]->Unbind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateZoomOut, this);
    m_buttons[kSyncButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnToggleSync, this);
    m_buttons[kMoveToBottomButton]->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnMoveToBottom, this);
    m_buttons[kMoveToBottomButton]->Unbind(wxEVT_UPDATE_UI, &CKXSlideBackgroundReplacer::OnUpdateMoveToBottom,
                                           this);
    m_okButton->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnReplace, this);
    m_cancelButton->Unbind(wxEVT_BUTTON, &CKXSlideBackgroundReplacer::OnCancel, this);
    Unbind(wxEVT_SIZE, &CKXSlideBackgroundReplacer::OnSize, this);
    Unbind(wxEVT_IDLE, &CKXSlideBackgroundReplacer::OnIdle, this);
    for (const auto& type : kReplacerScrollEvents) {
        m_currentList->Unbind(type, &CKXSlideBackgroundReplacer::OnPreviewScroll, this);
        m_newList->Unbind(type, &CKXSlideBackgroundReplacer::OnPreviewScroll, this);
    }
}

CKXProject* CKXSlideBackgroundReplacer::DocumentProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// Width and height are read under the project's lock so that they belong together. Without a
// project the result is 0 x 0, which ApplyImageSize and FitThumbnails both refuse.
wxSize CKXSlideBackgroundReplacer::ProjectSize() const
{
    CKXProject* project = DocumentProject();
    if (!project)
        return wxSize();
    wxCriticalSectionLocker lock(project->GetLock());
    return wxSize(project->GetWidth(), project->GetHeight());
}

// The function is tested first because calling an empty std::function throws. An empty bitmap is a
// normal result: the constructor puts a blank one in its place and ShowSyncState keeps the icon it
// has.
wxBitmap CKXSlideBackgroundReplacer::NamedBitmap(const wxString& name) const
{
    return m_helper.bitmap ? m_helper.bitmap(name, 1) : wxBitmap();
}

wxBitmap CKXSlideBackgroundReplacer::CommandBitmap(int commandId) const
{
    return m_helper.menu.commandBitmap ? m_helper.menu.commandBitmap(commandId, 1) : wxBitmap();
}

// ---- sizes

void CKXSlideBackgroundReplacer::ApplyImageSize(const wxSize& size)
{
    if (size.x < 1 || size.y < 1)
        return;
    // The casts give both pointers the common base type that the braced list needs.
    for (CKXSlideThumbnailCtrl* list : {static_cast<CKXSlideThumbnailCtrl*>(m_currentList),
                                        static_cast<CKXSlideThumbnailCtrl*>(m_newList)}) {
        // The size comes before the budget, because the budget is worked out for images of the
        // size then in force.
        list->SetThumbnailImageSize(size);
        list->SetCacheBudget(CKXSlideThumbnailCtrl::kDefaultCacheBudget);
        list->RequestThumbnails();
    }
}

void CKXSlideBackgroundReplacer::ApplyZoomScale()
{
    // Automatic fit has to end here, or the next resize would replace the chosen size with a
    // fitted one. For example, a 1920 x 1080 project at scale 0.5 gives 960 x 540 thumbnails.
    m_autoFit = false;
    wxSize size = ProjectSize();
    const float scale = float(m_zoomScale);
    size.Scale(scale, scale);
    ApplyImageSize(size);
}

// Finds the largest image in the project's proportions with which one whole cell fits into the
// left list, in width and in height. It does nothing when the project has no size or the list has
// no room, so the earlier thumbnails stay.
void CKXSlideBackgroundReplacer::FitThumbnails(bool secondPass)
{
    const wxSize project = ProjectSize();
    if (project.x < 1 || project.y < 1)
        return;
    const wxSize client = m_currentList->GetClientSize();
    const wxSize cell = m_currentList->GetItemSize();
    const wxSize image = m_currentList->GetThumbnailImageSize();
    const int spacing = m_currentList->GetSpacing();
    // What surrounds an image is taken off first: spacing on both sides and the part of the cell
    // outside the image. With a client area of 800 x 600, spacing 10, a cell of 220 x 140 and an
    // image of 200 x 110, this leaves 760 x 550.
    const int width = client.x - (2 * spacing + (cell.x - image.x));
    const int height = client.y - (2 * spacing + (cell.y - image.y));
    if (width < 1 || height < 1)
        return;
    wxSize fitted(width, height);
    // Compares the proportions by cross-multiplying, in 64 bits so that large sizes cannot
    // overflow. For 760 x 550 and a 1920 x 1080 project, 820800 is not above 1056000, so the width
    // limits: the height becomes 760 * 1080 / 1920 = 427, rounded down.
    if (wxInt64(width) * project.y > wxInt64(height) * project.x)
        fitted.x = int(wxInt64(height) * project.x / project.y);
    else
        fitted.y = int(wxInt64(width) * project.y / project.x);
    if (fitted.x < 1 || fitted.y < 1)
        return;
    // Keeps the scale in step with the fit, so that the next zoom step starts from the size on
    // screen. 760 of 1920 gives about 0.396. The fitted scale is not held to the zoom bounds.
    m_zoomScale = double(fitted.x) / project.x;
    ApplyImageSize(fitted);
    // The new size can make a scroll bar appear or vanish, which changes the room just measured.
    // The second call passes false, so there is at most one repeat even if the scroll bar would
    // keep switching.
    if (secondPass && m_currentList->GetClientSize() != client)
        FitThumbnails(false);
}

void CKXSlideBackgroundReplacer::OnZoomIn(wxCommandEvent&)
{
    // The cap makes the last step shorter: from 1.5 the product is 2.25, which becomes 2.0.
    m_zoomScale *= kZoomStep;
    if (m_zoomScale > kMaxZoomScale)
        m_zoomScale = kMaxZoomScale;
    ApplyZoomScale();
}

void CKXSlideBackgroundReplacer::OnUpdateZoomIn(wxUpdateUIEvent& event)
{
    // The difference is signed, so the button is also disabled when a fit has left the scale above
    // the maximum. The tolerance absorbs rounding, for instance from the setting being stored as a
    // float.
    event.Enable(kMaxZoomScale - m_zoomScale > kReplacerScaleEpsilon);
}

void CKXSlideBackgroundReplacer::OnZoomOut(wxCommandEvent&)
{
    // Stops at the minimum in the same way: 0.12 / 1.5 is 0.08, which becomes 0.1. After a capped
    // step, zooming out does not retrace the steps in: 2.0 goes to about 1.33 and not back to 1.5.
    m_zoomScale /= kZoomStep;
    if (m_zoomScale < kMinZoomScale)
        m_zoomScale = kMinZoomScale;
    ApplyZoomScale();
}

void CKXSlideBackgroundReplacer::OnUpdateZoomOut(wxUpdateUIEvent& event)
{
    event.Enable(m_zoomScale - kMinZoomScale > kReplacerScaleEpsilon);
}

void CKXSlideBackgroundReplacer::OnActualSize(wxCommandEvent&)
{
    // As in ApplyZoomScale, automatic fit must be off or the next resize would undo the choice.
    m_autoFit = false;
    m_zoomScale = 1.0;
    ApplyImageSize(ProjectSize());
}

void CKXSlideBackgroundReplacer::OnAutoFit(wxCommandEvent&)
{
    m_autoFit = true;
    FitThumbnails(true);
}

void CKXSlideBackgroundReplacer::OnUpdateAutoFit(wxUpdateUIEvent& event)
{
    event.Enable(!m_autoFit);
}

void CKXSlideBackgroundReplacer::OnSize(wxSizeEvent& event)
{
    // Fits at once with the list's present size; the pending flag makes OnIdle repeat this when
    // the layout is done. Skip lets the dialog's normal size handling run as well.
    if (m_autoFit)
        FitThumbnails(true);
    m_layoutPending = true;
    event.Skip();
}

void CKXSlideBackgroundReplacer::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The flag starts as true, so the first idle event also does a layout and a fit. It is cleared
    // before the work, so that a size event arriving meanwhile can request another round.
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    Layout();
    if (m_autoFit)
        FitThumbnails(true);
}

// ---- synchronous scrolling

void CKXSlideBackgroundReplacer::ShowSyncState()
{
    wxBitmapButton* button = m_buttons[kSyncButton];
    const wxBitmap icon = NamedBitmap(m_syncScrolling ? "scroll_sync_enabled" : "scroll_sync_disabled");
    if (icon.IsOk())
        button->SetBitmap(icon);
    // The tooltip names what a click will do, while the icon shows the present state.
    button->SetToolTip(m_syncScrolling ? _("Disable Synchronous Scrolling") : _("Enable Synchronous Scrolling"));
}

void CKXSlideBackgroundReplacer::OnToggleSync(wxCommandEvent&)
{
    m_syncScrolling = !m_syncScrolling;
    // Records where both lists stand now; their difference is the distance to keep. Switching off
    // leaves the marks alone, and until the first switch-on both are 0, so the lists then run
    // level.
    if (m_syncScrolling) {
        m_leftScrollMark = m_currentList->GetViewStart().y;
        m_rightScrollMark = m_newList->GetViewStart().y;
    }
    ShowSyncState();
}

void CKXSlideBackgroundReplacer::OnPreviewScroll(wxScrollWinEvent& event)
{
    // The source list scrolls itself after this handler, from the position read here.
    event.Skip(true);
    if (!m_syncScrolling)
        return;
    wxScrolledWindow* target = nullptr;
    int offset = 0;
    wxPoint start;
    if (event.GetEventObject() == m_currentList) {
        start = m_currentList->GetViewStart();
        target = m_newList;
        // With marks of 10 on the left and 25 on the right the offset is 15: when the left list is
        // at 12, the right one goes to 27. From the right list the sign is reversed. The
        // horizontal position is passed on without an offset.
        offset = m_rightScrollMark - m_leftScrollMark;
    } else if (event.GetEventObject() == m_newList) {
        start = m_newList->GetViewStart();
        target = m_currentList;
        offset = m_leftScrollMark - m_rightScrollMark;
    } else {
        return;
    }
    target->Scroll(start.x, start.y + offset);
}

// ---- the right list

void CKXSlideBackgroundReplacer::OnCopyToRight(wxCommandEvent&)
{
    // Selections may come in the order of clicking; sorting makes the copies follow the order of
    // the left list.
    std::vector<int> selection = m_currentList->GetSelections();
    std::sort(selection.begin(), selection.end());
    std::vector<CKXSlide*> slides;
    for (const int index : selection)
        if (CKXSlide* slide = m_currentList->GetSlideAt(index))
            slides.push_back(slide);
    if (slides.empty() || !m_captured)
        return;

    // Copies go in front of the selected item on the right, or at the end when nothing is
    // selected. With item 2 selected, two copies become items 2 and 3 and the old item 2 moves to
    // 4.
    int position = m_newList->GetSelection();
    if (position < 0)
        position = m_newList->GetCount();
    // Only the new copies are to be selected afterwards, so the old selection goes once its
    // position has been read.
    m_newList->DeselectAll();
    int last = -1;
    for (CKXSlide* slide : slides) {
        // The copy belongs to the unique_ptr until the project has accepted it. Its resources are
        // brought from the document's project into the captured one before the slide is added
        // there.
        std::unique_ptr<CKXSlide> copy(slide->Clone(false));
        m_captured->ImportSlideResources(copy.get(), DocumentProject(), nullptr, nullptr);
        // Anything but 0 means that the slide was refused: the copy is deleted at the end of this
        // pass, and position stays put so that the next copy leaves no gap.
        if (m_captured->AddSlide(copy.get(), position) != 0)
            continue;
        // From here the slide is no longer held by the unique_ptr. The clamp keeps the index valid
        // for the list, whose count grows with each pass.
        const int at = m_newList->Insert(new CKXSlideThumbnailItem(copy.release()),
                                         std::clamp(position, 0, m_newList->GetCount()));
        m_newList->Select(at, true);
        last = at;
        ++position;
    }
    if (last >= 0)
        m_newList->EnsureVisible(last);
}

void CKXSlideBackgroundReplacer::OnUpdateCopyToRight(wxUpdateUIEvent& event)
{
    event.Enable(!m_currentList->GetSelections().empty());
}

void CKXSlideBackgroundReplacer::OnMoveToBottom(wxCommandEvent& event)
{
    // Calls the list's own command handler directly, so the button and the list's command do the
    // same thing.
    m_newList->MoveToBottom(event);
}

void CKXSlideBackgroundReplacer::OnUpdateMoveToBottom(wxUpdateUIEvent& event)
{
    event.Enable(!m_newList->GetSelections().empty());
}

// ---- OK and Cancel

void CKXSlideBackgroundReplacer::BuildAndSubmitReplacement()
{
    // Reset first, so that the count describes this run only, even when there is nothing to do.
    m_failedImports = 0;
    CKXProject* project = DocumentProject();
    if (!project || !m_captured)
        return;
    auto command = std::make_unique<KXCommand>(m_document, true, _("Replace Slide Backgrounds"), nullptr);

    const auto& sources = m_captured->GetSlideList();
    // A copy of the pointers gives both modes one type to walk through.
    std::vector<CKXSlide*> targets;
    if (m_selectedOnly)
        targets.assign(project->GetSelectedSlideList().begin(), project->GetSelectedSlideList().end());
    else
        targets.assign(project->GetSlideList().begin(), project->GetSlideList().end());

    auto source = sources.begin();
    // Pairs by position and stops at the end of the shorter list: with five current and three new
    // slides, the last two keep their backgrounds, and surplus new slides are ignored. Every pass
    // advances both sides, so a skipped pair does not shift those after it.
    for (auto target = targets.begin(); target != targets.end() && source != sources.end(); ++target, ++source) {
        CKXSlide* slide = *target;
        if (!slide)
            continue;
        // A new slide without a background image gives null here. That is a valid wish and differs
        // from a failed import: it leads to an action with a null image.
        CKXResourceItemInfo* wanted = *source ? (*source)->GetBgImage() : nullptr;
        CKXResourceItemInfo* image = wanted;
        // Built-in images are shared as they are; the others must be the project's own.
        if (image && !(image->GetId() >= 1 && image->GetId() < 2000)) {
            // The call can change image: it is either the item to use in the document's project or
            // null on failure, hence the second test.
            command->ImportResource(image, m_captured);
            if (!image) {
                // A failed import keeps the old background rather than silently removing it.
                ++m_failedImports;
                continue;
            }
        }
        CKXResourceItemInfo* old = slide->GetBgImage();
        // Covers two null images as well, so pairs that already agree add no action and the
        // command can stay empty.
        if (image == old)
            continue;
        auto setImage = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_IMAGE, false);
        setImage->AddSlideParam(slide, false);
        setImage->AddResourceItemParam(image, false);
        command->AddAction(std::move(setImage));
        // The old image is removed only when nothing beyond this slide still counts on it and it
        // is not a template resource. The removal is added after the action that sets the new
        // image, so the slide has let go of the old one by then.
        if (old && old->GetRefCount() <= 1 && !old->IsTemplateResource()) {
            auto drop = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
            drop->AddResourceItemParam(old, false);
            command->AddAction(std::move(drop));
        }
        // A slide that had no image, or whose rectangle is empty, has no usable area for the new
        // one, so it gets the full area of the captured project: left, top, width and height.
        // Otherwise the slide keeps its present rectangle.
        if (image && (!old || slide->GetActiveWindowRect().IsEmpty())) {
            auto rect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_RECT, false);
            rect->AddSlideParam(slide, false);
            rect->AddLongParam(0);
            rect->AddLongParam(0);
            rect->AddLongParam(m_captured->GetWidth());
            rect->AddLongParam(m_captured->GetHeight());
            command->AddAction(std::move(rect));
        }
    }

    // Reported once for all failures; the pairs that did work are still submitted below.
    if (m_failedImports > 0)
        wxLogError(wxPLURAL("The background of %d slide could not be replaced: its new image could not be "
                            "added to the project.",
                            "The backgrounds of %d slides could not be replaced: their new images could not be "
                            "added to the project.",
                            m_failedImports),
                   m_failedImports);
    // An empty command is dropped here, so that OK without any change leaves no undo step.
    if (command->GetActions().empty())
        return;
    if (!m_document->SubmitCommand(std::move(command)))
        wxLogError(_("The slide backgrounds could not be replaced."));
}

void CKXSlideBackgroundReplacer::OnReplace(wxCommandEvent&)
{
    // The replacement comes before closing. The dialog ends with wxID_OK in any case, and
    // GetFailedImports can still be read afterwards.
    BuildAndSubmitReplacement();
    EndReplacer(wxID_OK);
}

void CKXSlideBackgroundReplacer::OnCancel(wxCommandEvent&)
{
    EndReplacer(wxID_CANCEL);
}

void CKXSlideBackgroundReplacer::EndReplacer(int code)
{
    // EndModal is allowed only during a modal run. Otherwise the code is stored for GetReturnCode
    // and the dialog is merely hidden, so deleting it remains the owner's task.
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}
