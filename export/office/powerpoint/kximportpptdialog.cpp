#include "export/office/powerpoint/kximportpptdialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "export/office/automation/kxppt.h"
#include "graphics/image/kximagefuncs.h"

namespace {

constexpr char kSlideAsBackgroundKey[] = "import.ppt.slide_as_bg";
const wxSize kThumbnailSize(120, 90);
// Multiple selection, the item label, and item background pictures.
constexpr long kThumbnailStyle = 0x170;

CKXGraphicsBitmap LoadPng(const wxString& path)
{
    wxImage image;
    if (!wxFileName::FileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(image);
}

CKXConfigsTableMan* Settings()
{
    return KXConfig::Get()->GetConfigTable();
}

// The chooser's thumbnails from the working copy's slides.
class PresentationPictures : public KXPptSlidePictureSource
{
public:
    explicit PresentationPictures(const KXPptPresentation& presentation) : m_presentation(presentation) {}

    int GetSlideCount() override
    {
        KXPptSlides slides = m_presentation.GetSlides();
        return m_presentation.IsOk() && slides.IsOk() ? int(slides.GetCount()) : 0;
    }
    wxSize GetSlideSize() override
    {
        const KXPptPageSetup setup = m_presentation.GetPageSetup();
        return wxSize(int(setup.GetSlideWidth()), int(setup.GetSlideHeight()));
    }
    bool ExportSlide(int index, const wxString& file, int width, int height) override
    {
        if (!m_presentation.IsOk())
            return false;
        KXPptSlides slides = m_presentation.GetSlides();
        if (!slides.IsOk())
            return false;
        KXPptSlide slide = slides.Item(index + 1);
        if (!slide.IsOk())
            return false;
        slide.Export(file, "bmp", width, height);
        return true;
    }

private:
    KXPptPresentation m_presentation;
};

} // namespace

// ---- CKXPptSlideThumbnailItem

bool CKXPptSlideThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect,
                                         int, int)
{
    if (m_bitmap.IsNull()) {
        static_cast<CKXPptSlideThumbnailCtrl*>(ctrl)->SetPending();
        return true;
    }
    const int width = m_bitmap.GetWidth(), height = m_bitmap.GetHeight();
    context.DrawBitmap(m_bitmap, imageRect.x + (imageRect.width - width) / 2,
                       imageRect.y + (imageRect.height - height) / 2, width, height);
    return true;
}

bool CKXPptSlideThumbnailItem::Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                                    const wxRect& imageRect, int state, int index)
{
    const long style = ctrl->GetWindowStyleFlag();
    if (!(style & kxTHUMB_BITMAP_MODE))
        return wxThumbnailItem::Draw(context, ctrl, rect, imageRect, state, index);
    const CKXGraphicsBitmap background = (state & kxTHUMB_STATE_SELECTED) ? ctrl->GetStretchedSelectedBackground()
                                                                          : ctrl->GetStretchedUnselectedBackground();
    if (!background.IsNull())
        context.DrawBitmap(background, rect.x, rect.y);
    const wxString label = wxString::Format("%d", index + 1);
    if (style & kxTHUMB_TEXT_LABEL) {
        context.SetFont(static_cast<CKXPptSlideThumbnailCtrl*>(ctrl)->GetLabelFont(context));
        double width = 0, height = 0;
        context.GetTextExtent(label, &width, &height);
        const int margin = ctrl->GetMargin();
        const int textHeight = ctrl->GetTextHeight();
        const int y = rect.y + rect.height - textHeight - margin - 1;
        context.Clip(rect.x + margin, y, rect.width - 2 * margin, textHeight);
        context.DrawText(label, rect.x + rect.width - margin - width - 1, y);
        context.ResetClip();
    }
    return true;
}

// ---- CKXPptSlideThumbnailCtrl

CKXPptSlideThumbnailCtrl::CKXPptSlideThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : wxThumbnailCtrl(parent, id, pos, size, style), m_timer(this, wxID_ANY)
{
    m_thumbnailFile = kxCreateTempFileName("png");
    SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    SetMinSize(wxSize(420, 220));
    SetSpacing(6);
    SetMargin(5);
    SetThumbnailImageSize(kThumbnailSize);
    const wxString folder = KXConfig::Get()->GetAppDir() + "/resources/images/";
    SetUnselectedBackground(LoadPng(folder + "bg_unselected.png"));
    SetSelectedBackground(LoadPng(folder + "bg_selected.png"));
    SetImageOffset(wxPoint(6, 7));
    Bind(wxEVT_TIMER, &CKXPptSlideThumbnailCtrl::OnTimer, this, m_timer.GetId());
}

