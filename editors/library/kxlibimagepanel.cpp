#include "editors/library/kxlibimagepanel.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include <wx/aui/auibar.h>
#include <wx/dirdlg.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "editors/library/kximageresourcepropdlg.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "graphics/image/kximageheader.h"
#include "imageeditor/kxdrawingdoc.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/toolbarex.h"

namespace {

bool ImgIsLibraryId(int id)
{
    return id >= 1 && id <= 9999;
}

bool ImgIsExportFormat(const wxString& format)
{
    if (format.empty() || format.length() > 10)
        return false;
    for (const wxUniChar c : format)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

int ImgMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return kxGetDocumentUI().Message(text, caption, style, parent);
}

// The rectangle of an inserted image: at point with the image's size, cut to the slide.
wxRect ImgObjectRect(const wxPoint& point, const wxSize& image, const wxSize& slide)
{
    return wxRect(point, wxSize(std::min(image.x, slide.x), std::min(image.y, slide.y)));
}

} // namespace

wxRect kxFitSlideBackground(const wxSize& image, const wxSize& project)
{
    int w = image.x, h = image.y;
    const int W = project.x, H = project.y;
    if ((w > W || h > H) && w > 0 && h > 0) {
        if (double(w) / W > double(h) / H) {
            h = int(std::int64_t(W) * h / w);
            w = W;
        } else {
            w = int(std::int64_t(image.x) * H / h);
            h = H;
        }
    }
    return wxRect((W - w) / 2, (H - h) / 2, w, h);
}

wxString kxImageExportPath(const wxString& folder, const wxString& name, const wxString& format)
{
    wxString base = name;
    base.Replace("/", "_");
    base.Replace(wxString(wxUniChar(0)), "_");
    if (base.empty() || base == "." || base == "..")
        base = "image";
    const wxString extension = ImgIsExportFormat(format) ? format : wxString("png");
    const wxFileName path(folder, base + "." + extension);
    char resolvedFolder[PATH_MAX];
    char resolvedParent[PATH_MAX];
    if (!realpath(folder.fn_str(), resolvedFolder) || !realpath(path.GetPath().fn_str(), resolvedParent) ||
        strcmp(resolvedFolder, resolvedParent) != 0)
        return wxString();
    return path.GetFullPath();
}

bool CKXLibImagePanelFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths)
{
    m_page->SetPendingPaths(paths);
    return true;
}

CKXLibImagePanel::CKXLibImagePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : CKXLibraryPage(parent, id, pos, size, style, kxRESOURCE_IMAGE)
{
    m_propertiesId = kxLIBIMG_PROPERTIES;
    auto* toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
    toolbar->SetArtProvider(new CKXAuiToolBarArt);
    struct Tool
    {
        int id;
        wxString label, tip;
        const char* icon;
        wxItemKind kind;
    };
    const Tool tools[] = {
        {kxLIBIMG_IMPORT, _("Import"), _("Import image from file"), "edit_add", wxITEM_NORMAL},
        {kxLIBIMG_SELECT_UNUSED, _("Select unused items"), _("Select unused items"), "select_unused", wxITEM_NORMAL},
        {kxLIBIMG_DELETE, _("Delete"), _("Delete"), "edit_remove", wxITEM_NORMAL},
        {kxLIBIMG_EXPORT, _("Export"), _("Export image to file"), "save_image", wxITEM_NORMAL},
        {kxLIBIMG_EDIT, _("Edit"), _("Edit image..."), "edit_image", wxITEM_NORMAL},
        {kxLIBIMG_PROPERTIES, _("Properties"), _("Image properties"), "library_properties", wxITEM_NORMAL},
        {wxID_SEPARATOR, {}, {}, nullptr, wxITEM_SEPARATOR},
        {kxLIBIMG_SHOW_SLIDE_BG, _("Slide background"), _("Show slide background images"), "slide_background_image",
         wxITEM_CHECK},
        {kxLIBIMG_SHOW_OBJECT_BG, _("Object background"), _("Show object background images"), "insert_image",
         wxITEM_CHECK},
        {kxLIBIMG_SHOW_CURSORS, _("Cursor"), _("Show cursors"), "insert_mousemotion", wxITEM_CHECK},
        {wxID_SEPARATOR, {}, {}, nullptr, wxITEM_SEPARATOR},
        {kxLIBIMG_SHOW_DEPRECATED, _("Deprecated images"), _("Show deprecated images in library"), "image_deprecated",
         wxITEM_CHECK},
    };
    for (const Tool& tool : tools) {
        if (tool.kind == wxITEM_SEPARATOR) {
            toolbar->AddSeparator();
            continue;
        }
        toolbar->AddTool(tool.id, tool.label, kxLibraryIcon(tool.icon), tool.tip, tool.kind);
    }
    toolbar->Realize();
    m_images = new CKXImageThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxBORDER_NONE | 0x200 | kxTHUMB_TEXT_LABEL | 0x40 | kxTHUMB_EXTENSION_LABEL);
    BuildFrame(toolbar, m_images, _("Show images in"), kxLIBIMG_LIBRARY, kxLIBIMG_PROJECT);
    for (int commandId = kxLIBIMG_IMPORT; commandId <= kxLIBIMG_SHOW_DEPRECATED; ++commandId) {
        if (commandId == kxLIBIMG_LIBRARY || commandId == kxLIBIMG_PROJECT)
            continue;
        Bind(wxEVT_MENU, &CKXLibImagePanel::OnCommand, this, commandId);
        Bind(wxEVT_TOOL, &CKXLibImagePanel::OnCommand, this, commandId);
        Bind(wxEVT_UPDATE_UI, &CKXLibImagePanel::OnUpdateCommand, this, commandId);
    }
    m_images->Bind(wxEVT_RIGHT_UP, &CKXLibImagePanel::OnContextMenu, this);
    SetDropTarget(new CKXLibImagePanelFileDropTarget(this));
    Refill();
}

