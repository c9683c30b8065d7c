/*
 * Turns edits in the grid into commands and document hints into refreshes of the rows. An edit
 * first arrives as a changing event, whose value is remembered, then as a changed event, from
 * which BuildCommand makes a command that SubmitCommand hands to the document or leaves with the
 * manager. In the other direction, hints go to OnPageHint, and refreshes marked as pending wait
 * for the end-of-command hint.
 */
#include "editors/propgrid/kxpropertygridpage.h"

#include <wx/fontenum.h>
#include <wx/intl.h>

#include "commands/kxcommand.h"
#include "commands/kxdocobserver.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "editors/propgrid/kxrefproperties.h"

namespace {

wxArrayString& SharedFontFaceNames()
{
    static wxArrayString names;
    return names;
}

} // namespace

CKXPropertyGridPage::CKXPropertyGridPage()
{
    // The fonts are enumerated for the first page only; later pages find the shared list filled,
    // unless filtering left it empty.
    if (SharedFontFaceNames().empty())
        SharedFontFaceNames() = FilterFontFaceNames(wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false));
    // The bound handlers are the Handle functions, which call OnPropertyChanging themselves, so
    // the value is recorded even where a page overrides that method.
    Bind(wxEVT_PG_CHANGING, &CKXPropertyGridPage::HandlePropertyChanging, this);
    Bind(wxEVT_PG_CHANGED, &CKXPropertyGridPage::HandlePropertyChanged, this);
}

CKXPropertyGridPage::~CKXPropertyGridPage()
{
    // Releases the objects front to back while the base page still exists.
    for (std::shared_ptr<void>& object : m_ownedObjects)
        object.reset();
    m_ownedObjects.clear();
    Unbind(wxEVT_PG_CHANGING, &CKXPropertyGridPage::HandlePropertyChanging, this);
    Unbind(wxEVT_PG_CHANGED, &CKXPropertyGridPage::HandlePropertyChanged, this);
}

void CKXPropertyGridPage::OnDocNotify(const CKXUpdateViewInfo* hint)
{
    if (!hint)
        return;
    // Waiting for this hint lets several marks made during one command end in a single refresh.
    if (hint->GetCode() == kxHINT_COMMAND_DONE)
        RunPendingRefreshes();
    else
        OnPageHint(*hint);
}

wxString CKXPropertyGridPage::GetTitle()
{
    return _("Properties");
}

void CKXPropertyGridPage::OnPropertyChanging(wxPropertyGridEvent& event)
{
    event.SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_BEEP | wxPG_VFB_SHOW_MESSAGE_ON_STATUSBAR);
}

void CKXPropertyGridPage::OnPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    if (!property) {
        event.Skip();
        return;
    }
    // A child of a summary row left empty is rebuilt from the row's empty value before this
    // arrives (null or the child's default), so the value typed is the one the change carried.
    const wxPGProperty* summary = property->GetParent();
    // Example: a position row is empty because its y values differ, and 120 is typed for x; x may
    // by now read null or 0, so the remembered 120 is used.
    const bool emptied = summary && !summary->IsRoot() && !summary->IsCategory() && summary->IsValueUnspecified();
    const wxVariant value = emptied && property == m_changingProperty ? m_changingValue : property->GetValue();
    m_changingProperty = nullptr;
    m_changingValue.MakeNull();
    SubmitCommand(BuildCommand(property->GetName(), value));
}

void CKXPropertyGridPage::HandlePropertyChanging(wxPropertyGridEvent& event)
{
    OnPropertyChanging(event);
    const bool goesOn = !event.WasVetoed();
    // Read after OnPropertyChanging, which may veto; a vetoed edit leaves nothing remembered.
    m_changingProperty = goesOn ? event.GetProperty() : nullptr;
    m_changingValue = goesOn ? event.GetValue() : wxVariant();
}

std::unique_ptr<KXCommand> CKXPropertyGridPage::BuildCommand(const wxString&, const wxVariant&)
{
    return nullptr;
}

