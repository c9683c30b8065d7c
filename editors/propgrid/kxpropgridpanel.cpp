#include "editors/propgrid/kxpropgridpanel.h"

#include <algorithm>
#include <set>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "commands/kxcommand.h"
#include "common/kxsystem.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "editors/propgrid/kxcursorpage.h"
#include "editors/propgrid/kxpropertygridpage.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "editors/propgrid/kxrefproperties.h"
#include "editors/propgrid/kxclosedcaptionpage.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxslidepage.h"
#include "editors/propgrid/kxzoomareapage.h"
#include "model/resources/kxresourceitem.h"
#include "platform/keybinder/keybinder.h"
#include "widgets/kxdefaultattributes.h"
#include "model/styles/kxstyle.h"

namespace {

constexpr int kPropGridDefaultDescBoxHeight = 60;
const wxColour kPropGridOldSystemBackground(244, 244, 244);
const wxColour kPropGridMarginColour(233, 236, 250);
const wxSize kPropGridPickerSize(500, 420);

CKXPropGridManager::PageMaker& PropGridPageMaker()
{
    static CKXPropGridManager::PageMaker maker = nullptr;
    return maker;
}

bool PropGridHasAppliedActions(const KXCommand& command)
{
    for (const auto& action : command.GetActions()) {
        if (action->IsAlreadyApplied())
            return true;
    }
    return false;
}

// The settings a picker applies for a request of valueType on item current.
KXPickerRequest MakePropGridPickerRequest(const wxString& valueType, int filter, void* current)
{
    KXPickerRequest request;
    request.valueType = valueType;
    request.filter = filter;
    request.current = current;
    if (valueType == kxVT_BASE_STYLE) {
        request.title = _("Select a base style...");
        request.noEmptyItem = filter == 2 || filter == 4;
        const auto* style = static_cast<const CKXBaseStyle*>(current);
        request.sourceFilter = !style || style->GetId() < 2000 ? 1 : 2;
        request.typeFilter = filter;
        return request;
    }
    const auto* item = static_cast<const CKXResourceItemInfo*>(current);
    const bool library = item && item->GetId() >= 1 && item->GetId() <= 1999;
    request.sourceFilter = library ? 1 : 2;
    if (valueType == kxVT_MEDIA_RESOURCE) {
        request.title = filter == 2 ? _("Select an audio...") : filter == 16 ? _("Select a video...") : _("Select a media...");
        request.typeFilter = filter == 2 || filter == 16 ? filter : 0;
        return request;
    }
    request.title = _("Select an image...");
    request.showDeprecated = item && item->GetId() >= 1 && item->GetId() <= 111;
    request.subtypeFilter = item ? item->GetSubType() : 0x7FFF;
    return request;
}

} // namespace

wxWindow* kxFindPropGridHostWindow(wxWindow* window)
{
    for (; window; window = window->GetParent()) {
        if (dynamic_cast<KXPropGridHost*>(window))
            return window;
    }
    return nullptr;
}

CKXPropertyGridPage* kxMakePropertyGridPage(const wxString& name)
{
    if (name == "Zoom-n-Pan")
        return new CKXZoomAreaPropertyGridPage;
    if (name == "Control")
        return new CKXControlPropertyGridPage;
    if (name == "Slide")
        return new CKXSlidePropertyGridPage;
    if (name == "Cursor")
        return new CKXCursorPropertyGridPage;
    if (name == "Closed Caption")
        return new CKXClosedCaptionPropertyGridPage;
    return nullptr;
}

// ---- manager

const char* const CKXPropGridManager::kPageNames[6] = {"Slide", "Control", "Cursor", "Zoom-n-Pan", "Closed Caption",
                                                       "None"};

wxPropertyGrid* CKXPropGridManager::CreatePropertyGrid() const
{
    return new KXThemeCachedWindow<wxPropertyGrid>();
}

void CKXPropGridManager::SetPageMaker(PageMaker maker)
{
    PropGridPageMaker() = maker;
}

