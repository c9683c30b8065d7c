/*
 * Runs the closed caption editor: a panel whose m_rows holds the captions, with the table, spin
 * controls, sliders and HTML page as views of it, and a modal dialog around the panel. A selection
 * change first stores the typed text into the row it belongs to, then loads the newly selected row
 * into the controls; edits in the controls go to m_rows and to the table cells. m_editRow names
 * the row whose text is in the page, or -1, and has to be reset before rows change places. The
 * spin handlers are disconnected while code sets the spin values. OK stores the typed text,
 * validates the rows, submits them and ends the dialog.
 */
#include "canvas/editing/kxclosedcaptiondialog.h"

#include <algorithm>
#include <climits>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxstylepages.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "media/kxmediaplayer.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "widgets/kxttssettingdialog.h"

namespace {

// The columns drawn by spin renderers hold numbers; the rows keep their text, so a cell shows
// the number its text reads as.
bool IsNumberColumn(unsigned column)
{
    return column <= 2 || column == 5 || column == 6;
}

// Text that is no number shows as 0 in a number column, while the row keeps the text and Validate
// still reports it.
wxVariant CellValue(unsigned column, const wxString& text)
{
    if (!IsNumberColumn(column))
        return wxVariant(text);
    wxInt64 value = 0;
    if (!KXCaptionRows::ParseTime(text, value))
        value = 0;
    return wxVariant(long(value));
}

constexpr const char* kVoiceKey = "tts.cc.voice";
constexpr const char* kVolumeKey = "tts.cc.volume";
constexpr const char* kSpeedKey = "tts.cc.speed";
constexpr const char* kAutofocusKey = "ui.cc_editor.autofocus";
constexpr const char* kSpellLanguageKey = "spellcheck.language";
constexpr const char* kSpellEnableKey = "spellcheck.enable";
// The largest 32-bit int, the upper limit of both time spin controls: nearly 25 days in ms.
// OnSelectionChanged clamps longer times to it for display.
constexpr int kMaxTime = 2147483647;
// Position of the text column in the table. StoreEditorText writes to it and OnSize stretches it,
// so it has to follow the order in which BuildLayout adds the columns.
constexpr int kColumnText = 3;
constexpr int kSeekMax = 10000;
// Ids of the panel's own buttons. Their events travel up from the static boxes to the panel, where
// the constructor binds the handlers by these ids.
constexpr int kResetId = 4;
constexpr int kSpeakId = 5;
constexpr int kStopSpeakingId = 6;
constexpr int kPlayId = 7;
constexpr int kStopPlayingId = 8;
constexpr int kOutputVolumeId = 9;
constexpr int kGenerateId = 10;
// The commands OnEditorCommand handles. BuildLayout gives the editor only the accelerators with
// these ids, so a command added to the switch also needs an entry here to get its key.
constexpr int kEditCommands[] = {16006, 16007, 16008, 16009, 16010, 16011, 16016};

// Null while there is no configuration; the callers then use their built-in defaults and save
// nothing.
CKXConfigsTableMan* Store()
{
    return KXConfig::Get() ? KXConfig::Get()->GetConfigTable() : nullptr;
}

// A missing icon is replaced by a 16 by 16 bitmap, so the button still gets a valid picture of a
// usable size.
wxBitmap PanelIcon(const char* name)
{
    const wxBitmap icon = kxFormatIcon(name);
    return icon.IsOk() ? icon : wxBitmap(16, 16);
}

wxBitmapButton* IconButton(wxWindow* parent, int id, const char* icon, const wxString& tip)
{
    auto* button = new wxBitmapButton(parent, id, PanelIcon(icon), wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    button->SetToolTip(tip);
    return button;
}

wxString LevelText(int value)
{
    return wxString::Format("%d", value);
}

} // namespace

CKXClosedCaptionPanel::CKXClosedCaptionPanel(CKestrixDoc* document, CKXClosedCaption* caption, wxWindow* parent,
                                             wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "closedcaptionpanel"), m_document(document), m_caption(caption),
      m_player(std::make_unique<CKXMediaPlayer>())
{
    // Saved settings are read first, then the controls are built and set from them, then the
    // handlers are bound, and the captions are loaded last, when everything OnSelectionChanged
    // touches exists.
    CKXConfigsTableMan* store = Store();
    m_speech.voiceName = store ? store->GetString(kVoiceKey, wxString()) : wxString();
    m_speech.volume = store ? store->GetLong(kVolumeKey, 90) : 90;
    m_speech.speed = store ? store->GetLong(kSpeedKey, 45) : 45;
    m_speech.target = &KXTextToSpeech::Instance();
    // Needed before BuildLayout, which hands the list to the renderer of the table's voice column.
    m_voices = KXTextToSpeech::Instance().GetAvailableVoices();

    BuildLayout();
    FillVoices();
    // FillVoices leaves at least one entry, so entry 0 exists. It stays selected when the saved
    // voice is empty or no longer installed.
    m_voice->SetSelection(0);
    if (!m_speech.voiceName.empty() && m_voice->FindString(m_speech.voiceName, true) != wxNOT_FOUND)
        m_voice->SetStringSelection(m_speech.voiceName);
    m_speed->SetValue(m_speech.speed);
    m_volume->SetValue(m_speech.volume);
    m_autofocus->SetValue(store ? store->GetBool(kAutofocusKey, true) : true);

    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnAdd, this, kIdAdd);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnRemove, this, kIdRemove);
    Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnUpdateRemove, this, kIdRemove);
    // Bound to the whole id range from kIdUp to kIdDown, so kIdUp has to be the lower of the two
    // and no other button's id may lie between them.
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnMove, this, kIdUp, kIdDown);
    Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnUpdateMove, this, kIdUp);
    Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnUpdateMove, this, kIdDown);
    Bind(wxEVT_SIZE, &CKXClosedCaptionPanel::OnSize, this);
    // These handlers sit on the child controls themselves, and the destructor has to unbind them
    // one by one. Add a matching Unbind there for a new one.
    m_table->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CKXClosedCaptionPanel::OnSelectionEvent, this);
    m_table->Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnTableUpdateUI, this);
    // The context menu pops up on the editor, so its commands and those of the accelerators arrive
    // here.
    m_editor->Bind(wxEVT_MENU, &CKXClosedCaptionPanel::OnEditorCommand, this);
    m_editor->Bind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXClosedCaptionPanel::OnContextMenu, this);
    m_editor->Bind(wxEVT_WEB_LOCATIONCHANGE, &CKXClosedCaptionPanel::OnEditorLocationChange, this);
    m_editor->Bind(wxEVT_WEB_DOMCONTENTLOADED, &CKXClosedCaptionPanel::OnEditorLoaded, this);
    m_voice->Bind(wxEVT_CHOICE, &CKXClosedCaptionPanel::OnVoice, this);
    m_speed->Bind(wxEVT_SLIDER, &CKXClosedCaptionPanel::OnLevel, this);
    m_volume->Bind(wxEVT_SLIDER, &CKXClosedCaptionPanel::OnLevel, this);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnReset, this, kResetId);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnSpeak, this, kSpeakId);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnStopSpeaking, this, kStopSpeakingId);
    for (wxWindow* control : {static_cast<wxWindow*>(m_voice), static_cast<wxWindow*>(m_speed),
                              static_cast<wxWindow*>(m_volume), static_cast<wxWindow*>(m_speak),
                              static_cast<wxWindow*>(m_stopSpeaking)})
        control->Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnUpdateSpeechControls, this);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnPlay, this, kPlayId);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnStopPlaying, this, kStopPlayingId);
    Bind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnUpdateStopPlaying, this, kStopPlayingId);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnOutputVolume, this, kOutputVolumeId);
    m_seek->Bind(wxEVT_SCROLL_CHANGED, &CKXClosedCaptionPanel::OnSeek, this);
    Bind(wxEVT_BUTTON, &CKXClosedCaptionPanel::OnGenerate, this, kGenerateId);
    m_spelling.SetEditor(m_editor);
    m_spelling.Connect(this);
    ConnectSpins(true);
    // SetOwner comes before GetId, because it gives the timer the id the next line binds to.
    m_playbackTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CKXClosedCaptionPanel::OnPlaybackTimer, this, m_playbackTimer.GetId());

    SetUpNarration();

    // The page is ready before the first caption goes into it; its loaded handler makes it
    // editable.
    m_editor->OpenHTML("about:blank", wxString());
    // Without a caption nodes stays as constructed; FromJSON makes an empty table of a value that
    // is no array.
    wxJSONValue nodes;
    if (m_caption)
        m_caption->SaveNodes(nodes);
    TableFromJSON(nodes);
}

