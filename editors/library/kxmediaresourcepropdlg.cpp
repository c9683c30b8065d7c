/*
 * Builds and runs a properties dialog for one audio or video resource: its name can be edited, its
 * contents played and its stream facts read. SetResource must come first, since it stores the
 * resource that playback, renaming and the choice of table depend on, and it reads the facts
 * through a short-lived reader separate from the player. The player is opened on the first press
 * of Play, and from then on a timer copies its state to the slider, the time label and the Play
 * button. OK closes the dialog and, if the name was changed, writes it to the library table at
 * once or submits it as a document command, depending on the resource's id.
 */
#include "editors/library/kxmediaresourcepropdlg.h"

#include <array>

#include <wx/bmpbuttn.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/kxcommand.h"
#include "commands/kxresourcecmdaction.h"
#include "core/kxuuid.h"
#include "core/kxvaluetext.h"
#include "editors/library/kxlibraryhooks.h"
#include "editors/library/kxlibrarymanager.h"
#include "media/kxmediasettings.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxaudiowidgets.h"
#include "widgets/kxvideosurfacepanel.h"

namespace {

// The slider has a fixed range whatever the length of the medium, so positions are scaled both
// ways. At 30000 ms of 120000 ms, OnTimer sets 30000 * 10000 / 120000 = 2500, and OnSeek turns
// 2500 back into 120000 * 2500 / 10000 = 30000 ms.
constexpr int kSeekMaximum = 10000;

// Every way the slider moves but the thumb's drag: the player seeks once, on release.
std::array<wxEventTypeTag<wxScrollEvent>, 8> SeekEvents()
{
    // The constructor and the destructor both loop over this list, so an event added here is bound
    // and unbound alike.
    return {wxEVT_SCROLL_TOP,    wxEVT_SCROLL_BOTTOM,   wxEVT_SCROLL_LINEUP,       wxEVT_SCROLL_LINEDOWN,
            wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
}

// Clamps before the cast because converting a double outside the range of int is undefined. A
// negative length becomes 0, and 3e9 ms becomes INT_MAX, 2147483647 ms.
wxString PropDuration(double ms)
{
    return kxFormatDuration(int(std::clamp(ms, 0.0, double(INT_MAX))), true, false);
}

} // namespace

CKXMediaResourcePropDlg::CKXMediaResourcePropDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_timer(this)
{
    // Both bitmaps are kept because one button serves for play and pause, and OnTimer swaps its
    // picture.
    m_playBitmap = kxLibraryIcon("player_play");
    m_pauseBitmap = kxLibraryIcon("player_pause");
    auto* notebook = new wxNotebook(this, wxID_ANY);
    m_general = new wxPanel(notebook);
    m_details = new wxPanel(notebook);
    const wxColour page = notebook->GetThemeBackgroundColour();
    // The theme colour is invalid where the platform has none for notebook pages; the pages then
    // keep their own background.
    if (page.IsOk()) {
        m_general->SetBackgroundColour(page);
        m_details->SetBackgroundColour(page);
    }

    // General: name, player controls, facts, surface.
    auto* generalSizer = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, m_general, wxString());
    // The controls are the page's, not the frame's: GTK gives an empty label inside a frame a
    // negative height.
    wxWindow* boxWindow = m_general;
    // Two columns with gaps of 5: the name label and field fill the first row, the buttons and the
    // seek row the second. Column 1, counted from zero, takes the spare width, so the field and
    // the slider grow with the dialog.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(boxWindow, wxID_ANY, _("Name")), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(boxWindow, wxID_ANY);
    grid->Add(m_name, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_play = new wxBitmapButton(boxWindow, wxID_ANY, m_playBitmap);
    m_play->SetToolTip(_("Play"));
    m_stop = new wxBitmapButton(boxWindow, wxID_ANY, kxLibraryIcon("player_stop"));
    m_stop->SetToolTip(_("Stop playing"));
    m_volume = new wxBitmapButton(boxWindow, wxID_ANY, kxLibraryIcon("player_volume"));
    m_volume->SetToolTip(_("Change output volume"));
    for (wxWindow* button : {static_cast<wxWindow*>(m_play), static_cast<wxWindow*>(m_stop),
                             static_cast<wxWindow*>(m_volume)})
        buttons->Add(button, 0, wxRIGHT, 2);
    grid->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
    auto* seekRow = new wxBoxSizer(wxHORIZONTAL);
    m_seek = new wxSlider(boxWindow, wxID_ANY, 0, 0, kSeekMaximum);
    m_seek->SetToolTip(_("Seek"));
    m_position = new wxStaticText(boxWindow, wxID_ANY, "00:00:00");
    seekRow->Add(m_seek, 1, wxALIGN_CENTER_VERTICAL);
    seekRow->Add(m_position, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    grid->Add(seekRow, 1, wxEXPAND);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    auto* facts = new wxBoxSizer(wxHORIZONTAL);
    // Adds a caption and a value label, and stores the value label through the reference so that
    // SetResource can fill it in later. The starting values stay on show if the medium cannot be
    // opened.
    auto fact = [&](const wxString& label, const wxString& value, wxStaticText*& text) {
        facts->Add(new wxStaticText(boxWindow, wxID_ANY, label), 0, wxRIGHT, 5);
        text = new wxStaticText(boxWindow, wxID_ANY, value);
        facts->Add(text, 0);
    };
    fact(_("Duration"), "00:00:00", m_duration);
    facts->AddStretchSpacer();
    fact(_("Format"), wxString(), m_format);
    facts->AddStretchSpacer();
    fact(_("Data size"), "0 KB", m_dataSize);
    box->Add(facts, 0, wxEXPAND | wxALL, 5);
    generalSizer->Add(box, 0, wxEXPAND | wxALL, 5);
    m_surface = new CKXGraphicsContextVideoSurface(m_general, wxID_ANY);
    m_surface->SetBackgroundColour(page.IsOk() ? page : m_general->GetBackgroundColour());
    m_surface->SetOption(true);
    m_surface->SetMinSize(wxSize(160, 120));
    generalSizer->Add(m_surface, 1, wxEXPAND | wxALL, 5);
    m_general->SetSizer(generalSizer);

    // Details: one box per stream kind.
    auto* detailsSizer = new wxBoxSizer(wxVERTICAL);
    // Entries 0 to 2 belong to audio and 3 to 5 to video, the same order as m_values. Kind 1 with
    // i 2 gives index 5, the frame size; GetDetail and SetResource rely on these positions.
    const wxString labels[6] = {_("Sample rate"), _("Bit rate"), _("Channels"),
                                _("Frame rate"), _("Bit rate"), _("Size")};
    for (int kind = 0; kind < 2; ++kind) {
        auto* streamBox = new wxStaticBoxSizer(wxVERTICAL, m_details, kind == 0 ? _("Audio") : _("Video"));
        auto* values = new wxFlexGridSizer(2, 4, 5, 10);
        for (int i = 0; i < 3; ++i) {
            values->Add(new wxStaticText(m_details, wxID_ANY, labels[kind * 3 + i]));
            m_values[kind * 3 + i] = new wxStaticText(m_details, wxID_ANY, wxString());
            values->Add(m_values[kind * 3 + i]);
        }
        streamBox->Add(values, 0, wxEXPAND | wxALL, 5);
        detailsSizer->Add(streamBox, 0, wxEXPAND | wxALL, 5);
        (kind == 0 ? m_audioBox : m_videoBox) = streamBox;
    }
    m_details->SetSizer(detailsSizer);

    notebook->AddPage(m_general, _("General"), true);
    notebook->AddPage(m_details, _("Details"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    SetMinSize(size);
    // Takes the larger of the wanted and the requested size in each direction: a best size of 400
    // x 520 with a request of 450 x 300 gives 450 x 520.
    wxSize best = GetBestSize();
    best.IncTo(size);
    SetSize(best);
    Layout();

    m_play->Bind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnPlay, this);
    m_stop->Bind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnStop, this);
    m_stop->Bind(wxEVT_UPDATE_UI, &CKXMediaResourcePropDlg::OnUpdateStop, this);
    m_volume->Bind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnVolume, this);
    for (const auto& type : SeekEvents())
        m_seek->Bind(type, &CKXMediaResourcePropDlg::OnSeek, this);
    Bind(wxEVT_TIMER, &CKXMediaResourcePropDlg::OnTimer, this);
    Bind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnOK, this, wxID_OK);
}