void CKXLibImagePanel::ToggleFilter(int bits)
{
    const int mask = m_images->GetSubtypeFilter();
    m_images->SetSubtypeFilter((mask & bits) ? (mask & ~bits) : (mask | bits), true);
}

void CKXLibImagePanel::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const size_t selected = m_images->GetSelectedResources().size();
    const int mask = m_images->GetSubtypeFilter();
    auto filter = [&](int bits, const wxString& show, const wxString& hide) {
        const bool shown = mask & bits;
        event.Check(shown);
        if (wxAuiToolBar* toolbar = GetToolBar())
            toolbar->SetToolShortHelp(event.GetId(), shown ? hide : show);
    };
    switch (event.GetId()) {
    case kxLIBIMG_IMPORT:
        event.Enable(true);
        break;
    case kxLIBIMG_EXPORT:
    case kxLIBIMG_DELETE:
    case kxLIBIMG_INSERT_IMAGE:
    case kxLIBIMG_INSERT_SLIDE:
    case kxLIBIMG_INSERT_SHAPE:
        event.Enable(selected > 0);
        break;
    case kxLIBIMG_EDIT:
    case kxLIBIMG_PROPERTIES:
        event.Enable(selected == 1);
        break;
    case kxLIBIMG_SELECT_UNUSED:
        event.Enable(GetShownSource() == kxLIB_SOURCE_PROJECT);
        break;
    case kxLIBIMG_SHOW_SLIDE_BG:
        filter(CKXImageThumbnailCtrl::kSlideBackground, _("Show slide background images"),
               _("Hide slide background images"));
        break;
    case kxLIBIMG_SHOW_OBJECT_BG:
        filter(CKXImageThumbnailCtrl::kObjectBackground, _("Show object background images"),
               _("Hide object background images"));
        break;
    case kxLIBIMG_SHOW_CURSORS:
        filter(CKXImageThumbnailCtrl::kCursor, _("Show cursors"), _("Hide cursors"));
        break;
    case kxLIBIMG_SHOW_DEPRECATED: {
        const bool shown = m_images->GetShowDeprecated();
        event.Check(shown);
        event.Enable(GetShownSource() == kxLIB_SOURCE_LIBRARY);
        if (wxAuiToolBar* toolbar = GetToolBar())
            toolbar->SetToolShortHelp(event.GetId(), shown ? _("Hide deprecated images in library")
                                                           : _("Show deprecated images in library"));
        break;
    }
    default:
        break;
    }
}

