#include "canvas/editing/kxtogglestyledialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxstylepages.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "core/kxuuid.h"
#include "document/kxdocumentui.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"

namespace {

constexpr int kThumbWidth = 100;
constexpr int kThumbHeight = 64;
// Subtypes of a sprite resource.
constexpr int kCheckBoxSprite = 64;
constexpr int kRadioSprite = 32;
constexpr int kSpritePngLevel = 5;

CKXToggleCtrlStylePanel::ImageFileChooser& FileChooser()
{
    static CKXToggleCtrlStylePanel::ImageFileChooser chooser;
    return chooser;
}

int Tell(const wxString& text, long style, wxWindow* parent)
{
    return kxGetDocumentUI().Message(text, "Pellora", style | wxCENTRE, parent);
}

void ClearTransparent(CKXGraphicsContext& context, int width, int height)
{
    context.SetCompositionMode(1);
    context.SetPen(KXNullGraphicsPen);
    context.SetBrush(CKXGraphicsBrush(std::uint32_t(0)));
    context.DrawRectangle(-1, -1, width + 2, height + 2);
}

bool IsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

CKXStylesTableMan* StylesTableOf(CKXProject* project)
{
    return project ? project->GetStylesTable() : KXTemplateManager::Get()->GetStylesTable();
}

} // namespace

KXToggleSpriteSurvey kxSurveyToggleSprite(const CKXGraphicsBitmap& sprite, const std::vector<CKXGraphicsBitmap>& states)
{
    KXToggleSpriteSurvey survey;
    int firstWidth = 0, firstHeight = 0;
    const size_t looked = std::min<size_t>(states.size(), kxTOGGLE_STATE_COUNT);
    for (size_t i = 0; i < looked; ++i) {
        if (states[i].IsNull())
            continue;
        const int w = states[i].GetWidth(), h = states[i].GetHeight();
        if (survey.stateCount++ == 0) {
            firstWidth = survey.cellWidth = w;
            firstHeight = survey.cellHeight = h;
            continue;
        }
        if (w != firstWidth || h != firstHeight)
            survey.sameSize = false;
        survey.cellWidth = std::max(survey.cellWidth, w);
        survey.cellHeight = std::max(survey.cellHeight, h);
    }
    if (states.empty() || (survey.sameSize && survey.stateCount < kxTOGGLE_STATE_COUNT)) {
        if (sprite.IsNull()) {
            survey.sameSize = false;
        } else {
            const int w = sprite.GetWidth() / 2, h = sprite.GetHeight() / 3;
            if (survey.stateCount == 0) {
                survey.cellWidth = w;
                survey.cellHeight = h;
            } else if (w != survey.cellWidth || h != survey.cellHeight) {
                survey.sameSize = false;
                survey.cellWidth = std::max(survey.cellWidth, w);
                survey.cellHeight = std::max(survey.cellHeight, h);
            }
        }
    }
    survey.complete = !(sprite.IsNull() && survey.stateCount < kxTOGGLE_STATE_COUNT) && survey.cellWidth >= 1 &&
                      survey.cellHeight >= 1;
    return survey;
}

CKXGraphicsBitmap kxComposeToggleSprite(const CKXGraphicsBitmap& sprite, const std::vector<CKXGraphicsBitmap>& states,
                                        const KXToggleSpriteSurvey& survey)
{
    if (survey.stateCount == 0)
        return sprite;
    const int cw = survey.cellWidth, ch = survey.cellHeight;
    CKXGraphicsBitmap result(2 * cw, 3 * ch);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(result));
    if (!context || !context->IsOk())
        return CKXGraphicsBitmap();
    ClearTransparent(*context, result.GetWidth(), result.GetHeight());
    context->SetCompositionMode(0);
    context->SetInterpolationQuality(2);
    const int spriteCellWidth = sprite.IsNull() ? 0 : sprite.GetWidth() / 2;
    const int spriteCellHeight = sprite.IsNull() ? 0 : sprite.GetHeight() / 3;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            const size_t index = size_t(row * 2 + column);
            const int x = column * cw, y = row * ch;
            if (index < states.size() && !states[index].IsNull()) {
                const CKXGraphicsBitmap& state = states[index];
                context->DrawBitmap(state, x + (cw - state.GetWidth()) / 2, y + (ch - state.GetHeight()) / 2);
            } else if (!sprite.IsNull() && spriteCellWidth > 0 && spriteCellHeight > 0) {
                const wxRect2DDouble source(column * spriteCellWidth, row * spriteCellHeight, spriteCellWidth,
                                            spriteCellHeight);
                const wxRect2DDouble target(x + (cw - spriteCellWidth) / 2, y + (ch - spriteCellHeight) / 2,
                                            spriteCellWidth, spriteCellHeight);
                context->DrawBitmap(sprite, source, target);
            }
        }
    context.reset();
    return result;
}

