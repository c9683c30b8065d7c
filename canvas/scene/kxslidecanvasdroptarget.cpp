#include "canvas/scene/kxslidecanvasdroptarget.h"

#include <memory>

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "canvas/scene/kxlibrarydrag.h"
#include "canvas/scene/kxslidecanvas.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kxdocumentui.h"
#include "graphics/image/kximageheader.h"
#include "media/kxmediareader.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "widgets/kxbusyinfo.h"

namespace {

struct DropContext
{
    KXCommandDocument* document = nullptr;
    CKXProject* project = nullptr;
    CKXSlide* slide = nullptr;
    wxPoint point;
};

bool DropContextOf(CKXSlideCanvas* canvas, wxCoord x, wxCoord y, DropContext& context)
{
    context.document = canvas ? canvas->GetDocument() : nullptr;
    context.project = context.document ? context.document->GetProject() : nullptr;
    if (!context.project)
        return false;
    context.slide = context.project->GetCurrentSlide();
    context.point = context.slide ? canvas->ViewToScene(wxPoint(x, y)) : wxPoint(0, 0);
    return true;
}

// The open project with that session number, or null; the target itself first.
CKXProject* DropSourceProject(int number, CKXProject* target)
{
    if (target->GetSessionNumber() == number)
        return target;
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    if (!docs)
        return nullptr;
    for (wxDocument* object : docs->GetDocumentsVector()) {
        auto* document = dynamic_cast<KXCommandDocument*>(object);
        CKXProject* project = document ? document->GetProject() : nullptr;
        if (project && project->GetSessionNumber() == number)
            return project;
    }
    return nullptr;
}

bool IsPictureOfAnImageHandler(const wxString& path)
{
    wxLogNull quiet;
    wxImageHandler* handler = wxImage::FindHandler(wxFileName(path).GetExt().Lower(), wxBITMAP_TYPE_ANY);
    wxFileInputStream stream(path);
    return handler && stream.IsOk() && handler->CanRead(stream);
}

void DropStartTime(KXCommandDocument* document, CKXControl* object)
{
    document->StopNarrationRecording();
    const wxInt64 position = document->GetTimelineMarks().position;
    if (position >= 0)
        object->SetStartTime(int(position));
}

// Adds the objects to the slide, or to one new slide appended to the project, and submits.
bool DropFinish(const DropContext& context, std::unique_ptr<KXCommand> command, const KXControlPtrList& objects,
                bool single)
{
    if (!objects.empty()) {
        if (context.slide) {
            if (single && objects.size() == 1)
                command->AddInsertControlAction(objects.front(), context.slide, nullptr);
            else
                command->AddInsertControlsActions(objects, context.slide, nullptr);
        } else {
            auto slide = std::make_unique<CKXSlide>();
            KXSlideDefaults defaults;
            kxGetSlideDefaults(defaults);
            slide->ApplyDefaults(defaults);
            for (CKXControl* object : objects)
                slide->AddTopLevelControl(object, -1);
            command->AddInsertSlideAction(slide.release(), nullptr, -1);
        }
    }
    if (!command->GetActions().empty())
        context.document->SubmitCommand(std::move(command));
    return true;
}

} // namespace

CKXSlideCanvasDropTarget::CKXSlideCanvasDropTarget(CKXSlideCanvas* canvas)
    : m_canvas(canvas),
      m_files(new wxFileDataObject),
      m_text(new wxTextDataObject),
      m_resources(new wxCustomDataObject(wxDataFormat(kxRESOURCE_ITEMS_FORMAT))),
      m_styles(new wxCustomDataObject(wxDataFormat(kxBASE_STYLES_FORMAT)))
{
    auto* composite = new wxDataObjectComposite;
    composite->Add(m_files, true);
    composite->Add(m_text);
    composite->Add(m_resources);
    composite->Add(m_styles);
    SetDataObject(composite);
}

wxDragResult CKXSlideCanvasDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (!GetData())
        return wxDragNone;
    const wxDataFormat format = static_cast<wxDataObjectComposite*>(GetDataObject())->GetReceivedFormat();
    bool taken = false;
    if (format == m_files->GetFormat())
        taken = OnDropFiles(x, y, m_files->GetFilenames());
    else if (format.GetType() == wxDF_TEXT || format.GetType() == wxDF_UNICODETEXT)
        taken = OnDropText(x, y, m_text->GetText());
    else if (format == m_resources->GetFormat())
        return LibraryDrop(x, y, def, false);
    else if (format == m_styles->GetFormat())
        return LibraryDrop(x, y, def, true);
    return taken ? def : wxDragNone;
}