CKXPropGridManager::CKXPropGridManager(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
{
    // Made in two steps: only once this class is constructed does Create make the grid through
    // its CreatePropertyGrid.
    Create(parent, id, pos, size, style & ~wxPG_DESCRIPTION, name);
    // The toolkit's grid lays out its description box with the width it was last resized to,
    // which a new grid does not have yet: the box comes once the grid knows its size.
    SendSizeEvent();
    SetWindowStyleFlag(GetWindowStyleFlag() | (style & wxPG_DESCRIPTION));
    wxPGButtonEditor::Register();
    SetExtraStyle(wxPG_EX_MODE_BUTTONS | wxPG_EX_NATIVE_DOUBLE_BUFFERING);
    GetGrid()->SetValidationFailureBehavior(wxPG_VFB_BEEP | wxPG_VFB_SHOW_MESSAGE);
    if (!CKXSystem().IsVistaOrLater()) {
        SetBackgroundColour(kPropGridOldSystemBackground);
        ClearBackground();
    }
    GetGrid()->SetMarginColour(kPropGridMarginColour);
    Clear();
    for (const char* pageName : kPageNames) {
        CKXPropertyGridPage* page = PropGridPageMaker() ? PropGridPageMaker()(pageName) : kxMakePropertyGridPage(pageName);
        AddPage(pageName, wxNullBitmap, page ? page : new CKXPropertyGridPage);
    }
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<CKXPropertyGridPage*>(GetPage(i))) {
            page->Populate();
            // Columns fitted to nothing come out negative.
            if (page->GetRoot()->GetChildCount() > 0)
                page->FitColumns();
        }
    }
    m_choosePage = false;
    m_commitGuard = false;
    SetDescBoxHeight(KXConfig::Get()->GetConfigTable()->GetLong(CKXPropGridPanel::kDescBoxHeightKey,
                                                                kPropGridDefaultDescBoxHeight),
                     true);
    SelectPage("None");
    Bind(kxEVT_PROPGRID_RESOURCE_STYLE, &CKXPropGridManager::OnSelectResource, this);
    Bind(wxEVT_IDLE, &CKXPropGridManager::SubmitPendingCommand, this);
    Bind(wxEVT_PG_COL_END_DRAG, [this](wxPropertyGridEvent& event) {
        m_draggedPages.insert(GetSelectedPage());
        event.Skip();
    });
}

CKXPropGridManager::~CKXPropGridManager()
{
    KXConfig::Get()->GetConfigTable()->SetLong(CKXPropGridPanel::kDescBoxHeightKey, GetDescBoxHeight());
    Unbind(kxEVT_PROPGRID_RESOURCE_STYLE, &CKXPropGridManager::OnSelectResource, this);
    Unbind(wxEVT_IDLE, &CKXPropGridManager::SubmitPendingCommand, this);
    DiscardPending();
    if (m_document)
        m_document->RemoveObserver(this);
}

void CKXPropGridManager::AttachToFrame(KXPropGridHost* host)
{
    if (m_document)
        m_document->RemoveObserver(this);
    m_frame = host;
    if (KXCommandDocument* document = host ? host->GetPropGridDocument() : nullptr)
        document->AddObserver(this);
}

void CKXPropGridManager::SetDocument(KXCommandDocument* document)
{
    // Edits waiting for the old document go to nobody now.
    if (document != m_document)
        DiscardPending();
    m_document = document;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<CKXPropertyGridPage*>(GetPage(i)))
            page->SetDocument(document);
    }
}

void CKXPropGridManager::OnNotify(const CKXUpdateViewInfo* hint)
{
    if (!hint)
        return;
    if (GetGrid()->GetSelection()) {
        m_commitGuard = true;
        GetGrid()->ClearSelection(false);
        SetDescription(wxString(), wxString());
        m_commitGuard = false;
    }
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<CKXPropertyGridPage*>(GetPage(i)))
            page->OnDocNotify(hint);
    }
    if (!m_choosePage)
        return;
    m_choosePage = false;

    // Pages that tie (Select All takes the objects, the cursor path and the caption at once)
    // leave the first in page order shown: each page edits only its own part of the selection
    // and its title names that part, while an empty pane would hide what the user selected.
    int best = 0;
    CKXPropertyGridPage* bestPage = nullptr;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CKXPropertyGridPage*>(GetPage(i));
        const int score = page ? page->GetScore() : 0;
        if (score > best) {
            best = score;
            bestPage = page;
        }
    }
    if (!bestPage) {
        ShowNonePage();
        return;
    }
    DropHiddenEditors();
    SelectPage(bestPage);
    SetPaneCaption(bestPage->GetTitle());
}

void CKXPropGridManager::ShowNonePage()
{
    DropHiddenEditors();
    SelectPage("None");
    SetPaneCaption(_("Properties"));
}

// The grid hides the editors of the row it leaves and deletes them at its next idle event. A
// page switched meanwhile scrolls the grid back into the new page's height, which moves the
// hidden editors too, each with a toolkit critical: they go first, as that idle event would
// do it.
void CKXPropGridManager::DropHiddenEditors()
{
    wxIdleEvent idle;
    GetGrid()->ProcessWindowEventLocally(idle);
}

void CKXPropGridManager::SetPendingCommand(std::unique_ptr<KXCommand> command)
{
    if (command)
        m_pending.push_back(std::move(command));
}

void CKXPropGridManager::SubmitPendingCommand(wxIdleEvent& event)
{
    ProcessIdle();
    KeepLabelColumnFitted();
    event.Skip(true);
}

void CKXPropGridManager::ProcessIdle()
{
    // Submitting notifies the pages, which may queue again: take the queue first.
    std::vector<std::unique_ptr<KXCommand>> queue;
    queue.swap(m_pending);
    for (std::unique_ptr<KXCommand>& command : queue) {
        if (m_document && !command->GetActions().empty())
            m_document->SubmitCommand(std::move(command));
        else
            m_pending.push_back(std::move(command));
    }
    DiscardPending();
}

void CKXPropGridManager::DiscardPending()
{
    std::vector<std::unique_ptr<KXCommand>> queue;
    queue.swap(m_pending);
    // Latest first, so each change is taken back over the state it was made on.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        KXCommand& command = **it;
        if (!PropGridHasAppliedActions(command) || !command.GetDocument())
            continue;
        // The first run only consumes the applied marks; the second takes the changes back.
        command.Do();
        command.Undo();
    }
}

