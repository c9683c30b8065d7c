// The builders of KXCommand: the action sequences of insertions, pastes, deletions and media
// changes, with the imports of what the inserted objects use.
#include "commands/kxcommand.h"

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxuuid.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"

namespace {

template <class Action = KXCommandAction>
std::unique_ptr<KXCommandAction> Make(int code, bool alreadyApplied = false)
{
    return std::make_unique<Action>(code, alreadyApplied);
}

std::unique_ptr<KXCommandAction> SelectSlide(CKXSlide* slide, bool selected)
{
    auto action = Make<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT);
    action->AddSlideParam(slide, false);
    action->AddBoolParam(selected);
    return action;
}

std::unique_ptr<KXCommandAction> SelectControl(CKXControl* control, bool selected)
{
    auto action = Make<CKXControlCmdAction>(kxCTRL_CMD_SELECT);
    action->AddControlParam(control, false);
    action->AddBoolParam(selected);
    return action;
}

// Objects, and the items whose identity lies in a project (not the resource library's).
bool IsProjectItemId(int id)
{
    return id >= kxFIRST_PROJECT_RESOURCE_ID || id <= 0;
}

// Objects that keep no id of their own (below 1) are numbered by the slide on insertion.
void ClearUnsetIds(CKXControl& control)
{
    if (control.GetId() < 1)
        control.SetId(-1);
    if (KXControlList* children = control.GetChildren())
        for (CKXControl* child : *children)
            ClearUnsetIds(*child);
}

} // namespace

CKXProject* KXCommand::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

void KXCommand::ImportObjectsResources(const KXClientList& clients, CKXProject* source)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    std::vector<CKXResourceItemInfo*> items;
    std::vector<CKXBaseStyle*> styles;
    project->ImportResourcesForSlides(clients, source, &items, &styles);
    if (!items.empty()) {
        auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        for (CKXResourceItemInfo* item : items)
            action->AddResourceItemParam(item, false);
        AddAction(std::move(action));
    }
    if (!styles.empty()) {
        auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
        for (CKXBaseStyle* style : styles)
            action->AddBaseStyleParam(style);
        AddAction(std::move(action));
    }
}

void KXCommand::ImportObjectResources(CKXResourceStyleClient* client, CKXProject* source)
{
    if (client)
        ImportObjectsResources({client}, source);
}

CKXResourceItemInfo* KXCommand::ImportResource(CKXResourceItemInfo*& item, CKXProject* source)
{
    CKXProject* project = GetProject();
    if (!item || !project || (item->GetId() >= 1 && item->GetId() < 2000))
        return item;
    CKXResourcesTableMan* from = nullptr;
    if (IsProjectItemId(item->GetId())) {
        if (!source)
            return item;
        from = source->GetResourcesTable();
    } else if (KXTemplateManager::Get()->IsOpen()) {
        from = KXTemplateManager::Get()->GetResourcesTable();
    }
    CKXResourcesTableMan* table = project->GetResourcesTable();
    if (!table || !from)
        return item;
    if (CKXResourceItemInfo* own = table->GetItemByUuid(item->GetUuid())) {
        if (own->IsDeleted()) {
            auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES);
            action->AddResourceItemParam(own, false);
            AddAction(std::move(action));
        }
        return item = own;
    }
    std::unique_ptr<CKXResourceItemInfo> clone(item->Clone());
    ImportObjectResources(clone.get(), source);
    if (!table->AddItem(clone.get(), from))
        return item = nullptr;
    auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    action->AddResourceItemParam(clone.get(), false);
    AddAction(std::move(action));
    return item = clone.release();
}

void KXCommand::ImportBaseStyle(CKXBaseStyle*& style, CKXProject* source)
{
    CKXProject* project = GetProject();
    if (!style || style->IsDefaultStyle() || !project || !project->GetStylesTable())
        return;
    if (!style->IsBuiltIn() && !source)
        return;
    CKXStylesTableMan& table = *project->GetStylesTable();
    if (CKXBaseStyle* own = table.GetBaseStyleByUuid(style->GetUuid())) {
        if (own->IsDeleted()) {
            auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES);
            action->AddBaseStyleParam(own);
            AddAction(std::move(action));
        }
        style = own;
        return;
    }
    auto copy = std::make_unique<CKXBaseStyle>(*style);
    ImportObjectResources(copy.get(), source);
    if (!table.AddBaseStyle(copy.get())) {
        style = nullptr;
        return;
    }
    auto action = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_BASE_STYLES, true);
    action->AddBaseStyleParam(copy.get());
    AddAction(std::move(action));
    style = copy.release();
}