wxDragResult CKXSlideCanvasDropTarget::LibraryDrop(wxCoord x, wxCoord y, wxDragResult def, bool styles)
{
    const wxCustomDataObject* data = styles ? m_styles : m_resources;
    const std::string bytes(static_cast<const char*>(data->GetData()), data->GetSize());
    int number = 0;
    std::vector<int> ids;
    if (!kxIsOwnLibraryDrag(bytes) || !kxParseLibraryDragData(bytes, number, ids))
        return wxDragNone;
    const bool taken = styles ? OnDropStyles(x, y, ids, number) : OnDropResources(x, y, ids, number);
    return taken ? def : wxDragNone;
}

bool CKXSlideCanvasDropTarget::OnDropText(wxCoord x, wxCoord y, const wxString& text)
{
    DropContext context;
    if (text.empty() || !DropContextOf(m_canvas, x, y, context))
        return false;
    auto command = std::make_unique<KXCommand>(context.document, true, _("Insert Text Caption"), nullptr);
    auto note = std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, context.project);
    note->SetPlainText(text);
    note->FitToText();
    if (context.slide) {
        note->MoveTo(context.point);
        DropStartTime(context.document, note.get());
    }
    return DropFinish(context, std::move(command), {note.release()}, true);
}

bool CKXSlideCanvasDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths)
{
    DropContext context;
    if (paths.empty() || !DropContextOf(m_canvas, x, y, context))
        return false;
    // The canvas owns this target and drops its queued calls when it goes.
    const wxArrayString copied = paths;
    const wxPoint point(x, y);
    m_canvas->CallAfter([this, copied, point] { ImportFiles(point, copied); });
    return true;
}

void CKXSlideCanvasDropTarget::ImportFiles(const wxPoint& windowPoint, const wxArrayString& paths)
{
    DropContext context;
    if (!DropContextOf(m_canvas, windowPoint.x, windowPoint.y, context) || !context.project->GetResourcesTable())
        return;
    CKXProject* project = context.project;
    CKXResourcesTableMan& table = *project->GetResourcesTable();
    auto command = std::make_unique<KXCommand>(context.document, true, _("Import File(s)"), nullptr);
    KXControlPtrList objects;
    wxArrayString refused;
    std::unique_ptr<KXBusyInfo> busy;
    for (const wxString& path : paths) {
        const wxFileName name(path);
        std::unique_ptr<CKXResourceItemInfo> item;
        std::unique_ptr<CKXControl> object;
        wxSize size;
        const KXImageHeaderResult header = kxReadImageHeader(path, size);
        // A picture whose size cannot be read first is refused rather than decoded: the media
        // reader would take it for a one-frame video.
        if (header == KXImageHeaderResult::TooLarge ||
            (header == KXImageHeaderResult::Unknown && IsPictureOfAnImageHandler(path))) {
            refused.push_back(name.GetFullName());
            continue;
        }
        if (header == KXImageHeaderResult::Ok) {
            // The file's bytes are stored as they are; the header gives all a new object needs,
            // and the picture is decoded later, off this thread, for its thumbnail.
            item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 16);
            item->SetSize(size.x, size.y);
            auto picture = std::make_unique<CKXControlImage>(project);
            picture->SetRect(wxRect(context.point, size));
            picture->FitInto(project->GetWidth(), project->GetHeight());
            object = std::move(picture);
        } else {
            CKXMediaReader reader;
            if (!reader.Open(path) || (!reader.HasAudio() && !reader.HasVideo())) {
                refused.push_back(name.GetFullName());
                continue;
            }
            if (!busy)
                busy = std::make_unique<KXBusyInfo>(_("Importing File(s)..."), m_canvas);
            const bool video = reader.HasVideo();
            item = std::make_unique<CKXResourceItemInfo>(video ? kxRESOURCE_VIDEO : kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
            item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
            if (video) {
                KXMediaSettings settings;
                reader.GetStreamInfo(settings, false);
                item->SetSize(settings.width, settings.height);
                auto clip = std::make_unique<CKXControlVideo>(project);
                clip->SetRect(wxRect(context.point, wxSize(settings.width, settings.height)));
                clip->FitInto(project->GetWidth(), project->GetHeight());
                object = std::move(clip);
            } else {
                object = std::make_unique<CKXControlAudio>(project);
                object->MoveTo(context.point);
            }
            reader.Close();
        }
        item->SetName(name.GetName());
        item->SetFormat(name.GetExt());
        if (!table.AddItem(item.get(), path, false)) {
            refused.push_back(name.GetFullName());
            continue;
        }
        auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        action->AddResourceItemParam(item.get(), false);
        command->AddAction(std::move(action));
        if (auto* picture = dynamic_cast<CKXControlImage*>(object.get()))
            picture->SetImage(item.get());
        else
            object->SetResource(item.get());
        item.release();
        if (context.slide)
            DropStartTime(context.document, object.get());
        objects.push_back(object.release());
    }
    busy.reset();
    DropFinish(context, std::move(command), objects, false);
    if (!refused.empty()) {
        wxString names;
        for (const wxString& file : refused)
            names << "\n" << file;
        kxGetDocumentUI().Message(wxString::Format(_("Could not import %d file(s):%s"), int(refused.size()), names),
                                  "Pellora", wxOK | wxCENTRE, m_canvas);
    }
}