// Runs after OK and after Cancel alike, so the speech settings and the autofocus choice are saved
// in both cases, while caption changes are submitted only by OK.
CKXClosedCaptionPanel::~CKXClosedCaptionPanel()
{
    // The timer goes first, so no tick is handled while the player closes, and the player is
    // closed before m_openFiles is emptied.
    m_playbackTimer.Stop();
    m_player->Close();
    m_openFiles.clear();
    KXTextToSpeech::Instance().Stop();
    if (CKXConfigsTableMan* store = Store()) {
        // The saved values are those the controls show now. As the sliders and the voice follow
        // the selected caption, its settings become the next session's starting values. The
        // default voice is saved as empty text.
        store->SetString(kVoiceKey, SelectedVoice());
        store->SetLong(kVolumeKey, m_volume->GetValue());
        store->SetLong(kSpeedKey, m_speed->GetValue());
        store->SetBool(kAutofocusKey, m_autofocus->GetValue());
    }
    // wxWidgets destroys the child windows after this destructor has run. Handlers still bound to
    // them could then be called on a panel whose members are gone.
    ConnectSpins(false);
    m_spelling.Disconnect(this);
    m_table->Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CKXClosedCaptionPanel::OnSelectionEvent, this);
    m_table->Unbind(wxEVT_UPDATE_UI, &CKXClosedCaptionPanel::OnTableUpdateUI, this);
    m_editor->Unbind(wxEVT_MENU, &CKXClosedCaptionPanel::OnEditorCommand, this);
    m_editor->Unbind(wxEVT_WEB_SHOWCONTEXTMENU, &CKXClosedCaptionPanel::OnContextMenu, this);
    m_editor->Unbind(wxEVT_WEB_LOCATIONCHANGE, &CKXClosedCaptionPanel::OnEditorLocationChange, this);
    m_editor->Unbind(wxEVT_WEB_DOMCONTENTLOADED, &CKXClosedCaptionPanel::OnEditorLoaded, this);
}

// Editing is off while the page changes; OnEditorLoaded turns it on again once the document is
// there.
void CKXClosedCaptionPanel::OnEditorLocationChange(wxCommandEvent&)
{
    m_editor->MakeEditable(false, "html");
}

// Text can go into the page only now, so the first row is selected and loaded here, although
// TableFromJSON has already selected it. With no rows, OnSelectionChanged swaps the editor for the
// placeholder.
void CKXClosedCaptionPanel::OnEditorLoaded(wxCommandEvent&)
{
    m_editor->MakeEditable(true, "html");
    ApplySpelling();
    if (!m_rows.empty())
        SelectRows({0});
    OnSelectionChanged();
}