// The child windows still exist while this body runs, as the base class destroys them afterwards,
// so the handlers can be unbound through their pointers. The timer stops before the player closes,
// so no further tick is started for it.
CKXMediaResourcePropDlg::~CKXMediaResourcePropDlg()
{
    m_play->Unbind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnPlay, this);
    m_stop->Unbind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnStop, this);
    m_stop->Unbind(wxEVT_UPDATE_UI, &CKXMediaResourcePropDlg::OnUpdateStop, this);
    m_volume->Unbind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnVolume, this);
    for (const auto& type : SeekEvents())
        m_seek->Unbind(type, &CKXMediaResourcePropDlg::OnSeek, this);
    Unbind(wxEVT_TIMER, &CKXMediaResourcePropDlg::OnTimer, this);
    Unbind(wxEVT_BUTTON, &CKXMediaResourcePropDlg::OnOK, this, wxID_OK);
    m_timer.Stop();
    // The player's threads draw on the surface: they end before the window goes.
    m_player.SetVideoSurface(nullptr);
    m_player.Close();
}

// Picks the table that holds the resource: ids 1 to 9999 live in the template manager's table,
// others in the project's. Without a document, project or project table it falls back to the
// template manager's. m_resource must be set, as it is read without a check.
CKXResourcesTableMan* CKXMediaResourcePropDlg::Table() const
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if ((m_resource->GetId() >= 1 && m_resource->GetId() <= 9999) || !project || !project->GetResourcesTable())
        return KXTemplateManager::Get()->GetResourcesTable();
    return project->GetResourcesTable();
}

