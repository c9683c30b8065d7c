/*
 * Connects a picture on the slide canvas with the menus, the undoable commands and the image
 * editor. Menu commands act only on a selected item, some only on the active one, and
 * event.Skip(false) marks an event as used up. Size and aspect changes are handed to the slide
 * graph as pending actions; their helpers are static and take the item, so items of other kinds
 * can share them. Editing writes the picture to a temporary PNG, opens it as a document of its own
 * and leaves a record on the project's document that ties the file to the slide and object.
 */
#include "canvas/objects/kximagesceneitem.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "commands/kxcontrolcmdaction.h"
#include "canvas/scene/kxpreviewplayback.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "imageeditor/kxdrawingdoc.h"
#include "model/objects/kxcontrolimage.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"

namespace {

// The ids for properties, original size and aspect lock have the same values in the menu of the
// video item. They must stay equal, so that one command event can serve a selection that mixes
// images and videos.
enum : int
{
    kImageEditTextId = 16013,
    kImagePropertiesId = 16015,
    kImageShowToEndId = 16022,
    kImageEditImageId = 17208,
    kImageRestoreSizeId = 18213,
    kImageLockAspectId = 19252,
    kImageAudioId = 19361,
    kImageFillId = 19370,
    kImageExportId = 19456,
};

// Resource kind and subtype of a picture made in the image editor from nothing.
constexpr int kNewImageSubtype = 14;

} // namespace

CKXImageSceneItem::CKXImageSceneItem(CKXControl* object, CKXProject* project) : CKXControlSceneItem(object, project) {}

CKXImageSceneItem::~CKXImageSceneItem() = default;

// Locked and hidden objects report no hit. The double click handler asks here first, so it ignores
// them as well.
int CKXImageSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (!GetObject() || GetObject()->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    return CKXSceneBoxItem::HitTest(point, mode);
}

void CKXImageSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (HitTest(event.GetPosition(), mode | KXSCENE_PASS_SELECTION) == KXHIT_NONE)
        return;
    ShowProperties(wxString());
    event.Skip(false);
}

void CKXImageSceneItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (IsActive(false) && event.GetId() == kImageEditImageId)
        OnUpdateEditImage(event);
}

void CKXImageSceneItem::OnUpdateEditImage(wxUpdateUIEvent& event)
{
    // Checked again although OnUpdateUI has done so, because the method is public and virtual and
    // can be called by another route.
    if (!IsActive(false))
        return;
    const auto* image = dynamic_cast<const CKXControlImage*>(GetObject());
    event.Enable(image && image->GetImage());
    event.Skip(false);
}

wxString CKXImageSceneItem::GetToolTip() const
{
    const auto* image = dynamic_cast<const CKXControlImage*>(GetObject());
    if (image && image->GetImage())
        return image->MakeAccName();
    return _("Double click to select image");
}

void CKXImageSceneItem::BuildContextMenu(wxMenu* menu)
{
    CKXControl* object = GetObject();
    if (!menu || !object)
        return;
    // The properties entry goes in first because the separator is inserted at position 1, which
    // has to exist by then. The base class adds its entries afterwards.
    menu->Insert(0, kImagePropertiesId, _("Image Properties"));
    menu->InsertSeparator(1);
    CKXControlSceneItem::BuildContextMenu(menu);
    // An object nested in another one, or one with a negative start time, does not get this entry.
    if (!object->GetParent() && object->GetStartTime() >= 0) {
        const bool shared = object->GetSlide() && object->GetSlide()->IsProjectSlide();
        menu->Append(kImageShowToEndId, shared ? _("Show to the End of Project") : _("Show to the End of Slide"));
    }
    menu->AppendSeparator();
    menu->AppendCheckItem(kImageLockAspectId, _("Lock Aspect Ratio"));
    menu->Check(kImageLockAspectId, (object->GetFlags() & kxCTRL_KEEP_ASPECT) != 0);
    menu->Append(kImageAudioId, _("Audio"));
    const auto* image = dynamic_cast<const CKXControlImage*>(object);
    // The entries below work on an existing picture; without one the menu ends at the audio entry.
    if (!image || !image->GetImage())
        return;
    menu->Append(kImageRestoreSizeId, _("Restore Original Size"));
    menu->AppendSeparator();
    auto* edit = new wxMenuItem(menu, kImageEditImageId, _("Edit Image..."));
    // The icon hook may be unset and may return an invalid bitmap; the entry then stays plain
    // text. The bitmap is set before Append because some platforms ignore one set later.
    if (const auto& icon = CKXSlideSceneGraph::GetItemHooks().menuIcon)
        if (const wxBitmap picture = icon("edit_image"); picture.IsOk())
            edit->SetBitmap(picture);
    menu->Append(edit);
    menu->Append(kImageExportId, _("Export To File..."));
}

