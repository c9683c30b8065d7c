// The image page: picture, opacity and hue of an image object.
#include "canvas/editing/kxstylepages.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "commands/kxdocobserver.h"
#include "document/kxdocumentui.h"
#include "graphics/image/kximageheader.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxspinctrl.h"

namespace {

// Both limits serve as slider and spin range and as clamp bounds, so the paired controls stay in
// step. The opacity limit is also the starting opacity.
constexpr int kImagePageMaxOpacity = 255;
constexpr int kImagePageMaxHue = 360;
// Identifiers of the resource library's items; the project's own start above.
constexpr int kImagePageLastLibraryId = 9999;

// Adds exactly three cells, one row of the three-column grid, and hands the new controls back
// through the reference parameters. Slider and spin box get the same range and start value,
// because each is later copied into the other.
void ImagePageValueRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int max, int initial,
                       wxSlider*& slider, wxSpinCtrl*& spin)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    slider = new wxSlider(parent, wxID_ANY, initial, 0, max);
    grid->Add(slider, 1, wxEXPAND | wxALL, 5);
    spin = kxCreateSpinCtrl(parent, 0, max, initial, 80);
    grid->Add(spin, 0, wxALL, 5);
}

// Shows the message with the file path below it, after a blank line.
void ImagePageReport(const wxString& text, const wxString& path, wxWindow* parent)
{
    kxGetDocumentUI().Message(text + "\n\n" + path, "Pellora", wxOK | wxCENTRE, parent);
}

} // namespace

// Built as wx pairs of description and patterns. Both letter cases are listed because matching can
// be case-sensitive on some platforms; a mixed case such as ".Png" is then reached through All
// Files.
wxString kxImageFileWildcard()
{
    return _("Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif)") +
           "|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.PNG;*.JPG;*.JPEG;*.BMP;*.GIF|" + _("All Files (*.*)") + "|*";
}

// ---- layout

CKXImagePanelUI::CKXImagePanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Image"));
    // The controls are created as children of the static box, not of the panel, as
    // wxStaticBoxSizer expects.
    wxWindow* inside = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 5, 0);
    // Column 1 holds the sliders, so they take the extra width.
    grid->AddGrowableCol(1);
    ImagePageValueRow(inside, grid, _("Opacity"), kImagePageMaxOpacity, kImagePageMaxOpacity, m_opacitySlider,
                      m_opacitySpin);
    ImagePageValueRow(inside, grid, _("Hue"), kImagePageMaxHue, 0, m_hueSlider, m_hueSpin);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    auto* sources = new wxBoxSizer(wxHORIZONTAL);
    sources->AddStretchSpacer();
    m_fromLibrary = new wxButton(inside, wxID_ANY, _("From Library..."));
    m_fromFile = new wxButton(inside, wxID_ANY, _("From File..."));
    sources->Add(m_fromLibrary, 0, wxALL, 5);
    sources->Add(m_fromFile, 0, wxALL, 5);
    box->Add(sources, 0, wxEXPAND | wxALL, 5);
    page->Add(box, 1, wxEXPAND | wxALL, 5);
    SetSizer(page);

    // Bound through member pointers: where a handler is virtual, the override is picked when the
    // event arrives, so a derived page need not bind it again.
    m_opacitySpin->Bind(wxEVT_TEXT, &CKXImagePanelUI::OnOpacityText, this);
    m_opacitySpin->Bind(wxEVT_SPINCTRL, &CKXImagePanelUI::OnOpacitySpin, this);
    m_hueSpin->Bind(wxEVT_TEXT, &CKXImagePanelUI::OnHueText, this);
    m_hueSpin->Bind(wxEVT_SPINCTRL, &CKXImagePanelUI::OnHueSpin, this);
    m_fromLibrary->Bind(wxEVT_BUTTON, &CKXImagePanelUI::OnImageFromLibrary, this);
    m_fromFile->Bind(wxEVT_BUTTON, &CKXImagePanelUI::OnImageFromFile, this);
}