CKXPptSlideThumbnailCtrl::~CKXPptSlideThumbnailCtrl()
{
    m_timer.Stop();
    Unbind(wxEVT_TIMER, &CKXPptSlideThumbnailCtrl::OnTimer, this, m_timer.GetId());
    if (!m_thumbnailFile.empty())
        kxForceRemoveFile(m_thumbnailFile);
    m_source.reset();
}

void CKXPptSlideThumbnailCtrl::SetSlideSource(std::unique_ptr<KXPptSlidePictureSource> source)
{
    m_source = std::move(source);
    Freeze();
    Clear();
    const int count = m_source ? m_source->GetSlideCount() : 0;
    for (int i = 0; i < count; ++i)
        Append(new CKXPptSlideThumbnailItem);
    Thaw();
}

void CKXPptSlideThumbnailCtrl::SetPresentation(const KXPptPresentation& presentation)
{
    SetSlideSource(std::make_unique<PresentationPictures>(presentation));
}

const CKXGraphicsFont& CKXPptSlideThumbnailCtrl::GetLabelFont(const CKXGraphicsContext& context)
{
    if (m_labelFont.IsNull())
        m_labelFont = context.CreateFont(GetFont(), *wxBLACK);
    return m_labelFont;
}

void CKXPptSlideThumbnailCtrl::PaintItems(wxDC& dc)
{
    wxThumbnailCtrl::PaintItems(dc);
    if (m_pending && !m_timer.IsRunning())
        m_timer.Start(kTickMs);
}

void CKXPptSlideThumbnailCtrl::OnTimer(wxTimerEvent&)
{
    if (!m_pending) {
        m_timer.Stop();
        return;
    }
    const wxSize slideSize = m_source ? m_source->GetSlideSize() : wxSize();
    const wxRect visible(wxPoint(0, 0), GetClientSize());
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = static_cast<CKXPptSlideThumbnailItem*>(GetItem(i));
        wxRect rect;
        if (!item || !item->GetThumbnail().IsNull() || !GetItemRect(i, rect, true) || !rect.Intersects(visible))
            continue;
        // One export per tick; a slide that gives no picture is tried again on the next tick.
        if (m_source && !m_thumbnailFile.empty() &&
            m_source->ExportSlide(i, m_thumbnailFile, slideSize.x, slideSize.y)) {
            wxImage image;
            if (image.LoadFile(m_thumbnailFile, wxBITMAP_TYPE_ANY) && image.IsOk() &&
                kxFitImageSize(image, kThumbnailSize.x, kThumbnailSize.y, 2) > 0)
                item->SetThumbnail(CKXGraphicsBitmap(image));
        }
        RefreshRect(rect, false);
        return;
    }
    m_pending = false;
    m_timer.Stop();
}

// ---- CKXImportPPTDialog

