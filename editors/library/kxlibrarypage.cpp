/*
 * Provides what the library pages have in common: the frame of toolbar, list and source choice,
 * the link to the document, and the handling of hints. A page registers with the library manager
 * when it is created; the derived class then calls BuildFrame, and SetDocument attaches a project.
 * Hints about added, removed or changed resources only set flags, and the closing hint turns them
 * into one refill or repaint. Imports and deletions go out as a notice for the library or as a
 * command for the project, and come back to the pages as such hints.
 */
#include "editors/library/kxlibrarypage.h"

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kxdocumentui.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "editors/library/kxresourcethumbnailctrl.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/thumbnailctrl.h"
#include "widgets/toolbarex.h"

// Created on first use and handed out by reference, so the application installs a hook by
// assigning to the member.
KXLibraryHooks& KXLibraryHooks::Get()
{
    static KXLibraryHooks hooks;
    return hooks;
}

wxBitmap kxLibraryIcon(const wxString& name, int size)
{
    const auto& hook = KXLibraryHooks::Get().bitmap;
    // A missing hook and a hook that knows no such icon end the same way, in a blank bitmap of the
    // right size, so callers can pass the result to a toolbar unchecked.
    wxBitmap bitmap = hook ? hook(name, size) : wxBitmap();
    return bitmap.IsOk() ? bitmap : wxBitmap(size, size);
}

CKXLibraryPage::CKXLibraryPage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               int resourceKind)
    : wxPanel(parent, id, pos, size, style), m_resourceKind(resourceKind)
{
    KXLibraryManager::Get()->AddObserver(this);
    Bind(wxEVT_IDLE, &CKXLibraryPage::OnIdle, this);
}

// Takes the page and its list out of the places that call them back, so that no later notice
// reaches a destroyed window.
CKXLibraryPage::~CKXLibraryPage()
{
    if (m_document)
        m_document->RemoveObserver(this);
    // The list is a child window and is destroyed by the base class after this body, so the
    // pointer is still good here. The test mirrors the one in BuildFrame, which added the
    // listener.
    if (m_resourceKind && m_thumbnails && KXTemplateManager::Get()->GetResourcesTable())
        KXTemplateManager::Get()->GetResourcesTable()->RemoveThumbnailListener(m_thumbnails);
    KXLibraryManager::Get()->RemoveObserver(this);
}

// To be called once from the derived constructor, with a toolbar and list that are children of
// this page. Until then the page has no list, and refilling or selecting has nothing to work on.
void CKXLibraryPage::BuildFrame(wxAuiToolBar* toolbar, wxThumbnailCtrl* thumbnails, const wxString& sourceTitle,
                                int libraryId, int projectId)
{
    m_toolbar = toolbar;
    m_thumbnails = thumbnails;
    // Null for a plain thumbnail list. The methods below test this pointer to choose between the
    // list's own source filter and project and the simple fallback in the page.
    m_resources = dynamic_cast<CKXResourceThumbnailCtrl*>(thumbnails);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolbar, 0, wxEXPAND, 0);
    sizer->Add(thumbnails, 1, wxEXPAND, 0);
    m_line = new wxStaticLine(this, wxID_ANY);
    sizer->Add(m_line, 0, wxEXPAND | wxALL, 5);
    m_sourceBox = new wxStaticBoxSizer(wxHORIZONTAL, this, sourceTitle);
    m_library = new wxRadioButton(m_sourceBox->GetStaticBox(), libraryId, _("Library"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_project = new wxRadioButton(m_sourceBox->GetStaticBox(), projectId, _("Project"));
    m_sourceBox->Add(m_library, 1, wxALL, 5);
    m_sourceBox->Add(m_project, 1, wxALL, 5);
    sizer->Add(m_sourceBox, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    for (wxRadioButton* button : {m_library, m_project}) {
        button->Bind(wxEVT_RADIOBUTTON, &CKXLibraryPage::OnSourceRadio, this);
        button->Bind(wxEVT_UPDATE_UI, &CKXLibraryPage::OnUpdateSourceRadio, this);
    }
    // The library's table is listened to for as long as the page lives; the project's table is
    // added and removed along with the document.
    if (m_resourceKind && KXTemplateManager::Get()->GetResourcesTable())
        KXTemplateManager::Get()->GetResourcesTable()->AddThumbnailListener(thumbnails);
    thumbnails->Bind(kxEVT_THUMBNAIL_LEFT_DCLICK, [this](wxThumbnailEvent&) {
        // The event is queued instead of handled at once, so the properties dialog opens after the
        // list has finished with its click. Pages without a properties command leave the id at
        // wxID_NONE.
        if (m_propertiesId != wxID_NONE)
            wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, m_propertiesId));
    });
}