// Each Unbind repeats the event, method and handler of its Bind, since a differing set would not
// match. The controls still exist here; the base class destroys them later.
CKXImagePanelUI::~CKXImagePanelUI()
{
    m_opacitySpin->Unbind(wxEVT_TEXT, &CKXImagePanelUI::OnOpacityText, this);
    m_opacitySpin->Unbind(wxEVT_SPINCTRL, &CKXImagePanelUI::OnOpacitySpin, this);
    m_hueSpin->Unbind(wxEVT_TEXT, &CKXImagePanelUI::OnHueText, this);
    m_hueSpin->Unbind(wxEVT_SPINCTRL, &CKXImagePanelUI::OnHueSpin, this);
    m_fromLibrary->Unbind(wxEVT_BUTTON, &CKXImagePanelUI::OnImageFromLibrary, this);
    m_fromFile->Unbind(wxEVT_BUTTON, &CKXImagePanelUI::OnImageFromFile, this);
}

// The six default handlers only pass their event on, so the layout class works without any page
// logic.
void CKXImagePanelUI::OnOpacityText(wxCommandEvent& event)
{
    event.Skip();
}

void CKXImagePanelUI::OnOpacitySpin(wxSpinEvent& event)
{
    event.Skip();
}

void CKXImagePanelUI::OnHueText(wxCommandEvent& event)
{
    event.Skip();
}

void CKXImagePanelUI::OnHueSpin(wxSpinEvent& event)
{
    event.Skip();
}

void CKXImagePanelUI::OnImageFromLibrary(wxCommandEvent& event)
{
    event.Skip();
}

void CKXImagePanelUI::OnImageFromFile(wxCommandEvent& event)
{
    event.Skip();
}

// ---- page

CKXImagePanel::CKXImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXImagePanelUI(parent, id, pos, size, style)
{
    // The layout class binds the spin boxes and buttons but not the sliders, so the page adds
    // those here.
    m_opacitySlider->Bind(wxEVT_SLIDER, &CKXImagePanel::OnOpacitySlider, this);
    m_hueSlider->Bind(wxEVT_SLIDER, &CKXImagePanel::OnHueSlider, this);
    // The hook is looked up at every update event, so the button follows a hook that is installed
    // or removed while the page is open.
    m_fromLibrary->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        event.Enable(static_cast<bool>(kxGetStylePageHooks().chooseImage));
    });
}

CKXImagePanel::~CKXImagePanel()
{
    m_opacitySlider->Unbind(wxEVT_SLIDER, &CKXImagePanel::OnOpacitySlider, this);
    m_hueSlider->Unbind(wxEVT_SLIDER, &CKXImagePanel::OnHueSlider, this);
}

// Sets both controls; the slider holds the value that GetOpacity returns, and the spin box mirrors
// it.
void CKXImagePanel::SetOpacity(int opacity)
{
    m_opacitySlider->SetValue(opacity);
    m_opacitySpin->SetValue(opacity);
}

int CKXImagePanel::GetOpacity() const
{
    return m_opacitySlider->GetValue();
}

void CKXImagePanel::SetHue(int hue)
{
    m_hueSlider->SetValue(hue);
    m_hueSpin->SetValue(hue);
}

int CKXImagePanel::GetHue() const
{
    return m_hueSlider->GetValue();
}

// Follows the typing: the slider moves with each change of the text, limited to its range, so a
// reading of 300 would put it at 255. The spin box text is left alone.
void CKXImagePanel::OnOpacityText(wxCommandEvent&)
{
    m_opacitySlider->SetValue(std::clamp(m_opacitySpin->GetValue(), 0, kImagePageMaxOpacity));
}

void CKXImagePanel::OnOpacitySpin(wxSpinEvent&)
{
    m_opacitySlider->SetValue(std::clamp(m_opacitySpin->GetValue(), 0, kImagePageMaxOpacity));
}

