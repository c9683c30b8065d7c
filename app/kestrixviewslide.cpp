// The slide, project and slide-background commands of the project view, the screenshot tool
// and what its pictures become, and the imports of translations and presentation slides.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/aui/tabmdi.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "app/kestrixview.h"
#include "app/kxchildframe.h"
#include "app/kxprojectmenus.h"
#include "app/mainframe.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "capture/kxscreenshot.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "dialogs/batch/kxbatchstylechangedialog.h"
#include "dialogs/batch/kxdeletemultipleobjectsdlg.h"
#include "dialogs/batch/kxinsertmultipleobjectsdlg.h"
#include "dialogs/project/kxinsslidefromprojdlg.h"
#include "dialogs/project/kxprojectconfigdlg.h"
#include "dialogs/project/kxprojpropsdlg.h"
#include "dialogs/project/kxshrinkprojectdialog.h"
#include "editors/library/kxinsertimagespanel.h"
#include "export/office/powerpoint/kxpptimport.h"
#include "export/xliff/kxxliffentry.h"
#include "graphics/context/contextbase.h"
#include "imageeditor/kxdrawingdoc.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourcestable.h"

namespace {

// Holds the last number given to an edited slide background's name. OnEditSlideBackground reads it
// from the project's config table, adds one and writes it back, so the count runs separately in
// each project.
constexpr const char kSlideBgCounterKey[] = "resource.auto_name.slide_bg";
// Every flag but 0x00400000.
constexpr std::uint32_t kSlidePictureFlags = 0x7FBFFFFF;
// The same mask as kSlidePictureFlags with two more bits cleared, 0x00010000 and 0x00000200.
constexpr std::uint32_t kMergeFlags = 0x7FBEFDFF;
// Cleared from the renderer's flags after it is built: 0x7FBEFDFF without 0x800 gives 0x7FBEF5FF.
constexpr std::uint32_t kMergeDropBit = 0x800;
constexpr int kSlidePicturePngLevel = 5;
// This value and the next are single bits, so a snapshot used both ways is stored with 1 | 16 = 17
// and each use can be tested on its own.
constexpr int kSnapshotUsedAsSlide = 1;
constexpr int kSnapshotUsedAsImage = 16;

// Ties a menu command to its config key and to the tool's getter and setter. The member pointers
// let one piece of code serve every option, whichever property it switches.
struct ScreenshotOptionRow
{
    int id;
    const char* key;
    bool (KXScreenShot::*get)() const;
    void (KXScreenShot::*set)(bool);
};

// A new option needs a row here with an id of its own, since the lookup stops at the first match.
// The id must also differ from the commands handled in the switch of OnScreenshot, because those
// return before this table is consulted.
const ScreenshotOptionRow kScreenshotOptions[] = {
    {19451, "screenshot.capture_shadow", &KXScreenShot::IsCaptureShadow,
     &KXScreenShot::SetCaptureShadow},
    {19452, "screenshot.trim_corners", &KXScreenShot::IsTrimCorners,
     &KXScreenShot::SetTrimCorners},
    {19453, "screenshot.opaque_background", &KXScreenShot::IsOpaqueBackground,
     &KXScreenShot::SetOpaqueBackground},
    {19454, "screenshot.show_usage_guide", &KXScreenShot::IsShowUsageGuide,
     &KXScreenShot::SetShowUsageGuide},
};

// Returns a pointer into the constant table, valid for the whole run. Null tells the caller that
// the id is a command and not a checkable option.
const ScreenshotOptionRow* FindScreenshotOption(int id)
{
    for (const ScreenshotOptionRow& row : kScreenshotOptions)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Gives null when there is no application object or no top window, or when the top window is of
// another class, so callers test the result before use.
CKXMainFrame* SlideCommandsMainFrame()
{
    return dynamic_cast<CKXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

// Takes over the command. One without actions is destroyed here and never reaches the document,
// for example when nothing in the selection qualified for a move.
void SubmitSlideCommand(CKestrixDoc* doc, std::unique_ptr<KXCommand> command)
{
    if (!command->GetActions().empty())
        doc->SubmitCommand(std::move(command));
}

// A picture of the project's size, wholly transparent.
wxImage TransparentSlidePicture(int width, int height)
{
    // A project without a usable size gives an invalid image, which the caller detects with IsOk.
    if (width <= 0 || height <= 0)
        return wxImage();
    // The true argument clears the colour data to black. Transparency is a separate plane and is
    // set below.
    wxImage image(width, height, true);
    if (!image.HasAlpha())
        image.InitAlpha();
    // wxImage keeps alpha apart from the colours, one byte per pixel, so a 1280 by 720 picture
    // needs 921600 bytes cleared. Casting before the multiplication keeps the product from
    // overflowing an int.
    std::memset(image.GetAlpha(), 0, std::size_t(width) * std::size_t(height));
    return image;
}

// Brings forward the image editor already open on the background of slide (the editor's file
// is the one its edit was recorded with); false when none is open.
bool RaiseBackgroundEditor(CKestrixDoc* doc, const CKXSlide* slide)
{
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    if (!docs)
        return false;
    for (const std::unique_ptr<KXImageEditData>& edit : doc->GetNewResourceItems()) {
        // An object id of -1 marks an edit of the slide's background, as OnEditSlideBackground
        // records it. Edits of pictures lying on the same slide are passed over.
        if (edit->GetSlideId() != slide->GetId() || edit->GetObjectId() != -1)
            continue;
        // An edit record alone does not prove that its editor is still open. If no open drawing
        // document has the recorded path, the search goes on with the next record.
        for (wxDocument* open : docs->GetDocumentsVector()) {
            auto* drawing = wxDynamicCast(open, CKXDrawingDoc);
            // The file path is the link between the record and the document. A document of another
            // class, or one with another path, yields no view and is skipped.
            wxView* view = drawing && drawing->GetFilename() == edit->GetPath() ? drawing->GetFirstView() : nullptr;
            if (auto* frame = view ? wxDynamicCast(view->GetFrame(), wxAuiMDIChildFrame) : nullptr) {
                frame->Activate();
                return true;
            }
        }
    }
    return false;
}

} // namespace

// ---- shared steps

// ---- slides and project dialogs

void CKestrixView::OnInsertBlankSlide(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!project)
        return;
    // The slide gets its default settings before it is handed over, so the command carries a slide
    // that is ready for use.
    auto slide = std::make_unique<CKXSlide>();
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    slide->ApplyDefaults(defaults);
    const int current = project->GetCurrentSlideIndex();
    auto command = std::make_unique<KXCommand>(doc, true, _("Insert Slide"), nullptr);
    // The new slide goes right after the current one: current index 3 gives position 4. With no
    // current slide the index is negative and the slide goes to position 0. release() hands the
    // slide to the command.
    command->AddInsertSlideAction(slide.release(), nullptr, current >= 0 ? current + 1 : 0);
    SubmitSlideCommand(doc, std::move(command));
}

void CKestrixView::OnInsertSlidesByCapture(wxCommandEvent&)
{
    CKXMainFrame* main = SlideCommandsMainFrame();
    if (HasProject() && main)
        main->CaptureIntoProject(dynamic_cast<CKestrixDoc*>(GetDocument()));
}

void CKestrixView::OnInsertImageSlides(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !HasProject())
        return;
    CKXInsImageSlideDialog dialog(doc, dynamic_cast<CKXChildFrame*>(GetFrame()), wxID_ANY,
                                  _("Insert Images As Slides"), wxDefaultPosition, wxSize(540, 380),
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The dialog gathers the choice, and the insertion runs after it has closed with OK, while the
    // dialog object still exists to supply it.
    if (dialog.ShowModal() == wxID_OK)
        dialog.InsertImages();
}

void CKestrixView::OnInsertSlidesFromProject(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    // The project file is asked for in a dialog of its own, over no window.
    const wxString path = AskInsertFile(
        nullptr, _("Select project"), wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj"));
    if (path.empty())
        return;
    CKXInsSlideFromProjDlg dialog(doc, GetFrame(), wxID_ANY, _("Insert Slides From Project"), wxDefaultPosition,
                                  wxSize(500, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The source project is opened before the dialog is shown, so its slides can be offered as
    // soon as it appears.
    dialog.OpenProject(path);
    if (dialog.ShowModal() == wxID_OK) {
        // Refresh merely marks the window as needing paint, while Update paints it at once. This
        // clears the area the dialog covered before InsertSlides occupies the interface thread.
        if (wxWindow* frame = GetFrame()) {
            frame->Refresh();
            frame->Update();
        }
        dialog.InsertSlides();
    }
}

void CKestrixView::OnProjectProperties(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    // The dialog submits its command itself.
    CKXProjPropsDlg dialog(doc, GetProjectFrame(), wxID_ANY, _("Project Properties"), wxDefaultPosition,
                           wxSize(360, 440), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnProjectSettings(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    CKXProjectConfigDialog dialog(doc, GetProjectFrame(), wxID_ANY, _("Project Settings"), wxDefaultPosition,
                                  wxSize(600, 490), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnShrinkProject(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    CKXShrinkProjectDialog dialog(doc, GetProjectFrame());
    dialog.ShowModal();
}

void CKestrixView::OnInsertMultipleObjects(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    // The dialog submits its command itself.
    CKXInsertMultipleObjectsDlg dialog(doc, GetProjectFrame(), wxID_ANY, _("Insert Multiple Slide Objects"),
                                       wxDefaultPosition, wxSize(440, 360), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnDeleteMultipleObjects(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    // The dialog submits its command itself.
    CKXDeleteMultipleObjectsDlg dialog(doc, GetProjectFrame(), wxID_ANY, _("Delete Multiple Slide Objects"),
                                       wxDefaultPosition, wxSize(390, 326), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnBatchStyleChange(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    // The dialog submits its command itself.
    CKXBatchStyleChangeDialog dialog(doc, GetProjectFrame(), wxID_ANY, _("Change Style for Multiple Objects"),
                                     wxDefaultPosition, wxSize(366, 171), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnExportXliff(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    // The export reads the project and submits no command, so nothing is added to the document's
    // undo history here.
    if (doc && doc->GetProject())
        kxExportProjectToXliff(doc->GetProjectFrame(), doc->GetProject());
}

// ---- pictures of the slide

void CKestrixView::OnSaveSlideAsImage(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    // A current slide is taken to imply an open project and document, which is why neither is
    // tested separately further down.
    if (!slide)
        return;
    // The slide's name is proposed as the file name, and an empty answer means that the user
    // cancelled.
    const wxString path = wxFileSelector(_("File Path"), wxString(), slide->GetName(), wxString(),
                                         "(*.png)|*.png|(*.jpg)|*.jpg", wxFD_SAVE, GetFrame());
    if (path.empty())
        return;
    CKXGraphicsBitmap bitmap(project->GetWidth(), project->GetHeight());
    {
        // The braces end the context's life before the bitmap is converted below, so drawing is
        // finished by the time the pixels are read.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (context && context->IsOk()) {
            context->SetInterpolationQuality(0);
            // With the play head set on the timeline (or a recording paused) the canvas shows
            // the slide at that time, and so does the picture.
            const KXTimelineMarks marks = doc->GetTimelineMarks();
            CKXSlideSceneGraph* scene = m_canvas ? m_canvas->GetSlideGraph() : nullptr;
            // The scene is drawn in state 1, or in state 2 while paused. In any other case, or
            // when there is no canvas scene, the slide is rendered from the model instead.
            if (scene && (marks.state == 1 || (marks.state == 2 && marks.paused))) {
                scene->Draw(context.get(), wxRect(0, 0, project->GetWidth(), project->GetHeight()));
            } else {
                CKXSlideRenderer renderer(slide, true, kSlidePictureFlags);
                renderer.Draw(*context);
            }
        }
    }
    wxImage image = bitmap.ConvertToImage();
    if (image.IsOk()) {
        // Silences wxWidgets log messages until the end of this block. SaveFile without a type
        // picks the format from the extension, so a path ending in .jpg is written as JPEG.
        wxLogNull quiet;
        image.SaveFile(path);
    }
}

void CKestrixView::OnEditSlideBackground(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    // A background that is already being edited has its editor brought forward. Going on would
    // create a second temporary file and a second edit record for the same slide.
    if (!slide || RaiseBackgroundEditor(doc, slide))
        return;
    const wxString path = kxCreateTempFileName("png");
    CKXResourceItemInfo* background = slide->GetBgImage();
    bool saved = false;
    if (background) {
        KXTemplateManager* library = KXTemplateManager::Get();
        // Resource ids from 1 up to, but not including, kxFIRST_PROJECT_RESOURCE_ID are looked up
        // in the template library, other ids in the project's own table. A closed library leaves
        // no table, and the picture then counts as not loaded.
        CKXResourcesTableMan* table = background->GetId() >= 1 && background->GetId() < kxFIRST_PROJECT_RESOURCE_ID
                                          ? (library->IsOpen() ? library->GetResourcesTable() : nullptr)
                                          : project->GetResourcesTable();
        wxImage image = table ? table->LoadItemImage(background) : wxImage();
        wxLogNull quiet;
        saved = image.IsOk() && image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    // Reached when the slide has no background picture, or when that picture could not be loaded
    // or written. The editor then starts from a transparent picture of the project's size.
    if (!saved) {
        const wxImage blank = TransparentSlidePicture(project->GetWidth(), project->GetHeight());
        wxLogNull quiet;
        if (!blank.IsOk() || !blank.SaveFile(path, wxBITMAP_TYPE_PNG)) {
            // From here on, every early return removes the temporary file, since no editor has
            // taken charge of it.
            wxRemoveFile(path);
            return;
        }
    }

    // The invisible image template is not offered by the manager's own open path.
    wxDocTemplate* imageTemplate = kxFindImageTemplate(GetDocumentManager());
    // CreateDocument builds the document and its view but does not read the file. That is done by
    // the OnOpenDocument call below.
    wxDocument* editor = imageTemplate ? imageTemplate->CreateDocument(path, wxDOC_SILENT) : nullptr;
    if (editor && !editor->OnOpenDocument(path)) {
        // In wxWidgets a document goes away with its last view, so the pointer must not be used
        // after this call and is cleared.
        editor->DeleteAllViews();
        editor = nullptr;
    }
    if (!editor) {
        wxRemoveFile(path);
        return;
    }
    // The editor deletes the file it was opened on only when told it is this temporary one.
    if (auto* drawing = wxDynamicCast(editor, CKXDrawingDoc))
        drawing->SetOwnTemporaryFile(path);

    CKXConfigsTableMan* settings = project->GetConfigsTable();
    const int stored = settings ? settings->GetLong(kSlideBgCounterKey, 0) : 0;
    // A missing or negative count restarts at 1, and a stored 4 becomes 5. Without a config table
    // nothing is remembered, and the number is 1 each time.
    const int counter = stored > 0 ? stored + 1 : 1;
    if (settings)
        settings->SetLong(kSlideBgCounterKey, counter);
    // The number is appended to the picture's default name, or to a general one when there was no
    // background, as in "New slide background_1".
    const wxString name =
        (background ? background->MakeDefaultName() : _("New slide background")) + wxString::Format("_%d", counter);
    editor->SetTitle(name);
    // The file name stays the same. Setting it again with true notifies the views, so that the
    // window caption picks up the title set just above.
    editor->SetFilename(editor->GetFilename(), true);
    editor->UpdateAllViews();

    // The path must be the one the editor was opened on, and -1 stands in place of an object id.
    // RaiseBackgroundEditor relies on both to find this edit again.
    auto edit = std::make_unique<KXImageEditData>(path, slide->GetId(), -1);
    // Describes the resource the edited picture is to become. It takes type, subtype and group
    // from the present background, or is a plain image of subtype 1 when the slide had none.
    auto before = std::make_unique<CKXResourceItemInfo>(background ? background->GetType() : kxRESOURCE_IMAGE,
                                                        background ? background->GetSubType() : 1);
    before->SetName(name);
    if (background)
        before->SetGroupId(background->GetGroupId());
    edit->SetSavedItem(std::move(before));
    // The document owns the record from here on and keeps it after this method has returned.
    doc->GetNewResourceItems().push_back(std::move(edit));
}

// ---- objects between the current slide and the project slide

void CKestrixView::OnShowOverMultipleSlides(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!slide || !project->GetProjectSlide())
        return;
    KXControlList selected;
    slide->CollectSelectedControls(selected, 1);
    KXControlPtrList removal;
    KXControlPtrList insertion;
    for (CKXControl* object : selected) {
        // Objects with a negative start time and objects that belong to a parent stay where they
        // are.
        if (object->GetStartTime() < 0 || object->GetParent())
            continue;
        // Just these five kinds can move to the project slide. The continue in the default case
        // skips to the next selected object, leaving the others untouched on the slide.
        switch (object->GetKind()) {
        case kxCONTROL_NOTE:
        case kxCONTROL_IMAGE:
        case kxCONTROL_AUDIO:
        case kxCONTROL_VIDEO:
        case kxCONTROL_FEEDBACK:
            break;
        default:
            continue;
        }
        removal.push_back(object);
        // The object itself is not moved. A clone is inserted on the project slide and the
        // original is deleted, both within one command, so that undo takes them back together.
        std::unique_ptr<CKXControl> copy = object->Clone();
        // Times on the project slide count from the start of the project. An object starting at
        // 500 on a slide that starts at 12000 is given 12500.
        copy->SetStartTime(slide->GetStartTime() + object->GetStartTime());
        insertion.push_back(copy.release());
    }
    auto command = std::make_unique<KXCommand>(doc, true, _("Show over Multiple Slides"), nullptr);
    if (!removal.empty())
        command->AddDeleteControlsActions(removal, slide, true);
    if (!insertion.empty())
        // The project slide never becomes the current one, so neither its selection nor the
        // resources (already this project's) are touched.
        command->AddInsertControlsActions(insertion, project->GetProjectSlide(), project, nullptr, false);
    SubmitSlideCommand(doc, std::move(command));
}

void CKestrixView::OnShowInOneSlide(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    CKXSlide* shared = project ? project->GetProjectSlide() : nullptr;
    if (!slide || !shared)
        return;
    KXControlList selected;
    shared->CollectSelectedControls(selected, 1);
    KXControlPtrList removal;
    KXControlPtrList insertion;
    // The reverse of OnShowOverMultipleSlides, but without its filter: whatever is selected on the
    // project slide is taken, regardless of kind.
    for (CKXControl* object : selected) {
        removal.push_back(object);
        std::unique_ptr<CKXControl> copy = object->Clone();
        // Turns project time back into slide time. With the slide at 12000, an object at 12500
        // starts at 500, while one at 3000 began before the slide and is held at 0.
        copy->SetStartTime(std::max(0, object->GetStartTime() - slide->GetStartTime()));
        insertion.push_back(copy.release());
    }
    auto command = std::make_unique<KXCommand>(doc, true, _("Show in One Slide"), nullptr);
    if (!removal.empty())
        command->AddDeleteControlsActions(removal, shared, false);
    if (!insertion.empty())
        command->AddInsertControlsActions(insertion, slide, project, nullptr, true);
    SubmitSlideCommand(doc, std::move(command));
}

// ---- active window area

void CKestrixView::OnViewActiveWindowArea(wxCommandEvent& event)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->EnableActiveWindowBackground(event.IsChecked());
}

void CKestrixView::OnUpdateViewActiveWindowArea(wxUpdateUIEvent& event)
{
    const CKestrixDoc* doc = GetProjectDocument();
    event.Enable(doc != nullptr);
    // Any mode but 0 ticks this item, while the editing item below needs mode 2. In mode 2 both
    // are therefore ticked.
    event.Check(doc && doc->GetActiveWindowMode() != 0);
}

void CKestrixView::OnEditActiveWindowArea(wxCommandEvent& event)
{
    if (CKestrixDoc* doc = GetProjectDocument())
        doc->SetActiveWindowMode2(event.IsChecked());
}

void CKestrixView::OnUpdateEditActiveWindowArea(wxUpdateUIEvent& event)
{
    const CKestrixDoc* doc = GetProjectDocument();
    event.Enable(doc != nullptr);
    event.Check(doc && doc->GetActiveWindowMode() == 2);
}

// ---- screenshot tool

void CKestrixView::OnScreenshot(wxCommandEvent& event)
{
    CKXProject* project = GetProject();
    if (!project || !m_canvas)
        return;
    KXScreenShot* tool = KXScreenShot::Get();
    const wxSize size(project->GetWidth(), project->GetHeight());
    const bool hasSlide = project->GetCurrentSlide() != nullptr;
    // Ids that start a capture are dealt with here and return. The option ids fall through to the
    // table lookup after the switch.
    switch (event.GetId()) {
    case 19446:
        tool->StartFullScreen();
        return;
    case 19447:
        tool->StartRegion(size, hasSlide);
        return;
    case 19448:
    // Both picking commands share this branch and differ in the flag alone, which is true for
    // 19449.
    case 19449:
        // A program holding the keyboard or mouse keeps the picking from starting: say why.
        if (!tool->StartPicking(event.GetId() == 19449))
            wxLogWarning("%s", tool->GetLastError());
        return;
    case 19455:
        tool->Start(size, hasSlide);
        return;
    default:
        break;
    }
    // The option is set on the tool first and then stored under its key. Without a config table
    // the tool still follows the change, but nothing is saved.
    if (const ScreenshotOptionRow* row = FindScreenshotOption(event.GetId())) {
        (tool->*row->set)(event.IsChecked());
        if (KXConfig* config = KXConfig::Get(); config && config->GetConfigTable())
            config->GetConfigTable()->SetBool(row->key, event.IsChecked());
    }
}

void CKestrixView::OnUpdateScreenshot(wxUpdateUIEvent& event)
{
    // Options show their current state and are not disabled here. Other ids handled by this method
    // need a current slide to be enabled.
    if (const ScreenshotOptionRow* row = FindScreenshotOption(event.GetId())) {
        event.Check((KXScreenShot::Get()->*row->get)());
        return;
    }
    event.Enable(GetCurrentSlide() != nullptr);
}

void CKestrixView::OnScreenshotTool(wxCommandEvent& event)
{
    // The handler receives the event as a general command event, and the cast recovers the toolbar
    // details. Anything other than a click on the drop-down arrow starts the tool directly.
    auto* drop = dynamic_cast<wxAuiToolBarEvent*>(&event);
    if (!drop || !drop->IsDropDownClicked()) {
        // A newly made event is enough, because the branch for 19455 reads nothing from it except
        // the id.
        wxCommandEvent repeat(wxEVT_MENU, 19455);
        OnScreenshot(repeat);
        return;
    }
    auto* toolbar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
    wxWindow* frame = GetFrame();
    if (!toolbar || !frame)
        return;
    // The menu is owned here. PopupMenu does not return until the menu is closed, so it lives long
    // enough.
    std::unique_ptr<wxMenu> menu(kxCreateScreenshotMenu());
    // Keeps the button drawn as pressed while its menu is open, and has to be undone once the menu
    // closes.
    toolbar->SetToolSticky(event.GetId(), true);
    const wxRect rect = toolbar->GetToolRect(event.GetId());
    // The tool's rectangle is in toolbar coordinates while PopupMenu expects those of the frame,
    // so the point is converted by way of the screen. It lies one pixel below the button's bottom
    // left corner.
    const wxPoint at = frame->ScreenToClient(toolbar->ClientToScreen(rect.GetBottomLeft() + wxPoint(0, 1)));
    frame->PopupMenu(menu.get(), at);
    toolbar->SetToolSticky(event.GetId(), false);
}

void CKestrixView::OnSnapshotFinish(wxCommandEvent&)
{
    if (CKXMainFrame* main = SlideCommandsMainFrame()) {
        main->BringToFront();
        main->Update();
    }
    // The results are taken into locals before Reset, so nothing after it depends on what the tool
    // still holds. The local wxImage keeps its own reference to the pixels.
    KXScreenShot* tool = KXScreenShot::Get();
    const bool asImage = tool->IsInsertImage();
    const bool asSlide = tool->IsInsertSlide();
    const wxImage image = tool->GetImage();
    const wxString title = tool->GetName();
    tool->Reset(true);
    // Ends here when the capture gave no picture or the user chose no use for it.
    if (!image.IsOk() || (!asImage && !asSlide))
        return;
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!project)
        return;
    CKXSlide* current = project->GetCurrentSlide();
    // A picture object needs a slide to lie on, so that use is dropped when there is no current
    // slide, whereas a new slide can be made without one. Both uses give 17, and an image request
    // without a slide gives 0 and stops.
    const int usage = (asImage && current ? kSnapshotUsedAsImage : 0) | (asSlide ? kSnapshotUsedAsSlide : 0);
    if (usage == 0)
        return;

    CKXResourcesTableMan* table = project->GetResourcesTable();
    if (!table)
        return;
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, usage);
    // MakeUniqueName can also report an id through its second argument. A non-zero one is given to
    // the item before it is added to the table.
    int reserved = 0;
    item->SetName(table->MakeUniqueName(title, reserved));
    if (reserved)
        item->SetId(reserved);
    // On failure the unique_ptr still owns the item and frees it on return. It is released only
    // after the table has accepted it.
    if (!table->AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kSlidePicturePngLevel)) {
        wxLogger(wxLOG_Error, ".\\kestrixview", __LINE__, "CKestrixView::OnSnapshotFinish", wxLOG_COMPONENT)
            .Log("Could not insert captured image to project!");
        return;
    }
    CKXResourceItemInfo* resource = item.release(); // the table's now

    // One command carries the resource, the picture object and the slide, so a single undo covers
    // the whole snapshot. The resource action comes first because the other two refer to it.
    auto command = std::make_unique<KXCommand>(doc, true, _("Insert snapshot"), nullptr);
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(resource, false);
    command->AddAction(std::move(added));
    if (usage & kSnapshotUsedAsImage) {
        auto picture = std::make_unique<CKXControlImage>(project);
        picture->SetName(title);
        // The object starts at the capture's own pixel size, and is placed and then fitted to the
        // slide afterwards.
        picture->SetRect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
        picture->SetImage(resource);
        PlaceNewObject(picture.get());
        // A screen larger than the slide is shown whole on it, as an image file is.
        picture->FitInto(project->GetWidth(), project->GetHeight());
        command->AddInsertControlAction(picture.release(), current, nullptr);
    }
    if (usage & kSnapshotUsedAsSlide) {
        const int index = project->GetCurrentSlideIndex();
        auto slide = std::make_unique<CKXSlide>();
        KXSlideDefaults defaults;
        kxGetSlideDefaults(defaults);
        slide->ApplyDefaults(defaults);
        // The slide's group title and name receive the title escaped as HTML text, while the
        // picture object above is given it unchanged.
        const wxString escaped = kxEscapeHTML(title, kxESCAPE_HTML_TEXT);
        slide->SetGroupTitle(escaped);
        slide->SetName(escaped);
        // The background rectangle covers the whole slide, whatever the size of the capture.
        slide->SetBgImageAndRect(resource, wxRect(0, 0, project->GetWidth(), project->GetHeight()));
        command->AddInsertSlideAction(slide.release(), nullptr, index >= 0 ? index + 1 : 0);
    }
    doc->SubmitCommand(std::move(command));
}

// ---- merging objects into the background

void CKestrixView::OnMergeIntoBackground(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!slide)
        return;
    // Selected objects of the project slide come first and those of the current slide after them.
    // They are drawn in this order, so the slide's own objects end up on top where they overlap.
    KXControlList merged;
    if (const CKXSlide* shared = project->GetProjectSlide())
        merged = shared->GetSelectedTopLevelControls();
    const KXControlList own = slide->GetSelectedTopLevelControls();
    merged.insert(merged.end(), own.begin(), own.end());
    if (merged.empty())
        return;

    CKXGraphicsBitmap bitmap(project->GetWidth(), project->GetHeight());
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return;
        CKXSlideRenderer background(slide, false, kMergeFlags);
        // The reduced flags are read back from this renderer for every object below, so the
        // background and the objects are drawn under the same settings.
        background.SetFlags(background.GetFlags() & ~kMergeDropBit);
        background.Draw(*context);
        for (CKXControl* object : merged) {
            std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(object, project));
            if (!renderer)
                continue;
            renderer->SetFlags(background.GetFlags());
            renderer->Draw(*context);
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return;
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 1);
    item->SetName(slide->GetName());
    if (!project->GetResourcesTable()->AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kSlidePicturePngLevel))
        return;
    CKXResourceItemInfo* resource = item.release(); // the table's now

    // The new resource is recorded first, then it becomes the background picture with its
    // rectangle, and finally the objects now contained in it are removed. Undoing the one command
    // reverses the whole merge.
    auto command = std::make_unique<KXCommand>(doc, true, _("Merge"), nullptr);
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(resource, false);
    command->AddAction(std::move(added));
    auto picture = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_IMAGE, false);
    picture->AddSlideParam(slide, false);
    picture->AddResourceItemParam(resource, false);
    command->AddAction(std::move(picture));
    auto rect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_RECT, false);
    rect->AddSlideParam(slide, false);
    // The rectangle travels as four separate numbers in the order x, y, width, height: 0, 0, 1280,
    // 720 for a picture of 1280 by 720.
    for (const long value : {0L, 0L, long(image.GetWidth()), long(image.GetHeight())})
        rect->AddLongParam(value);
    command->AddAction(std::move(rect));
    for (CKXControl* object : merged) {
        // Deselection is recorded ahead of the removal, while the object still belongs to its
        // slide.
        auto deselect = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_SELECT, false);
        deselect->AddControlParam(object, false);
        deselect->AddBoolParam(false);
        command->AddAction(std::move(deselect));
        auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_CONTROL, false);
        remove->AddControlParam(object, false);
        remove->AddLongParam(-1);
        // The list mixes objects from two slides, so the removal names the object's own slide and
        // falls back to the current one if it has none.
        remove->AddSlideParam(object->GetSlide() ? object->GetSlide() : slide, false);
        command->AddAction(std::move(remove));
    }
    doc->SubmitCommand(std::move(command));
}

// ---- imports

void CKestrixView::OnImportXLIFF(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!project)
        return;
    wxJSONValue snapshot;
    // The import writes straight into the project, so the texts must be saved beforehand. They
    // serve to restore the project after a failure, or to give the command its undo data after a
    // success.
    kxTakeProjectTexts(project, snapshot);
    bool cancelled = false;
    const bool imported = kxImportProjectFromXliff(doc->GetProjectFrame(), project, cancelled);
    // Cancelling is tested before the result, so that it is not treated as a failed import.
    if (cancelled)
        return;
    if (!imported) {
        // A file applied in part leaves no trace.
        kxApplyProjectTexts(project, snapshot);
        return;
    }
    auto command = std::make_unique<KXCommand>(doc, true, _("Import From XML"), nullptr);
    auto texts = std::make_unique<CKXProjectInfoCmdAction>(kxPROJECT_CMD_TRANSLATION, true);
    // The project already holds the new texts at this point, so the command is given the earlier
    // ones.
    texts->AddJSONParam(snapshot);
    command->AddAction(std::move(texts));
    doc->SubmitCommand(std::move(command));
}

void CKestrixView::OnInsertPowerPointSlides(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!project)
        return;
    const wxString path = AskInsertFile(GetFrame(), _("Select PowerPoint Presentation"),
                                        "PowerPoint Presentation (*.pptx)|*.pptx");
    if (path.empty())
        return;
    // Paints the area the file dialog covered before the import begins, as the import runs within
    // this handler.
    if (CKXMainFrame* main = SlideCommandsMainFrame())
        main->Update();
    // The current slide is noted before the import, because it is the one to be deselected once
    // new slides arrive.
    CKXSlide* current = project->GetCurrentSlide();
    int index = project->GetCurrentSlideIndex();
    {
        // The lock covers the reading of the slide count and is released at the closing brace,
        // before the import starts. Index 2 of 5 slides gives position 3, and an index outside the
        // range gives 0.
        wxCriticalSectionLocker lock(project->GetLock());
        index = index >= 0 && index < project->GetSlideCount() ? index + 1 : 0;
    }
    std::vector<CKXSlide*> slides;
    std::vector<CKXResourceItemInfo*> resources;
    // A failed import, or one that yields neither slides nor resources, submits no command.
    if (!kxImportPowerPoint(GetFrame(), path, project, 0, index, &slides, &resources) ||
        (slides.empty() && resources.empty()))
        return;

