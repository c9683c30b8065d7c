// The document's edits that do not start from a menu of the view: pictures coming back from
// the image editor, and the timeline's joining of audio and video objects.
#include <algorithm>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "imageeditor/kxresourcesavedevent.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"

namespace {

constexpr int kEditPngLevel = 5;

// Stores the picture as a new PNG image resource of the table; null when it cannot.
CKXResourceItemInfo* StoreEditedPicture(CKXResourcesTableMan* table, const CKXResourceItemInfo& before,
                                        const wxImage& image)
{
    // A null table is how the caller reports a library that is not open, so it ends in the same
    // null result as a failed store.
    if (!table)
        return nullptr;
    // The edit becomes a resource of its own beside the one it came from: subtype and group are
    // carried over, and the old item stays unchanged. Until the table has accepted it, the
    // unique_ptr owns it, so a failed store frees it.
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, before.GetSubType());
    item->SetName(before.MakeDefaultName());
    item->SetGroupId(before.GetGroupId());
    item->SetFormat("png");
    if (!table->AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kEditPngLevel))
        return nullptr;
    return item.release(); // the table's now
}

// Puts the selected audio (video) objects of one list into their groups, in list order.
void GatherJoinGroups(const KXControlList& objects, KXControlPtrList& audio, KXControlPtrList& video)
{
    for (CKXControl* object : objects) {
        // An object with a negative start time is passed over, as the join orders its groups by
        // start time.
        if (!object->IsSelected() || object->GetStartTime() < 0)
            continue;
        if (object->GetKind() == kxCONTROL_AUDIO)
            audio.push_back(object);
        else if (object->GetKind() == kxCONTROL_VIDEO)
            video.push_back(object);
    }
}

// Holds the installed callback in a function-local static, which is built on first use, so
// installing it does not depend on the order of static initialisation. It is empty until
// installed, and callers test it first.
std::function<void(CKXResourceItemInfo*)>& LibraryImageNotice()
{
    static std::function<void(CKXResourceItemInfo*)> notify;
    return notify;
}

} // namespace

void CKestrixDoc::SetLibraryImageNotice(std::function<void(CKXResourceItemInfo* item)> notify)
{
    LibraryImageNotice() = std::move(notify);
}

void CKestrixDoc::OnResourceSaved(CKXResourceSavedEvent& event)
{
    // One pass does two jobs: it drops the pending edits whose picture file is gone and finds the
    // first one with the event's path. The loop runs on after a match so that the whole list is
    // cleaned. The match stays valid meanwhile, since its own file was just seen to exist and its
    // entry is kept.
    KXImageEditData* match = nullptr;
    for (auto it = GetNewResourceItems().begin(); it != GetNewResourceItems().end();) {
        if (!wxFileExists((*it)->GetPath())) {
            it = GetNewResourceItems().erase(it);
            continue;
        }
        if (!match && (*it)->GetPath() == event.GetPath())
            match = it->get();
        ++it;
    }
    if (!match || !match->GetSavedItem() || match->GetSavedItem()->GetType() != kxRESOURCE_IMAGE)
        return;

    wxImage image;
    {
        // wxImage logs an error when a file cannot be decoded. This silences it for the load only,
        // and an unreadable picture ends the edit without a message.
        wxLogNull quiet;
        if (!image.LoadFile(match->GetPath(), wxBITMAP_TYPE_ANY))
            return;
    }

    CKXResourceItemInfo* item = nullptr;
    if (match->IsLibrary()) {
        KXTemplateManager* library = KXTemplateManager::Get();
        item = StoreEditedPicture(library->IsOpen() ? library->GetResourcesTable() : nullptr, *match->GetSavedItem(), image);
        // The library pages are told before the project is looked at, so they learn of the new
        // picture even when this document has no project.
        if (item && LibraryImageNotice())
            LibraryImageNotice()(item);
    } else if (m_project) {
        item = StoreEditedPicture(m_project->GetResourcesTable(), *match->GetSavedItem(), image);
    }
    if (!item || !m_project)
        return;

    auto command = std::make_unique<KXCommand>(this, true, _("Edit Image"), nullptr);
    // A project picture is added through the command, so undo covers it. A library picture lives
    // in the library's table and gets into the project only through ImportResource below.
    if (!match->IsLibrary()) {
        auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        added->AddResourceItemParam(item, false);
        command->AddAction(std::move(added));
    }
    // With no slide id, or a slide deleted since the edit began, a project picture is still
    // submitted as a new resource, while a library edit leaves the command empty and it is
    // dropped.
    CKXSlide* slide = match->GetSlideId() >= 0 ? m_project->FindSlideById(match->GetSlideId()) : nullptr;
    // A library picture the project could not take a copy of leaves the slide as it was.
    if (slide && match->GetObjectId() < 0) {
        if (!command->ImportResource(item, nullptr))
            return;
        const wxSize size = item->GetSize();
        // The background keeps the picture's own size and is centred on the project area. A 640 by
        // 480 picture in a 1280 by 720 project gets x 320, y 120; one wider than the project gets
        // a negative x.
        auto rect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_RECT, false);
        rect->AddSlideParam(slide, false);
        rect->AddLongParam((m_project->GetWidth() - size.GetWidth()) / 2);
        rect->AddLongParam((m_project->GetHeight() - size.GetHeight()) / 2);
        rect->AddLongParam(size.GetWidth());
        rect->AddLongParam(size.GetHeight());
        command->AddAction(std::move(rect));
        auto background = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_BG_IMAGE, false);
        background->AddSlideParam(slide, false);
        background->AddResourceItemParam(item, false);
        command->AddAction(std::move(background));
    } else if (slide) {
        CKXControl* object = slide->FindControl(match->GetObjectId());
        // The object may have been deleted, or the id may now belong to another kind. Then no
        // picture is replaced.
        if (object && object->GetKind() == kxCONTROL_IMAGE) {
            if (!command->ImportResource(item, nullptr))
                return;
            auto picture = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_IMAGE, false);
            picture->AddControlParam(object, false);
            picture->AddResourceItemParam(item, false);
            command->AddAction(std::move(picture));
        }
    }
    SubmitOrDrop(std::move(command));
}

