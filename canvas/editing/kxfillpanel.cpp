// The base-style section the style pages share, and the fill page.
#include "canvas/editing/kxstylepages.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "canvas/editing/kxstylepreview.h"
#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "commands/kxprojectcmdaction.h"
#include "core/kxconfig.h"
#include "document/kxdocumentui.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "widgets/kxargbcolorpicker.h"
#include "widgets/kxgradientpanel.h"
#include "widgets/kxspinctrl.h"

// CKXFillPanelUI hands the fill type to the CKXStylePage constructor, and ChangeBaseStyle posts
// its event with whatever type the page was given. The picked style travels as the event's client
// data and the page itself as the event object.
wxDEFINE_EVENT(KXEVT_FILL_BASESTYLE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(KXEVT_LINE_BASESTYLE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(KXEVT_TEXT_BASESTYLE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(KXEVT_SHADOW_BASESTYLE_CHANGED, wxCommandEvent);

// The hooks let the pages open choosers without knowing who supplies them. All callers share this
// one object, built on first use, so a hook set here takes effect on every page at once. A hook
// may be unset, which is why callers test it before the call and the update handlers disable the
// matching buttons.
KXStylePageHooks& kxGetStylePageHooks()
{
    static KXStylePageHooks hooks;
    return hooks;
}

// Turns a base name into a 16-pixel icon file, so "edit_add" loads "edit_add_16.png". With no
// configuration, an empty application directory or a failed load the returned bitmap is not OK,
// and callers have to check IsOk before using it.
wxBitmap kxFormatIcon(const wxString& name)
{
    wxBitmap icon;
    if (KXConfig* config = KXConfig::Get(); config && !config->GetAppDir().empty()) {
        // A missing icon is not worth a message box, so logging is off while the file loads.
        wxLogNull quiet;
        icon.LoadFile(config->GetIconFile(name + "_16.png"), wxBITMAP_TYPE_PNG);
    }
    return icon;
}

// ---- base-style section

CKXStylePage::CKXStylePage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           wxEventType baseStyleEvent)
    : wxPanel(parent, id, pos, size, style), m_baseStyleEvent(baseStyleEvent),
      m_preview(std::make_unique<KXPreviewCache>())
{
}

// The child windows are destroyed by a wxWidgets base class destructor, after this class's members
// are gone. Handlers that point at this object are therefore removed first, or a late paint or
// update event could call into a page that is half destroyed. The pointers are tested because a
// page may never have built its base-style section.
CKXStylePage::~CKXStylePage()
{
    if (m_previewArea)
        m_previewArea->Unbind(wxEVT_PAINT, &CKXStylePage::OnPaintPreview, this);
    if (m_inherit)
        m_inherit->Unbind(wxEVT_UPDATE_UI, &CKXStylePage::OnUpdateBaseStyleSection, this);
    if (m_changeButton)
        m_changeButton->Unbind(wxEVT_UPDATE_UI, &CKXStylePage::OnUpdateChangeButton, this);
}

// Builds the preview and its button, hidden at first, and adds them to the page's sizer. The
// derived page must create m_inherit before calling this: the section's visibility is driven from
// that radio button, and with a null m_inherit nothing is bound to show it.
void CKXStylePage::AddBaseStyleSection(wxSizer* sizer, int proportion)
{
    m_baseSection = new wxPanel(this, wxID_ANY);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, m_baseSection, _("Base Style"));
    m_previewArea = new wxPanel(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_STATIC | wxFULL_REPAINT_ON_RESIZE);
    // OnPaintPreview covers the whole area itself, so the system must not erase the background
    // first; that would flicker.
    m_previewArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_previewArea->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    m_previewArea->SetMinSize(wxSize(-1, 100));
    box->Add(m_previewArea, 1, wxEXPAND | wxALL, 5);
    auto* change = new wxButton(box->GetStaticBox(), wxID_ANY, _("Change Base Style..."));
    box->Add(change, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_changeButton = change;
    m_baseSection->SetSizer(box);
    sizer->Add(m_baseSection, proportion, wxEXPAND | wxALL, 5);
    m_baseSection->Hide();

    m_previewArea->Bind(wxEVT_PAINT, &CKXStylePage::OnPaintPreview, this);
    change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeBaseStyle(); });
    change->Bind(wxEVT_UPDATE_UI, &CKXStylePage::OnUpdateChangeButton, this);
    // The handler sits on the radio button and not on the section, because a hidden window gets no
    // idle-time update events and so could never show itself again.
    if (m_inherit)
        m_inherit->Bind(wxEVT_UPDATE_UI, &CKXStylePage::OnUpdateBaseStyleSection, this);
}