void CKXPropGridManager::KeepLabelColumnFitted()
{
    // Left to itself the grid fits the labels only when its first width comes within a moment
    // of its creation and otherwise spreads width changes over both columns, so on a busy
    // machine the values lost the room the pane was opened with.
    const int page = GetSelectedPage();
    const int width = GetGrid()->GetClientSize().x;
    if (page == m_fittedPage && width == m_fittedWidth)
        return;
    m_fittedPage = page;
    m_fittedWidth = width;
    auto* shown = dynamic_cast<CKXPropertyGridPage*>(GetPage(static_cast<unsigned>(page)));
    if (width > 0 && shown && shown->GetRoot()->GetChildCount() > 0 && !m_draggedPages.contains(page))
        shown->FitLabelColumn();
}

int CKXPropGridManager::GetFittingWidth() const
{
    // Measuring draws nothing.
    auto* grid = const_cast<wxPropertyGrid*>(GetGrid());
    wxClientDC dc(grid);
    dc.SetFont(grid->GetFont());
    int labels = 0;
    int values = 0;
    // The same choices come in many rows (colours, fonts, directions): each text is measured once.
    std::set<wxString> measured;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        wxPropertyGridPage* page = GetPage(i);
        if (auto* ours = dynamic_cast<CKXPropertyGridPage*>(page))
            labels = std::max(labels, ours->GetLabelsWidth());
        for (wxPropertyGridIterator it = page->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
            const wxPGChoices& choices = (*it)->GetChoices();
            for (unsigned c = 0; c < choices.GetCount(); ++c) {
                if (const wxString& label = choices.GetLabel(c); measured.insert(label).second)
                    values = std::max(values, dc.GetTextExtent(label).x);
            }
        }
    }
    const int margins = 2 * FromDIP(8);
    return grid->GetMarginWidth() + labels + values + grid->GetRowHeight() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid) + margins;
}

void CKXPropGridManager::SetPaneCaption(const wxString& caption)
{
    if (m_frame)
        m_frame->SetPropGridCaption(caption);
}

CKXPropertyGridPage* CKXPropGridManager::GetPropertyPage(const wxString& name) const
{
    const int index = GetPageByName(name);
    return index == wxNOT_FOUND ? nullptr : dynamic_cast<CKXPropertyGridPage*>(GetPage(static_cast<unsigned>(index)));
}

CKXPropertyGridPage* CKXPropGridManager::GetShownPage() const
{
    return dynamic_cast<CKXPropertyGridPage*>(GetCurrentPage());
}

void CKXPropGridManager::OnSelectResource(CKXPropGridResourceStyleEvent& event)
{
    CKXPropertyGridPage* page = GetShownPage();
    const wxString valueType = event.GetValueType();
    if (!page || !m_document || event.GetRequestDocument() != m_document)
        return;
    if (valueType != kxVT_BASE_STYLE && valueType != kxVT_MEDIA_RESOURCE && valueType != kxVT_IMAGE_RESOURCE)
        return;
    // The request waited in the queue: its item counts only while the property still refers
    // to it.
    auto* property = dynamic_cast<CKXLibProperty*>(page->GetPropertyByName(event.GetPropertyName()));
    if (!property || property->GetValueType() != valueType || !property->GetDocument())
        return;
    void* current = property->GetReferencedItem();
    if (current != kxGetReference(event.GetValue(), valueType) ||
        kxGetReferenceId(current, valueType) != event.GetItemId())
        return;
    const auto& pick = KXPropGridEntries::Get().pickLibraryItem;
    if (!pick)
        return;
    KXPickerRequest request = MakePropGridPickerRequest(valueType, event.GetInt(), current);
    request.parent = kxFindPropGridHostWindow(this);
    request.document = m_document;
    const KXPickerAnswer answer = pick(request);
    if (!answer.confirmed)
        return;
    if (valueType == kxVT_BASE_STYLE && !answer.item && !(event.GetInt() & 1))
        return;
    page->GetGrid()->ChangePropertyValue(property, kxMakeReference(answer.item, valueType));
}

// ---- panel

CKXPropGridPanel::CKXPropGridPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxPanel(parent, id, pos, size, style)
{
    if (!CKXSystem().IsVistaOrLater()) {
        SetBackgroundColour(kPropGridOldSystemBackground);
        ClearBackground();
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_manager = new CKXPropGridManager(this, wxID_ANY, wxDefaultPosition, GetClientSize() - wxSize(10, 10),
                                       wxPG_DESCRIPTION | wxTAB_TRAVERSAL);
    m_manager->AttachToFrame(dynamic_cast<KXPropGridHost*>(parent));
    sizer->Add(m_manager, 1, wxEXPAND | wxALL, 5);
    // Keys typed into a cell are the cell's, also those the project window has shortcuts for.
    wxKeyBinder::KeepKeysInside(this);
    SetSizer(sizer);
    Layout();
}
