/*
 * Builds the format dialog's pages and runs the preview window that floats beside it. Data takes
 * two paths: a base style picked on one style page reaches the other style pages through an event,
 * while a repeating timer collects new style objects from the pages and hands them to the preview,
 * which redraws its sample only when something differs. Activate starts the timer and arms a
 * one-time idle handler that sets up the preview check box; Reset stops the timer and clears the
 * pages after use. Page pointers stay null for pages the dialog was not given, so code that walks
 * the pages tests each one first.
 */
#include "canvas/editing/kxpropertiesdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "canvas/editing/kxstylepreview.h"
#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxnote.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"

namespace {

// Both the size given in ShowBeside and the sums in kxStylePreviewPlace rest on this width. If
// they disagreed, the frame would overlap the dialog when placed on its left.
constexpr int kPreviewWidth = 200;
constexpr int kPreviewHeight = 150;

// Null when there is no configuration; the callers then skip storing or use their own default.
CKXConfigsTableMan* PropsSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

// ---- preview frame

CKXStylePreviewFrame::CKXStylePreviewFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name), m_sample(std::make_unique<KXStyleSample>())
{
    // OnPaint covers the whole client area with the bitmap, so the background must not be erased
    // first; erasing it would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CKXStylePreviewFrame::OnPaint, this);
}

CKXStylePreviewFrame::~CKXStylePreviewFrame()
{
    Unbind(wxEVT_PAINT, &CKXStylePreviewFrame::OnPaint, this);
}

// Marks the sample dirty without comparing, so even the same project set again leads to a new
// drawing.
void CKXStylePreviewFrame::SetProject(CKXProject* project)
{
    m_sample->SetProject(project);
    m_dirty = true;
    Refresh(false);
}

// Owns the four parts passed in. A part that differs is moved into the sample's own style, and one
// that is equal dies with its parameter on return. A null part, as comes from a dialog without
// that page, goes through the same comparison.
void CKXStylePreviewFrame::SetStyles(std::unique_ptr<CKXLineStyle> line, std::unique_ptr<CKXFillStyle> fill,
                                     std::unique_ptr<CKXTextStyle> text, std::unique_ptr<CKXDropShadow> shadow,
                                     CKXBaseStyle* base)
{
    CKXStyle& style = m_sample->GetNote().GetStyle();
    CKXStyleData& own = style.GetOwn();
    int changes = 0;
    if (!kxIsSameLine(line.get(), own.GetLine())) {
        own.SetLine(std::move(line));
        changes |= kxCHANGE_LINE;
    }
    if (!kxIsSameFill(fill.get(), own.GetFill())) {
        own.SetFill(std::move(fill));
        changes |= kxCHANGE_FILL;
    }
    if (!kxIsSameText(text.get(), own.GetText())) {
        own.SetText(std::move(text));
        changes |= kxCHANGE_TEXT_STYLE;
    }
    if (!kxIsSameShadow(shadow.get(), own.GetShadow())) {
        own.SetShadow(std::move(shadow));
        changes |= kxCHANGE_SHADOW;
    }
    if (base != style.GetBaseStyle()) {
        style.SetBaseStyle(base);
        // Another base can alter whatever the style inherits, so all four kinds are marked. A new
        // line alone gives just kxCHANGE_LINE; a new line together with a new base gives all four
        // bits.
        changes |= kxCHANGE_FILL | kxCHANGE_LINE | kxCHANGE_TEXT_STYLE | kxCHANGE_SHADOW;
    }
    // The dialog's timer comes here twice a second, so an unchanged set has to end without
    // touching the bitmap.
    if (!changes)
        return;
    m_sample->Invalidate(changes);
    m_dirty = true;
    Refresh(false);
}

void CKXStylePreviewFrame::ShowBeside(const wxWindow& dialog, bool shown)
{
    // A frame that is already visible is not moved here; following the dialog is left to
    // KeepBeside.
    if (shown == IsShown())
        return;
    if (!shown) {
        Hide();
        return;
    }
    // Sized and placed before Show, so that the frame does not appear at its old position and then
    // jump.
    SetSize(kPreviewWidth, kPreviewHeight);
    Move(kxStylePreviewPlace(dialog));
    Show();
}

