// The "Annotation" and "Interaction" option pages: the defaults new slide objects take, one
// record per object kind. A kind's record is read the first time the kind is selected (the
// built-in values, then the settings store, then the bound project's table), every change
// goes into the record at once, and Save writes only the kinds that changed: to the settings
// store, or to the project's settings table once SetDocument bound a document.
//
// Sound ids whose resource cannot be found show "None" but are written back only when the
// user changed that sound, so a library that cannot be read for a moment never clears them.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>

#include "dialogs/options/kxcontroloptionpageui.h"
#include "dialogs/options/kxoptiondialog.h"
#include "graphics/context/contextbase.h"

class CKXClosedCaptionOptions;
class CKXConfigsTableMan;
class CKXControlOptions;
class CKXCursorPathOptions;
class CKXNote;
class CKXProject;
class CKXZoomAreaOptions;
class KXCommandDocument;

// Shape choices reach the page as choice events with this id and the shape type as value.
inline constexpr int kxSHAPE_SELECTED_ID = 6999;

class CKXControlOptionPanel : public CKXControlOptionPageUI, public CKXOptionPage
{
public:
    CKXControlOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXControlOptionPanel() override;

    void Load() override;
    void Save() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;

    // Selects the entry whose text matches, in any letter case; false, changing nothing,
    // when none does.
    virtual bool SelectObjectKind(const wxString& text);
    // Before Load: the pages then edit the document's project's own defaults.
    virtual void SetDocument(KXCommandDocument* document);
    virtual void OnShapeSelected(wxCommandEvent& event);
    // Fills the controls from a record without counting it as an edit.
    virtual void ShowOptions(CKXControlOptions* options, int index);
    // The style types "Change Style" offers.
    virtual int GetStyleTypeFilter() const { return 1; }

    void ApplyTransitionEffect(int index, bool exit);
    void ShowCursorPathOptions();
    CKXProject* GetProject() const;
    KXCommandDocument* GetDocument() const { return m_document; }

    // The record of list entry index; null for entries without one of their own.
    CKXControlOptions* GetRecord(int index) const;
    CKXCursorPathOptions* GetCursorPathOptions() const { return m_cursorPath.get(); }
    CKXZoomAreaOptions* GetZoomOptions() const { return m_zoom.get(); }
    bool IsEntryModified(int index) const;
    int GetCurrentIndex() const { return m_current; }
    // The last Save met a write the target table refused: the edits are kept as unsaved and
    // the project is not marked modified.
    bool HasWriteFailed() const { return m_writeFailed; }

    // The preview as last drawn, how many times it was drawn, and the note it showed (null
    // when none).
    const CKXGraphicsBitmap& GetPreviewBitmap() const { return m_previewBitmap; }
    int GetPreviewDrawCount() const { return m_previewDraws; }
    const CKXNote* GetPreviewNote() const { return m_previewNote.get(); }
    const wxBitmap& GetCursorBitmap() const { return m_cursorBitmap; }
    const wxPoint& GetCursorHotSpot() const { return m_hotSpot; }

protected:
    // The effect and direction tables: an id with its entrance and exit labels.
    struct EffectChoice
    {
        int id;
        wxString entrance;
        wxString exit;
    };