CKXImportPPTDialog::CKXImportPPTDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxSize(620, 460));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Options"));
    m_asBackgrounds = new wxRadioButton(options->GetStaticBox(), wxID_ANY, _("Import Slides as Backgrounds"),
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_withObjects = new wxRadioButton(options->GetStaticBox(), wxID_ANY, _("Process Objects in Slides"));
    options->Add(m_asBackgrounds, 1, wxALL, 5);
    options->Add(m_withObjects, 1, wxALL, 5);
    top->Add(options, 0, wxEXPAND | wxALL, 5);

    m_thumbnails = new CKXPptSlideThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxVSCROLL | wxHSCROLL | wxBORDER_THEME | kThumbnailStyle);
    top->Add(m_thumbnails, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_selectionLabel = new wxStaticText(this, wxID_ANY, wxString::Format(_("Selected Slides: %d of %d"), 0, 0));
    m_selectionLabel->Wrap(-1);
    row->Add(m_selectionLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(0, 0, 1, wxEXPAND, 5);
    m_selectAll = new wxButton(this, wxID_ANY, _("Select All"));
    m_deselectAll = new wxButton(this, wxID_ANY, _("Deselect All"));
    row->Add(m_selectAll, 0, wxALL, 5);
    row->Add(m_deselectAll, 0, wxALL, 5);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND | wxTOP | wxBOTTOM, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    m_ok->SetDefault();
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_withObjects->SetValue(true);
    if (CKXConfigsTableMan* settings = Settings(); settings && settings->GetBool(kSlideAsBackgroundKey, false))
        m_asBackgrounds->SetValue(true);

    SetSizer(top);
    Layout();
    top->Fit(this);

    m_ok->Bind(wxEVT_BUTTON, &CKXImportPPTDialog::OnOk, this);
    m_selectAll->Bind(wxEVT_BUTTON, &CKXImportPPTDialog::OnSelectAll, this);
    m_deselectAll->Bind(wxEVT_BUTTON, &CKXImportPPTDialog::OnDeselectAll, this);
    m_selectionLabel->Bind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateSelectionLabel, this);
    m_selectAll->Bind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateSelectAll, this);
    m_deselectAll->Bind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateDeselectAll, this);
}

CKXImportPPTDialog::~CKXImportPPTDialog()
{
    if (CKXConfigsTableMan* settings = Settings())
        settings->SetBool(kSlideAsBackgroundKey, m_asBackgrounds->GetValue());
    m_ok->Unbind(wxEVT_BUTTON, &CKXImportPPTDialog::OnOk, this);
    m_selectAll->Unbind(wxEVT_BUTTON, &CKXImportPPTDialog::OnSelectAll, this);
    m_deselectAll->Unbind(wxEVT_BUTTON, &CKXImportPPTDialog::OnDeselectAll, this);
    m_selectionLabel->Unbind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateSelectionLabel, this);
    m_selectAll->Unbind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateSelectAll, this);
    m_deselectAll->Unbind(wxEVT_UPDATE_UI, &CKXImportPPTDialog::OnUpdateDeselectAll, this);
}

void CKXImportPPTDialog::SetSlideSource(std::unique_ptr<KXPptSlidePictureSource> source)
{
    m_thumbnails->SetSlideSource(std::move(source));
}

void CKXImportPPTDialog::SetPresentation(const KXPptPresentation& presentation)
{
    m_thumbnails->SetPresentation(presentation);
}

void CKXImportPPTDialog::ForceSlidesAsBackgrounds()
{
    m_asBackgrounds->SetValue(true);
    m_withObjects->Enable(false);
}

std::vector<int> CKXImportPPTDialog::GetSelections() const
{
    return m_thumbnails->GetSelections();
}

bool CKXImportPPTDialog::IsSlideAsBackground() const
{
    return m_asBackgrounds->GetValue();
}

void CKXImportPPTDialog::OnOk(wxCommandEvent& event)
{
    // Confirming a choice of nothing would import nothing without a word: the chooser says so
    // and stays open. A presentation without slides has nothing to choose, and OK closes.
    if (m_thumbnails->GetCount() > 0 && m_thumbnails->GetSelections().empty()) {
        wxMessageBox(_("Select the slides to import, or press Cancel."), GetTitle(), wxOK | wxICON_INFORMATION, this);
        return;
    }
    event.Skip();
}

void CKXImportPPTDialog::OnSelectAll(wxCommandEvent&)
{
    m_thumbnails->SelectAll();
}

void CKXImportPPTDialog::OnDeselectAll(wxCommandEvent&)
{
    m_thumbnails->DeselectAll();
}

void CKXImportPPTDialog::OnUpdateSelectionLabel(wxUpdateUIEvent& event)
{
    const wxString label = wxString::Format(_("Selected Slides: %d of %d"), int(m_thumbnails->GetSelections().size()),
                                            m_thumbnails->GetCount());
    if (label != m_selectionLabel->GetLabel())
        event.SetText(label);
}

void CKXImportPPTDialog::OnUpdateSelectAll(wxUpdateUIEvent& event)
{
    event.Enable(int(m_thumbnails->GetSelections().size()) != m_thumbnails->GetCount());
}

void CKXImportPPTDialog::OnUpdateDeselectAll(wxUpdateUIEvent& event)
{
    event.Enable(!m_thumbnails->GetSelections().empty());
}