void CKXStylePreviewFrame::KeepBeside(const wxWindow& dialog)
{
    const wxPoint place = kxStylePreviewPlace(dialog);
    // Called again and again from update events, so the window is moved only when its place really
    // changed.
    if (GetPosition() != place)
        Move(place);
}

void CKXStylePreviewFrame::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create its wxPaintDC even when it then returns early; otherwise the
    // area can stay invalid and paint events keep coming.
    wxPaintDC dc(this);
    ++m_paints;
    std::unique_ptr<CKXGraphicsContext> window(CKXGraphicsContext::CreateFromDC(dc));
    if (!window || !window->IsOk())
        return;
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // A new bitmap has no picture yet, so a resize forces a drawing even though no style changed.
    if (m_bitmap.IsNull() || m_bitmap.GetWidth() != size.x || m_bitmap.GetHeight() != size.y) {
        m_bitmap = CKXGraphicsBitmap(size.x, size.y);
        m_dirty = true;
    }
    if (m_dirty) {
        // Cleared before drawing, so that a change marked during Draw would still be there for the
        // next paint.
        m_dirty = false;
        ++m_renders;
        m_sample->Draw(m_bitmap, m_checker);
    }
    window->DrawBitmap(m_bitmap, 0, 0, size.x, size.y, 255);
}

// ---- dialog

CKXPropertiesDialog::CKXPropertiesDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetMinSize(wxSize(460, 480));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_book = new wxListbook(this, wxID_ANY);
    auto* images = new wxImageList(16, 16, true);
    // The position in this list is the image number the Create...Page methods pass on: 0 for the
    // fill page up to 6 for the video page. The two must be changed together.
    for (const char* name :
         {"fill_color", "pen_color", "text_color", "shadow", "insert_image", "insert_audio", "insert_video"}) {
        const wxBitmap icon = kxFormatIcon(name);
        // A missing icon is replaced by a blank one to keep the later numbers in place. If
        // "shadow" were left out, for example, number 4 would be the audio icon and the Image page
        // would show it.
        images->Add(icon.IsOk() ? icon : wxBitmap(16, 16));
    }
    // AssignImageList makes the book the owner, so the list is not deleted anywhere here.
    m_book->AssignImageList(images);
    sizer->Add(m_book, 1, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_previewCheck = new wxCheckBox(this, wxID_ANY, _("Style Preview"));
    bottom->Add(m_previewCheck, 0, wxALL, 5);
    bottom->AddStretchSpacer(1);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    bottom->Add(buttons, 0, wxALL, 5);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    SetSizer(sizer);

    // A child window of the dialog, so it is destroyed along with it. Frames start hidden; it
    // first appears through ShowBeside.
    m_previewFrame = new CKXStylePreviewFrame(this, wxID_ANY, _("Style Preview"));
    m_timer.SetOwner(this);

    Bind(wxEVT_BUTTON, &CKXPropertiesDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_TIMER, &CKXPropertiesDialog::OnTimer, this);
    m_previewCheck->Bind(wxEVT_CHECKBOX, &CKXPropertiesDialog::OnStylePreviewCheck, this);
    // wxWidgets sends update events in idle time. They serve as the tick that lets the frame
    // follow the dialog.
    m_previewFrame->Bind(wxEVT_UPDATE_UI, &CKXPropertiesDialog::OnPreviewUpdateUI, this);
    m_previewFrame->Bind(wxEVT_CLOSE_WINDOW, &CKXPropertiesDialog::OnPreviewClose, this);
}