CKXProject* CKXLibraryPage::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// Either source value pins the page to that source and hides the choice; any other mode shows the
// radio buttons again and leaves the source as it is.
void CKXLibraryPage::SetSourceMode(int mode)
{
    const bool fixed = mode == kxLIB_SOURCE_LIBRARY || mode == kxLIB_SOURCE_PROJECT;
    if (m_sourceBox)
        m_sourceBox->ShowItems(!fixed);
    if (m_line)
        m_line->Show(!fixed);
    // Switches only on a real change, which saves a needless refill.
    if (fixed && GetShownSource() != mode)
        SetShownSource(mode, true);
    Layout();
}

// The source is kept in one of two places, the list's filter or m_shownSource, so code should go
// through this method and SetShownSource and not read the member.
int CKXLibraryPage::GetShownSource() const
{
    return m_resources ? m_resources->GetSourceFilter() : m_shownSource;
}

void CKXLibraryPage::SetShownSource(int source, bool refill)
{
    if (m_resources) {
        m_resources->SetSourceFilter(source, refill);
        return;
    }
    m_shownSource = source;
    if (refill)
        Refill();
}

void CKXLibraryPage::Refill()
{
    if (m_resources)
        m_resources->Fill();
    else if (m_thumbnails)
        m_thumbnails->Clear();
}

void CKXLibraryPage::SetListProject(CKXProject* project)
{
    if (m_resources)
        m_resources->SetProject(project);
}

void CKXLibraryPage::SelectResources(const std::vector<CKXResourceItemInfo*>& resources)
{
    if (m_resources)
        m_resources->SelectResources(resources);
}

void CKXLibraryPage::RepaintList()
{
    if (m_thumbnails)
        m_thumbnails->Refresh();
}

// Does nothing without a project, a table, a list or a resource kind, so callers may pass
// GetProject() as it is.
void CKXLibraryPage::AddTableListener(CKXProject* project, bool add)
{
    if (!project || !project->GetResourcesTable() || !m_thumbnails || !m_resourceKind)
        return;
    if (add)
        project->GetResourcesTable()->AddThumbnailListener(m_thumbnails);
    else
        project->GetResourcesTable()->RemoveThumbnailListener(m_thumbnails);
}

void CKXLibraryPage::SetDocument(KXCommandDocument* document)
{
    // Must come before m_document changes, because GetProject() reads it and the listener has to
    // leave the old project's table.
    AddTableListener(GetProject(), false);
    m_document = document;
    // The list needs the new project before Refill reads from it.
    SetListProject(GetProject());
    Refill();
    AddTableListener(GetProject(), true);
}

CKXResourceItemInfo* CKXLibraryPage::FirstPageItem(const CKXUpdateViewInfo& hint) const
{
    const KXCommandParamList* params = hint.GetParams();
    if (!params || !m_resourceKind)
        return nullptr;
    for (const auto& param : *params) {
        CKXResourceItemInfo* item = param->GetResourceItem();
        // Kinds are bits, so a page for both audio and video accepts an item of either. Hints
        // about other kinds of resource find nothing and are ignored by the callers.
        if (item && (item->GetType() & m_resourceKind))
            return item;
    }
    return nullptr;
}

