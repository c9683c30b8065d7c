#include "dialogs/options/kxsoundbuttonspanel.h"

#include <wx/bmpbuttn.h>
#include <wx/busyinfo.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "media/kxmediaplayer.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "widgets/kxaudiowidgets.h"

namespace {

constexpr int kTimerPeriodMs = 200;
// Click types of the cursor path's records.
constexpr int kLeftClick = 1;
constexpr int kRightClick = 3;
constexpr int kLeftDoubleClick = 4;

// A 16-pixel icon of the program's set; blank when the file is missing.
wxBitmap GetBitmap(const char* name)
{
    const wxString path = KXConfig::Get()->GetIconFile(wxString(name) + "_16.png");
    wxBitmap bitmap;
    if (wxFileExists(path))
        bitmap.LoadFile(path, wxBITMAP_TYPE_PNG);
    return bitmap.IsOk() ? bitmap : wxBitmap(16, 16);
}

bool IsProjectId(int id)
{
    return id > 9999 || id < 1;
}

CKXProject* ProjectOf(KXCommandDocument* document)
{
    return document ? document->GetProject() : nullptr;
}

} // namespace

// ---- the row's layout

CKXSoundButtonsPanelUI::CKXSoundButtonsPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                            wxDefaultValidator, "soundname");
    m_name->SetMinSize(wxSize(120, -1));
    sizer->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    const auto addButton = [&](const wxString& tip, const char* name) {
        auto* button = new wxBitmapButton(this, wxID_ANY, wxBitmap(16, 16), wxDefaultPosition, wxDefaultSize,
                                          wxBU_AUTODRAW, wxDefaultValidator, name);
        button->SetToolTip(tip);
        sizer->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        return button;
    };
    m_select = addButton(_("Select an audio from the library"), "select");
    m_remove = addButton(_("Remove"), "remove");
    m_play = addButton(_("Play"), "play");
    m_volume = addButton(_("Change output volume"), "volume");
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);
    LinkEvents(true);
}

CKXSoundButtonsPanelUI::~CKXSoundButtonsPanelUI()
{
    LinkEvents(false);
}

void CKXSoundButtonsPanelUI::LinkEvents(bool bind)
{
    using UI = CKXSoundButtonsPanelUI;
    const auto link = [bind, this](wxWindow* window, const auto& type, auto method) {
        if (bind)
            window->Bind(type, method, this);
        else
            window->Unbind(type, method, this);
    };
    link(m_select, wxEVT_BUTTON, &UI::OnSelectSound);
    link(m_remove, wxEVT_BUTTON, &UI::OnRemoveSound);
    link(m_remove, wxEVT_UPDATE_UI, &UI::OnUpdateRemoveButton);
    link(m_play, wxEVT_BUTTON, &UI::OnPlaySound);
    link(m_play, wxEVT_UPDATE_UI, &UI::OnUpdatePlayButton);
    link(m_volume, wxEVT_BUTTON, &UI::OnChangeVolume);
    link(m_volume, wxEVT_UPDATE_UI, &UI::OnUpdateVolumeButton);
}

// ---- the row

CKXSoundButtonsPanel::CKXSoundButtonsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style)
    : CKXSoundButtonsPanelUI(parent, id, pos, size, style),
      m_player(std::make_unique<CKXMediaPlayer>()),
      m_timer(this)
{
    // The timer reports to its owner, the row.
    Bind(wxEVT_TIMER, &CKXSoundButtonsPanel::OnTimer, this, m_timer.GetId());
    m_playImage = GetBitmap("player_play");
    m_stopImage = GetBitmap("player_stop");
    m_select->SetBitmap(GetBitmap("library"));
    m_remove->SetBitmap(GetBitmap("edit_remove"));
    m_play->SetBitmap(m_playImage);
    m_volume->SetBitmap(GetBitmap("player_volume"));
    // Playback follows the system's output level; the row offers no volume of its own.
    m_volume->Hide();
    SetSound(nullptr);
}

CKXSoundButtonsPanel::~CKXSoundButtonsPanel()
{
    m_timer.Stop();
    Unbind(wxEVT_TIMER, &CKXSoundButtonsPanel::OnTimer, this, m_timer.GetId());
    m_player->Close();
    m_files.clear();
}

void CKXSoundButtonsPanel::SetSound(CKXResourceItemInfo* item)
{
    ClosePreview();
    m_sound = item;
    m_name->ChangeValue(item ? item->MakeDefaultName() : _("None"));
}

int CKXSoundButtonsPanel::GetSoundId() const
{
    return m_sound ? m_sound->GetId() : 0;
}

void CKXSoundButtonsPanel::ClosePreview()
{
    m_player->Close();
    m_files.clear();
}

void CKXSoundButtonsPanel::OnSelectSound(wxCommandEvent&)
{
    const KXPropGridEntries& entries = KXPropGridEntries::Get();
    if (!entries.pickLibraryItem)
        return;
    KXPickerRequest request;
    request.parent = this;
    request.document = m_document;
    request.valueType = "kx_vt_media_resource";
    request.title = _("Select an audio...");
    request.filter = 2;
    request.current = m_sound;
    request.sourceFilter = m_document && m_sound && IsProjectId(m_sound->GetId()) ? 2 : 1;
    const KXPickerAnswer answer = entries.pickLibraryItem(request);
    auto* chosen = static_cast<CKXResourceItemInfo*>(answer.item);
    if (!answer.confirmed || chosen == m_sound)
        return;
    SetSound(chosen);
    m_changed = true;
}