// The object is resized at once, so the action has to carry the old rectangle. For an object at
// 40, 30 of 200 x 100 and a picture of 640 x 480, the object becomes 40, 30, 640, 480 and the
// action holds 40, 30, 200, 100.
bool CKXImageSceneItem::RestoreOriginalSize(CKXControlSceneItem& item, const wxSize& size)
{
    CKXControl* object = item.GetObject();
    CKXSlideSceneGraph* graph = item.GetSlideGraph();
    if (!object || !graph || size.x <= 0 || size.y <= 0)
        return false;
    const wxRect old = object->GetRect();
    object->SetRect(wxRect(old.GetPosition(), size));
    item.Invalidate(kxCHANGE_GEOMETRY);
    item.SetFlags(KXSCENE_FLAG_CHANGED);
    item.Refresh();
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
    action->AddControlParam(object, false);
    action->AddLongParam(old.x);
    action->AddLongParam(old.y);
    action->AddLongParam(old.width);
    action->AddLongParam(old.height);
    graph->AddPendingAction(std::move(action), true);
    return true;
}

// Unlike the resize, this leaves the object as it is and puts the new flag word into the action.
// The exclusive or flips the one bit and keeps the other flags.
void CKXImageSceneItem::ToggleAspectLock(CKXControlSceneItem& item)
{
    CKXControl* object = item.GetObject();
    CKXSlideSceneGraph* graph = item.GetSlideGraph();
    if (!object || !graph)
        return;
    auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_FLAGS, false);
    action->AddControlParam(object, false);
    action->AddLongParam(long(object->GetFlags() ^ kxCTRL_KEEP_ASPECT));
    graph->AddPendingAction(std::move(action), true);
}

void CKXImageSceneItem::OnCommand(wxCommandEvent& event)
{
    // Passed on before the selection test, since a change of the recording state concerns
    // unselected items too.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        CKXControlSceneItem::OnCommand(event);
        return;
    }
    if (!IsSelected() || !GetSlideGraph())
        return;
    auto* image = dynamic_cast<CKXControlImage*>(GetObject());
    switch (event.GetId()) {
    case kImageEditTextId:
    case kImagePropertiesId:
    case kImageFillId:
    case kImageAudioId:
        // Several items can be selected, but the dialog opens only for the active one; the others
        // return and leave the event as it was.
        if (!IsActive(false))
            return;
        ShowProperties(event.GetId() == kImageFillId   ? _("Fill")
                       : event.GetId() == kImageAudioId ? _("Audio")
                                                        : wxString());
        event.Skip(false);
        return;
    case kImageEditImageId:
        EditImage(event);
        return;
    case kImageRestoreSizeId:
        // Every selected image and video applies it: the event stays unhandled.
        if (image && image->GetImage())
            RestoreOriginalSize(*this, image->GetImage()->GetSize());
        return;
    case kImageLockAspectId:
        ToggleAspectLock(*this);
        return;
    default:
        CKXControlSceneItem::OnCommand(event);
        return;
    }
}

