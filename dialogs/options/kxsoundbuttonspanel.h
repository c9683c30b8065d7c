// The sound rows of the object default-options pages: one row chooses, removes and plays one
// audio resource of the library or of the bound project; the click-sound panel groups the
// three rows of the cursor path's clicks. A row only refers to its sound (the library or the
// project owns it) and remembers whether the user changed it since its owner last took it.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "model/resources/kxresourcefile.h"

class CKXCursorPathOptions;
class CKXMediaPlayer;
class CKXOutputVolumeSlider;
class CKXResourceItemInfo;
class KXCommandDocument;
class wxBitmapButton;
class wxTextCtrl;

class CKXSoundButtonsPanelUI : public wxPanel
{
public:
    CKXSoundButtonsPanelUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXSoundButtonsPanelUI() override;

    wxTextCtrl* GetNameText() const { return m_name; }
    wxBitmapButton* GetSelectButton() const { return m_select; }
    wxBitmapButton* GetRemoveButton() const { return m_remove; }
    wxBitmapButton* GetPlayButton() const { return m_play; }
    wxBitmapButton* GetVolumeButton() const { return m_volume; }

protected:
    virtual void OnSelectSound(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveSound(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRemoveButton(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnPlaySound(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdatePlayButton(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnChangeVolume(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateVolumeButton(wxUpdateUIEvent& event) { event.Skip(); }

    wxTextCtrl* m_name = nullptr;
    wxBitmapButton* m_select = nullptr;
    wxBitmapButton* m_remove = nullptr;
    wxBitmapButton* m_play = nullptr;
    wxBitmapButton* m_volume = nullptr;

private:
    void LinkEvents(bool bind);
};

class CKXSoundButtonsPanel : public CKXSoundButtonsPanelUI
{
public:
    CKXSoundButtonsPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXSoundButtonsPanel() override;

    // Closes the preview and shows the item's name, or "None"; the changed flag stays.
    void SetSound(CKXResourceItemInfo* item);
    CKXResourceItemInfo* GetSound() const { return m_sound; }
    // The sound's resource id; 0 for none.
    int GetSoundId() const;
    bool IsSoundChanged() const { return m_changed; }
    void SetSoundChanged(bool changed) { m_changed = changed; }
    // The document whose project supplies project sounds; null for the library alone.
    void SetDocument(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetDocument() const { return m_document; }
    // Closes the player and releases the resource files it read.
    void ClosePreview();

    CKXMediaPlayer* GetPlayer() const { return m_player.get(); }
    bool IsPlayingShown() const { return m_playingShown; }
    bool IsTimerRunning() const { return m_timer.IsRunning(); }

protected:
    void OnSelectSound(wxCommandEvent& event) override;
    void OnRemoveSound(wxCommandEvent& event) override;
    void OnUpdateRemoveButton(wxUpdateUIEvent& event) override { OnUpdateSoundButtons(event); }
    void OnPlaySound(wxCommandEvent& event) override;
    void OnUpdatePlayButton(wxUpdateUIEvent& event) override { OnUpdateSoundButtons(event); }
    void OnChangeVolume(wxCommandEvent& event) override;
    void OnUpdateVolumeButton(wxUpdateUIEvent& event) override { OnUpdateSoundButtons(event); }
    void OnUpdateSoundButtons(wxUpdateUIEvent& event);
    void OnTimer(wxTimerEvent& event);

private:
    void ShowPlaying(bool playing);

    CKXResourceItemInfo* m_sound = nullptr;
    bool m_changed = false;
    bool m_playingShown = false;
    KXCommandDocument* m_document = nullptr;
    std::unique_ptr<CKXMediaPlayer> m_player;
    std::vector<CKXResourceFile> m_files;
    wxTimer m_timer;
    wxBitmap m_playImage;
    wxBitmap m_stopImage;
    CKXOutputVolumeSlider* m_volumePopup = nullptr;
};

class CKXClickSoundOptionPanelUI : public wxPanel
{
public:
    CKXClickSoundOptionPanelUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

protected:
    CKXSoundButtonsPanel* m_leftClick = nullptr;
    CKXSoundButtonsPanel* m_rightClick = nullptr;
    CKXSoundButtonsPanel* m_doubleClick = nullptr;
};

class CKXClickSoundOptionPanel : public CKXClickSoundOptionPanelUI
{
public:
    CKXClickSoundOptionPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    CKXSoundButtonsPanel* GetLeftClickRow() const { return m_leftClick; }
    CKXSoundButtonsPanel* GetRightClickRow() const { return m_rightClick; }
    CKXSoundButtonsPanel* GetDoubleClickRow() const { return m_doubleClick; }

    // The record's three sounds, each looked up in the library or the row's project; an id
    // that finds nothing shows none. Null: no sound in any row.
    void SetSounds(const CKXCursorPathOptions* options);
    void SetSoundsChanged(bool changed);
    bool AnySoundChanged() const;
    // Copies the rows the user changed into the record (0 for none). A row left alone keeps
    // the record's id, also one whose resource could not be found.
    void GetSounds(CKXCursorPathOptions* options) const;
    void ClosePreviews();
    void SetDocument(KXCommandDocument* document);
};
