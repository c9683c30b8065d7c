// The properties of one audio or video resource: its name (renamed on OK: a library item at
// once with a library notice, a project item through one undoable command), a small player
// on a video surface, and the details of its streams. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "media/kxmediaplayer.h"
#include "model/resources/kxresourcefile.h"

class CKXGraphicsContextVideoSurface;
class CKXOutputVolumeSlider;
class CKXResourceItemInfo;
class CKXResourcesTableMan;
class KXCommandDocument;
class wxBitmapButton;
class wxButton;
class wxPanel;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class CKXMediaResourcePropDlg : public wxDialog
{
public:
    CKXMediaResourcePropDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(460, 420),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXMediaResourcePropDlg() override;

    void SetDocument(KXCommandDocument* document) { m_document = document; }
    // Fills both pages from the resource's media; call once, after SetDocument.
    void SetResource(CKXResourceItemInfo* resource);

    // For tests: the controls a user sees.
    wxTextCtrl* GetNameBox() const { return m_name; }
    wxBitmapButton* GetPlayButton() const { return m_play; }
    wxBitmapButton* GetVolumeButton() const { return m_volume; }
    CKXGraphicsContextVideoSurface* GetSurface() const { return m_surface; }
    CKXMediaPlayer& GetPlayer() { return m_player; }
    // "Sample rate", "Bit rate", "Channels", then "Frame rate", "Bit rate", "Size".
    wxString GetDetail(int index) const;
    bool IsAudioBoxShown() const;
    bool IsVideoBoxShown() const;
    wxString GetDurationText() const;
    wxString GetFormatText() const;

private:
    CKXResourcesTableMan* Table() const;
    void OnPlay(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnUpdateStop(wxUpdateUIEvent& event);
    void OnVolume(wxCommandEvent& event);
    void OnSeek(wxScrollEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnOK(wxCommandEvent& event);

    CKXResourceItemInfo* m_resource = nullptr;
    KXCommandDocument* m_document = nullptr;
    int m_lastState = CKXMediaPlayer::kStopped;
    // Kept open while the player reads them; declared before the player, so they outlive it.
    std::vector<CKXResourceFile> m_files;
    CKXMediaPlayer m_player;
    wxTimer m_timer;
    wxBitmap m_playBitmap;
    wxBitmap m_pauseBitmap;
    CKXOutputVolumeSlider* m_volumePopup = nullptr;

    wxTextCtrl* m_name = nullptr;
    wxBitmapButton* m_play = nullptr;
    wxBitmapButton* m_stop = nullptr;
    wxBitmapButton* m_volume = nullptr;
    wxSlider* m_seek = nullptr;
    wxStaticText* m_position = nullptr;
    wxStaticText* m_duration = nullptr;
    wxStaticText* m_format = nullptr;
    wxStaticText* m_dataSize = nullptr;
    CKXGraphicsContextVideoSurface* m_surface = nullptr;
    wxStaticBoxSizer* m_audioBox = nullptr;
    wxStaticBoxSizer* m_videoBox = nullptr;
    wxPanel* m_details = nullptr;
    wxPanel* m_general = nullptr;
    wxStaticText* m_values[6] = {};
};