// Until the editor document exists, a failure ends the method without a message: a temporary file
// already written is removed, and neither the name counter nor the list of edits changes.
void CKXImageSceneItem::EditImage(wxCommandEvent& event)
{
    if (!IsActive(false))
        return;
    event.Skip(false);
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* doc = graph ? graph->GetDocument() : nullptr;
    CKXProject* project = doc ? doc->GetProject() : nullptr;
    CKXControl* object = GetObject();
    if (!project || !object)
        return;
    const wxString file = kxCreateTempFileName("png");
    if (file.empty())
        return;
    // Mutes wxWidgets log messages until the method returns, so an unreadable picture leads to the
    // blank canvas below without an error box.
    wxLogNull quiet;
    auto* imageObject = dynamic_cast<CKXControlImage*>(object);
    CKXResourceItemInfo* resource = imageObject ? imageObject->GetImage() : nullptr;
    bool saved = false;
    if (resource)
        if (CKXResourcesTableMan* table = kxGetItemResourcesTable(resource, project->GetResourcesTable())) {
            const wxImage picture = table->LoadItemImage(resource);
            saved = picture.IsOk() && picture.SaveFile(file, wxBITMAP_TYPE_PNG);
        }
    if (!saved) {
        const wxRect r = object->GetRect();
        // The blank canvas takes the object's size but at least one pixel each way, as an image
        // needs positive dimensions: an object of 0 x 50 gives 1 x 50.
        wxImage blank(std::max(1, r.width), std::max(1, r.height));
        blank.InitAlpha();
        // InitAlpha starts a maskless image fully opaque; the zeros make it transparent.
        std::fill_n(blank.GetAlpha(), std::size_t(blank.GetWidth()) * blank.GetHeight(), 0);
        if (!blank.SaveFile(file, wxBITMAP_TYPE_PNG)) {
            wxRemoveFile(file);
            return;
        }
    }
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    wxDocument* editor = manager ? manager->CreateDocument(file, wxDOC_SILENT) : nullptr;
    if (!editor) {
        wxRemoveFile(file);
        return;
    }
    // The drawing document takes charge of the temporary file from here on, which is why only the
    // earlier exits delete it.
    if (auto* drawing = wxDynamicCast(editor, CKXDrawingDoc))
        drawing->SetOwnTemporaryFile(file);
    int number = 1;
    if (CKXConfigsTableMan* configs = project->GetConfigsTable()) {
        // A stored 4 gives number 5 and a title ending in "_5"; a missing, zero or negative value
        // gives 1. The counter is written only after the editor has opened, so a failed attempt
        // uses up no number.
        const int last = configs->GetInt("resource.auto_name.control_image", 0);
        number = last > 0 ? last + 1 : 1;
        configs->SetLong("resource.auto_name.control_image", number);
    }
    const wxString title =
        (resource ? resource->MakeDefaultName() : wxString(_("New Image"))) + wxString::Format("_%d", number);
    editor->SetTitle(title);
    // Set again with the views told, so that the editor's tab shows the title.
    editor->SetFilename(editor->GetFilename(), true);
    editor->UpdateAllViews();

    // The edit is tied to the object by ids. The slide is taken from the top-level object, which
    // covers nested images; the slide id is 0 when there is no slide.
    auto data = std::make_unique<KXImageEditData>(
        file, object->GetTopLevel()->GetSlide() ? object->GetTopLevel()->GetSlide()->GetId() : 0, object->GetId());
    auto before = std::make_unique<CKXResourceItemInfo>();
    before->SetName(title);
    // An existing resource passes on its type, subtype and group even if its picture could not be
    // loaded and the editor shows a blank canvas.
    if (resource) {
        before->SetType(resource->GetType());
        before->SetSubType(resource->GetSubType());
        before->SetGroupId(resource->GetGroupId());
    } else {
        before->SetType(kxRESOURCE_IMAGE);
        before->SetSubType(kNewImageSubtype);
    }
    data->SetSavedItem(std::move(before));
    doc->GetNewResourceItems().push_back(std::move(data));
}