void CKXPropertyGridPage::RunPendingRefreshes()
{
    // Each flag is cleared before its refresh runs, so a hint sent from inside it marks anew.
    if (m_pendingRefreshes & kRefreshSelection) {
        // A selection refresh stands in for the narrower ones, so all marks go. Marks made while
        // it runs are still picked up by the checks below.
        m_pendingRefreshes = 0;
        RunSelectionRefresh();
    }
    if (m_pendingRefreshes & kRefreshValues) {
        // With values and geometry both marked, only the values refresh runs.
        m_pendingRefreshes &= ~(kRefreshValues | kRefreshGeometry | kRefreshTiming);
        RunValuesRefresh();
    }
    if (m_pendingRefreshes & kRefreshGeometry) {
        m_pendingRefreshes &= ~kRefreshGeometry;
        RunGeometryRefresh();
    }
    if (m_pendingRefreshes & kRefreshTiming) {
        m_pendingRefreshes &= ~kRefreshTiming;
        RunTimingRefresh();
    }
}

CKXPropertyGridPage::DisplayFreeze::DisplayFreeze(const CKXPropertyGridPage& page)
    : m_manager(page.GetPropGridManager())
{
    if (m_manager)
        m_manager->Freeze();
}

void CKXPropertyGridPage::DisplayFreeze::Thaw()
{
    if (m_manager)
        m_manager->Thaw();
    // Forgetting the manager makes a second call do nothing, so one Freeze never gets two Thaws.
    m_manager = nullptr;
}

// When the stops or objects disagree, value is ignored and the row is shown empty.
void CKXPropertyGridPage::SetSharedValue(const wxString& name, bool shared, const wxVariant& value)
{
    if (shared)
        SetPropertyValue(name, value);
    else
        SetPropertyValueUnspecified(name);
}

void CKXPropertyGridPage::LeaveMixedSummaryEmpty(const wxString& name, bool allShared)
{
    wxPGProperty* summary = allShared ? nullptr : GetPropertyByName(name);
    if (!summary)
        return;
    // Emptying the row empties its children with it: the values they share go back in without
    // the row composing its text from them again.
    std::vector<wxVariant> shared;
    // Must be read before the row is emptied. For points (10, 20) and (10, 50) this keeps 10 and a
    // null; only the 10 is put back.
    for (unsigned i = 0; i < summary->GetChildCount(); ++i)
        shared.push_back(summary->Item(i)->GetValue());
    SetPropertyValueUnspecified(summary);
    for (unsigned i = 0; i < shared.size(); ++i)
        if (!shared[i].IsNull())
            summary->Item(i)->SetValue(shared[i], nullptr, wxPG_SETVAL_REFRESH_EDITOR | wxPG_SETVAL_FROM_PARENT);
}

// Names with no row, or with a row of another type, are skipped.
void CKXPropertyGridPage::BindLibraryRows(std::initializer_list<const char*> names, KXCommandDocument* document)
{
    for (const char* name : names)
        if (auto* row = dynamic_cast<CKXButtonEditedProperty*>(GetPropertyByName(name)))
            row->SetDocument(document);
}

CKXPropGridManager* CKXPropertyGridPage::GetPropGridManager() const
{
    return dynamic_cast<CKXPropGridManager*>(m_manager);
}

void CKXPropertyGridPage::SubmitCommand(std::unique_ptr<KXCommand> command)
{
    if (!command)
        return;
    // While the guard is set the manager takes ownership and nothing is submitted here, nor is the
    // command checked for actions.
    if (CKXPropGridManager* manager = GetPropGridManager(); manager && manager->IsCommitGuardSet()) {
        manager->SetPendingCommand(std::move(command));
        return;
    }
    // A command without actions is dropped, so it never reaches the document.
    if (m_document && !command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
}

const wxArrayString& CKXPropertyGridPage::GetFontFaceNames()
{
    return SharedFontFaceNames();
}

wxArrayString CKXPropertyGridPage::FilterFontFaceNames(const wxArrayString& names)
{
    // Names starting with "@" are the vertical-writing variants Windows lists beside the normal
    // fonts.
    wxArrayString kept;
    for (const wxString& name : names) {
        if (!name.StartsWith("@"))
            kept.push_back(name);
    }
    kept.Sort();
    return kept;
}