void KXCommand::AddInsertSlidesActions(const std::vector<CKXSlide*>& slides, CKXProject* source,
                                       int index)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    if (index < 0) {
        wxCriticalSectionLocker lock(project->GetLock());
        index = project->GetSlideCount();
    }
    ImportObjectsResources(KXClientList(slides.begin(), slides.end()), source);
    if (CKXSlide* current = project->GetCurrentSlide())
        AddAction(SelectSlide(current, false));
    AddAction(Make<CKXProjectCmdAction>(kxPROJECT_CMD_RESET_SLIDE_SELECTION));
    for (CKXSlide* slide : slides) {
        // The project numbers it on insertion.
        slide->SetId(-1);
        auto insert = Make<CKXProjectCmdAction>(kxPROJECT_CMD_INSERT_SLIDE);
        insert->AddLongParam(index++);
        insert->AddSlideParam(slide, true);
        AddAction(std::move(insert));
        AddAction(SelectSlide(slide, true));
    }
}

void KXCommand::AddInsertSlideAction(CKXSlide* slide, CKXProject* source, int index)
{
    AddInsertSlidesActions({slide}, source, index);
}

void KXCommand::AddPrepareSlideActions(CKXSlide* slide, const KXClientList& clients,
                                       CKXProject* source)
{
    ImportObjectsResources(clients, source);
    AddSelectSlideAction(slide);
    auto clear = Make<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION);
    clear->AddSlideParam(slide, false);
    AddAction(std::move(clear));
}

void KXCommand::AddSelectSlideAction(CKXSlide* slide)
{
    auto action = Make(kxCMD_SELECT_SLIDE);
    action->AddSlideParam(slide, false);
    action->AddParam().InitObjectList(new KXObjectList, true);
    AddAction(std::move(action));
}

void KXCommand::AddInsertControlsActions(const KXControlPtrList& objects, CKXSlide* slide,
                                         CKXProject* source, const std::vector<int>* indices,
                                         bool prepare)
{
    if (!slide)
        return;
    if (prepare)
        AddPrepareSlideActions(slide, KXClientList(objects.begin(), objects.end()), source);

    KXIdMap ids;
    for (CKXControl* object : objects)
        object->RegisterIds(ids);
    int next = slide->GetNextControlId();
    for (auto& [old, renumbered] : ids)
        renumbered = old < 1 ? -1 : next++;
    slide->SetNextControlId(next);

    size_t position = 0;
    for (CKXControl* object : objects) {
        object->RemapIds(ids);
        ClearUnsetIds(*object);
        const int index = indices && position < indices->size() ? (*indices)[position] : -1;
        ++position;
        CKXControl* parent = object->GetParent();
        auto insert = Make(kxCMD_INSERT_CONTROL);
        insert->AddControlParam(object, true);
        insert->AddLongParam(index);
        insert->AddSlideParam(slide, false);
        if (parent) {
            // The insertion links it again.
            object->SetParent(nullptr);
            insert->AddControlParam(parent, false);
            AddAction(std::move(insert));
            AddAction(SelectControl(parent, true));
        } else {
            AddAction(std::move(insert));
        }
        AddAction(SelectControl(object, true));
    }
}

void KXCommand::AddInsertControlAction(CKXControl* object, CKXSlide* slide, CKXProject* source)
{
    AddInsertControlsActions({object}, slide, source, nullptr, true);
}

void KXCommand::AddDeleteControlsActions(const KXControlPtrList& objects, CKXSlide* slide,
                                         bool selectSlide)
{
    for (CKXControl* object : objects) {
        AddAction(SelectControl(object, false));
        auto remove = Make(kxCMD_REMOVE_CONTROL);
        remove->AddControlParam(object, false);
        remove->AddLongParam(-1);
        CKXSlide* own = object->GetTopLevel()->GetSlide();
        remove->AddSlideParam(own ? own : slide, false);
        if (CKXControl* parent = object->GetParent())
            remove->AddControlParam(parent, false);
        AddAction(std::move(remove));
    }
    if (selectSlide && slide)
        AddSelectSlideAction(slide);
}