// The child windows are destroyed only afterwards, in the base class destructor, so the pages, the
// check box and the frame can still be reached here.
CKXPropertiesDialog::~CKXPropertiesDialog()
{
    m_timer.Stop();
    // The idle handler is bound only from Activate until the first idle event; OnFirstIdle removes
    // it itself.
    if (m_idleArmed)
        Unbind(wxEVT_IDLE, &CKXPropertiesDialog::OnFirstIdle, this);
    Unbind(wxEVT_BUTTON, &CKXPropertiesDialog::OnOK, this, wxID_OK);
    Unbind(wxEVT_TIMER, &CKXPropertiesDialog::OnTimer, this);
    m_previewCheck->Unbind(wxEVT_CHECKBOX, &CKXPropertiesDialog::OnStylePreviewCheck, this);
    m_previewFrame->Unbind(wxEVT_UPDATE_UI, &CKXPropertiesDialog::OnPreviewUpdateUI, this);
    m_previewFrame->Unbind(wxEVT_CLOSE_WINDOW, &CKXPropertiesDialog::OnPreviewClose, this);
    if (m_fill)
        m_fill->Unbind(KXEVT_FILL_BASESTYLE_CHANGED, &CKXPropertiesDialog::OnBaseStyleChanged, this);
    if (m_line)
        m_line->Unbind(KXEVT_LINE_BASESTYLE_CHANGED, &CKXPropertiesDialog::OnBaseStyleChanged, this);
    if (m_text)
        m_text->Unbind(KXEVT_TEXT_BASESTYLE_CHANGED, &CKXPropertiesDialog::OnBaseStyleChanged, this);
    if (m_shadow)
        m_shadow->Unbind(KXEVT_SHADOW_BASESTYLE_CHANGED, &CKXPropertiesDialog::OnBaseStyleChanged, this);
}

void CKXPropertiesDialog::AddPage(wxWindow* page, const wxString& label, int image)
{
    m_book->AddPage(page, label, false, image);
    // A list of one page (the Audio and Video dialogs) only takes room from it.
    m_book->GetListView()->Show(m_book->GetPageCount() > 1);
}

// A further kind of style page also needs its Unbind in the destructor and a place in the page
// lists of Reset, RefreshPreview and OnBaseStyleChanged.
void CKXPropertiesDialog::AddStylePage(CKXStylePage* page, const wxString& label, int image,
                                       const wxEventTypeTag<wxCommandEvent>& baseStyleEvent)
{
    AddPage(page, label, image);
    page->Bind(baseStyleEvent, &CKXPropertiesDialog::OnBaseStyleChanged, this);
}

// As with the other Create methods, a second call returns the page already made instead of adding
// another. The book is the parent and so owns the page; the member is just a pointer to it.
CKXFillPanel* CKXPropertiesDialog::CreateFillPage()
{
    if (!m_fill) {
        m_fill = new CKXFillPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(500, 534),
                                  wxTAB_TRAVERSAL | wxBORDER_THEME);
        AddStylePage(m_fill, _("Fill"), 0, KXEVT_FILL_BASESTYLE_CHANGED);
    }
    return m_fill;
}

CKXLinePanel* CKXPropertiesDialog::CreateLinePage()
{
    if (!m_line) {
        m_line = new CKXLinePanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(447, 534),
                                  wxTAB_TRAVERSAL | wxBORDER_THEME);
        AddStylePage(m_line, _("Line"), 1, KXEVT_LINE_BASESTYLE_CHANGED);
    }
    return m_line;
}

CKXTextPanel* CKXPropertiesDialog::CreateTextPage()
{
    if (!m_text) {
        m_text = new CKXTextPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(415, 459),
                                  wxTAB_TRAVERSAL | wxBORDER_THEME);
        AddStylePage(m_text, _("Text"), 2, KXEVT_TEXT_BASESTYLE_CHANGED);
    }
    return m_text;
}

CKXShadowPanel* CKXPropertiesDialog::CreateShadowPage()
{
    if (!m_shadow) {
        m_shadow = new CKXShadowPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(447, 534),
                                      wxTAB_TRAVERSAL | wxBORDER_THEME);
        AddStylePage(m_shadow, _("Shadow"), 3, KXEVT_SHADOW_BASESTYLE_CHANGED);
    }
    return m_shadow;
}

CKXImagePanel* CKXPropertiesDialog::CreateImagePage()
{
    if (!m_image) {
        m_image = new CKXImagePanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(447, 534),
                                    wxTAB_TRAVERSAL | wxBORDER_THEME);
        AddPage(m_image, _("Image"), 4);
    }
    return m_image;
}