// Fills both pages from the resource; null leaves the dialog as it was. m_resource is assigned
// before Table() is called, because Table() reads it.
void CKXMediaResourcePropDlg::SetResource(CKXResourceItemInfo* resource)
{
    if (!resource)
        return;
    m_resource = resource;
    // Ids 1 to 1999 are read-only: the name can be seen and the medium played, but only Cancel is
    // left to close with. OnOK tests the same range again.
    if (resource->GetId() >= 1 && resource->GetId() <= 1999) {
        m_name->Disable();
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->Disable();
    }
    // ChangeValue sets the text without sending a text event. OnOK compares against the same
    // MakeDefaultName, so an untouched field counts as no change.
    m_name->ChangeValue(resource->MakeDefaultName());
    std::unique_ptr<CKXMediaSource> reader;
    std::vector<CKXResourceFile> files;
    CKXResourcesTableMan* table = Table();
    if (table && kxOpenMediaReader(reader, resource, table, &files, false)) {
        m_duration->SetLabel(PropDuration(reader->GetDuration()));
        m_format->SetLabel(resource->GetLogicalMediaData() ? _("Logical media") : resource->GetFormat());
        // A size of zero is taken as unknown and shown as such, not as 0 bytes.
        const wxUint64 bytes = table->GetItemDataSize(resource);
        m_dataSize->SetLabel(bytes ? wxFileName::GetHumanReadableSize(wxULongLong(bytes), wxString(), 1)
                                   : _("Not available"));
        KXMediaSettings streams;
        reader->GetStreamInfo(streams, true);
        long bitRate = 0;
        const bool audio = reader->HasAudio();
        if (audio) {
            m_values[0]->SetLabel(kxFormatSampleRate(streams.sampleRate));
            // A rate that is missing or not positive is shown as not available; the && keeps
            // bitRate from being used unless the lookup succeeded.
            m_values[1]->SetLabel(KXMediaSettings::GetParam(streams.audioParams, "bit_rate", bitRate) && bitRate > 0
                                      ? kxFormatBitrate(int(bitRate))
                                      : _("N/A kbps"));
            m_values[2]->SetLabel(kxFormatChannels(streams.channels));
        }
        const bool video = reader->HasVideo();
        if (video) {
            m_values[5]->SetLabel(wxString::Format("%d x %d", streams.width, streams.height));
            const auto rate = streams.videoParams.find("frame_rate");
            m_values[3]->SetLabel(rate != streams.videoParams.end()
                                      ? wxString::Format(_("%.2f fps"), rate->second.GetDouble())
                                      : _("N/A fps"));
            // MPEG-1 and MPEG-2 streams report a nominal rate that says nothing of the file.
            const bool mpeg = streams.videoCodec == AV_CODEC_ID_MPEG1VIDEO || streams.videoCodec == AV_CODEC_ID_MPEG2VIDEO;
            // The variable is shared with the audio branch, so it is cleared before the video rate
            // is looked up.
            bitRate = 0;
            m_values[4]->SetLabel(!mpeg && KXMediaSettings::GetParam(streams.videoParams, "bit_rate", bitRate) &&
                                          bitRate >= 1
                                      ? kxFormatBitrate(int(bitRate))
                                      : _("N/A kbps"));
        }
        // A medium without sound or without pictures hides that whole box, its labels included;
        // the Layout calls below then close the gap.
        m_details->GetSizer()->Show(m_audioBox, audio, true);
        m_details->GetSizer()->Show(m_videoBox, video, true);
        // The reader goes before the files it was opened with. Left to the end of the function,
        // files would be destroyed first, being declared after reader.
        reader.reset();
    }
    m_general->Layout();
    m_details->Layout();
}