// The same for hue, where a reading of 400 would give 360.
void CKXImagePanel::OnHueText(wxCommandEvent&)
{
    m_hueSlider->SetValue(std::clamp(m_hueSpin->GetValue(), 0, kImagePageMaxHue));
}

void CKXImagePanel::OnHueSpin(wxSpinEvent&)
{
    m_hueSlider->SetValue(std::clamp(m_hueSpin->GetValue(), 0, kImagePageMaxHue));
}

// No clamping is needed in this direction, since the slider cannot leave the range it shares with
// the spin box.
void CKXImagePanel::OnOpacitySlider(wxCommandEvent&)
{
    m_opacitySpin->SetValue(m_opacitySlider->GetValue());
}

void CKXImagePanel::OnHueSlider(wxCommandEvent&)
{
    m_hueSpin->SetValue(m_hueSlider->GetValue());
}

// Gives 1 without a document or image and for ids 1 to 9999, otherwise 2: id 9999 gives 1, ids
// 10000 and 0 give 2.
int CKXImagePanel::GetLibrarySource() const
{
    if (!m_document || !m_image || (m_image->GetId() >= 1 && m_image->GetId() <= kImagePageLastLibraryId))
        return 1;
    return 2;
}

void CKXImagePanel::OnImageFromLibrary(wxCommandEvent&)
{
    const KXStylePageHooks& hooks = kxGetStylePageHooks();
    // The hook writes into a local, so a false return keeps the current image whatever it wrote
    // there.
    CKXResourceItemInfo* chosen = nullptr;
    if (hooks.chooseImage && hooks.chooseImage(this, m_document, m_image, GetLibrarySource(), chosen))
        m_image = chosen;
}

// Importing needs a document, its project and an open project storage; each step is tested before
// the next one is used.
bool CKXImagePanel::CanImportFile() const
{
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    return project && project->IsStorageOpen();
}

void CKXImagePanel::OnImageFromFile(wxCommandEvent&)
{
    if (!CanImportFile())
        return;
    wxFileDialog dialog(this, _("Select an image file"), wxString(), wxString(), kxImageFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
        return;
    ImportImageFile(dialog.GetPath());
}

// Checks the size, decodes, then stores. m_image changes only after all three succeed, so every
// false return keeps the previous picture.
bool CKXImagePanel::ImportImageFile(const wxString& path)
{
    // Tested again although OnImageFromFile has done so, because its file dialog ran in between.
    if (!CanImportFile())
        return false;
    wxSize size;
    // The header is read first, so an oversized picture is refused before the full decode. Any
    // other header result passes on to the loader, which reports unreadable files.
    if (kxReadImageHeader(path, size) == KXImageHeaderResult::TooLarge) {
        ImagePageReport(wxString::Format(_("The picture is larger than %d x %d pixels."), 8192, 8192), path, this);
        return false;
    }
    wxImage picture;
    if (!kxLoadCheckedImage(path, picture)) {
        kxGetDocumentUI().Message(_("Could not read image file.\nFile format may not be supported."), "Pellora",
                                  wxOK | wxCENTRE, this);
        return false;
    }
    const wxFileName name(path);
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0x7FFF);
    // "photo.PNG" gives the name "photo" and the format "PNG": no dot, case kept, and taken from
    // the file name, not from the contents.
    item->SetName(name.GetName());
    item->SetFormat(name.GetExt());
    item->SetSize(picture.GetWidth(), picture.GetHeight());
    // Mutes wx log messages until the function returns, so a failed store shows just the report
    // below.
    wxLogNull quiet;
    // The table gets a plain pointer while the unique_ptr still owns the item, so a failed add
    // deletes it on return.
    if (!m_document->GetProject()->GetResourcesTable()->AddItem(item.get(), path, false)) {
        ImagePageReport(_("Could not store the image. The previous image is kept."), path, this);
        return false;
    }
    // After a successful add the unique_ptr lets go without deleting, so the stored item outlives
    // this function and m_image can point to it.
    m_image = item.release();
    return true;
}