    void OnObjectKindSelected(wxCommandEvent& event) override;
    void OnSnapToActionClicked(wxCommandEvent& event) override;
    void OnGenerateTextClicked(wxCommandEvent& event) override;
    void OnAutoFitClicked(wxCommandEvent& event) override;
    void OnPreviewEraseBackground(wxEraseEvent& event) override;
    void OnPreviewSize(wxSizeEvent& event) override;
    void OnPreviewPaint(wxPaintEvent& event) override;
    void OnCursorShapePaint(wxPaintEvent& event) override;
    void OnChangeTextClicked(wxCommandEvent& event) override;
    void OnChangeShapeClicked(wxCommandEvent& event) override;
    void OnChangeStyleClicked(wxCommandEvent& event) override;
    void OnChangeCursorClicked(wxCommandEvent& event) override;
    void OnPreferredSizeChanged(wxSpinEvent& event) override;
    void OnDurationChanged(wxSpinEvent& event) override;
    void OnEntranceEffectSelected(wxCommandEvent& event) override;
    void OnEntranceDurationChanged(wxSpinEvent& event) override;
    void OnEntranceDirectionSelected(wxCommandEvent& event) override;
    void OnExitEffectSelected(wxCommandEvent& event) override;
    void OnExitDurationChanged(wxSpinEvent& event) override;
    void OnExitDirectionSelected(wxCommandEvent& event) override;
    void OnShowModeClicked(wxCommandEvent& event) override;
    void OnHighlightTypeSelected(wxCommandEvent& event) override;
    void OnUpdateHighlightUI(wxUpdateUIEvent& event) override;
    void OnHighlightColourChanged(wxColourPickerEvent& event) override;
    void OnHighlightOpacityChanged(wxSpinEvent& event) override;
    void OnHighlightSizeChanged(wxSpinEvent& event) override;
    void OnStraightPathSelected(wxCommandEvent& event) override;
    void OnCurvedPathSelected(wxCommandEvent& event) override;
    void OnLeftClickEffectSelected(wxCommandEvent& event) override;
    void OnUpdateLeftClickEffectUI(wxUpdateUIEvent& event) override;
    void OnLeftClickColourChanged(wxColourPickerEvent& event) override;
    void OnLeftClickOpacityChanged(wxSpinEvent& event) override;
    void OnLeftClickSizeChanged(wxSpinEvent& event) override;
    void OnRightClickEffectSelected(wxCommandEvent& event) override;
    void OnUpdateRightClickEffectUI(wxUpdateUIEvent& event) override;
    void OnRightClickColourChanged(wxColourPickerEvent& event) override;
    void OnRightClickOpacityChanged(wxSpinEvent& event) override;
    void OnRightClickSizeChanged(wxSpinEvent& event) override;
    void OnDoubleClickEffectSelected(wxCommandEvent& event) override;
    void OnUpdateDoubleClickEffectUI(wxUpdateUIEvent& event) override;
    void OnDoubleClickColourChanged(wxColourPickerEvent& event) override;
    void OnDoubleClickOpacityChanged(wxSpinEvent& event) override;
    void OnDoubleClickSizeChanged(wxSpinEvent& event) override;
    void OnSampleRateSelected(wxCommandEvent& event) override;
    void OnChannelsSelected(wxCommandEvent& event) override;
    void OnBitRateSelected(wxCommandEvent& event) override;
    void OnZoomDurationChanged(wxSpinEvent& event) override;
    void OnZoomScaleChanged(wxSpinEvent& event) override;
    void OnRestoreDefaultsClicked(wxCommandEvent& event) override;

    // The preview bitmap at the panel's size, the checkerboard drawn; null without a context.
    std::unique_ptr<CKXGraphicsContext> StartPreview(int& width, int& height);
    // Draws the selected kind as a note into the preview.
    void DrawNotePreview(CKXGraphicsContext& context, int width, int height);
    // Copies the preview bitmap onto the panel.
    void PaintPreview();
    void SetPreviewNote(std::unique_ptr<CKXNote> note);
    void RefreshPreview();

