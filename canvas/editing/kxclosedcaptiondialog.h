// The closed caption editor: a table of one slide's captions with the rich-text editor of the
// selected caption's text, its times and speech settings, a spoken preview, and the slide's
// narration made from the captions (played, generated, replaced). OK validates the table and
// records the captions and any generated narration as one undoable command. The rows live in
// a KXCaptionRows; the table only shows them. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "canvas/editing/kxcaptionrows.h"
#include "canvas/editing/kxrichtextui.h"
#include "model/resources/kxresourcefile.h"
#include "platform/json/jsonvalue.h"
#include "platform/tts/kxtts.h"

class CKestrixDoc;
class CKXClosedCaption;
class CKXMediaPlayer;
class CKXResourceItemInfo;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxFrame;
class wxHTMLEditor;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class CKXClosedCaptionPanel : public wxPanel
{
public:
    enum
    {
        kIdAdd = 0,
        kIdRemove = 1,
        kIdUp = 2,
        kIdDown = 3,
    };

    CKXClosedCaptionPanel(CKestrixDoc* document, CKXClosedCaption* caption, wxWindow* parent,
                          wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXClosedCaptionPanel() override;

    bool ValidateCaptions(wxString& message);
    bool TableToJSON(wxJSONValue& nodes);
    void TableFromJSON(const wxJSONValue& nodes);
    // Records the table (and the narration generated here) as one command; nothing when
    // nothing changed.
    void SubmitChanges();
    void SetStatus(const wxString& message);
    // "Generate Audio": speaks the captions into one narration file kept until OK.
    void GenerateTTSAudio();
    // The slide's narration made from its captions, or null.
    CKXResourceItemInfo* FindSpeechAudio() const;
    // The editor's text into the row it was loaded for, when it changed.
    void StoreEditorText();
    // Gives the editor the keyboard when one caption is selected and the author asked for it.
    void FocusEditorIfAsked();

    const KXCaptionRows& GetRows() const { return m_rows; }
    wxDataViewListCtrl* GetTable() const { return m_table; }
    wxHTMLEditor* GetEditor() const { return m_editor; }
    wxString GetStatus() const;
    bool HasGeneratedAudio() const { return m_generated; }
    wxString GetGeneratedFile() const { return m_generatedFile.GetFileName(); }
    wxString GetGeneratedName() const { return m_generatedName; }
    CKXMediaPlayer& GetPlayer() const { return *m_player; }
    // The selected rows, ascending.
    std::vector<int> GetSelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

private:
    void BuildLayout();
    void FillVoices();
    void ConnectSpins(bool on);
    void RefreshTable();
    void ValidateToStatus();
    void LoadEditor(int row);
    void OnSelectionChanged();
    void OnSelectionEvent(wxDataViewEvent& event);
    void OnTableUpdateUI(wxUpdateUIEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnMove(wxCommandEvent& event);
    void OnUpdateRemove(wxUpdateUIEvent& event);
    void OnUpdateMove(wxUpdateUIEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimeChanged(wxCommandEvent& event);
    void OnVoice(wxCommandEvent& event);
    void OnLevel(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnSpeak(wxCommandEvent& event);
    void OnStopSpeaking(wxCommandEvent& event);
    void OnUpdateSpeechControls(wxUpdateUIEvent& event);
    void OnEditorCommand(wxCommandEvent& event);
    void OnContextMenu(wxCommandEvent& event);
    void OnEditorLocationChange(wxCommandEvent& event);
    void OnEditorLoaded(wxCommandEvent& event);
    void ApplyToSelected(int column, const wxString& value);
    wxString SelectedVoice() const;
    // The speech settings of the preview and the generation: engine of the selected voice.
    KXTTSSettings VoiceSettings(const KXTTSSettings& base) const;
    void ApplySpelling();

    // Narration made from the captions.
    void SetUpNarration();
    void EnableNarrationControls(bool enable);
    void OnPlay(wxCommandEvent& event);
    void OnStopPlaying(wxCommandEvent& event);
    void OnUpdateStopPlaying(wxUpdateUIEvent& event);
    void OnOutputVolume(wxCommandEvent& event);
    void OnSeek(wxScrollEvent& event);
    void OnGenerate(wxCommandEvent& event);
    void OnPlaybackTimer(wxTimerEvent& event);
    void AddNarrationActions(class KXCommand& command);

    CKestrixDoc* m_document;
    CKXClosedCaption* m_caption;
    KXCaptionRows m_rows;
    KXTTSSettings m_speech;
    wxArrayString m_voices;

    wxHTMLEditor* m_editor = nullptr;
    wxTextCtrl* m_placeholder = nullptr;
    wxStaticBoxSizer* m_textBox = nullptr;
    wxCheckBox* m_autofocus = nullptr;
    wxSpinCtrl* m_start = nullptr;
    wxSpinCtrl* m_end = nullptr;
    wxChoice* m_voice = nullptr;
    wxSlider* m_speed = nullptr;
    wxSlider* m_volume = nullptr;
    wxButton* m_speak = nullptr;
    wxButton* m_stopSpeaking = nullptr;
    wxButton* m_reset = nullptr;
    wxDataViewListCtrl* m_table = nullptr;
    wxStaticText* m_status = nullptr;
    wxBitmapButton* m_play = nullptr;
    wxBitmapButton* m_stopPlaying = nullptr;
    wxBitmapButton* m_outputVolume = nullptr;
    wxSlider* m_seek = nullptr;
    wxStaticText* m_position = nullptr;
    wxStaticText* m_slash = nullptr;
    wxStaticText* m_duration = nullptr;
    wxButton* m_generate = nullptr;
    wxFrame* m_volumePopup = nullptr;
    KXSpellingCommands m_spelling;
    bool m_spinsConnected = false;
    bool m_storing = false;
    // The row whose text the editor holds; -1 when it holds none.
    int m_editRow = -1;

    std::unique_ptr<CKXMediaPlayer> m_player;
    wxTimer m_playbackTimer;
    std::vector<CKXResourceFile> m_openFiles;
    CKXResourceItemInfo* m_existing = nullptr;
    CKXResourceFile m_generatedFile;
    wxString m_generatedName;
    wxJSONValue m_generatedNodes;
    int m_generatedStart = 0;
    bool m_generated = false;
    int m_lastPlayerState = 0;
};

class CKXClosedCaptionDialog : public wxDialog
{
public:
    CKXClosedCaptionDialog(CKestrixDoc* document, CKXClosedCaption* caption, wxWindow* parent, wxWindowID id,
                           const wxString& title, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxSize(680, 530),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                           const wxString& name = "closedcaptiondialog");
    ~CKXClosedCaptionDialog() override;

    CKXClosedCaptionPanel* GetPanel() const { return m_panel; }

private:
    void OnOK(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);

    CKXClosedCaptionPanel* m_panel;
};

// Opens the editor for a slide's captions over the document's window and waits for it.
void kxEditClosedCaptions(CKestrixDoc* document, CKXClosedCaption* caption);