    auto command = std::make_unique<KXCommand>(doc, true, _("Import From Presentation"), nullptr);
    // Resources go ahead of the slides in the command, so that they are in place when the slides
    // are inserted.
    if (!resources.empty()) {
        auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        for (CKXResourceItemInfo* item : resources)
            added->AddResourceItemParam(item, false);
        command->AddAction(std::move(added));
    }
    if (!slides.empty()) {
        // The selection passes from the old slide to the new ones: the current slide is
        // deselected, the project's slide selection is reset, and then each imported slide is
        // selected.
        if (current) {
            auto deselect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
            deselect->AddSlideParam(current, false);
            deselect->AddBoolParam(false);
            command->AddAction(std::move(deselect));
        }
        command->AddAction(std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_RESET_SLIDE_SELECTION, false));
        // Positions count up from the insertion point, which keeps the slides in the order the
        // import returned them. Three slides inserted at 3 take positions 3, 4 and 5.
        int k = index;
        for (CKXSlide* slide : slides) {
            auto insert = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_INSERT_SLIDE, true);
            insert->AddLongParam(k++);
            insert->AddSlideParam(slide, false);
            command->AddAction(std::move(insert));
            // Selecting follows the insertion of the same slide, so the slide is already part of
            // the project when it is selected.
            auto select = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
            select->AddSlideParam(slide, false);
            select->AddBoolParam(true);
            command->AddAction(std::move(select));
        }
    }
    doc->SubmitCommand(std::move(command));
}