    // The selected entry when it has a record (and, with only >= 0, is that entry); else -1.
    int EditableSelection(int only = -1) const;
    void MarkModified(int index);
    // Reads a record the first time its entry is selected.
    void LoadRecordOnce(int index, CKXControlOptions* options);
    template <class Options>
    void LoadTrackRecordOnce(int index, Options& options);
    // The settings table Save writes to.
    CKXConfigsTableMan* GetTargetTable() const;
    // After the writes into table that began with failed refused writes: marks the project
    // modified and the page saved, or keeps the edits when a write was refused.
    void FinishSave(CKXConfigsTableMan* table, int failed);
    // The dialog grows when the groups now shown need more room than it has.
    void FitShownGroups();
    void ShowShowModes(int mode);
    // The four sound rows.
    std::vector<CKXSoundButtonsPanel*> SoundRows() const;
    // Resets the records and the bit sets for a list of count entries.
    void ResetEntries(size_t count);
    // Stores a click's effect colour in the cursor-path record.
    void StoreClickColour(int click, const ClickEffectControls& controls, bool alphaFromSpin);
    void StoreClickValue(int click, const ClickEffectControls& controls, bool type);
    void ShowClickEffect(int click, const ClickEffectControls& controls);

    std::vector<std::unique_ptr<CKXControlOptions>> m_records;
    std::vector<bool> m_loadedBits;
    std::vector<bool> m_modifiedBits;
    int m_current = -1;
    KXCommandDocument* m_document = nullptr;
    bool m_filling = true;
    bool m_writeFailed = false;
    bool m_transitionsShown = false;
    bool m_previewDirty = true;
    bool m_cursorDirty = true;
    wxPoint m_hotSpot;
    CKXGraphicsBitmap m_previewBitmap;
    int m_previewDraws = 0;
    std::unique_ptr<CKXNote> m_previewNote;
    wxBitmap m_cursorBitmap;
    std::unique_ptr<CKXCursorPathOptions> m_cursorPath;
    std::unique_ptr<CKXZoomAreaOptions> m_zoom;
    std::unique_ptr<CKXClosedCaptionOptions> m_closedCaption;
    std::vector<EffectChoice> m_effects;
    std::vector<EffectChoice> m_directions;

    // Entry positions; -1 when the page's list has no such entry.
    int m_posShape = -1;
    int m_posSpotlight = -1;
    int m_posFeedback = -1;
    int m_posQuestionTitle = -1;
    int m_posAnswerLabel = -1;
    int m_posImage = -1;
    int m_posAudio = -1;
    int m_posVideo = -1;
    int m_posCursorPath = -1;
    int m_posZoom = -1;
    int m_posClosedCaption = -1;
};

class CKXInputOptionPanel : public CKXControlOptionPanel
{
public:
    CKXInputOptionPanel(wxWindow* parent, wxWindowID id);
    ~CKXInputOptionPanel() override;

    void Load() override;
    void Save() override;
    void OnShapeSelected(wxCommandEvent& event) override;
    void ShowOptions(CKXControlOptions* options, int index) override;
    int GetStyleTypeFilter() const override;

protected:
    void OnObjectKindSelected(wxCommandEvent& event) override;
    void OnPreviewPaint(wxPaintEvent& event) override;
    void OnContinuePresentationSelected(wxCommandEvent& event) override;
    void OnGoToNextSlideSelected(wxCommandEvent& event) override;
    void OnMaxAttemptsChanged(wxSpinEvent& event) override;
    void OnPointsChanged(wxSpinEvent& event) override;
    void OnAttachedMessageClicked(wxCommandEvent& event) override;
    void OnQuestionButtonClicked(wxCommandEvent& event) override;
    void OnLabelIndentationChanged(wxSpinEvent& event) override;
    void OnAnswerLayoutSelected(wxCommandEvent& event) override;
    void OnUpdateLabelIndentationUI(wxUpdateUIEvent& event) override;

    // Takes a changed "Click Sound" row into the record of entry index when it has one.
    void TakeClickSound(int index);
    void StoreAnswerLayout();

    int m_posMouseClick = -1;
    int m_posTextBox = -1;
    int m_posKeyStroke = -1;
    int m_posMouseHover = -1;
    int m_posButton = -1;
    int m_posQuestion = -1;
    int m_posRadioButton = -1;
    int m_posCheckbox = -1;
};