CKXMediaPanel* CKXPropertiesDialog::CreateAudioPage()
{
    if (!m_audio) {
        m_audio = new CKXMediaPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(389, 371), wxTAB_TRAVERSAL);
        // One panel class serves both media pages; this flag, false here and true on the video
        // page, tells them apart.
        m_audio->SetMediaType(false);
        AddPage(m_audio, _("Audio"), 5);
    }
    return m_audio;
}

CKXMediaPanel* CKXPropertiesDialog::CreateVideoPage()
{
    if (!m_video) {
        m_video = new CKXMediaPanel(m_book, wxID_ANY, wxDefaultPosition, wxSize(389, 371), wxTAB_TRAVERSAL);
        m_video->SetMediaType(true);
        AddPage(m_video, _("Video"), 6);
    }
    return m_video;
}

// Keeps a plain pointer without owning the document. Activate and Reset both call this with null,
// so a caller has to set its document after Activate; set before, it would be cleared again.
void CKXPropertiesDialog::SetTarget(KXCommandDocument* document)
{
    m_document = document;
    if (m_line)
        m_line->SetDocument(document);
    if (m_fill)
        m_fill->SetDocument(document);
    if (m_text)
        m_text->SetDocument(document);
    if (m_shadow)
        m_shadow->SetDocument(document);
    if (m_image)
        m_image->SetDocument(document);
    if (m_audio)
        m_audio->SetDocument(document);
    if (m_video)
        m_video->SetDocument(document);
    m_previewFrame->SetProject(document ? document->GetProject() : nullptr);
}

void CKXPropertiesDialog::Activate()
{
    // Without the flag a second Activate before the first idle event would bind the handler twice.
    if (!m_idleArmed) {
        Bind(wxEVT_IDLE, &CKXPropertiesDialog::OnFirstIdle, this);
        m_idleArmed = true;
    }
    // Repeats every 500 ms until Reset or the destructor stops it.
    m_timer.Start(500);
    SetTarget(nullptr);
}

void CKXPropertiesDialog::Reset()
{
    // Hides the frame but leaves the check box alone; OnFirstIdle sets the box again after the
    // next Activate.
    m_previewFrame->Hide();
    m_timer.Stop();
    for (CKXStylePage* page : std::initializer_list<CKXStylePage*>{m_line, m_fill, m_text, m_shadow})
        if (page)
            page->SetBaseStyle(nullptr);
    if (m_image)
        m_image->SetImage(nullptr);
    if (m_audio)
        m_audio->Reset();
    if (m_video)
        m_video->Reset();
    SetTarget(nullptr);
}

bool CKXPropertiesDialog::SelectPage(const wxString& title)
{
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
        if (m_book->GetPageText(i) == title) {
            m_book->SetSelection(i);
            return true;
        }
    return false;
}

wxString CKXPropertiesDialog::GetSelectedPageTitle() const
{
    // The selection is negative while the book has no page; the answer is then an empty string.
    const int page = m_book->GetSelection();
    return page < 0 ? wxString() : m_book->GetPageText(static_cast<size_t>(page));
}

// Dialogs with an image page remember their choice apart from all others. An audio-only or
// video-only dialog shares the key of the plain style dialogs.
wxString CKXPropertiesDialog::PreviewKey() const
{
    return m_image ? "ui.style_image.show_preview" : "ui.style.show_preview";
}

// With the dialog's left edge at 100 and a width of 460, its right edge is 559 and the preview
// starts at 567, which fits a display 1024 wide. With the left edge at 500 the preview would start
// at 967 and end past 1024, so it goes to 500 - 8 - 200 = 292.
wxPoint kxStylePreviewPlace(const wxWindow& dialog)
{
    const wxRect rect = dialog.GetScreenRect();
    wxPoint place(rect.GetRight() + 8, rect.y + 5);
    if (wxGetDisplaySize().x < place.x + kPreviewWidth)
        place = wxPoint(rect.x - 8 - kPreviewWidth, rect.y + 5);
    return place;
}