bool CKXSlideCanvasDropTarget::OnDropResources(wxCoord x, wxCoord y, const std::vector<int>& ids, int projectNumber)
{
    DropContext context;
    if (ids.empty() || !DropContextOf(m_canvas, x, y, context))
        return false;
    CKXProject* source = DropSourceProject(projectNumber, context.project);
    CKXProject* project = context.project;
    auto command = std::make_unique<KXCommand>(context.document, true, _("Insert Object"), nullptr);
    KXControlPtrList objects;
    for (const int id : ids) {
        CKXResourceItemInfo* item = nullptr;
        if (id >= 1 && id <= 9999) {
            if (KXTemplateManager::Get()->IsOpen() && KXTemplateManager::Get()->GetResourcesTable())
                item = KXTemplateManager::Get()->GetResourcesTable()->GetItemById(id);
        } else if (source && source->GetResourcesTable()) {
            item = source->GetResourcesTable()->GetItemById(id);
        }
        if (!item)
            continue;
        const int kind = item->GetType();
        if (kind != kxRESOURCE_IMAGE && kind != kxRESOURCE_VIDEO && kind != kxRESOURCE_AUDIO)
            continue;
        if (!command->ImportResource(item, source))
            continue;
        std::unique_ptr<CKXControl> object;
        if (kind == kxRESOURCE_IMAGE) {
            auto picture = std::make_unique<CKXControlImage>(project);
            picture->SetRect(wxRect(context.point, item->GetSize()));
            picture->FitInto(project->GetWidth(), project->GetHeight());
            picture->SetImage(item);
            object = std::move(picture);
        } else if (kind == kxRESOURCE_VIDEO) {
            wxSize size = item->GetSize();
            if (size.x < 1 || size.y < 1)
                size = wxSize(32, 32);
            object = std::make_unique<CKXControlVideo>(project);
            object->SetRect(wxRect(context.point, size));
            object->FitInto(project->GetWidth(), project->GetHeight());
            object->SetResource(item);
        } else {
            object = std::make_unique<CKXControlAudio>(project);
            object->MoveTo(context.point);
            object->SetResource(item);
        }
        DropStartTime(context.document, object.get());
        objects.push_back(object.release());
    }
    return DropFinish(context, std::move(command), objects, false);
}

bool CKXSlideCanvasDropTarget::OnDropStyles(wxCoord x, wxCoord y, const std::vector<int>& ids, int projectNumber)
{
    DropContext context;
    if (ids.empty() || !DropContextOf(m_canvas, x, y, context))
        return false;
    CKXProject* source = DropSourceProject(projectNumber, context.project);
    CKXProject* project = context.project;
    CKXNoteOptions options(kxNOTE_SHAPE);
    options.ReadFromConfig(project->GetConfigsTable());
    auto command = std::make_unique<KXCommand>(context.document, true, _("Insert Shape"), nullptr);
    KXControlPtrList objects;
    for (const int id : ids) {
        CKXBaseStyle* style = nullptr;
        if (id < 10000) {
            if (KXTemplateManager::Get()->IsOpen() && KXTemplateManager::Get()->GetStylesTable())
                style = KXTemplateManager::Get()->GetStylesTable()->GetBaseStyleById(id);
        } else if (source && source->GetStylesTable()) {
            style = source->GetStylesTable()->GetBaseStyleById(id);
        }
        if (!style)
            continue;
        command->ImportBaseStyle(style, source);
        if (!style)
            continue;
        auto note = std::make_unique<CKXNote>(kxNOTE_SHAPE, project);
        note->GetStyle().SetBaseStyle(style);
        if (options.IsAutofit())
            note->FitToText();
        note->MoveTo(context.point);
        DropStartTime(context.document, note.get());
        objects.push_back(note.release());
    }
    return DropFinish(context, std::move(command), objects, false);
}