void CKXLibImagePanel::OnCommand(wxCommandEvent& event)
{
    const std::vector<CKXResourceItemInfo*> selected = m_images->GetSelectedResources();
    switch (event.GetId()) {
    case kxLIBIMG_IMPORT: {
        wxFileDialog dialog(this, _("Select image files..."), wxString(), wxString(),
                            _("Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All Files (*.*)|*.*"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        wxArrayString paths;
        dialog.GetPaths(paths);
        ImportImages(paths);
        break;
    }
    case kxLIBIMG_EXPORT:
        ExportImages(selected);
        break;
    case kxLIBIMG_DELETE:
        DeleteImages(selected);
        break;
    case kxLIBIMG_EDIT:
        if (selected.size() == 1)
            EditImage(selected.front());
        break;
    case kxLIBIMG_PROPERTIES:
        if (selected.size() == 1)
            ShowProperties(selected.front());
        break;
    case kxLIBIMG_INSERT_IMAGE:
        InsertAsImages(selected);
        break;
    case kxLIBIMG_INSERT_SLIDE:
        InsertAsSlides(selected);
        break;
    case kxLIBIMG_INSERT_SHAPE:
        InsertAsShapes(selected);
        break;
    case kxLIBIMG_SELECT_UNUSED:
        m_images->SelectUnused();
        break;
    case kxLIBIMG_SHOW_SLIDE_BG:
        ToggleFilter(CKXImageThumbnailCtrl::kSlideBackground);
        break;
    case kxLIBIMG_SHOW_OBJECT_BG:
        ToggleFilter(CKXImageThumbnailCtrl::kObjectBackground);
        break;
    case kxLIBIMG_SHOW_CURSORS:
        ToggleFilter(CKXImageThumbnailCtrl::kCursor);
        break;
    case kxLIBIMG_SHOW_DEPRECATED:
        m_images->SetShowDeprecated(!m_images->GetShowDeprecated(), true);
        break;
    default:
        break;
    }
}

void CKXLibImagePanel::OnContextMenu(wxMouseEvent& event)
{
    wxMenu menu(_("Image Resources"));
    menu.Append(kxLIBIMG_INSERT_IMAGE, _("Insert As Image"));
    menu.Append(kxLIBIMG_INSERT_SHAPE, _("Insert As Shape"));
    menu.Append(kxLIBIMG_INSERT_SLIDE, _("Insert As Slide"));
    menu.Append(kxLIBIMG_IMPORT, _("Import From File..."));
    menu.Append(kxLIBIMG_EXPORT, _("Export To File..."));
    menu.AppendSeparator();
    menu.Append(kxLIBIMG_EDIT, _("Edit"));
    menu.Append(kxLIBIMG_DELETE, _("Delete"));
    menu.Append(kxLIBIMG_SELECT_UNUSED, _("Select unused items"));
    menu.AppendSeparator();
    menu.Append(kxLIBIMG_PROPERTIES, _("Properties"));
    PopupMenu(&menu, ScreenToClient(m_images->ClientToScreen(event.GetPosition())));
}

void CKXLibImagePanel::ImportImages(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    const bool library = GetShownSource() == kxLIB_SOURCE_LIBRARY;
    CKXProject* project = GetProject();
    CKXResourcesTableMan* table = library ? KXTemplateManager::Get()->GetResourcesTable()
                                          : (project && project->IsStorageOpen() ? project->GetResourcesTable() : nullptr);
    if (!table || (!library && !GetDocument()))
        return;
    CKXProgressDialog progress(library ? _("Import image into library") : _("Import image into project"),
                               _("Importing image..."), 100, nullptr);
    progress.CentreOnScreen();
    progress.Update(0);
    progress.Show();
    progress.SetFocus();
    std::vector<CKXResourceItemInfo*> imported;
    wxArrayString failed;
    const int n = int(paths.size());
    for (int i = 0; i < n; ++i) {
        if (!progress.Update(100 * i / n, wxString::Format(_("Importing image %d/%d..."), i + 1, n)))
            break;
        wxImage image;
        if (!kxLoadCheckedImage(paths[size_t(i)], image)) {
            failed.push_back(wxFileName(paths[size_t(i)]).GetFullName());
            continue;
        }
        const wxFileName name(paths[size_t(i)]);
        auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 0x10);
        item->SetName(name.GetName());
        item->SetFormat(name.GetExt());
        item->SetSize(image.GetWidth(), image.GetHeight());
        if (image.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_X) && image.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y)) {
            item->SetHotspot(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X),
                             image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y));
            item->SetSubType(0x1800);
        }
        if (table->AddItem(item.get(), paths[size_t(i)], false))
            imported.push_back(item.release());
    }
    progress.Update(100);
    progress.Hide();
    AddImportedResources(imported, library, _("Import Image"));
    if (!failed.empty())
        ImgMessage(wxString::Format(_("Could not import %d file(s).\nFile format may not be supported."),
                                    int(failed.size())) +
                       "\n\n" + wxJoin(failed, '\n', '\0'),
                   "Pellora", wxOK | wxCENTRE, this);
}