KXToggleStyleNotices& kxGetToggleStyleNotices()
{
    static KXToggleStyleNotices notices;
    return notices;
}

// ---- state panel

CKXToggleCtrlStylePanelUI::CKXToggleCtrlStylePanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                     const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_stateList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_SINGLE_SEL);
    sizer->Add(m_stateList, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_changeSprite = new wxButton(this, wxID_ANY, _("Change Sprite Image"));
    m_changeState = new wxButton(this, wxID_ANY, _("Change State Image"));
    row->Add(m_changeSprite, 0, wxALL, 5);
    row->Add(m_changeState, 0, wxALL, 5);
    sizer->Add(row, 0, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    m_changeSprite->Bind(wxEVT_BUTTON, &CKXToggleCtrlStylePanelUI::OnChangeSpriteImage, this);
    m_changeState->Bind(wxEVT_BUTTON, &CKXToggleCtrlStylePanelUI::OnChangeStateImage, this);
}

CKXToggleCtrlStylePanelUI::~CKXToggleCtrlStylePanelUI()
{
    m_changeSprite->Unbind(wxEVT_BUTTON, &CKXToggleCtrlStylePanelUI::OnChangeSpriteImage, this);
    m_changeState->Unbind(wxEVT_BUTTON, &CKXToggleCtrlStylePanelUI::OnChangeStateImage, this);
}

CKXToggleCtrlStylePanel::CKXToggleCtrlStylePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                 const wxSize& size, long style)
    : CKXToggleCtrlStylePanelUI(parent, id, pos, size, style)
{
    const char* names[kxTOGGLE_STATE_COUNT] = {"Normal Checked",   "Normal Unchecked",  "Hover Checked",
                                               "Hover Unchecked",  "Disabled Checked", "Disabled Unchecked"};
    for (int i = 0; i < kxTOGGLE_STATE_COUNT; ++i)
        m_stateNames[i] = wxGetTranslation(names[i]);
}

CKXToggleCtrlStylePanel::~CKXToggleCtrlStylePanel()
{
    // The list only borrows the image list.
    m_stateList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    delete m_thumbnails;
}

void CKXToggleCtrlStylePanel::SetImageFileChooser(ImageFileChooser chooser)
{
    FileChooser() = std::move(chooser);
}

CKXGraphicsBitmap CKXToggleCtrlStylePanel::MakeThumbnail(const CKXGraphicsBitmap& bitmap, const wxRect& source)
{
    CKXGraphicsBitmap thumbnail(kThumbWidth, kThumbHeight);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(thumbnail));
    if (!context || !context->IsOk())
        return thumbnail;
    ClearTransparent(*context, kThumbWidth, kThumbHeight);
    if (bitmap.IsNull() || source.width < 1 || source.height < 1)
        return thumbnail;
    int w = source.width, h = source.height;
    if (w > kThumbWidth || h > kThumbHeight) {
        const int fitted = int(long(w) * kThumbHeight / h);
        if (fitted <= kThumbWidth) {
            w = fitted;
            h = kThumbHeight;
        } else {
            h = std::min(kThumbHeight, int(long(h) * kThumbWidth / w));
            w = kThumbWidth;
        }
    }
    context->SetCompositionMode(0);
    context->SetInterpolationQuality(2);
    context->DrawBitmap(bitmap, wxRect2DDouble(source.x, source.y, source.width, source.height),
                        wxRect2DDouble((kThumbWidth - w) / 2, (kThumbHeight - h) / 2, w, h), 255);
    context.reset();
    return thumbnail;
}