void CKestrixDoc::JoinAudioVideoObjects()
{
    if (!m_project)
        return;
    CKXSlide* current = m_project->GetCurrentSlide();
    if (!current)
        return;
    auto command = std::make_unique<KXCommand>(this, true, _("Join Audio/Video Objects"), nullptr);
    // Gathers the objects to delete from both lists and both kinds, so that they go in one step
    // after every join has succeeded.
    KXControlPtrList doomed;

    std::vector<const KXControlList*> lists;
    if (const CKXSlide* shared = m_project->GetProjectSlide())
        lists.push_back(&shared->GetControls());
    lists.push_back(&current->GetControls());
    // Each list is joined for itself: an object of the project slide is never merged with one of
    // the current slide, nor audio with video.
    for (const KXControlList* list : lists) {
        KXControlPtrList audio, video;
        GatherJoinGroups(*list, audio, video);
        for (auto [group, kind] : {std::pair{&audio, kxLOGICAL_AUDIO}, std::pair{&video, kxLOGICAL_VIDEO}}) {
            if (group->size() < 2)
                continue;
            // The earliest object stays. The sort is stable, so objects with equal starts keep
            // their list order: starts of 3000, 0 and 3000 give the second object first, then the
            // first and the third.
            std::stable_sort(group->begin(), group->end(), [](const CKXControl* a, const CKXControl* b) {
                return a->GetStartTime() < b->GetStartTime();
            });
            CKXControl* staying = group->front();
            // The joined media begins with what the staying object already plays, or empty when it
            // has no resource. The others follow in start order.
            auto joined = staying->GetResource() ? std::make_unique<CKXLogicalMediaData>(staying->GetResource())
                                                 : std::make_unique<CKXLogicalMediaData>(kind);
            joined->SetKind(kind);
            for (auto it = std::next(group->begin()); it != group->end(); ++it) {
                joined->InsertResource((*it)->GetResource(), -1);
                doomed.push_back(*it);
            }
            // A join that cannot store its media changes nothing at all.
            if (!command->AddSetObjectMediaActions(std::move(joined), staying, wxString()))
                return;
        }
    }
    // With no group of two or more, nothing was added to the command and SubmitOrDrop discards it,
    // so no empty undo step appears.
    if (!doomed.empty())
        command->AddDeleteControlsActions(doomed, current, false);
    SubmitOrDrop(std::move(command));
}