void CKXLibImagePanel::DeleteImages(const std::vector<CKXResourceItemInfo*>& images)
{
    DeleteResources(images, _("Delete Image"));
}

void CKXLibImagePanel::ExportImages(const std::vector<CKXResourceItemInfo*>& images)
{
    if (images.empty())
        return;
    auto write = [this](CKXResourceItemInfo* image, const wxString& path) {
        CKXResourcesTableMan* table = ImgIsLibraryId(image->GetId())
                                          ? KXTemplateManager::Get()->GetResourcesTable()
                                          : (GetProject() && GetProject()->IsStorageOpen() ? GetProject()->GetResourcesTable()
                                                                                           : nullptr);
        return table && table->SaveItemToFile(image, path);
    };
    auto replace = [this](const wxString& path) {
        return !wxFileExists(path) ||
               ImgMessage(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), "Pellora",
                          wxYES_NO | wxICON_WARNING, this) == wxYES;
    };
    if (images.size() == 1) {
        CKXResourceItemInfo* image = images.front();
        const wxString extension = ImgIsExportFormat(image->GetFormat()) ? image->GetFormat() : wxString("png");
        const wxString path = wxFileSelector(_("Select file path"), wxString(), image->MakeDefaultName(), extension,
                                             wxString::Format("(*.%s)|*.%s|(*.*)|*.*", extension, extension),
                                             wxFD_SAVE, this);
        if (path.empty() || !replace(path))
            return;
        if (!write(image, path))
            ImgMessage(_("Image export failed!"), wxString(), wxOK | wxCENTRE, this);
        return;
    }
    const wxString folder = wxDirSelector(_("Location to export to"), wxString(), wxDD_CHANGE_DIR, wxDefaultPosition, this);
    if (folder.empty() || !wxDirExists(folder))
        return;
    int written = 0;
    for (CKXResourceItemInfo* image : images) {
        const wxString path = kxImageExportPath(folder, image->MakeDefaultName(), image->GetFormat());
        if (path.empty() || !replace(path))
            continue;
        if (write(image, path)) {
            ++written;
            continue;
        }
        if (ImgMessage(wxString::Format(_("Failed to export resource item to file: %s.\nDo you want to continue?"), path),
                       "Pellora", wxYES_NO, this) != wxYES)
            return;
    }
    if (written > 0)
        ImgMessage(_("Images exported successfully!"), wxString(), wxOK | wxCENTRE, this);
}

void CKXLibImagePanel::EditImage(CKXResourceItemInfo* image)
{
    CKXProject* project = GetProject();
    auto* document = dynamic_cast<CKestrixDoc*>(GetDocument());
    if (!document)
        return;
    CKXResourcesTableMan* table = ImgIsLibraryId(image->GetId())
                                      ? KXTemplateManager::Get()->GetResourcesTable()
                                      : (project && project->IsStorageOpen() ? project->GetResourcesTable() : nullptr);
    if (!table)
        return;
    const wxImage picture = table->LoadItemImage(image);
    if (!picture.IsOk()) {
        ImgMessage(_("Could not read image data"), wxString(), wxOK | wxCENTRE, this);
        return;
    }
    // A private folder (0700) keeps other users from swapping the file the editor saves.
    wxString path;
    {
        std::string folder = (wxFileName::GetTempDir() + "/pellora-edit-XXXXXX").ToStdString();
        if (mkdtemp(folder.data())) {
            std::string file = folder + "/image-XXXXXX.png";
            const int fd = mkstemps(file.data(), 4);
            if (fd >= 0) {
                close(fd);
                path = wxString::FromUTF8(file);
            }
        }
        wxLogNull quiet;
        if (path.empty() || !picture.SaveFile(path, wxBITMAP_TYPE_PNG)) {
            ImgMessage(_("Could not edit this resource, error while creating file for editing"), wxString(),
                       wxOK | wxCENTRE, this);
            if (!path.empty()) {
                wxRemoveFile(path);
                wxRmdir(wxFileName(path).GetPath());
            }
            return;
        }
    }
    wxDocTemplate* imageTemplate = kxFindImageTemplate(document->GetDocumentManager());
    wxDocument* editor = imageTemplate ? imageTemplate->CreateDocument(path, wxDOC_SILENT) : nullptr;
    if (editor && !editor->OnOpenDocument(path)) {
        editor->DeleteAllViews();
        editor = nullptr;
    }
    if (!editor) {
        ImgMessage(_("Could not open editor to edit image"), wxString(), wxOK | wxCENTRE, this);
        wxRemoveFile(path);
        wxRmdir(wxFileName(path).GetPath());
        return;
    }
    if (auto* drawing = wxDynamicCast(editor, CKXDrawingDoc))
        drawing->SetOwnTemporaryFile(path);
    const wxString title = image->MakeDefaultName() + "_" + "edited";
    editor->SetTitle(title);
    editor->SetFilename(editor->GetFilename(), true);
    editor->UpdateAllViews();
    auto edit = std::make_unique<KXImageEditData>(path, -1, -1);
    auto before = std::make_unique<CKXResourceItemInfo>(image->GetType(), image->GetSubType());
    before->SetName(title);
    before->SetGroupId(image->GetGroupId());
    edit->SetSavedItem(std::move(before));
    edit->SetLibrary(ImgIsLibraryId(image->GetId()));
    document->GetNewResourceItems().push_back(std::move(edit));
}