void CKXLibraryPage::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case kxHINT_COMMAND_DONE:
        // A refill draws everything anew, so it also settles a pending repaint. The selection
        // follows the refill because the items have to be in the list first.
        if (m_reloadPending) {
            m_reloadPending = m_repaintPending = false;
            Refill();
            SelectResources(m_selectAfterReload);
            m_selectAfterReload.clear();
        } else if (m_repaintPending) {
            m_repaintPending = false;
            RepaintList();
        }
        break;
    case 4018:
    case 4019:
    case kxLIBRARY_RESOURCES_ADDED:
    case kxLIBRARY_RESOURCES_REMOVED: {
        // Tells the two sources apart by number: 4018 and 4019 concern the project, 12001 and
        // 12002 the library.
        const bool library = code > 5000;
        // A change in the source that is not shown needs no reload; switching to it fills the list
        // afresh.
        if (GetShownSource() != (library ? kxLIB_SOURCE_LIBRARY : kxLIB_SOURCE_PROJECT))
            break;
        CKXResourceItemInfo* item = FirstPageItem(hint);
        if (!item)
            break;
        m_reloadPending = true;
        const bool added = code == 4018 || code == kxLIBRARY_RESOURCES_ADDED;
        // Present again afterwards: added and done, or removed and undone.
        if (added != hint.IsUndo())
            m_selectAfterReload.push_back(item);
        break;
    }
    case 5001:
    case kxLIBRARY_RESOURCE_CHANGED: {
        // Only the first item named in the hint is looked at. The list stays the same, so a
        // repaint is enough.
        const KXCommandParam* first = hint.GetParam(0);
        CKXResourceItemInfo* item = first ? first->GetResourceItem() : nullptr;
        const int source = code == 5001 ? kxLIB_SOURCE_PROJECT : kxLIB_SOURCE_LIBRARY;
        if (item && m_resourceKind && (item->GetType() & m_resourceKind) && GetShownSource() == source)
            m_repaintPending = true;
        break;
    }
    case kxHINT_REFRESH:
        // The project is handed to the list again first, so the refill does not work with an
        // outdated one.
        SetListProject(GetProject());
        Refill();
        AddTableListener(GetProject(), true);
        m_reloadPending = true;
        // Goes through the virtual method, so a derived page also does its own end-of-command
        // work, and the reload marked above happens now instead of at the next command.
        OnDocumentUpdated(CKXUpdateViewInfo(kxHINT_COMMAND_DONE, nullptr, nullptr, false));
        break;
    case kxHINT_CLOSING:
        AddTableListener(GetProject(), false);
        if (m_thumbnails)
            m_thumbnails->Clear();
        // Without this, a later closing hint would refill the list for a document that is going
        // away.
        m_reloadPending = m_repaintPending = false;
        break;
    default:
        break;
    }
}

// Expects items that are already stored in their table and only makes them known. An empty list
// sends neither a notice nor an empty command.
void CKXLibraryPage::AddImportedResources(const std::vector<CKXResourceItemInfo*>& imported, bool library,
                                          const wxString& label)
{
    if (imported.empty())
        return;
    if (library) {
        kxSendLibraryNotice(kxLIBRARY_RESOURCES_ADDED, imported);
        return;
    }
    auto command = std::make_unique<KXCommand>(GetDocument(), true, label, nullptr);
    auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    for (CKXResourceItemInfo* item : imported)
        action->AddResourceItemParam(item, false);
    command->AddAction(std::move(action));
    GetDocument()->SubmitCommand(std::move(command));
}

// Deletes what may be deleted and reports the rest. With three items selected and one of them in
// use, two go and a message tells of the third.
void CKXLibraryPage::DeleteResources(const std::vector<CKXResourceItemInfo*>& resources, const wxString& label)
{
    bool preset = false, used = false;
    const std::vector<CKXResourceItemInfo*> deletable =
        Deletable(resources, [](const CKXResourceItemInfo& item) { return item.GetRefCount(); }, preset, used);
    if (!deletable.empty()) {
        if (GetShownSource() == kxLIB_SOURCE_LIBRARY) {
            CKXResourcesTableMan* table = KXTemplateManager::Get()->GetResourcesTable();
            for (CKXResourceItemInfo* item : deletable) {
                // Library items are marked as deleted and written back, not destroyed, so the
                // pointers in the notice below stay valid.
                item->SetDeleted(true);
                if (table)
                    table->UpdateItem(item);
            }
            // Sent after the whole loop, since the pages refill during this call and must find
            // every item already marked.
            kxSendLibraryNotice(kxLIBRARY_RESOURCES_REMOVED, deletable);
        } else if (GetDocument()) {
            auto command = std::make_unique<KXCommand>(GetDocument(), true, label, nullptr);
            auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
            for (CKXResourceItemInfo* item : deletable)
                action->AddResourceItemParam(item, false);
            command->AddAction(std::move(action));
            GetDocument()->SubmitCommand(std::move(command));
        }
    }
    // Also reached when nothing could be deleted, so the user learns why nothing happened.
    ReportKept(preset, used);
}