void CKXClosedCaptionPanel::BuildLayout()
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_textBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Text"));
    // Controls inside a static box are children of the box rather than of the panel. Command and
    // update-UI events still travel up to the panel.
    wxWindow* textParent = m_textBox->GetStaticBox();
    m_editor = new wxHTMLEditor(19371, 5, textParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    m_editor->SetMinSize(wxSize(-1, 80));
    m_textBox->Add(m_editor, 1, wxEXPAND | wxALL, 5);
    // Shares the sizer with the editor and takes its place while there is not exactly one caption
    // selected. Only one of the two is shown at a time, and a hidden window takes no room in a
    // sizer.
    m_placeholder = new wxTextCtrl(textParent, wxID_ANY, wxString());
    m_placeholder->Disable();
    m_placeholder->Hide();
    m_textBox->Add(m_placeholder, 1, wxEXPAND | wxALL, 5);
    m_autofocus = new wxCheckBox(textParent, wxID_ANY, _("Change focus to text editor when selecting a caption"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "autofocus");
    m_textBox->Add(m_autofocus, 0, wxALL, 5);
    top->Add(m_textBox, 1, wxEXPAND | wxALL, 5);

    auto* timeBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Time"));
    wxWindow* timeParent = timeBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->SetFlexibleDirection(wxBOTH);
    // The range starts at 0, so a negative time cannot be entered here.
    m_start = new wxSpinCtrl(timeParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             0, kMaxTime, 0, "starttime");
    m_end = new wxSpinCtrl(timeParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                           kMaxTime, 0, "endtime");
    // Ten digits need more than the 100 pixels asked for in GTK's spin buttons.
    m_start->SetMinSize(wxSize(std::max(100, m_start->GetBestSize().x), -1));
    m_end->SetMinSize(wxSize(std::max(100, m_end->GetBestSize().x), -1));
    grid->Add(new wxStaticText(timeParent, wxID_ANY, _("Start Time")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_start, 0, wxALL, 5);
    grid->Add(new wxStaticText(timeParent, wxID_ANY, _("End Time")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(m_end, 0, wxALL, 5);
    timeBox->Add(grid, 0, wxALL, 5);
    top->Add(timeBox, 0, wxEXPAND | wxALL, 5);
    main->Add(top, 0, wxEXPAND);

    auto* speechBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Text To Speech"));
    wxWindow* speechParent = speechBox->GetStaticBox();
    auto* levels = new wxBoxSizer(wxHORIZONTAL);
    m_voice = new wxChoice(speechParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                           wxDefaultValidator, "voice");
    m_voice->SetMinSize(wxSize(100, -1));
    m_voice->SetMaxSize(wxSize(120, -1));
    // The initial value only lasts until the constructor puts in the saved speed. Speed and volume
    // both run from 0 to 100, as do the spin renderers of their table columns.
    m_speed = new wxSlider(speechParent, wxID_ANY, 45, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                           wxDefaultValidator, "speed");
    m_volume = new wxSlider(speechParent, wxID_ANY, 90, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                            wxDefaultValidator, "volume");
    m_speed->SetMinSize(wxSize(120, -1));
    m_volume->SetMinSize(wxSize(120, -1));
    levels->Add(new wxStaticText(speechParent, wxID_ANY, _("Voice")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    levels->Add(m_voice, 1, wxALL, 5);
    levels->AddSpacer(10);
    levels->Add(new wxStaticText(speechParent, wxID_ANY, _("Speed")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    levels->Add(m_speed, 1, wxALL, 5);
    levels->AddSpacer(10);
    levels->Add(new wxStaticText(speechParent, wxID_ANY, _("Volume")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    levels->Add(m_volume, 1, wxALL, 5);
    speechBox->Add(levels, 0, wxEXPAND);
    auto* speakRow = new wxBoxSizer(wxHORIZONTAL);
    m_speak = new wxButton(speechParent, kSpeakId, _("Speak"));
    m_stopSpeaking = new wxButton(speechParent, kStopSpeakingId, _("Stop"));
    m_reset = new wxButton(speechParent, kResetId, _("Reset"));
    m_reset->SetToolTip(_("Reset volume and speed to default values"));
    speakRow->Add(m_speak, 0, wxALL, 5);
    speakRow->Add(m_stopSpeaking, 0, wxALL, 5);
    speakRow->AddStretchSpacer();
    speakRow->Add(m_reset, 0, wxALL, 5);
    speechBox->Add(speakRow, 0, wxEXPAND);
    main->Add(speechBox, 0, wxEXPAND | wxALL, 5);

    auto* tableRow = new wxBoxSizer(wxHORIZONTAL);
    m_table = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxDV_MULTIPLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES, wxDefaultValidator);
    m_table->SetName("captiontable");
    m_table->SetMinSize(wxSize(600, 120));
    m_table->SetIndent(0);
    // Every cell is activatable and none opens an editor: captions are edited through the
    // controls above the table.
    const auto column = [this](wxDataViewRenderer* renderer, const wxString& title, int width, wxAlignment align) {
        // A column's index is the number of columns added before it, so its position and its place
        // in the cell data agree. The store is given the renderer's own variant type, which
        // CellValue has to match.
        const unsigned index = m_table->GetColumnCount();
        m_table->AppendColumn(new wxDataViewColumn(title, renderer, index, width, align, wxDATAVIEW_COL_RESIZABLE),
                              renderer->GetVariantType());
    };
    const auto spin = [](int max) { return new wxDataViewSpinRenderer(0, max, wxDATAVIEW_CELL_ACTIVATABLE); };
    // The order of these calls fixes the column numbers 0 to 6 used by IsNumberColumn,
    // RefreshTable, ApplyToSelected, OnTimeChanged, OnSize and kColumnText. Inserting a column
    // means changing all of them.
    column(spin(INT_MAX), _("#"), 30, wxALIGN_RIGHT);
    column(spin(INT_MAX), _("Start Time (ms)"), 100, wxALIGN_LEFT);
    column(spin(INT_MAX), _("End Time (ms)"), 100, wxALIGN_LEFT);
    column(new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_ACTIVATABLE), _("Text"), 200, wxALIGN_CENTER);
    column(new wxDataViewChoiceRenderer(m_voices, wxDATAVIEW_CELL_ACTIVATABLE), _("Voice"), 100, wxALIGN_CENTER);
    column(spin(100), _("Speed"), 60, wxALIGN_LEFT);
    column(spin(100), _("Volume"), 60, wxALIGN_LEFT);
    tableRow->Add(m_table, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(IconButton(this, kIdUp, "up", _("Move up")), 0, wxALL, 5);
    buttons->Add(IconButton(this, kIdAdd, "edit_add", _("Add new caption")), 0, wxALL, 5);
    buttons->Add(IconButton(this, kIdRemove, "edit_remove", _("Remove selected captions")), 0, wxALL, 5);
    buttons->Add(IconButton(this, kIdDown, "down", _("Move down")), 0, wxALL, 5);
    tableRow->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    main->Add(tableRow, 1, wxEXPAND);

    m_status = new wxStaticText(this, wxID_ANY, _("Status"), wxDefaultPosition, wxDefaultSize, 0, "status");
    main->Add(m_status, 0, wxEXPAND | wxALL, 5);

    auto* audioBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Speech Audio"));
    wxWindow* audioParent = audioBox->GetStaticBox();
    m_play = IconButton(audioParent, kPlayId, "player_play", _("Play"));
    m_stopPlaying = IconButton(audioParent, kStopPlayingId, "player_stop", _("Stop playing"));
    m_outputVolume = IconButton(audioParent, kOutputVolumeId, "player_volume", _("Change output volume"));
    m_seek = new wxSlider(audioParent, wxID_ANY, 0, 0, kSeekMax);
    m_seek->SetToolTip(_("Seek"));
    m_position = new wxStaticText(audioParent, wxID_ANY, "00:00:00");
    m_slash = new wxStaticText(audioParent, wxID_ANY, "/");
    m_duration = new wxStaticText(audioParent, wxID_ANY, "00:00:00", wxDefaultPosition, wxDefaultSize, 0,
                                  "narrationlength");
    m_generate = new wxButton(audioParent, kGenerateId, _("Generate Audio"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "generateaudio");
    for (wxWindow* control : {static_cast<wxWindow*>(m_play), static_cast<wxWindow*>(m_stopPlaying),
                              static_cast<wxWindow*>(m_outputVolume)})
        audioBox->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    audioBox->Add(m_seek, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    audioBox->Add(m_position, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    audioBox->Add(m_slash, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    audioBox->Add(m_duration, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    audioBox->AddStretchSpacer();
    audioBox->Add(m_generate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    main->Add(audioBox, 0, wxEXPAND | wxALL, 5);
    main->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    SetSizer(main);

    // The key list is that of the rich text editor, with the profile's keys if a profile is
    // available. Only the plain editing commands are kept, so no shortcut reaches a command that
    // captions do not handle.
    const KXRichTextHooks& hooks = kxGetRichTextHooks();
    std::vector<wxAcceleratorEntry> keys;
    for (const wxAcceleratorEntry& key : kxRichTextAccelerators(hooks.keyProfile ? hooks.keyProfile() : nullptr))
        if (std::find(std::begin(kEditCommands), std::end(kEditCommands), key.GetCommand()) != std::end(kEditCommands))
            keys.push_back(key);
    m_editor->SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
}

// Lists the voices of all engine handlers in one control. Each entry carries its handler as client
// data, from which VoiceSettings learns the engine to use; the control does not own that pointer.
void CKXClosedCaptionPanel::FillVoices()
{
    wxTextToSpeech& engine = KXTextToSpeech::Instance();
    m_voice->Clear();
    for (size_t h = 0; h < engine.GetHandlerCount(); ++h) {
        wxTTSHandler* handler = engine.GetHandler(h);
        wxArrayString voices;
        // A handler that cannot list its voices adds no entries, and the others still do.
        if (!handler || !handler->GetVoices(voices))
            continue;
        for (const wxString& voice : voices)
            m_voice->Append(voice, static_cast<void*>(handler));
    }
    // Entry 0 stands for the default voice; an engine without a list still has it.
    if (m_voice->IsEmpty())
        m_voice->Append(_("Default"), static_cast<void*>(engine.GetCurrentHandler()));
}

// Connects or disconnects both spin controls. Setting a spin value from code can send a text
// event, and OnTimeChanged would then write the value back into the selected row.
void CKXClosedCaptionPanel::ConnectSpins(bool on)
{
    // Calls are not counted: the first ConnectSpins(true) connects again, however many times it
    // was switched off. Without this test a second call would bind the handlers twice and run them
    // twice for each change.
    if (on == m_spinsConnected)
        return;
    m_spinsConnected = on;
    for (wxSpinCtrl* spin : {m_start, m_end}) {
        if (on) {
            spin->Bind(wxEVT_SPINCTRL, &CKXClosedCaptionPanel::OnTimeChanged, this);
            spin->Bind(wxEVT_TEXT, &CKXClosedCaptionPanel::OnTimeChanged, this);
        } else {
            spin->Unbind(wxEVT_SPINCTRL, &CKXClosedCaptionPanel::OnTimeChanged, this);
            spin->Unbind(wxEVT_TEXT, &CKXClosedCaptionPanel::OnTimeChanged, this);
        }
    }
}

// Rebuilds the table from m_rows and restores the selection by index, not by caption. Callers that
// insert, remove or move rows therefore clear the selection first and select the right row
// afterwards.
void CKXClosedCaptionPanel::RefreshTable()
{
    // Rewriting the rows sends no selection events of its own.
    const std::vector<int> selected = GetSelectedRows();
    m_table->DeleteAllItems();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const KXCaptionRow& row = m_rows[i];
        // One text per column in BuildLayout's order; the first is the row number counted from 1.
        const wxString texts[] = {LevelText(int(i + 1)), row.start, row.end, row.text, row.voice, row.speed, row.volume};
        wxVector<wxVariant> cells;
        for (unsigned column = 0; column < std::size(texts); ++column)
            cells.push_back(CellValue(column, texts[column]));
        m_table->AppendItem(cells);
    }
    SelectRows(selected);
}

// Sorted, so that front() is the topmost selected row, which Add, Move and the sliders work from.
std::vector<int> CKXClosedCaptionPanel::GetSelectedRows() const
{
    wxDataViewItemArray items;
    m_table->GetSelections(items);
    std::vector<int> rows;
    for (const wxDataViewItem& item : items) {
        const int row = m_table->ItemToRow(item);
        // The table can briefly hold more rows than m_rows, as between m_rows.Remove and the
        // refresh; such rows are left out, so the results can index m_rows directly.
        if (row >= 0 && size_t(row) < m_rows.size())
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection and ignores indices outside m_rows. Callers run OnSelectionChanged
// themselves afterwards where the controls have to follow.
void CKXClosedCaptionPanel::SelectRows(const std::vector<int>& rows)
{
    m_table->UnselectAll();
    for (const int row : rows)
        if (row >= 0 && size_t(row) < m_rows.size())
            m_table->SelectRow(unsigned(row));
}

bool CKXClosedCaptionPanel::ValidateCaptions(wxString& message)
{
    return m_rows.Validate(message);
}

bool CKXClosedCaptionPanel::TableToJSON(wxJSONValue& nodes)
{
    return m_rows.ToJSON(nodes);
}

// Loads captions in place of those shown.
void CKXClosedCaptionPanel::TableFromJSON(const wxJSONValue& nodes)
{
    ConnectSpins(false);
    m_table->UnselectAll();
    m_rows.FromJSON(nodes);
    // The page still holds text of a former row. With -1, the StoreEditorText call in
    // OnSelectionChanged cannot put it into one of the new rows.
    m_editRow = -1;
    RefreshTable();
    ConnectSpins(true);
    if (!m_rows.empty()) {
        SelectRows({0});
        OnSelectionChanged();
    }
    ValidateToStatus();
}

void CKXClosedCaptionPanel::SetStatus(const wxString& message)
{
    m_status->SetLabel(_("Status: ") + message);
}

// Returns the label as shown, so the text includes the prefix SetStatus puts before the message.
wxString CKXClosedCaptionPanel::GetStatus() const
{
    return m_status->GetLabel();
}

// Only reports: wrong times stay in the rows and keep OK from closing the dialog until they are
// corrected.
void CKXClosedCaptionPanel::ValidateToStatus()
{
    wxString message;
    SetStatus(ValidateCaptions(message) ? _("OK") : message);
}

// Copies the page's HTML into the row it was loaded from and into that row's table cell, but only
// if the author changed it. Does nothing when no row is loaded, the page is not ready or a call is
// already running.
void CKXClosedCaptionPanel::StoreEditorText()
{
    // Every question to the page lets pending events run, update-UI among them, which would
    // come back here.
    if (m_storing || m_editRow < 0 || size_t(m_editRow) >= m_rows.size() || !m_editor->IsLoaded())
        return;
    m_storing = true;
    // Remembered because events that run during the questions below can change m_editRow or
    // shorten m_rows. The test after them drops the text if the row is no longer the same one.
    const int row = m_editRow;
    const bool modified = m_editor->GetIsModified();
    wxString html = modified ? m_editor->GetBodyInnerHTMLContent(4) : wxString();
    // Cleared right after reading, so the next call finds nothing to do until the author types
    // again.
    if (modified)
        m_editor->ClearModifiedState();
    m_storing = false;
    if (!modified || row != m_editRow || size_t(row) >= m_rows.size())
        return;
    // One closing line break is not part of the caption: "Hello<br>" is stored as "Hello", and
    // "a<br><br>" as "a<br>".
    if (html.EndsWith("<br>"))
        html.RemoveLast(4);
    m_rows[size_t(m_editRow)].text = html;
    // Only this cell is written; a full RefreshTable would rebuild the table and its selection
    // while the author types.
    m_table->SetTextValue(html, unsigned(m_editRow), kColumnText);
}

// Replaces the page's content by the row's text, or empties it for -1. A row that is not negative
// has to be a valid index, as it is not checked here. Text not yet stored is lost, so
// StoreEditorText comes first.
void CKXClosedCaptionPanel::LoadEditor(int row)
{
    // While the page changes it belongs to no row.
    m_editRow = -1;
    m_editor->EditSelectAll();
    m_editor->EditDelete();
    if (row >= 0)
        m_editor->EditInsertHTML(m_rows[size_t(row)].text);
    // The insertion above counts as a change. Without this reset, merely looking at a caption
    // would make StoreEditorText write its text back.
    m_editor->ClearModifiedState();
    m_editRow = row;
}

void CKXClosedCaptionPanel::OnSelectionEvent(wxDataViewEvent&)
{
    OnSelectionChanged();
}

// Brings all controls in line with the table's selection. One selected row can be edited fully;
// with several, only voice, speed and volume apply, and with none the editor is replaced by the
// placeholder.
void CKXClosedCaptionPanel::OnSelectionChanged()
{
    // What was typed belongs to the caption it was typed for, not to the next one.
    StoreEditorText();
    // What is being spoken belongs to the caption that was selected before.
    KXTextToSpeech::Instance().Stop();
    ConnectSpins(false);
    const std::vector<int> selected = GetSelectedRows();
    if (selected.size() == 1) {
        const KXCaptionRow& row = m_rows[size_t(selected.front())];
        wxInt64 time = 0;
        // A row start of 3000000000 shows as 2147483647, a negative or unreadable one as 0. The
        // row keeps its own text, since the spin handlers are off.
        m_start->SetValue(KXCaptionRows::ParseTime(row.start, time) ? int(std::clamp<wxInt64>(time, 0, kMaxTime)) : 0);
        m_end->SetValue(KXCaptionRows::ParseTime(row.end, time) ? int(std::clamp<wxInt64>(time, 0, kMaxTime)) : 0);
        m_start->Enable();
        m_end->Enable();
        // The editor is shown before the text goes in, and the layout is done again because it
        // trades places with the placeholder.
        if (!m_editor->IsShown()) {
            m_placeholder->Hide();
            m_editor->Show();
            m_textBox->GetStaticBox()->GetParent()->Layout();
        }
        LoadEditor(selected.front());
        m_editor->MakeEditable(false, "html");
        m_editor->MakeEditable(true, "html");
        ApplySpelling();
        FocusEditorIfAsked();
    } else {
        m_start->SetValue(wxString());
        m_end->SetValue(wxString());
        m_start->Disable();
        m_end->Disable();
        // Empties the page and leaves m_editRow at -1, so nothing typed can be stored while no
        // single row is selected.
        LoadEditor(-1);
        if (m_editor->IsShown()) {
            m_editor->Hide();
            m_placeholder->Show();
            Layout();
        }
    }
    if (!selected.empty()) {
        // Speed and volume come from the topmost selected row, even if the others differ. Setting
        // a slider or the choice from code sends no event, so the other rows are not overwritten.
        const KXCaptionRow& first = m_rows[size_t(selected.front())];
        m_speed->SetValue(int(KXCaptionRows::ParseLevel(first.speed, KXCaptionRows::kDefaultSpeed)));
        m_volume->SetValue(int(KXCaptionRows::ParseLevel(first.volume, KXCaptionRows::kDefaultVolume)));
        // Keeps the voice only if all selected rows share it. Voices A, A and B give empty text,
        // which shows as the default entry.
        wxString voice = first.voice;
        for (const int row : selected)
            if (m_rows[size_t(row)].voice != voice)
                voice.clear();
        // Cleared first, so a caption whose voice is not installed shows no entry. SelectedVoice
        // then gives empty text, and VoiceSettings leaves the engine alone.
        m_voice->SetSelection(wxNOT_FOUND);
        if (voice.empty())
            m_voice->SetSelection(0);
        else if (const int entry = m_voice->FindString(voice, true); entry != wxNOT_FOUND)
            m_voice->SetSelection(entry);
    } else {
        m_voice->SetSelection(wxNOT_FOUND);
    }
    ConnectSpins(true);
}

// Tests the selection again, because the dialog also calls this later, after it has come up.
void CKXClosedCaptionPanel::FocusEditorIfAsked()
{
    if (m_autofocus->GetValue() && m_editor->IsShown() && GetSelectedRows().size() == 1)
        m_editor->FocusPage();
}

// Without a saved language the editor keeps the dictionary it has; checking is on unless the
// setting turns it off. Called after the page loads and after each caption goes into it.
void CKXClosedCaptionPanel::ApplySpelling()
{
    CKXConfigsTableMan* store = Store();
    const wxString language = store ? store->GetString(kSpellLanguageKey, wxString()) : wxString();
    if (!language.empty())
        m_editor->SP_SetCurrentDictionary(language);
    m_editor->SP_SetEnabled(store ? store->GetBool(kSpellEnableKey, true) : true);
}

// Update-UI events come repeatedly while the program is idle, which makes them the poll that
// carries typed text into the row and the table.
void CKXClosedCaptionPanel::OnTableUpdateUI(wxUpdateUIEvent& event)
{
    // Each look at the editor is a script round trip: only while the author types in it.
    if (kxHasFocusWithin(m_editor))
        StoreEditorText();
    event.Skip();
}

// Adds a caption after the topmost selected one, or at the end if none is selected, with the voice
// and levels the controls show.
void CKXClosedCaptionPanel::OnAdd(wxCommandEvent&)
{
    // Has to come before the insertion: afterwards m_editRow could name a different caption.
    StoreEditorText();
    ConnectSpins(false);
    const std::vector<int> selected = GetSelectedRows();
    const size_t row = m_rows.Add(selected.empty() ? -1 : selected.front(), SelectedVoice(), m_speed->GetValue(),
                                  m_volume->GetValue());
    // The typed text is stored already. With -1, OnSelectionChanged will not store the page a
    // second time under an index that may have shifted.
    m_editRow = -1;
    m_table->UnselectAll();
    RefreshTable();
    SelectRows({int(row)});
    ConnectSpins(true);
    OnSelectionChanged();
    ValidateToStatus();
}

// Does not store the page first: its text belongs to the single selected row, which is removed
// here. With several rows selected, no row is loaded in the page.
void CKXClosedCaptionPanel::OnRemove(wxCommandEvent&)
{
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty())
        return;
    ConnectSpins(false);
    const int next = m_rows.Remove(selected);
    // The old index would now name the following caption, or none.
    m_editRow = -1;
    m_table->UnselectAll();
    RefreshTable();
    ConnectSpins(true);
    // After the last caption is gone next is -1, nothing is selected and OnSelectionChanged shows
    // the placeholder.
    if (next >= 0)
        SelectRows({next});
    OnSelectionChanged();
    ValidateToStatus();
}

// Moves only the topmost selected caption, and it alone is selected afterwards. At the edge of the
// table Move returns the same row and nothing changes place.
void CKXClosedCaptionPanel::OnMove(wxCommandEvent& event)
{
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty())
        return;
    // Move swaps the text held in the rows, so what was typed has to be in its row by then.
    StoreEditorText();
    ConnectSpins(false);
    const int moved = m_rows.Move(selected.front(), event.GetId() == kIdDown);
    m_editRow = -1;
    m_table->UnselectAll();
    RefreshTable();
    SelectRows({moved});
    ConnectSpins(true);
    OnSelectionChanged();
}

void CKXClosedCaptionPanel::OnUpdateRemove(wxUpdateUIEvent& event)
{
    event.Enable(m_table->GetSelectedItemsCount() > 0);
}

// Up needs a row above and down a row below: of three rows, the first can only go down and the
// last only up. GetSelectedRow finds no row when several are selected, which disables both
// buttons.
void CKXClosedCaptionPanel::OnUpdateMove(wxUpdateUIEvent& event)
{
    const int row = m_table->GetSelectedRow();
    event.Enable(row != wxNOT_FOUND &&
                 (event.GetId() == kIdUp ? row > 0 : size_t(row) + 1 < m_rows.size()));
}

// Gives the text column the width the other six leave. At their initial widths these take 450
// pixels, so a client width of 600 leaves 149 for the text, and one of 500 would leave 49 and gets
// 80.
void CKXClosedCaptionPanel::OnSize(wxSizeEvent& event)
{
    int fixed = 0;
    for (const unsigned col : {0u, 1u, 2u, 4u, 5u, 6u})
        fixed += m_table->GetColumn(col)->GetWidth();
    // A table narrower than the fixed columns keeps a usable text column.
    m_table->GetColumn(kColumnText)->SetWidth(std::max(m_table->GetClientSize().x - 1 - fixed, 80));
    // The event has to go on, or the panel's sizer would not lay out the controls for the new
    // size.
    event.Skip();
}

// Serves both spin controls, for the arrows and for typing. The changed value goes into the row
// and its one cell; neighbouring rows are not adjusted, and the status line tells at once if the
// times no longer fit.
void CKXClosedCaptionPanel::OnTimeChanged(wxCommandEvent& event)
{
    const std::vector<int> selected = GetSelectedRows();
    if (selected.size() != 1)
        return;
    const bool start = event.GetEventObject() == m_start;
    const wxString value = LevelText((start ? m_start : m_end)->GetValue());
    KXCaptionRow& row = m_rows[size_t(selected.front())];
    (start ? row.start : row.end) = value;
    m_table->SetValue(CellValue(start ? 1 : 2, value), unsigned(selected.front()), start ? 1 : 2);
    ValidateToStatus();
}

// Both the first entry and no selection at all give empty text, which a row takes as the default
// voice.
wxString CKXClosedCaptionPanel::SelectedVoice() const
{
    const int entry = m_voice->GetSelection();
    return entry <= 0 ? wxString() : m_voice->GetString(unsigned(entry));
}

// Column 4 is the voice, 5 the speed, and any other number means the volume, so callers pass only
// 4, 5 or 6. Row and cell are written together to keep the table equal to m_rows without a
// refresh.
void CKXClosedCaptionPanel::ApplyToSelected(int column, const wxString& value)
{
    for (const int i : GetSelectedRows()) {
        KXCaptionRow& row = m_rows[size_t(i)];
        (column == 4 ? row.voice : column == 5 ? row.speed : row.volume) = value;
        m_table->SetValue(CellValue(unsigned(column), value), unsigned(i), unsigned(column));
    }
}

void CKXClosedCaptionPanel::OnVoice(wxCommandEvent&)
{
    ApplyToSelected(4, SelectedVoice());
}

void CKXClosedCaptionPanel::OnLevel(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_speed)
        ApplyToSelected(5, LevelText(m_speed->GetValue()));
    else
        ApplyToSelected(6, LevelText(m_volume->GetValue()));
}

// The sliders send no event when set from code, so the values are applied to the selected rows
// explicitly. With nothing selected only the sliders change.
void CKXClosedCaptionPanel::OnReset(wxCommandEvent&)
{
    m_volume->SetValue(KXCaptionRows::kDefaultVolume);
    m_speed->SetValue(KXCaptionRows::kDefaultSpeed);
    ApplyToSelected(5, LevelText(m_speed->GetValue()));
    ApplyToSelected(6, LevelText(m_volume->GetValue()));
}

// Returns a copy of base that speaks through the shared engine object and uses the engine of the
// chosen voice. An entry without a handler leaves the engine of base in place too.
KXTTSSettings CKXClosedCaptionPanel::VoiceSettings(const KXTTSSettings& base) const
{
    KXTTSSettings settings = base;
    settings.target = &KXTextToSpeech::Instance();
    // Without a selected entry (a caption names a voice not installed) the engine stays.
    const int entry = m_voice->GetSelection();
    if (entry != wxNOT_FOUND)
        if (const auto* handler = static_cast<const wxTTSHandler*>(m_voice->GetClientData(unsigned(entry))))
            settings.engineId = handler->GetId();
    return settings;
}

// Speaks what the page holds now, with the levels the controls show, so the author hears changes
// that are not stored yet. Returns at once, as the speech runs asynchronously.
void CKXClosedCaptionPanel::OnSpeak(wxCommandEvent&)
{
    // Keeps the recorded narration and the spoken caption from sounding together.
    m_player->Stop();
    KXTTSSettings settings = VoiceSettings(m_speech);
    settings.voiceName = SelectedVoice();
    settings.volume = m_volume->GetValue();
    settings.speed = m_speed->GetValue();
    settings.ApplySettings();
    wxTextToSpeech& engine = KXTextToSpeech::Instance();
    engine.SetProperty("Simplify punctuation", true);
    engine.SetProperty("Input format", wxString("Text"));
    engine.Speak(kxHTMLToSpeechText(m_editor->GetHTMLContent(12)), kxTTS_SPEAK_ASYNC, wxString());
}

void CKXClosedCaptionPanel::OnStopSpeaking(wxCommandEvent&)
{
    KXTextToSpeech::Instance().Stop();
}

// One handler for five controls, told apart by the event's object. Voice, speed and volume need a
// selection and an engine that supports changing them; of Speak and Stop, only the one that fits
// the engine's state is enabled.
void CKXClosedCaptionPanel::OnUpdateSpeechControls(wxUpdateUIEvent& event)
{
    const wxTextToSpeech& engine = KXTextToSpeech::Instance();
    const wxObject* control = event.GetEventObject();
    const bool any = m_table->GetSelectedItemsCount() > 0;
    if (control == m_voice)
        event.Enable(any && engine.HasCapability(5));
    else if (control == m_speed)
        event.Enable(any && engine.HasCapability(8));
    else if (control == m_volume)
        event.Enable(any && engine.HasCapability(9));
    else if (control == m_speak)
        event.Enable(!engine.IsSpeaking());
    else if (control == m_stopSpeaking)
        event.Enable(engine.IsSpeaking());
}

// Runs the commands listed in kEditCommands. Others are skipped, so that handlers further up can
// still take them. Pasting drops the formatting.
void CKXClosedCaptionPanel::OnEditorCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case 16006: m_editor->EditUndo(); return;
    case 16007: m_editor->EditRedo(); return;
    case 16008: m_editor->EditCopy(); return;
    case 16009: m_editor->EditCut(); return;
    case 16010: m_editor->EditPasteNoFormatting(); return;
    case 16011: m_editor->EditDelete(); return;
    case 16016: m_editor->EditSelectAll(); return;
    default: event.Skip(); return;
    }
}

void CKXClosedCaptionPanel::OnContextMenu(wxCommandEvent&)
{
    // Captions hold no links, and pasting is always plain.
    std::unique_ptr<wxMenu> menu = kxMakeRichTextContextMenu(m_editor, wxString());
    if (!menu)
        return;
    // Looked up first, because destroying an item the menu does not have is an error in wxWidgets.
    if (menu->FindItem(18248))
        menu->Destroy(18248);
    // Returns only after the menu has closed, so the menu lives long enough although it is owned
    // by this method.
    m_editor->PopupMenu(menu.get());
}

// ---- dialog

CKXClosedCaptionDialog::CKXClosedCaptionDialog(CKestrixDoc* document, CKXClosedCaption* caption, wxWindow* parent,
                                               wxWindowID id, const wxString& title, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new CKXClosedCaptionPanel(document, caption, this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Fit();
    Bind(wxEVT_BUTTON, &CKXClosedCaptionDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_SHOW, &CKXClosedCaptionDialog::OnShow, this);
}

CKXClosedCaptionDialog::~CKXClosedCaptionDialog()
{
    Unbind(wxEVT_BUTTON, &CKXClosedCaptionDialog::OnOK, this, wxID_OK);
    Unbind(wxEVT_SHOW, &CKXClosedCaptionDialog::OnShow, this);
}

// The focus request waits until pending events are done, when the window is up and the page can
// take the keyboard.
void CKXClosedCaptionDialog::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The first caption was selected before the dialog came up, when the editor could not
    // take the keyboard yet.
    if (event.IsShown())
        CallAfter([this] { m_panel->FocusEditorIfAsked(); });
}

// Does not skip the event, so the standard handling of OK, which would close the dialog, does not
// run after a failed check. Cancel keeps its standard handling and never comes here.
void CKXClosedCaptionDialog::OnOK(wxCommandEvent&)
{
    // The last characters may have been typed after the latest update-UI event, so they are
    // fetched before the rows are checked and submitted.
    m_panel->StoreEditorText();
    wxString message;
    if (!m_panel->ValidateCaptions(message)) {
        kxGetDocumentUI().Message(message, "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    m_panel->SubmitChanges();
    EndModal(wxID_OK);
}

// Does nothing without a document or a caption. Otherwise it blocks until the author closes the
// dialog; the panel saves its speech settings when the dialog is destroyed at the end of this
// function.
void kxEditClosedCaptions(CKestrixDoc* document, CKXClosedCaption* caption)
{
    if (!document || !caption)
        return;
    CKXClosedCaptionDialog dialog(document, caption, document->GetProjectFrame(), wxID_ANY,
                                  _("Closed Caption Editor"), wxDefaultPosition, wxSize(680, 530),
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}