void CKXSoundButtonsPanel::OnRemoveSound(wxCommandEvent&)
{
    if (!m_sound)
        return;
    SetSound(nullptr);
    m_changed = true;
}

void CKXSoundButtonsPanel::OnUpdateSoundButtons(wxUpdateUIEvent& event)
{
    event.Enable(m_sound != nullptr);
}

void CKXSoundButtonsPanel::OnPlaySound(wxCommandEvent&)
{
    int state = m_player->GetState();
    if (state == CKXMediaPlayer::kPlaying || state == CKXMediaPlayer::kPaused) {
        // The timer turns the button back.
        m_player->Stop();
        return;
    }
    if (!m_sound)
        return;
    if (state == CKXMediaPlayer::kClosed) {
        CKXResourcesTableMan* table = nullptr;
        if (IsProjectId(m_sound->GetId())) {
            CKXProject* project = ProjectOf(m_document);
            if (!project)
                return;
            table = project->GetResourcesTable();
        } else {
            table = KXTemplateManager::Get()->GetResourcesTable();
        }
        if (!table)
            return;
        wxBusyInfo busy(_("Loading data..."), this);
        m_files.clear();
        if (kxOpenResourceInPlayer(m_player.get(), m_sound, table, m_files))
            state = m_player->GetState();
    }
    if (state != CKXMediaPlayer::kStopped)
        return;
    m_player->Reopen();
    m_player->Play();
    ShowPlaying(true);
    m_timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);
}

void CKXSoundButtonsPanel::ShowPlaying(bool playing)
{
    m_playingShown = playing;
    m_play->SetBitmap(playing ? m_stopImage : m_playImage);
    m_play->SetToolTip(playing ? _("Stop playing") : _("Play"));
}

void CKXSoundButtonsPanel::OnTimer(wxTimerEvent&)
{
    if (m_player->GetState() == CKXMediaPlayer::kPlaying) {
        if (!m_playingShown)
            ShowPlaying(true);
    } else if (m_playingShown) {
        ShowPlaying(false);
        m_timer.Stop();
    }
}

void CKXSoundButtonsPanel::OnChangeVolume(wxCommandEvent&)
{
    if (!m_volumePopup)
        m_volumePopup = new CKXOutputVolumeSlider(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(30, 120));
    if (m_volumePopup->IsShown())
        return;
    const wxRect button = m_volume->GetRect();
    const wxPoint corner(button.GetRight() + 1, button.GetBottom() - m_volumePopup->GetSize().y);
    m_volumePopup->Move(ClientToScreen(corner));
    m_volumePopup->Show();
    m_volumePopup->SetFocus();
}

// ---- the click-sound panel

CKXClickSoundOptionPanelUI::CKXClickSoundOptionPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                       const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("Click Sound"));
    wxWindow* box = this;
    auto* grid = new wxFlexGridSizer(3, 2, 2, 0);
    grid->AddGrowableCol(1);
    const auto addRow = [&](const wxString& label, const char* name) {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        auto* row = new CKXSoundButtonsPanel(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        row->SetName(name);
        grid->Add(row, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND, 0);
        return row;
    };
    m_leftClick = addRow(_("Left click"), "leftclicksound");
    m_rightClick = addRow(_("Right click"), "rightclicksound");
    m_doubleClick = addRow(_("Left double-click"), "doubleclicksound");
    group->Add(grid, 1, wxEXPAND | wxALL, 3);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 1, wxEXPAND | wxALL, 3);
    SetSizer(top);
    Layout();
}

CKXClickSoundOptionPanel::CKXClickSoundOptionPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : CKXClickSoundOptionPanelUI(parent, id, pos, size, style)
{
}

void CKXClickSoundOptionPanel::SetSounds(const CKXCursorPathOptions* options)
{
    const std::pair<CKXSoundButtonsPanel*, int> rows[] = {
        {m_leftClick, kLeftClick}, {m_rightClick, kRightClick}, {m_doubleClick, kLeftDoubleClick}};
    for (const auto& [row, click] : rows)
        row->SetSound(options ? kxGetResourceItem(options->GetClick(click).soundId, ProjectOf(row->GetDocument()))
                              : nullptr);
}

void CKXClickSoundOptionPanel::SetSoundsChanged(bool changed)
{
    for (CKXSoundButtonsPanel* row : {m_leftClick, m_rightClick, m_doubleClick})
        row->SetSoundChanged(changed);
}

bool CKXClickSoundOptionPanel::AnySoundChanged() const
{
    return m_leftClick->IsSoundChanged() || m_rightClick->IsSoundChanged() || m_doubleClick->IsSoundChanged();
}

void CKXClickSoundOptionPanel::GetSounds(CKXCursorPathOptions* options) const
{
    if (!options)
        return;
    const std::pair<CKXSoundButtonsPanel*, int> rows[] = {
        {m_leftClick, kLeftClick}, {m_rightClick, kRightClick}, {m_doubleClick, kLeftDoubleClick}};
    for (const auto& [row, click] : rows) {
        if (!row->IsSoundChanged())
            continue;
        KXClickDefaults defaults = options->GetClick(click);
        defaults.soundId = row->GetSoundId();
        options->SetClick(click, defaults);
    }
}

void CKXClickSoundOptionPanel::ClosePreviews()
{
    for (CKXSoundButtonsPanel* row : {m_leftClick, m_rightClick, m_doubleClick})
        row->ClosePreview();
}

void CKXClickSoundOptionPanel::SetDocument(KXCommandDocument* document)
{
    for (CKXSoundButtonsPanel* row : {m_leftClick, m_rightClick, m_doubleClick})
        row->SetDocument(document);
}