void CKXLibImagePanel::ShowProperties(CKXResourceItemInfo* image)
{
    CKXImageResourcePropDlg dialog(image, ImgIsLibraryId(image->GetId()) ? nullptr : GetDocument(), this, wxID_ANY,
                                   _("Image Resource Properties"), wxDefaultPosition, wxSize(460, 420),
                                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.CentreOnScreen();
    dialog.ShowModal();
}

CKXSlide* CKXLibImagePanel::InsertTargetSlide() const
{
    CKXProject* project = GetProject();
    return project && project->IsStorageOpen() ? project->GetCurrentSlide() : nullptr;
}

void CKXLibImagePanel::InsertAsImages(const std::vector<CKXResourceItemInfo*>& images)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = InsertTargetSlide();
    if (!slide || images.empty())
        return;
    auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Insert Image"), nullptr);
    wxPoint point(0, 0);
    const wxSize slideSize(project->GetWidth(), project->GetHeight());
    for (CKXResourceItemInfo* image : images) {
        CKXResourceItemInfo* item = image;
        if (!command->ImportResource(item, nullptr))
            continue;
        auto object = std::make_unique<CKXControlImage>(project);
        object->SetImage(item);
        object->SetRect(ImgObjectRect(point, item->GetSize(), slideSize));
        command->AddInsertControlAction(object.release(), slide, nullptr);
        point += wxPoint(10, 10);
    }
    if (!command->GetActions().empty())
        GetDocument()->SubmitCommand(std::move(command));
}

void CKXLibImagePanel::InsertAsShapes(const std::vector<CKXResourceItemInfo*>& images)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = InsertTargetSlide();
    if (!slide || images.empty())
        return;
    auto command = std::make_unique<KXCommand>(GetDocument(), true, _("Insert Shape"), nullptr);
    KXControlPtrList shapes;
    wxPoint point(0, 0);
    const wxSize slideSize(project->GetWidth(), project->GetHeight());
    for (CKXResourceItemInfo* image : images) {
        CKXResourceItemInfo* item = image;
        if (!command->ImportResource(item, nullptr))
            continue;
        auto note = std::make_unique<CKXNote>(kxNOTE_SHAPE, project);
        note->SetShapeType(kxSHAPE_RECTANGLE);
        auto fill = std::make_unique<CKXFillImageStyle>();
        fill->SetImage(item);
        fill->SetMode(1);
        note->GetStyle().GetOwn().SetFill(std::move(fill));
        note->GetStyle().GetOwn().SetLine(std::make_unique<CKXLineNoneStyle>());
        note->SetRect(ImgObjectRect(point, item->GetSize(), slideSize));
        shapes.push_back(note.release());
        point += wxPoint(10, 10);
    }
    if (shapes.empty())
        return;
    command->AddInsertControlsActions(shapes, slide, nullptr);
    GetDocument()->SubmitCommand(std::move(command));
}

void CKXLibImagePanel::InsertAsSlides(const std::vector<CKXResourceItemInfo*>& images)
{
    auto* document = dynamic_cast<CKestrixDoc*>(GetDocument());
    CKXProject* project = GetProject();
    if (!document || !project || images.empty())
        return;
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    const wxSize projectSize(project->GetWidth(), project->GetHeight());
    std::vector<CKXSlide*> slides;
    for (CKXResourceItemInfo* image : images) {
        auto slide = std::make_unique<CKXSlide>();
        slide->ApplyDefaults(defaults);
        slide->SetBgImageAndRect(image, kxFitSlideBackground(image->GetSize(), projectSize));
        slide->SetName(image->MakeDefaultName());
        slides.push_back(slide.release());
    }
    document->InsertSlides(slides, nullptr, _("Insert Slide"));
}
