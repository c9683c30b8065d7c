#include "dialogs/kxupdatedialogs.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/datetime.h>
#include <wx/wfstream.h>

#include "core/kxproxysettings.h"
#include "core/kxupdatemanifest.h"
#include "update/kxcurldownload.h"

wxDEFINE_EVENT(kxEVT_UPDATE_DOWNLOAD_FINISHED, wxCommandEvent);

namespace {

constexpr long long kUpdDlgMaxRemainingMs = 2147483647LL;

// Link clicks and any other page change are ignored: the notes are text to read.
class UpdDlgNotesView : public wxHtmlWindow
{
public:
    explicit UpdDlgNotesView(wxWindow* parent) : wxHtmlWindow(parent, wxID_ANY) {}

    void OnLinkClicked(const wxHtmlLinkInfo&) override {}
    wxHtmlOpeningStatus OnHTMLOpeningURL(wxHtmlURLType, const wxString&, wxString*) const override
    {
        return wxHTML_BLOCK;
    }
};

} // namespace

KXDownloadDlg::KXDownloadDlg(wxEvtHandler* owner, wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_owner(owner)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->SetMinSize(500, 150);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    const wxString captions[4] = {_("URL"), _("Speed"), _("Downloaded"), _("Estimated Remaining Time")};
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (int i = 0; i < 4; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* caption = new wxStaticText(this, wxID_ANY, captions[i], wxDefaultPosition, wxDefaultSize,
                                         wxST_NO_AUTORESIZE);
        caption->SetFont(bold);
        m_values[i] = new wxStaticText(this, wxID_ANY, wxEmptyString);
        row->Add(caption, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        row->Add(m_values[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        rows->Add(row);
    }
    top->Add(rows, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    auto* hide = new wxButton(this, wxID_ANY, _("Hide"));
    hide->SetDefault();
    buttons->Add(cancel, 0, wxALL, 5);
    buttons->Add(hide, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(top);
    Centre();

    cancel->Bind(wxEVT_BUTTON, &KXDownloadDlg::OnCancel, this);
    hide->Bind(wxEVT_BUTTON, &KXDownloadDlg::OnHide, this);
    Bind(kxEVT_CURL_BEGIN_PERFORM, &KXDownloadDlg::OnBeginPerformEvent, this);
    Bind(kxEVT_CURL_DOWNLOAD, &KXDownloadDlg::OnDownloadEvent, this);
    Bind(kxEVT_CURL_END_PERFORM, &KXDownloadDlg::OnEndPerformEvent, this);
}

KXDownloadDlg::~KXDownloadDlg()
{
    // The worker must stop before the stream it writes goes away.
    m_thread.reset();
    m_output.reset();
    if (m_owner) {
        auto* event = new wxCommandEvent(kxEVT_UPDATE_DOWNLOAD_FINISHED, 0);
        event->SetInt(m_completed ? 1 : 0);
        m_owner->QueueEvent(event);
    }
}

wxString KXDownloadDlg::GetValueText(int row) const
{
    return row >= 0 && row < 4 ? m_values[row]->GetLabel() : wxString();
}

wxString KXDownloadDlg::LocalFileName(const KXUpdatePackage& package)
{
    // Nothing after the last "/" can name a folder, so the file stays in the download folder;
    // a copy action installs the package under this name.
    return package.url.AfterLast('/');
}

bool KXDownloadDlg::PreparePackage(KXUpdatePackage* package)
{
    m_package = package;
    m_fileName.AssignDir(m_downloadFolder);
    m_fileName.SetFullName(LocalFileName(*package));
    package->localFile = m_fileName.GetFullPath();
    m_output = std::make_unique<wxFileOutputStream>(package->localFile);
    m_thread->SetURL(package->url);
    m_thread->SetOutputStream(m_output.get());
    if (!m_proxySettings) {
        m_proxySettings = std::make_shared<KXProxySettings>();
        m_proxySettings->Load();
    }
    m_proxySettings->ApplyTo(&m_thread->GetCurl());
    return m_thread->Download();
}

void KXDownloadDlg::StartDownload()
{
    KXUpdatePackage* package = m_version ? m_version->GetNextPendingPackage() : nullptr;
    if (!package) {
        Finish();
        return;
    }
    m_thread = std::make_unique<KXCurlDownloadThread>(this, wxID_ANY);
    PreparePackage(package);
}

void KXDownloadDlg::Finish()
{
    if (m_finishing)
        return;
    m_finishing = true;
    Destroy();
}

void KXDownloadDlg::OnBeginPerformEvent(KXCurlEvent& event)
{
    if (m_aborted)
        return;
    m_values[0]->SetLabel(event.GetURL());
    wxLogMessage(_("Downloading [%s] to [%s]..."), event.GetURL(), m_package ? m_package->localFile : wxString());
}

void KXDownloadDlg::OnDownloadEvent(KXCurlEvent& event)
{
    if (m_aborted || !m_thread)
        return;
    const wxString notAvailable = _("Not available");
    m_values[1]->SetLabel(event.GetSpeed() > 0
                              ? wxFileName::GetHumanReadableSize(wxULongLong(static_cast<unsigned long long>(event.GetSpeed())), notAvailable, 1) + "/s"
                              : notAvailable);
    const wxString total = event.GetTotalBytes() > 0
                               ? wxFileName::GetHumanReadableSize(wxULongLong(static_cast<unsigned long long>(event.GetTotalBytes())), notAvailable, 1)
                               : notAvailable;
    m_values[2]->SetLabel(wxString::Format(
        "%s / %s  (%0.1f%%)",
        wxFileName::GetHumanReadableSize(wxULongLong(static_cast<unsigned long long>(event.GetDownloadedBytes())), notAvailable, 1),
        total, event.GetPercent()));
    const long long remaining = event.GetEstimatedRemainingMs();
    if (remaining >= 0 && remaining < kUpdDlgMaxRemainingMs)
        m_values[3]->SetLabel(wxTimeSpan::Milliseconds(remaining).Format());
    Layout();
}

void KXDownloadDlg::OnEndPerformEvent(KXCurlEvent& event)
{
    if (m_aborted || !m_thread)
        return;
    const long code = event.GetResponseCode();
    if (code < 200 || code > 299) {
        wxString message = _("Could not download updates.");
        message += "\n" + _("Error: ") + m_thread->GetDetailedErrorString();
        // Said to the user at once, not left to the log, which may hold it until later.
        wxMessageBox(message, wxASCII_STR(wxMessageBoxCaptionStr), wxOK | wxCENTRE, nullptr);
        Finish();
        return;
    }
    m_package->downloaded = true;
    m_output.reset();
    if (KXUpdatePackage* next = m_version->GetNextPendingPackage()) {
        PreparePackage(next);
        return;
    }
    m_thread.reset();
    m_completed = true;
    Finish();
}

void KXDownloadDlg::OnCancel(wxCommandEvent&)
{
    if (wxMessageBox(_("Are you sure to abort?"), "Pellora", wxYES_NO | wxNO_DEFAULT | wxCENTRE, this) != wxYES)
        return;
    m_aborted = true;
    if (m_thread)
        m_thread->Abort();
    Finish();
}

void KXDownloadDlg::OnHide(wxCommandEvent&)
{
    Hide();
}

KXReleaseNotesDlg::KXReleaseNotesDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_browser = new UpdDlgNotesView(this);
    top->Add(m_browser, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_update = new wxButton(this, wxID_ANY, _("Update"));
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    m_update->SetDefault();
    buttons->Add(m_update, 0, wxALL, 5);
    buttons->Add(m_cancel, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(top);
    SetMinSize(wxSize(520, 400));
    wxSize fitted = GetSize();
    fitted.IncTo(wxSize(520, 400));
    SetSize(fitted);
    Centre();
    m_update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    Bind(wxEVT_INIT_DIALOG, &KXReleaseNotesDlg::OnInitDialog, this);
}

void KXReleaseNotesDlg::OnInitDialog(wxInitDialogEvent& event)
{
    m_browser->SetPage(m_releaseNotes);
    event.Skip();
}