// Index 0 to 2 gives the audio values and 3 to 5 the video values; any other index gives an empty
// string.
wxString CKXMediaResourcePropDlg::GetDetail(int index) const
{
    return index >= 0 && index < 6 ? m_values[index]->GetLabel() : wxString();
}

// Asks for the frame's own shown flag, so the answer holds even while the Details page is not the
// selected one.
bool CKXMediaResourcePropDlg::IsAudioBoxShown() const
{
    return m_audioBox->GetStaticBox()->IsShown();
}

bool CKXMediaResourcePropDlg::IsVideoBoxShown() const
{
    return m_videoBox->GetStaticBox()->IsShown();
}

wxString CKXMediaResourcePropDlg::GetDurationText() const
{
    return m_duration->GetLabel();
}

wxString CKXMediaResourcePropDlg::GetFormatText() const
{
    return m_format->GetLabel();
}

// One button drives the whole cycle: it pauses when playing, resumes when paused, and otherwise
// starts from the beginning, opening the player first if it is closed. Does nothing until a
// resource is set.
void CKXMediaResourcePropDlg::OnPlay(wxCommandEvent&)
{
    if (!m_resource)
        return;
    switch (m_player.GetState()) {
    case CKXMediaPlayer::kPlaying:
        m_player.Pause();
        return;
    case CKXMediaPlayer::kPaused:
        m_player.Resume();
        return;
    case CKXMediaPlayer::kClosed: {
        // The busy message lasts until the end of this case block, so it is gone before playback
        // starts. The files go into a member because the player goes on using the medium after
        // this call returns.
        wxBusyInfo busy(_("Loading data..."), this);
        m_files.clear();
        kxOpenResourceInPlayer(&m_player, m_resource, Table(), m_files);
        break;
    }
    default:
        break;
    }
    // Opening must have left the player stopped; if it failed, the press ends here and the next
    // one tries again.
    if (m_player.GetState() != CKXMediaPlayer::kStopped)
        return;
    // The surface is attached before Play, and only for a medium with pictures.
    if (m_player.GetSource() && m_player.GetSource()->HasVideo())
        m_player.SetVideoSurface(m_surface);
    m_player.Reopen();
    m_player.Play();
    // Ticks twice a second. The timer runs on through a pause, which is why Resume above does not
    // start it again; OnTimer ends it once playback is over.
    m_timer.Start(500);
}

// Only the player is stopped here. The next timer tick sees the new state and resets the slider,
// time, picture and button, up to half a second later.
void CKXMediaResourcePropDlg::OnStop(wxCommandEvent&)
{
    m_player.Stop();
}

void CKXMediaResourcePropDlg::OnUpdateStop(wxUpdateUIEvent& event)
{
    const int state = m_player.GetState();
    event.Enable(state == CKXMediaPlayer::kPlaying || state == CKXMediaPlayer::kPaused);
}