void KXCommand::AddInsertSlideContentActions(const KXControlPtrList& objects,
                                             const KXZoomAreaList& areas, CKXCursorPath* path,
                                             CKXClosedCaption* captions, CKXSlide* slide,
                                             CKXProject* source, const std::vector<int>* indices)
{
    if (!slide)
        return;
    KXClientList clients(objects.begin(), objects.end());
    if (path)
        for (int i = 0; i < path->GetCount(); ++i)
            clients.push_back(path->GetCursor(i));
    AddPrepareSlideActions(slide, clients, source);
    AddInsertControlsActions(objects, slide, source, indices, false);
    for (CKXZoomArea* area : areas) {
        auto insert = Make(kxCMD_INSERT_ZOOMAREA);
        insert->AddPlainRecordParam(area, true);
        insert->AddLongParam(-1);
        insert->AddSlideParam(slide, false);
        AddAction(std::move(insert));
        auto select = Make<KXZoomAreaCmdAction>(kxZOOM_CMD_SELECT);
        select->AddPlainRecordParam(area, false);
        select->AddBoolParam(true);
        AddAction(std::move(select));
    }
    if (captions) {
        auto replace = Make<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION);
        replace->AddSlideParam(slide, false);
        replace->AddClosedCaptionParam(captions, true);
        AddAction(std::move(replace));
        auto select = Make<KXClosedCaptionCmdAction>(kxCAPTION_CMD_SELECT);
        select->AddClosedCaptionParam(captions, false);
        select->AddBoolParam(true);
        AddAction(std::move(select));
    }
    if (path) {
        auto replace = Make<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH);
        replace->AddSlideParam(slide, false);
        replace->AddParam().InitCursorPath(path, true);
        AddAction(std::move(replace));
        auto select = Make<CKXCursorPathCmdAction>(kxPATH_CMD_SELECT_ALL);
        select->AddParam().InitCursorPath(path, false);
        select->AddBoolParam(true);
        AddAction(std::move(select));
    }
}

void KXCommand::AddDeleteSlideContentActions(const KXControlPtrList& objects,
                                             const KXZoomAreaList& areas, CKXCursorPath* path,
                                             CKXClosedCaption* captions, CKXSlide* slide,
                                             bool selectSlide)
{
    if (!slide)
        return;
    AddDeleteControlsActions(objects, slide, false);
    for (CKXZoomArea* area : areas) {
        auto deselect = Make<KXZoomAreaCmdAction>(kxZOOM_CMD_SELECT);
        deselect->AddPlainRecordParam(area, false);
        deselect->AddBoolParam(false);
        AddAction(std::move(deselect));
        auto remove = Make(kxCMD_REMOVE_ZOOMAREA);
        remove->AddPlainRecordParam(area, false);
        remove->AddLongParam(-1);
        remove->AddSlideParam(slide, false);
        AddAction(std::move(remove));
    }
    if (path && path->GetCount() > 0) {
        const int last = path->GetCount() - 1;
        if (path->GetCursor(0)->IsSelected() || path->GetCursor(last)->IsSelected()) {
            auto deselect = Make<CKXCursorPathCmdAction>(kxPATH_CMD_SELECT_ALL);
            deselect->AddParam().InitCursorPath(path, false);
            deselect->AddBoolParam(false);
            AddAction(std::move(deselect));
            // Swapping in no path detaches the slide's path into the action.
            auto remove = Make<CKXSlideCmdAction>(kxSLIDE_CMD_CURSOR_PATH);
            remove->AddSlideParam(slide, false);
            remove->AddParam().InitCursorPath(nullptr, true);
            AddAction(std::move(remove));
        } else {
            for (int i = 0; i <= last; ++i) {
                CKXCursor* stop = path->GetCursor(i);
                if (!stop->IsSelected())
                    continue;
                auto deselect = Make<CKXCursorCmdAction>(kxCURSOR_CMD_SELECT);
                deselect->AddCursorParam(stop, false);
                deselect->AddSlideParam(slide, false);
                deselect->AddBoolParam(false);
                AddAction(std::move(deselect));
                auto remove = Make<CKXCursorPathCmdAction>(kxPATH_CMD_REMOVE);
                remove->AddParam().InitCursorPath(path, false);
                remove->AddCursorParam(stop, false);
                remove->AddLongParam(-1);
                AddAction(std::move(remove));
            }
        }
    }
    if (captions) {
        auto deselect = Make<KXClosedCaptionCmdAction>(kxCAPTION_CMD_SELECT);
        deselect->AddClosedCaptionParam(captions, false);
        deselect->AddBoolParam(false);
        AddAction(std::move(deselect));
        auto remove = Make<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION);
        remove->AddSlideParam(slide, false);
        remove->AddClosedCaptionParam(nullptr, true);
        AddAction(std::move(remove));
    }
    if (selectSlide)
        AddSelectSlideAction(slide);
}