void CKXToggleCtrlStylePanel::RebuildThumbnails()
{
    if (!m_thumbnails) {
        m_thumbnails = new wxImageList(kThumbWidth, kThumbHeight, false, kxTOGGLE_STATE_COUNT);
        m_stateList->SetImageList(m_thumbnails, wxIMAGE_LIST_NORMAL);
    }
    const int cw = m_sprite.IsNull() ? 0 : m_sprite.GetWidth() / 2;
    const int ch = m_sprite.IsNull() ? 0 : m_sprite.GetHeight() / 3;
    const wxString size = m_sprite.IsNull() ? wxString("()") : wxString::Format("(%dx%d)", cw, ch);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            const int index = row * 2 + column;
            const wxBitmap thumb(MakeThumbnail(m_sprite, wxRect(column * cw, row * ch, cw, ch)).ConvertToImage());
            if (index < m_thumbnails->GetImageCount())
                m_thumbnails->Replace(index, thumb);
            else
                m_thumbnails->Add(thumb);
            m_sizeTexts[index] = size;
        }
}

void CKXToggleCtrlStylePanel::SetItemText(int index)
{
    m_stateList->SetItemText(index, m_stateNames[index] + "\n" + m_sizeTexts[index]);
}

void CKXToggleCtrlStylePanel::ArrangeItems()
{
    int width = kThumbWidth, height = kThumbHeight;
    for (int i = 0; i < m_stateList->GetItemCount(); ++i) {
        wxRect rect;
        if (m_stateList->GetItemRect(i, rect)) {
            width = std::max(width, rect.width);
            height = std::max(height, rect.height);
        }
    }
    // Not every list implementation places items itself; those lay the icons out in rows.
    for (int k = 0; k < 3 && 2 * k + 1 < m_stateList->GetItemCount(); ++k) {
        m_stateList->SetItemPosition(2 * k, wxPoint(0, k * (height + 1)));
        m_stateList->SetItemPosition(2 * k + 1, wxPoint(width + 1, k * (height + 1)));
    }
}

void CKXToggleCtrlStylePanel::SetSprite(const CKXGraphicsBitmap& sprite)
{
    m_sprite = sprite;
    m_newImages = false;
    m_stateImages.clear();
    RebuildThumbnails();
    m_stateList->DeleteAllItems();
    for (int i = 0; i < kxTOGGLE_STATE_COUNT; ++i)
        m_stateList->InsertItem(i, m_stateNames[i] + "\n" + m_sizeTexts[i], i);
    ArrangeItems();
}

bool CKXToggleCtrlStylePanel::HasNewImages() const
{
    return m_newImages ||
           std::any_of(m_stateImages.begin(), m_stateImages.end(), [](const auto& b) { return !b.IsNull(); });
}

CKXGraphicsBitmap CKXToggleCtrlStylePanel::BuildSpriteBitmap()
{
    const KXToggleSpriteSurvey survey = kxSurveyToggleSprite(m_sprite, m_stateImages);
    if (!survey.complete) {
        Tell("Please select images for all states.", wxOK, this);
        return CKXGraphicsBitmap();
    }
    if (!survey.sameSize &&
        Tell(_("State images do not have the same size.\nDo you want to continue?"), wxYES_NO | wxNO_DEFAULT, this) !=
            wxYES)
        return CKXGraphicsBitmap();
    return kxComposeToggleSprite(m_sprite, m_stateImages, survey);
}