// Makes a section visible exactly when its radio button is on; a null button counts as off. It
// returns true only if the visibility changed. Update events arrive again and again while the
// program is idle, so the early return is what keeps the page from being laid out each time.
bool CKXStylePage::FollowChoice(wxWindow* section, const wxRadioButton* choice)
{
    const bool wanted = choice && choice->GetValue();
    if (!section || section->IsShown() == wanted)
        return false;
    section->Show(wanted);
    Layout();
    return true;
}

// Marks the cached preview stale and asks for a repaint; the drawing itself waits for the next
// paint event. The pointer is kept as given, so the style has to stay alive while the page shows
// it. Null means no base style.
void CKXStylePage::SetBaseStyle(CKXBaseStyle* base)
{
    m_baseStyle = base;
    m_preview->dirty = true;
    if (m_previewArea)
        m_previewArea->Refresh(false);
}

// The flag also decides what SetFillStyle selects for a missing fill, so set it before LoadStyle.
// The flag is stored even when the page has no inherit button.
void CKXStylePage::SetInheritAllowed(bool allowed)
{
    m_inheritAllowed = allowed;
    if (!m_inherit)
        return;
    if (!allowed)
        m_inherit->SetValue(false);
    m_inherit->Show(allowed);
    Layout();
}

// Asks the chooseBaseStyle hook for a style, and leaves the page alone if there is no hook or it
// returns false. On success the page takes the new style first and then announces it, so a handler
// already finds the page up to date.
void CKXStylePage::ChangeBaseStyle()
{
    const KXStylePageHooks& hooks = kxGetStylePageHooks();
    if (!hooks.chooseBaseStyle)
        return;
    // Picks where the chooser starts. A base style with id 42 gives 1, the library; id 10001 gives
    // 2, the project; no base style but a document also gives 2; with neither, it stays 0.
    int source = 0;
    if (m_baseStyle || m_document)
        source = m_baseStyle && m_baseStyle->GetId() <= 9999 ? 1 : 2;
    CKXBaseStyle* chosen = nullptr;
    if (!hooks.chooseBaseStyle(this, m_document, m_baseStyle, source, kxSTYLE_FILTER_SHAPE, chosen))
        return;
    SetBaseStyle(chosen);
    // The dialog tells the pages' events apart by type, so the id carries nothing.
    wxCommandEvent event(m_baseStyleEvent, 0);
    event.SetEventObject(this);
    event.SetClientData(chosen);
    // The event is queued, not handled here, so the handler runs after this method has returned.
    // Only the pointer is carried along, so the chosen style must still exist at that time.
    GetEventHandler()->AddPendingEvent(event);
}

void CKXStylePage::OnUpdateBaseStyleSection(wxUpdateUIEvent& event)
{
    // The inherit button has no content of its own to update; its event serves as a regular tick
    // for the section. Skipping the event lets other handlers see it too.
    FollowChoice(m_baseSection, m_inherit);
    event.Skip();
}

void CKXStylePage::OnUpdateChangeButton(wxUpdateUIEvent& event)
{
    event.Enable(static_cast<bool>(kxGetStylePageHooks().chooseBaseStyle));
}