void CKXPropertiesDialog::RefreshPreview()
{
    // Asking the first page present is enough, because OnBaseStyleChanged passes each choice on to
    // the other pages. Without a style page the base stays null.
    CKXBaseStyle* base = nullptr;
    for (CKXStylePage* page : std::initializer_list<CKXStylePage*>{m_line, m_fill, m_text, m_shadow})
        if (page) {
            base = page->GetBaseStyle();
            break;
        }
    // The pages make new objects on each refresh and give them away; SetStyles finds out whether
    // they differ from the last ones.
    m_previewFrame->SetStyles(m_line ? m_line->CreateLineStyle() : nullptr,
                              m_fill ? m_fill->CreateFillStyle() : nullptr,
                              m_text ? m_text->GetTextStyle() : nullptr,
                              m_shadow ? m_shadow->CreateDropShadow() : nullptr, base);
}

void CKXPropertiesDialog::OnOK(wxCommandEvent& event)
{
    m_previewFrame->Hide();
    // Lets wxDialog go on with its own handling of OK; without Skip the dialog would stay open.
    event.Skip();
}

void CKXPropertiesDialog::OnTimer(wxTimerEvent&)
{
    RefreshPreview();
}

// Reads the check box and not the event, since OnFirstIdle calls this with an empty event to bring
// the frame in line with the box.
void CKXPropertiesDialog::OnStylePreviewCheck(wxCommandEvent&)
{
    const bool wanted = m_previewCheck->GetValue();
    // An audio-only or video-only dialog stores its cleared box too, so the next style
    // dialog opens without a preview over the slide.
    if (CKXConfigsTableMan* settings = PropsSettings())
        settings->SetBool(PreviewKey(), wanted);
    m_previewFrame->ShowBeside(*this, wanted);
}

void CKXPropertiesDialog::OnPreviewUpdateUI(wxUpdateUIEvent&)
{
    // The frame is a top-level window of its own, so it is hidden here once the dialog is no
    // longer shown.
    if (!IsShown()) {
        m_previewFrame->Hide();
        return;
    }
    m_previewFrame->KeepBeside(*this);
}

void CKXPropertiesDialog::OnPreviewClose(wxCloseEvent& event)
{
    // The frame lives as long as the dialog; closing it only hides it.
    event.Veto();
    m_previewFrame->Hide();
    // SetValue sends no check box event, so the stored setting stays as it was, and the box gets
    // that value again after the next Activate.
    m_previewCheck->SetValue(false);
}

// Runs once after each Activate. The work waits for idle time because it depends on which pages
// the caller has made.
void CKXPropertiesDialog::OnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    Unbind(wxEVT_IDLE, &CKXPropertiesDialog::OnFirstIdle, this);
    m_idleArmed = false;
    if (HasStylePages()) {
        CKXConfigsTableMan* settings = PropsSettings();
        // Used when there is no settings table: the preview starts switched on for dialogs without
        // an image page and off for those with one.
        const bool fallback = !m_image;
        m_previewCheck->SetValue(settings ? settings->GetBool(PreviewKey(), fallback) : fallback);
        m_previewCheck->Show();
    } else {
        m_previewCheck->SetValue(false);
        m_previewCheck->Hide();
    }
    // Showing or hiding the check box changes the bottom row, which sizers do not arrange again by
    // themselves.
    Layout();
    wxCommandEvent none;
    OnStylePreviewCheck(none);
}

// The event carries the chosen base style as client data, and null is passed on like any other
// choice. The sending page is left out because it already has the choice.
void CKXPropertiesDialog::OnBaseStyleChanged(wxCommandEvent& event)
{
    auto* base = static_cast<CKXBaseStyle*>(event.GetClientData());
    const wxObject* sender = event.GetEventObject();
    for (CKXStylePage* page : std::initializer_list<CKXStylePage*>{m_fill, m_line, m_text, m_shadow})
        if (page && page != sender)
            page->SetBaseStyle(base);
}

// Just direct children of window match; a dialog under one of its child windows is not found. One
// being deleted can still be in the list for a while after Destroy, so it is passed over and the
// caller does not take up a dying dialog.
CKXPropertiesDialog* kxFindPropertiesDialog(wxWindow* window, int id)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CKXPropertiesDialog*>(top);
            dialog && dialog->GetParent() == window && dialog->GetId() == id && !dialog->IsBeingDeleted())
            return dialog;
    return nullptr;
}