wxImage CKXToggleCtrlStylePanel::ChooseImageFile(bool wholeSprite)
{
    wxString path;
    if (FileChooser()) {
        path = FileChooser()(this);
    } else {
        wxFileDialog dialog(this, _("Select an image file"), wxString(), wxString(),
                            _("Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All Files "
                              "(*.*)|*.*"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            path = dialog.GetPath();
    }
    if (path.empty())
        return wxImage();
    wxImage image;
    {
        wxLogNull quiet;
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk()) {
        Tell(_("Could not read image file.\nFile format may not be supported."), wxOK, this);
        return wxImage();
    }
    const int cellWidth = wholeSprite ? image.GetWidth() / 2 : image.GetWidth();
    const int cellHeight = wholeSprite ? image.GetHeight() / 3 : image.GetHeight();
    if (cellWidth > kxTOGGLE_MAX_CELL || cellHeight > kxTOGGLE_MAX_CELL) {
        Tell(wxString::Format(_("The image is too large: a state can be at most %d x %d pixels."), kxTOGGLE_MAX_CELL,
                              kxTOGGLE_MAX_CELL),
             wxOK, this);
        return wxImage();
    }
    return image;
}

void CKXToggleCtrlStylePanel::OnChangeSpriteImage(wxCommandEvent&)
{
    const wxImage image = ChooseImageFile(true);
    if (!image.IsOk())
        return;
    const CKXGraphicsBitmap sprite(image);
    if (sprite.IsNull())
        return;
    m_sprite = sprite;
    m_newImages = true;
    m_stateImages.clear();
    RebuildThumbnails();
    for (int i = 0; i < kxTOGGLE_STATE_COUNT && i < m_stateList->GetItemCount(); ++i)
        SetItemText(i);
    m_stateList->Refresh();
}

void CKXToggleCtrlStylePanel::OnChangeStateImage(wxCommandEvent&)
{
    const long index = m_stateList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (index < 0) {
        Tell(_("Please select a state."), wxOK, this);
        return;
    }
    const wxImage image = ChooseImageFile(false);
    if (!image.IsOk())
        return;
    const CKXGraphicsBitmap bitmap(image);
    if (bitmap.IsNull())
        return;
    if (m_stateImages.size() <= size_t(index))
        m_stateImages.resize(size_t(index) + 1);
    m_stateImages[size_t(index)] = bitmap;
    if (m_thumbnails && index < m_thumbnails->GetImageCount()) {
        m_thumbnails->Replace(int(index), wxBitmap(MakeThumbnail(bitmap, wxRect(0, 0, bitmap.GetWidth(),
                                                                                bitmap.GetHeight()))
                                                       .ConvertToImage()));
        m_sizeTexts[index] = wxString::Format("(%dx%d)", bitmap.GetWidth(), bitmap.GetHeight());
        SetItemText(int(index));
        m_stateList->Refresh();
    }
}

// ---- dialog

CKXToggleCtrlBaseStyleDlgUI::CKXToggleCtrlBaseStyleDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_label = new wxStaticText(this, wxID_ANY, _("Base style name"));
    nameRow->Add(m_label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_name = new wxTextCtrl(this, wxID_ANY, wxString());
    nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(nameRow, 0, wxEXPAND, 5);
    m_panel = new CKXToggleCtrlStylePanel(this, wxID_ANY, wxDefaultPosition, wxSize(400, 341),
                                          wxTAB_TRAVERSAL | wxBORDER_THEME);
    sizer->Add(m_panel, 1, wxEXPAND | wxALL, 5);
    m_buttons = new wxStdDialogButtonSizer();
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_ok);
    m_buttons->AddButton(m_cancel);
    m_buttons->Realize();
    sizer->Add(m_buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
    m_ok->Bind(wxEVT_BUTTON, &CKXToggleCtrlBaseStyleDlgUI::OnOK, this);
}

CKXToggleCtrlBaseStyleDlgUI::~CKXToggleCtrlBaseStyleDlgUI()
{
    m_ok->Unbind(wxEVT_BUTTON, &CKXToggleCtrlBaseStyleDlgUI::OnOK, this);
}

CKXToggleCtrlBaseStyleDlg::CKXToggleCtrlBaseStyleDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                                     const wxPoint& pos, const wxSize& size, long style)
    : CKXToggleCtrlBaseStyleDlgUI(parent, id, title, pos, size, style)
{
    CentreOnScreen();
}

CKXToggleCtrlBaseStyleDlg::~CKXToggleCtrlBaseStyleDlg()
{
    if (m_addMode)
        delete m_style;
}

void CKXToggleCtrlBaseStyleDlg::SetupForAdd(KXCommandDocument* document, int type, CKXBaseStyle* templateStyle)
{
    Setup(document, templateStyle, true, type);
}

void CKXToggleCtrlBaseStyleDlg::SetupForEdit(KXCommandDocument* document, CKXBaseStyle* style)
{
    Setup(document, style, false, style ? style->GetType() : 1);
}

void CKXToggleCtrlBaseStyleDlg::Setup(KXCommandDocument* document, CKXBaseStyle* style, bool addMode, int type)
{
    if (m_addMode)
        delete m_style;
    m_style = nullptr;
    m_document = document;
    m_addMode = addMode;
    CKXProject* project = document ? document->GetProject() : nullptr;
    wxString name;
    if (addMode) {
        m_style = new CKXBaseStyle(type);
        CKXStylesTableMan* table = StylesTableOf(project);
        const size_t count = table ? table->GetBaseStyles().size() : 0;
        name = wxString::Format(_("My Style %d"), int(count + 1));
    } else {
        m_style = style;
        name = style ? style->GetName() : wxString();
    }
    m_name->SetValue(name);

    CKXGraphicsBitmap sprite;
    auto* fill = style ? dynamic_cast<CKXFillImageStyle*>(style->GetData().GetFill()) : nullptr;
    if (fill && fill->GetImage()) {
        CKXResourceItemInfo* item = fill->GetImage();
        CKXResourcesTableMan* table = IsLibraryId(item->GetId()) ? KXTemplateManager::Get()->GetResourcesTable()
                                      : project                  ? project->GetResourcesTable()
                                                                 : nullptr;
        const wxImage image = table ? table->LoadItemImage(item) : wxImage();
        if (image.IsOk()) {
            sprite = CKXGraphicsBitmap(image);
            if (addMode)
                m_style->SetFill(fill->Clone());
        }
    }
    m_panel->SetSprite(sprite);
    const bool builtIn = !addMode && style && static_cast<unsigned>(style->GetId()) < kxFIRST_USER_LIBRARY_STYLE_ID;
    m_name->Enable(!builtIn);
    m_ok->Enable(!builtIn);
}

void CKXToggleCtrlBaseStyleDlg::OnOK(wxCommandEvent&)
{
    if (!m_style || (!m_addMode && static_cast<unsigned>(m_style->GetId()) < kxFIRST_USER_LIBRARY_STYLE_ID)) {
        EndModal(wxID_CANCEL);
        return;
    }
    if (Store())
        EndModal(wxID_OK);
}

bool CKXToggleCtrlBaseStyleDlg::Store()
{
    if (!m_style)
        return false;
    CKXGraphicsBitmap sprite;
    if (m_panel->HasNewImages()) {
        sprite = m_panel->BuildSpriteBitmap();
        if (sprite.IsNull())
            return false;
    }
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    const bool projectStyle = !m_addMode && m_style->GetId() >= int(kxFIRST_PROJECT_STYLE_ID);
    // A project's style cannot change without its document: nothing would record the change.
    if (projectStyle && !project)
        return true;
    std::unique_ptr<KXCommand> command;
    if (project)
        command = std::make_unique<KXCommand>(m_document, true, m_addMode ? _("Add New Style") : _("Edit Style"),
                                              nullptr);
    CKXResourcesTableMan* resources = project ? project->GetResourcesTable()
                                              : KXTemplateManager::Get()->GetResourcesTable();
    CKXResourceItemInfo* stored = nullptr;
    const wxImage image = sprite.IsNull() ? wxImage() : sprite.ConvertToImage();
    if (image.IsOk()) {
        auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE,
                                                          m_style->GetType() == 1 ? kCheckBoxSprite : kRadioSprite);
        item->SetName(m_name->GetValue());
        item->SetSizeFromImage(image);
        if (!resources || !resources->AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kSpritePngLevel)) {
            Tell(_("The style's picture could not be stored."), wxOK, this);
            return false;
        }
        stored = item.release();
        if (command) {
            auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
            action->AddResourceItemParam(stored, false);
            command->AddAction(std::move(action));
        }
    }
    // A library picture nothing ended up using goes again (a dropped command does so itself).
    const auto dropLibraryPicture = [&] {
        if (stored && !command) {
            stored->SetDeleted(true);
            resources->UpdateItem(stored);
        }
    };
    std::unique_ptr<CKXFillImageStyle> fill;
    if (stored) {
        fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(stored);
    }

    if (m_addMode) {
        CKXStylesTableMan* styles = StylesTableOf(project);
        const wxString oldName = m_style->GetName();
        std::unique_ptr<CKXFillStyle> previous;
        if (fill) {
            previous = m_style->GetData().DetachFill();
            m_style->SetFill(std::move(fill));
        }
        m_style->SetName(m_name->GetValue());
        m_style->SetUuid(kxNewUuid());
        if (command)
            command->ImportObjectResources(m_style, nullptr);
        if (!styles || !styles->AddBaseStyle(m_style)) {
            // Back as it was, so that another OK starts from the same style.
            if (previous || stored)
                m_style->SetFill(std::move(previous));
            m_style->SetName(oldName);
            dropLibraryPicture();
            Tell(_("The style could not be stored."), wxOK, this);
            return false;
        }
        CKXBaseStyle* added = m_style;
        m_addMode = false;
        if (command) {
            auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
            action->AddBaseStyleParam(added);
            command->AddAction(std::move(action));
        } else {
            if (stored && kxGetToggleStyleNotices().resourceAdded)
                kxGetToggleStyleNotices().resourceAdded(stored);
            if (kxGetToggleStyleNotices().styleAdded)
                kxGetToggleStyleNotices().styleAdded(added);
        }
    } else {
        const wxString name = m_name->GetValue();
        const bool renamed = name != m_style->GetName();
        if (!fill && !renamed)
            return true;
        if (projectStyle) {
            if (renamed) {
                auto action = std::make_unique<KXBaseStyleCmdAction>(kxBASESTYLE_CMD_NAME, false);
                action->AddBaseStyleParam(m_style);
                action->AddParam().InitString(name);
                action->AddParam().InitUuid(kxNewUuid());
                command->AddAction(std::move(action));
            }
            if (fill) {
                command->ImportObjectResources(fill.get(), nullptr);
                auto action = std::make_unique<KXBaseStyleCmdAction>(kxBASESTYLE_CMD_FILL, false);
                action->AddBaseStyleParam(m_style);
                action->AddParam().InitFill(fill.release(), true);
                action->AddParam().InitUuid(kxNewUuid());
                command->AddAction(std::move(action));
            }
        } else {
            CKXStylesTableMan* styles = KXTemplateManager::Get()->GetStylesTable();
            const wxString oldName = m_style->GetName();
            const auto oldUuid = m_style->GetUuid();
            std::unique_ptr<CKXFillStyle> previous;
            if (fill) {
                previous = m_style->GetData().DetachFill();
                m_style->SetFill(std::move(fill));
            }
            m_style->SetName(name);
            m_style->SetUuid(kxNewUuid());
            if (!styles || !styles->UpdateBaseStyle(m_style)) {
                if (stored)
                    m_style->SetFill(std::move(previous));
                m_style->SetName(oldName);
                m_style->SetUuid(oldUuid);
                dropLibraryPicture();
                Tell(_("The style could not be stored."), wxOK, this);
                return false;
            }
            if (stored && kxGetToggleStyleNotices().resourceAdded)
                kxGetToggleStyleNotices().resourceAdded(stored);
            if (kxGetToggleStyleNotices().styleChanged)
                kxGetToggleStyleNotices().styleChanged(m_style);
        }
    }
    if (command && !command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    return true;
}