// Copies a cached bitmap to the window and renders the sample again only when the base style or
// the area's size has changed. Uncovering the window therefore costs one bitmap copy.
void CKXStylePage::OnPaintPreview(wxPaintEvent&)
{
    // The paint DC has to be created even if nothing gets drawn, because some platforms keep
    // sending paint events until one has been made. It is declared before the graphics context so
    // that the context, which draws on it, is destroyed first.
    wxPaintDC dc(m_previewArea);
    std::unique_ptr<CKXGraphicsContext> window(CKXGraphicsContext::CreateFromDC(dc));
    if (!window || !window->IsOk())
        return;
    const wxSize size = m_previewArea->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    KXPreviewCache& cache = *m_preview;
    // A bitmap of the wrong size cannot be reused: growing the area from 200 by 100 to 220 by 100
    // makes a new one, and its empty content has to be rendered even though the style is
    // unchanged.
    if (cache.bitmap.IsNull() || cache.bitmap.GetWidth() != size.x || cache.bitmap.GetHeight() != size.y) {
        cache.bitmap = CKXGraphicsBitmap(size.x, size.y);
        cache.dirty = true;
    }
    if (cache.dirty) {
        cache.dirty = false;
        ++m_previewRenders;
        // The sample note is built for this one render and takes m_baseStyle as its base style, so
        // the preview goes through the same style lookup as a note that inherits from it. A null
        // base style is passed on as it is.
        KXStyleSample sample;
        sample.GetNote().GetStyle().SetBaseStyle(m_baseStyle);
        // A library style draws with the library's resources, a project style with the project's.
        CKXProject* project = m_document && m_baseStyle && m_baseStyle->GetId() >= 10000 ? m_document->GetProject()
                                                                                         : nullptr;
        sample.SetProject(project);
        sample.Draw(cache.bitmap, cache.background);
    }
    if (!cache.bitmap.IsNull())
        window->DrawBitmap(cache.bitmap, 0, 0, size.x, size.y, 255);
}

// ---- fill page layout