bool KXCommand::AddSetObjectMediaActions(std::unique_ptr<CKXLogicalMediaData> data,
                                         CKXControl* object, const wxString& name)
{
    return object && AddSetMediaActions(std::move(data), object, nullptr, name);
}

bool KXCommand::AddSetClickSoundActions(std::unique_ptr<CKXLogicalMediaData> data, CKXCursor* stop,
                                        const wxString& name)
{
    if (!stop || !stop->GetClickPoint() || !stop->GetPath() || !stop->GetPath()->GetSlide()) {
        if (data)
            data->GetSegments().clear();
        return false;
    }
    return AddSetMediaActions(std::move(data), nullptr, stop, name);
}

std::unique_ptr<KXCommandAction> KXCommand::MakeUseMediaAction(CKXControl* object, CKXCursor* stop,
                                                               CKXResourceItemInfo* item) const
{
    if (object) {
        auto action = Make<CKXControlCmdAction>(kxCTRL_CMD_RESOURCE);
        action->AddControlParam(object, false);
        action->AddResourceItemParam(item, false);
        return action;
    }
    auto action = Make<CKXCursorCmdAction>(kxCURSOR_CMD_CLICK_SOUND);
    action->AddCursorParam(stop, false);
    action->AddSlideParam(stop->GetPath()->GetSlide(), false);
    action->AddResourceItemParam(item, false);
    return action;
}

bool KXCommand::AddSetMediaActions(std::unique_ptr<CKXLogicalMediaData> data, CKXControl* object,
                                   CKXCursor* stop, const wxString& name)
{
    CKXProject* project = GetProject();
    if (!data || !project || !project->GetResourcesTable())
        return false;
    const int duration = data->GetDuration();
    CKXResourceItemInfo* current = object ? object->GetResource() : stop->GetClickPoint()->GetSound();
    if (duration <= 0) {
        data->GetSegments().clear();
        if (current)
            AddAction(MakeUseMediaAction(object, stop, nullptr));
        return true;
    }
    if (current && IsProjectItemId(current->GetId()) && current->GetRefCount() <= 1 &&
        current->GetLogicalMediaData()) {
        auto edit = Make<KXResourceCmdAction>(kxRESOURCE_CMD_LOGICAL_MEDIA);
        edit->AddResourceItemParam(current, false);
        edit->AddParam().InitLogicalMedia(data.release(), true);
        edit->AddParam().InitUuid(kxNewUuid());
        if (object)
            edit->AddControlParam(object, false);
        else
            edit->AddCursorParam(stop, false);
        AddAction(std::move(edit));
        return true;
    }
    const int type = current ? current->GetType()
                             : (data->GetKind() == kxLOGICAL_AUDIO ? kxRESOURCE_AUDIO : kxRESOURCE_VIDEO);
    auto item = std::make_unique<CKXResourceItemInfo>(type, current ? current->GetSubType()
                                                                    : int(kxRESOURCE_UNSET));
    item->SetName(name);
    delete item->SetLogicalMediaData(data.release());
    item->SetDuration(duration);
    item->SetUuid(kxNewUuid());
    if (!project->GetResourcesTable()->AddItem(item.get()))
        return false;
    auto add = Make<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    add->AddResourceItemParam(item.get(), false);
    AddAction(std::move(add));
    AddAction(MakeUseMediaAction(object, stop, item.release()));
    return true;
}