void CKXMediaResourcePropDlg::OnVolume(wxCommandEvent&)
{
    // The popup is created on first use and then reused; as a child of the dialog it is destroyed
    // with it.
    if (!m_volumePopup)
        m_volumePopup = new CKXOutputVolumeSlider(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(30, 120));
    if (m_volumePopup->IsShown())
        return;
    const wxRect button = m_volume->GetScreenRect();
    // GetRight is the last column inside the button, so adding 1 puts the popup just beside it: a
    // button at x 100 and 24 wide gives 123 + 1 = 124.
    m_volumePopup->Move(button.GetRight() + 1, button.GetTop() + 1);
    m_volumePopup->Show();
    m_volumePopup->SetFocus();
}

void CKXMediaResourcePropDlg::OnSeek(wxScrollEvent&)
{
    if (m_player.GetState() != CKXMediaPlayer::kClosed)
        m_player.Seek(m_player.GetDuration() * m_seek->GetValue() / kSeekMaximum);
}

// Brings the controls in line with the player, whether the change came from a button or from the
// medium reaching its end. m_lastState holds the state seen on the previous tick.
void CKXMediaResourcePropDlg::OnTimer(wxTimerEvent&)
{
    const int state = m_player.GetState();
    if (state == CKXMediaPlayer::kPlaying) {
        const double position = m_player.GetPosition();
        const double duration = m_player.GetDuration();
        // While the user holds the thumb the slider is left alone, or each tick would pull it from
        // under the mouse. The time label goes on showing the real position.
        const bool held = m_seek->HasFocus() && wxGetMouseState().LeftIsDown();
        // A medium without a length has nothing for the slider to follow.
        if (!held && duration > 0)
            m_seek->SetValue(int(position * kSeekMaximum / duration));
        m_position->SetLabel(PropDuration(position));
        // The picture and tooltip are changed only on the tick where the state changes, not twice
        // a second.
        if (m_lastState != CKXMediaPlayer::kPlaying) {
            m_play->SetBitmap(m_pauseBitmap);
            m_play->SetToolTip(_("Pause"));
        }
    } else if (state == CKXMediaPlayer::kPaused) {
        if (m_lastState != CKXMediaPlayer::kPaused) {
            m_play->SetBitmap(m_playBitmap);
            m_play->SetToolTip(_("Play"));
        }
    } else {
        // Neither playing nor paused: playback has ended, so the timer stops itself after this one
        // reset, and OnPlay starts it again.
        m_timer.Stop();
        m_surface->SetDisplayState(-1);
        m_surface->Refresh();
        m_seek->SetValue(0);
        m_position->SetLabel("00:00:00");
        m_play->SetBitmap(m_playBitmap);
        m_play->SetToolTip(_("Play"));
    }
    m_lastState = state;
}

// Closes with no change when there is no resource, the name is as it was, or the id is in the
// read-only range 1 to 1999. An id from 2000 to 9999 is renamed in the library at once; any other
// goes through the document.
void CKXMediaResourcePropDlg::OnOK(wxCommandEvent&)
{
    const int id = m_resource ? m_resource->GetId() : 0;
    const wxString name = m_name->GetValue();
    if (!m_resource || name == m_resource->MakeDefaultName() || (id >= 1 && id <= 1999)) {
        EndModal(wxID_OK);
        return;
    }
    if (id >= 2000 && id <= 9999) {
        // A library rename changes the item in memory, gives it a new uuid along with the name,
        // and then writes its row. The notice is sent last, so listeners find the new name in
        // place.
        m_resource->SetName(name);
        m_resource->SetUuid(kxNewUuid());
        if (CKXResourcesTableMan* table = KXTemplateManager::Get()->GetResourcesTable())
            table->UpdateItem(m_resource);
        kxSendLibraryNotice(kxLIBRARY_RESOURCE_CHANGED, {m_resource});
    } else if (m_document) {
        // A project resource is not touched here: the item, the new name and a new uuid are handed
        // to the action as parameters, in that order, and the document is given the command.
        // Without a document the dialog just closes.
        auto command = std::make_unique<KXCommand>(m_document, true, _("Rename resource"), nullptr);
        auto action = std::make_unique<KXResourceCmdAction>(kxRESOURCE_CMD_NAME, false);
        action->AddResourceItemParam(m_resource, false);
        action->AddParam().InitString(name);
        action->AddParam().InitUuid(kxNewUuid());
        command->AddAction(std::move(action));
        m_document->SubmitCommand(std::move(command));
    }
    EndModal(wxID_OK);
}