// Both reasons share one box, each on its own line; with neither set no box is shown.
void CKXLibraryPage::ReportKept(bool preset, bool used)
{
    wxString message;
    if (preset)
        message = _("Preset library item is not removable.");
    if (used)
        message << (message.empty() ? "" : "\n") << _("Can not delete an item that is in use.");
    if (!message.empty())
        kxGetDocumentUI().Message(message, "Pellora", wxOK, nullptr);
}

void CKXLibraryPage::OnSourceRadio(wxCommandEvent&)
{
    // Both buttons lead here, and the state of the Project button alone decides.
    SetShownSource(m_project->GetValue() ? kxLIB_SOURCE_PROJECT : kxLIB_SOURCE_LIBRARY, true);
}

void CKXLibraryPage::OnUpdateSourceRadio(wxUpdateUIEvent& event)
{
    // Without a document there is no project to show, so the page falls back to the library and
    // both buttons are disabled. The test of the source keeps this repeated event from refilling
    // each time.
    if (!m_document) {
        if (GetShownSource() == kxLIB_SOURCE_PROJECT)
            SetShownSource(kxLIB_SOURCE_LIBRARY, true);
        event.Enable(false);
    }
    const bool project = GetShownSource() == kxLIB_SOURCE_PROJECT;
    const bool isProjectButton = event.GetEventObject() == m_project;
    // The buttons follow the source, also when code has changed it. With the library shown,
    // project is false, so the Library button compares false with false and is checked.
    event.Check(isProjectButton == project);
}

void CKXLibraryPage::OnIdle(wxIdleEvent& event)
{
    // Lets the rest of the idle processing go on as usual.
    event.Skip();
    if (m_pendingPaths.empty())
        return;
    // Copied and cleared before the import, because its dialogs run the event loop and can bring
    // further idle events; with the paths still stored the same files would be imported again.
    const wxArrayString paths = m_pendingPaths;
    m_pendingPaths.clear();
    ImportPaths(paths);
}

// Arranges a dialog around one page with OK and Cancel. The handlers below keep pointers to the
// list and the dialog, so the page must be a child of that dialog.
void kxLayOutPicker(wxDialog& dialog, CKXLibraryPage* page, bool doubleClickAnswers)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A margin round the page's themed frame, which the toolkit draws outside the page's own
    // area: flush with the dialog's edge it was cut off there.
    sizer->Add(page, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(&dialog, wxID_OK));
    buttons->AddButton(new wxButton(&dialog, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    dialog.SetSizer(sizer);
    // The picker keeps the size it was made with, but may not be shrunk below what its page
    // and buttons need.
    dialog.SetMinClientSize(sizer->GetMinSize());
    dialog.Layout();
    wxThumbnailCtrl* list = page->GetThumbnails();
    // OK is available only while something is selected, so the dialog is not accepted without a
    // choice.
    dialog.Bind(wxEVT_UPDATE_UI, [list](wxUpdateUIEvent& e) { e.Enable(!list->GetSelections().empty()); }, wxID_OK);
    if (!doubleClickAnswers)
        return;
    // Handlers bound later are called first, so this one runs before the one from BuildFrame.
    // Ending the dialog without Skip keeps the properties dialog from opening as well; in the
    // other case Skip lets the click through to it.
    list->Bind(kxEVT_THUMBNAIL_LEFT_DCLICK, [&dialog, list](wxThumbnailEvent& e) {
        if (dialog.IsModal() && !list->GetSelections().empty())
            dialog.EndModal(wxID_OK);
        else
            e.Skip();
    });
}

CKXLibEmptyPage::CKXLibEmptyPage(wxWindow* parent, const wxString& sourceTitle, int resourceKind, int shownSource)
    : CKXLibraryPage(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, resourceKind)
{
    // Set directly, because the plain list made below has no source filter and GetShownSource
    // falls back to this member.
    m_shownSource = shownSource;
    auto* toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
    toolbar->SetArtProvider(new CKXAuiToolBarArt);
    toolbar->Realize();
    BuildFrame(toolbar, new wxThumbnailCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            kxTHUMB_TEXT_LABEL | kxTHUMB_MULTIPLE_SELECT | wxBORDER_NONE),
               sourceTitle);
}