CKXFillPanelUI::CKXFillPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXStylePage(parent, id, pos, size, style, KXEVT_FILL_BASESTYLE_CHANGED)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    auto* type = new wxStaticBoxSizer(wxVERTICAL, this, _("Fill Type"));
    wxWindow* typeBox = type->GetStaticBox();
    // wxRB_GROUP starts a new group, and the four buttons created after it under the same parent
    // join it, so one choice turns the others off. A further fill type must be created within this
    // run.
    m_noFill = new wxRadioButton(typeBox, wxID_ANY, _("No Fill"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_solidFill = new wxRadioButton(typeBox, wxID_ANY, _("Solid Fill"));
    m_gradientFill = new wxRadioButton(typeBox, wxID_ANY, _("Gradient Fill"));
    m_imageFill = new wxRadioButton(typeBox, wxID_ANY, _("Image Fill"));
    m_inherit = new wxRadioButton(typeBox, wxID_ANY, _("Inherit From Base Style"));
    for (wxRadioButton* choice : {m_noFill, m_solidFill, m_gradientFill, m_imageFill, m_inherit})
        type->Add(choice, 0, wxALL, 5);
    page->Add(type, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    m_solidSection = new wxPanel(this, wxID_ANY);
    auto* solid = new wxStaticBoxSizer(wxVERTICAL, m_solidSection, _("Solid Fill"));
    m_solidColour = new CKXARGBColorPicker(solid->GetStaticBox());
    solid->Add(m_solidColour, 0, wxEXPAND | wxALL, 5);
    m_solidSection->SetSizer(solid);
    page->Add(m_solidSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    m_gradientSection = new wxPanel(this, wxID_ANY);
    auto* gradient = new wxStaticBoxSizer(wxVERTICAL, m_gradientSection, _("Gradient Fill"));
    wxWindow* gradientBox = gradient->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->Add(new wxStaticText(gradientBox, wxID_ANY, _("Type")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The order matters: index 0 is linear and index 1 radial, and both SetFillStyle and
    // CreateFillStyle use the index as the gradient style value.
    const wxString kinds[] = {_("Linear"), _("Radial")};
    m_gradientType = new wxChoice(gradientBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kinds);
    m_gradientType->SetSelection(0);
    m_gradientType->SetMinSize(wxSize(80, -1));
    grid->Add(m_gradientType, 0, wxALL, 5);
    m_angleLabel = new wxStaticText(gradientBox, wxID_ANY, _("Angle (degree)"));
    grid->Add(m_angleLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_angle = kxCreateSpinCtrl(gradientBox, 0, 360, 90, 80);
    grid->Add(m_angle, 0, wxALL, 5);
    gradient->Add(grid, 1, wxEXPAND);
    auto* stopsRow = new wxBoxSizer(wxHORIZONTAL);
    m_stops = new CKXGradientPanel(gradientBox, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxBORDER_STATIC);
    m_stops->SetBackgroundColour(*wxWHITE);
    m_stops->SetMinSize(wxSize(-1, 50));
    stopsRow->Add(m_stops, 1, wxEXPAND | wxALL, 5);
    // Blank 16 by 16 bitmaps give the buttons their size. The CKXFillPanel constructor replaces
    // them if the icons load, so without icons the buttons remain usable through their tooltips.
    m_addStop = new wxBitmapButton(gradientBox, wxID_ANY, wxBitmap(16, 16));
    m_addStop->SetToolTip(_("Add a gradient stop"));
    stopsRow->Add(m_addStop, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_removeStop = new wxBitmapButton(gradientBox, wxID_ANY, wxBitmap(16, 16));
    m_removeStop->SetToolTip(_("Remove selected gradient stop"));
    stopsRow->Add(m_removeStop, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    gradient->Add(stopsRow, 0, wxEXPAND | wxTOP, 10);
    auto* positionGrid = new wxFlexGridSizer(2, 0, 0);
    m_positionLabel = new wxStaticText(gradientBox, wxID_ANY, _("Position (%)"));
    positionGrid->Add(m_positionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_position = kxCreateSpinCtrl(gradientBox, 0, 100, 0, 80);
    positionGrid->Add(m_position, 0, wxALL, 5);
    gradient->Add(positionGrid, 0, wxEXPAND);
    m_stopColour = new CKXARGBColorPicker(gradientBox);
    gradient->Add(m_stopColour, 0, wxEXPAND | wxALL, 5);
    m_gradientSection->SetSizer(gradient);
    page->Add(m_gradientSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    m_imageSection = new wxPanel(this, wxID_ANY);
    auto* image = new wxStaticBoxSizer(wxVERTICAL, m_imageSection, _("Image Fill"));
    wxWindow* imageBox = image->GetStaticBox();
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    // A second wxRB_GROUP keeps Tile and Stretch apart from the fill type choices.
    m_tile = new wxRadioButton(imageBox, wxID_ANY, _("Tile"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_stretch = new wxRadioButton(imageBox, wxID_ANY, _("Stretch"));
    modes->Add(m_tile, 1, wxALL, 5);
    modes->Add(m_stretch, 1, wxALL, 5);
    image->Add(modes, 0, wxEXPAND);
    auto* sources = new wxBoxSizer(wxHORIZONTAL);
    sources->AddStretchSpacer();
    m_fromLibrary = new wxButton(imageBox, wxID_ANY, _("From Library..."));
    m_fromFile = new wxButton(imageBox, wxID_ANY, _("From File..."));
    sources->Add(m_fromLibrary, 0, wxALL, 5);
    sources->Add(m_fromFile, 0, wxALL, 5);
    image->Add(sources, 0, wxEXPAND);
    auto* values = new wxFlexGridSizer(3, 5, 0);
    values->AddGrowableCol(1);
    // Adds one row of label, slider and spin control with a shared range from 0 to max. The last
    // two parameters are references to pointers, so the lambda fills in the member fields. The
    // equal ranges let the handlers copy values between slider and spin control without scaling.
    const auto addValue = [&](const wxString& label, int max, int initial, wxSlider*& slider, wxSpinCtrl*& spin) {
        values->Add(new wxStaticText(imageBox, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        slider = new wxSlider(imageBox, wxID_ANY, initial, 0, max);
        values->Add(slider, 1, wxEXPAND | wxALL, 5);
        spin = kxCreateSpinCtrl(imageBox, 0, max, initial, 80);
        values->Add(spin, 0, wxALL, 5);
    };
    addValue(_("Opacity"), 255, 255, m_opacitySlider, m_opacitySpin);
    addValue(_("Hue"), 360, 0, m_hueSlider, m_hueSpin);
    image->Add(values, 0, wxEXPAND);
    auto* backgroundRow = new wxBoxSizer(wxHORIZONTAL);
    auto* backgroundLabel = new wxStaticText(imageBox, wxID_ANY, _("Image Background Color"));
    backgroundLabel->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    backgroundRow->Add(backgroundLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    backgroundRow->Add(new wxStaticLine(imageBox), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    image->Add(backgroundRow, 0, wxEXPAND);
    m_imageBackground = new CKXARGBColorPicker(imageBox);
    image->Add(m_imageBackground, 0, wxEXPAND | wxALL, 5);
    m_imageSection->SetSizer(image);
    page->Add(m_imageSection, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    // Comes after m_inherit has been created, as AddBaseStyleSection binds to it, and puts the
    // base-style section last on the page.
    AddBaseStyleSection(page, 0);
    SetSizer(page);
}

// ---- fill page

CKXFillPanel::CKXFillPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXFillPanelUI(parent, id, pos, size, style)
{
    m_angleLabel->SetLabel(_("Angle") + wxString::FromUTF8(" (\u00B0)"));
    if (const wxBitmap add = kxFormatIcon("edit_add"); add.IsOk())
        m_addStop->SetBitmap(add);
    if (const wxBitmap remove = kxFormatIcon("edit_remove"); remove.IsOk())
        m_removeStop->SetBitmap(remove);
    // Zero has an alpha of zero, so the image background starts fully transparent.
    m_imageBackground->SetARGB(0);
    // The position and colour controls work on the selected stop and are disabled without one, so
    // the first stop is selected from the start.
    m_stops->SelectStop(0);
    // The gradient section is not hidden here; OnUpdateSections hides it at the first update event
    // if another fill type is on.
    m_solidSection->Hide();
    m_imageSection->Hide();

    // All three buttons share one handler that checks all three sections. Repeated calls are
    // cheap, since FollowChoice does nothing when the visibility is already right.
    for (wxRadioButton* choice : {m_solidFill, m_gradientFill, m_imageFill})
        choice->Bind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateSections, this);
    m_addStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddStop(); });
    m_removeStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveStop(); });
    m_removeStop->Bind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateRemoveStop, this);
    // The list type is spelled out because the three pointers have different types, from which no
    // common element type can be deduced.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_positionLabel, m_position, m_stopColour})
        control->Bind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateStopControls, this);
    m_position->Bind(wxEVT_SPINCTRL, &CKXFillPanel::OnStopPositionSpin, this);
    m_stopColour->Bind(kxEVT_ARGB_COLOR_CHANGED, &CKXFillPanel::OnStopColourChanged, this);
    m_stops->Bind(wxEVT_BUTTON, &CKXFillPanel::OnStopSelected, this);
    m_stops->Bind(wxEVT_SCROLL_CHANGED, &CKXFillPanel::OnStopDragged, this);
    m_fromLibrary->Bind(wxEVT_BUTTON, &CKXFillPanel::OnImageFromLibrary, this);
    // This lambda captures nothing from the page, so unlike the member handlers it needs no
    // matching Unbind in the destructor.
    m_fromLibrary->Bind(wxEVT_UPDATE_UI,
                        [](wxUpdateUIEvent& event) { event.Enable(static_cast<bool>(kxGetStylePageHooks().chooseImage)); });
    m_fromFile->Bind(wxEVT_BUTTON, &CKXFillPanel::OnImageFromFile, this);
    // Both events are needed: wxEVT_TEXT follows typing, wxEVT_SPINCTRL follows the arrows.
    m_opacitySpin->Bind(wxEVT_TEXT, &CKXFillPanel::OnOpacitySpin, this);
    m_opacitySpin->Bind(wxEVT_SPINCTRL, &CKXFillPanel::OnOpacitySpin, this);
    m_hueSpin->Bind(wxEVT_TEXT, &CKXFillPanel::OnHueSpin, this);
    m_hueSpin->Bind(wxEVT_SPINCTRL, &CKXFillPanel::OnHueSpin, this);
    m_opacitySlider->Bind(wxEVT_SLIDER, &CKXFillPanel::OnOpacitySlider, this);
    m_hueSlider->Bind(wxEVT_SLIDER, &CKXFillPanel::OnHueSlider, this);
}

// Mirrors the member-function bindings of the constructor, for the reason given at the base class
// destructor. Unbind finds a handler only if event type, method and object match those given to
// Bind, so a change to one list belongs in the other as well.
CKXFillPanel::~CKXFillPanel()
{
    for (wxRadioButton* choice : {m_solidFill, m_gradientFill, m_imageFill})
        choice->Unbind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateSections, this);
    m_removeStop->Unbind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateRemoveStop, this);
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_positionLabel, m_position, m_stopColour})
        control->Unbind(wxEVT_UPDATE_UI, &CKXFillPanel::OnUpdateStopControls, this);
    m_position->Unbind(wxEVT_SPINCTRL, &CKXFillPanel::OnStopPositionSpin, this);
    m_stopColour->Unbind(kxEVT_ARGB_COLOR_CHANGED, &CKXFillPanel::OnStopColourChanged, this);
    m_stops->Unbind(wxEVT_BUTTON, &CKXFillPanel::OnStopSelected, this);
    m_stops->Unbind(wxEVT_SCROLL_CHANGED, &CKXFillPanel::OnStopDragged, this);
    m_fromLibrary->Unbind(wxEVT_BUTTON, &CKXFillPanel::OnImageFromLibrary, this);
    m_fromFile->Unbind(wxEVT_BUTTON, &CKXFillPanel::OnImageFromFile, this);
    m_opacitySpin->Unbind(wxEVT_TEXT, &CKXFillPanel::OnOpacitySpin, this);
    m_opacitySpin->Unbind(wxEVT_SPINCTRL, &CKXFillPanel::OnOpacitySpin, this);
    m_hueSpin->Unbind(wxEVT_TEXT, &CKXFillPanel::OnHueSpin, this);
    m_hueSpin->Unbind(wxEVT_SPINCTRL, &CKXFillPanel::OnHueSpin, this);
    m_opacitySlider->Unbind(wxEVT_SLIDER, &CKXFillPanel::OnOpacitySlider, this);
    m_hueSlider->Unbind(wxEVT_SLIDER, &CKXFillPanel::OnHueSlider, this);
}

// Loads the base style's fill first and the style's own fill over it. With a red solid base and a
// null own fill, the colour picker holds red while "Inherit" ends up selected, so switching to
// "Solid Fill" starts from red. The update lock hides the steps in between. With a null base the
// controls keep whatever they held before.
void CKXFillPanel::LoadStyle(CKXBaseStyle* base, const CKXFillStyle* own)
{
    wxWindowUpdateLocker frozen(this);
    SetBaseStyle(base);
    // The base style's values stay in the hidden sections, so leaving "Inherit" starts there.
    if (base)
        SetFillStyle(base->GetData().GetFill());
    SetFillStyle(own);
}

// Selects the radio button for the fill and fills in that type's controls only; the other sections
// keep their values. Null means the style has no fill of its own, which shows as "Inherit" where
// that is allowed and as "No Fill" otherwise. CreateFillStyle is the way back.
void CKXFillPanel::SetFillStyle(const CKXFillStyle* fill)
{
    if (!fill) {
        (IsInheritAllowed() ? m_inherit : m_noFill)->SetValue(true);
        return;
    }
    switch (fill->GetType()) {
    case kxFILL_SOLID:
        m_solidFill->SetValue(true);
        // The casts in this switch are unchecked and rely on GetType naming the real class of the
        // object.
        m_solidColour->SetARGB(static_cast<const CKXFillSolidStyle*>(fill)->GetColour());
        return;
    case kxFILL_GRADIENT: {
        const auto* gradient = static_cast<const CKXFillGradientStyle*>(fill);
        m_gradientFill->SetValue(true);
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        gradient->GetStops(positions, colours, count);
        m_stops->SetStops(positions, colours, count);
        m_stops->SelectStop(0);
        m_angle->SetValue(gradient->GetRotation());
        // Only 1 selects radial; any other stored value shows as linear.
        m_gradientType->SetSelection(gradient->GetGradientStyle() == 1 ? 1 : 0);
        return;
    }
    case kxFILL_IMAGE: {
        const auto* image = static_cast<const CKXFillImageStyle*>(fill);
        // No control on the page holds the picture, so it is kept in m_image until CreateFillStyle
        // hands it on.
        m_image = image->GetImage();
        m_imageFill->SetValue(true);
        // A toolkit radio group always has one on: a mode that is neither shows as the stretch
        // it is drawn with.
        (image->GetMode() == 0 ? m_tile : m_stretch)->SetValue(true);
        // Slider and spin control are set one by one, because setting a slider from code sends no
        // slider event that would update its partner.
        m_hueSlider->SetValue(image->GetHue());
        m_hueSpin->SetValue(image->GetHue());
        m_opacitySlider->SetValue(image->GetAlpha());
        m_opacitySpin->SetValue(image->GetAlpha());
        m_imageBackground->SetARGB(image->GetBackColour());
        return;
    }
    default:
        m_noFill->SetValue(true);
        return;
    }
}

// Builds a new fill from the selected type, owned by the caller. A null result means that the
// style should inherit, which differs from CKXFillNoneStyle, an explicit choice of no fill that
// overrides the base style.
std::unique_ptr<CKXFillStyle> CKXFillPanel::CreateFillStyle() const
{
    if (m_solidFill->GetValue())
        return std::make_unique<CKXFillSolidStyle>(m_solidColour->GetARGB());
    if (m_gradientFill->GetValue()) {
        auto gradient = std::make_unique<CKXFillGradientStyle>();
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        m_stops->GetStops(&positions, &colours, &count);
        gradient->SetStops(positions, colours, count);
        gradient->SetRotation(m_angle->GetValue());
        gradient->SetGradientStyle(m_gradientType->GetSelection() == 1 ? 1 : 0);
        return gradient;
    }
    if (m_imageFill->GetValue()) {
        auto image = std::make_unique<CKXFillImageStyle>();
        image->SetImage(m_image);
        image->SetMode(m_tile->GetValue() ? 0 : 1);
        // The slider runs from 0 to 255, so the cast to eight bits loses nothing. Opacity and hue
        // are read from the sliders, which the spin handlers keep within range.
        image->SetAlpha(static_cast<std::uint8_t>(m_opacitySlider->GetValue()));
        image->SetHue(m_hueSlider->GetValue());
        image->SetBackColour(m_imageBackground->GetARGB());
        return image;
    }
    if (m_noFill->GetValue())
        return std::make_unique<CKXFillNoneStyle>();
    return nullptr;
}

// Stop positions are in tenths of a percent, so 1000 is the far end. With nothing selected the new
// stop is opaque black at 1000. Otherwise it copies the selected one: a red stop at 500 yields a
// second red stop at 500, ready to be dragged away.
void CKXFillPanel::AddStop()
{
    const int selected = m_stops->GetSelection();
    if (selected < 0) {
        m_stops->InsertStop(1000, 0xFF000000u, -1);
        return;
    }
    int position = 1000;
    std::uint32_t colour = 0xFF000000u;
    m_stops->GetStopPosition(selected, &position);
    m_stops->GetStopColour(selected, &colour);
    m_stops->InsertStop(std::min(position, 1000), colour, selected);
}

void CKXFillPanel::RemoveStop()
{
    // Only the selection is tested here. The rule that two stops must remain is applied by
    // OnUpdateRemoveStop, which disables the button.
    if (const int selected = m_stops->GetSelection(); selected >= 0)
        m_stops->RemoveStop(selected);
}

void CKXFillPanel::OnUpdateSections(wxUpdateUIEvent& event)
{
    FollowChoice(m_solidSection, m_solidFill);
    FollowChoice(m_gradientSection, m_gradientFill);
    FollowChoice(m_imageSection, m_imageFill);
    event.Skip();
}

void CKXFillPanel::OnUpdateStopControls(wxUpdateUIEvent& event)
{
    event.Enable(m_stops->GetSelection() >= 0);
}

void CKXFillPanel::OnUpdateRemoveStop(wxUpdateUIEvent& event)
{
    // A gradient needs a start and an end colour, so removal is offered only from three stops up.
    event.Enable(m_stops->GetSelection() >= 0 && m_stops->GetStopCount() > 2);
}

void CKXFillPanel::OnStopPositionSpin(wxSpinEvent&)
{
    // A typed value past the range never reaches the stop: the field shows what is stored.
    const int percent = std::clamp(m_position->GetValue(), 0, 100);
    if (percent != m_position->GetValue())
        m_position->SetValue(percent);
    // The field shows whole percent and the stop stores tenths, so 37 is stored as 370.
    m_stops->SetStopPosition(m_stops->GetSelection(), percent * 10);
}

void CKXFillPanel::OnStopColourChanged(CKXARGBColorEvent& event)
{
    m_stops->SetStopColour(m_stops->GetSelection(), event.argb);
}

// The gradient panel reports a selected stop as a button event with the stop's index in the
// event's integer. The index is checked against the current count before it is used to fill the
// colour and position controls.
void CKXFillPanel::OnStopSelected(wxCommandEvent& event)
{
    const int index = event.GetInt();
    if (index < 0 || index >= m_stops->GetStopCount())
        return;
    int position = 0;
    std::uint32_t colour = 0;
    m_stops->GetStopPosition(index, &position);
    m_stops->GetStopColour(index, &colour);
    m_stopColour->SetARGB(colour);
    // Integer division drops the tenths: a stop at 375 shows as 37. The stop itself keeps 375
    // until the field is edited.
    m_position->SetValue(position / 10);
}

void CKXFillPanel::OnStopDragged(wxScrollEvent& event)
{
    // SetValue sends no value-changed event, so the drag does not come back as a typed value.
    m_position->SetValue(event.GetPosition() / 10);
}

void CKXFillPanel::OnOpacitySpin(wxCommandEvent&)
{
    // CreateFillStyle reads the slider, so a value typed into the spin control has to be copied
    // there to count.
    m_opacitySlider->SetValue(std::clamp(m_opacitySpin->GetValue(), 0, 255));
}

void CKXFillPanel::OnHueSpin(wxCommandEvent&)
{
    m_hueSlider->SetValue(std::clamp(m_hueSpin->GetValue(), 0, 360));
}

void CKXFillPanel::OnOpacitySlider(wxCommandEvent&)
{
    m_opacitySpin->SetValue(m_opacitySlider->GetValue());
}

void CKXFillPanel::OnHueSlider(wxCommandEvent&)
{
    m_hueSpin->SetValue(m_hueSlider->GetValue());
}

void CKXFillPanel::OnImageFromLibrary(wxCommandEvent&)
{
    const KXStylePageHooks& hooks = kxGetStylePageHooks();
    CKXResourceItemInfo* chosen = nullptr;
    // A fill picture is looked for among the project's own unless the current one came from
    // the library; this holds without a document too, unlike the image page.
    const int source = m_image && m_image->GetId() >= 1 && m_image->GetId() <= 9999 ? 1 : 2;
    // A cancelled chooser leaves the current picture in place.
    if (hooks.chooseImage && hooks.chooseImage(this, GetDocument(), m_image, source, chosen))
        m_image = chosen;
}

void CKXFillPanel::OnImageFromFile(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Select an image file"), wxString(), wxString(), kxImageFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
        return;
    ImportImageFile(dialog.GetPath());
}

// Reads the file, stores it as a resource and makes it the fill picture. The resource goes to the
// project if the document has one, otherwise to the open template library. m_image is assigned
// only after the store has succeeded, so each failure returns false with the previous picture
// kept.
bool CKXFillPanel::ImportImageFile(const wxString& path)
{
    wxImage picture;
    {
        wxLogNull quiet;
        // The picture is decoded here to reject unsupported files before anything is stored, and
        // to learn its width and height. Logging is off so that the user sees one message and not
        // the decoder's as well.
        if (!picture.LoadFile(path, wxBITMAP_TYPE_ANY) || !picture.IsOk()) {
            kxGetDocumentUI().Message(_("Could not read image file.\nFile format may not be supported."), "Pellora",
                                      wxOK | wxCENTRE, this);
            return false;
        }
    }
    const wxFileName name(path);
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0x7FFF);
    // A file called sea.png becomes a resource named "sea" with the format "png".
    item->SetName(name.GetName());
    item->SetFormat(name.GetExt());
    item->SetSize(picture.GetWidth(), picture.GetHeight());
    KXCommandDocument* document = GetDocument();
    CKXProject* project = document ? document->GetProject() : nullptr;
    CKXResourcesTableMan* table = project ? project->GetResourcesTable()
                                          : (KXTemplateManager::Get()->IsOpen()
                                                 ? KXTemplateManager::Get()->GetResourcesTable()
                                                 : nullptr);
    wxLogNull quiet;
    // A null table means that there is neither a project nor an open library. If storing fails,
    // the unique_ptr still owns the item and frees it on return.
    if (!table || !table->AddItem(item.get(), path, false)) {
        kxGetDocumentUI().Message(_("Could not store the image. The previous image is kept."), "Pellora",
                                  wxOK | wxCENTRE, this);
        return false;
    }
    // From here on the unique_ptr must not delete the item, since the table and this page both
    // refer to it.
    m_image = item.release();
    // For a project the addition is submitted to the document as an "Add Image" command. The
    // library has no document to take a command, so the optional hook is told instead.
    if (project) {
        auto command = std::make_unique<KXCommand>(document, true, _("Add Image"), nullptr);
        auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        action->AddResourceItemParam(m_image, false);
        command->AddAction(std::move(action));
        document->SubmitCommand(std::move(command));
    } else if (const KXStylePageHooks& hooks = kxGetStylePageHooks(); hooks.libraryImageAdded) {
        hooks.libraryImageAdded(m_image);
    }
    return true;
}
