// The layout shared by the "Annotation" and "Interaction" option pages: the list of object
// kinds on the left, and on the right one group of controls for every kind of default a new
// object takes. Every group is built here; the pages show the groups the selected kind uses.
//
// Each control's event is bound to a virtual handler that only lets the event pass; the pages
// override the handlers. Controls without a label of their own carry a window name (see the
// constructor) so that tests and tools can find them. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/clrpicker.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

class CKXClickSoundOptionPanel;
class CKXSoundButtonsPanel;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxRadioButton;
class wxSizer;
class wxStaticBoxSizer;
class wxStaticText;

class CKXControlOptionPageUI : public wxPanel
{
public:
    // wxTAB_TRAVERSAL is what lets the Tab key move between the page's controls, so a caller that
    // passes a style of its own should keep that flag in it.
    CKXControlOptionPageUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXControlOptionPageUI() override;

    // The page keeps ownership; callers must not delete the list. The selected position is more
    // than a display detail: the pages use it as the index into their records and into their
    // loaded and modified bits, so sorting the list or inserting a row from outside would pair
    // kinds with the wrong records.
    wxListBox* GetKindList() const { return m_kindList; }

protected:
    // The type, colour, opacity and size of one click's effect.
    struct ClickEffectControls
    {
        // These are plain pointers to windows and sizers that wxWidgets deletes with their
        // parents. The struct can therefore be copied, as when CreateClickEffect returns one by
        // value, and must never delete anything.
        wxStaticBoxSizer* group = nullptr;
        // The page fills this in order of effect number, so the selected position is stored as the
        // effect type without a lookup. Position 0 means no effect, and the update handlers enable
        // their controls for positions above 0.
        wxChoice* type = nullptr;
        wxStaticText* colourLabel = nullptr;
        // Supplies red, green and blue. The alpha of the picked colour is ignored in favour of the
        // one already stored, which belongs to the opacity control.
        wxColourPickerCtrl* colour = nullptr;
        wxStaticText* opacityLabel = nullptr;
        // Holds an alpha value from 0 to 255, not a percentage: 255 is shown for a colour that is
        // not set, and the value goes straight into the alpha byte of the stored colour.
        wxSpinCtrl* opacity = nullptr;
        wxStaticText* sizeLabel = nullptr;
        // Shown from and stored to the effect's radius, not its diameter.
        wxSpinCtrl* size = nullptr;
    };

    // The pages also call this directly with an empty wxCommandEvent after selecting a row in
    // code, because SetSelection sends no event. An override must read the selection from
    // m_kindList and not from the event.
    virtual void OnObjectKindSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSnapToActionClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGenerateTextClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAutoFitClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChangeTextClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChangeShapeClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChangeStyleClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreviewEraseBackground(wxEraseEvent& event) { event.Skip(); }
    virtual void OnPreviewPaint(wxPaintEvent& event) { event.Skip(); }
    virtual void OnPreviewSize(wxSizeEvent& event) { event.Skip(); }
    virtual void OnPreferredSizeChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnDurationChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnEntranceEffectSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEntranceDurationChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnEntranceDirectionSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExitEffectSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExitDurationChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnExitDirectionSelected(wxCommandEvent& event) { event.Skip(); }
    // One handler serves the four mode boxes. The override reads all of them and builds the whole
    // mask again, so it need not know which box was clicked.
    virtual void OnShowModeClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnContinuePresentationSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGoToNextSlideSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMaxAttemptsChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnPointsChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnAttachedMessageClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHighlightTypeSelected(wxCommandEvent& event) { event.Skip(); }
    // Update-UI events are sent repeatedly while the program is idle, so overrides of this kind
    // should do nothing beyond setting the enabled state from the current selection.
    virtual void OnUpdateHighlightUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnHighlightColourChanged(wxColourPickerEvent& event) { event.Skip(); }
    virtual void OnHighlightOpacityChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnHighlightSizeChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnStraightPathSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCurvedPathSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChangeCursorClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCursorShapePaint(wxPaintEvent& event) { event.Skip(); }
    virtual void OnLeftClickEffectSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateLeftClickEffectUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnLeftClickColourChanged(wxColourPickerEvent& event) { event.Skip(); }
    virtual void OnLeftClickOpacityChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnLeftClickSizeChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnRightClickEffectSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRightClickEffectUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRightClickColourChanged(wxColourPickerEvent& event) { event.Skip(); }
    virtual void OnRightClickOpacityChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnRightClickSizeChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnDoubleClickEffectSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateDoubleClickEffectUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnDoubleClickColourChanged(wxColourPickerEvent& event) { event.Skip(); }
    virtual void OnDoubleClickOpacityChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnDoubleClickSizeChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnSampleRateSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChannelsSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBitRateSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuestionButtonClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnZoomDurationChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnZoomScaleChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnLabelIndentationChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void OnAnswerLayoutSelected(wxCommandEvent& event) { event.Skip(); }
    // The override ignores the event and enables the label and the spin control itself, so that
    // both follow the "fixed" button together.
    virtual void OnUpdateLabelIndentationUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRestoreDefaultsClicked(wxCommandEvent& event) { event.Skip(); }

    // Shows or hides a group with its box and every control in it.
    static void ShowGroup(wxSizer* group, bool show);

    wxListBox* m_kindList = nullptr;
    wxBoxSizer* m_column = nullptr;

    // 1: text and preview
    wxStaticBoxSizer* m_textGroup = nullptr;
    // Belongs to the Shape kind alone. Showing m_textGroup shows every control in it, so this box
    // and m_generateText have to be hidden again after the group is shown.
    wxCheckBox* m_snapToAction = nullptr;
    wxCheckBox* m_generateText = nullptr;
    wxCheckBox* m_autoFit = nullptr;
    wxButton* m_changeText = nullptr;
    wxBoxSizer* m_shapeStyleRow = nullptr;
    wxButton* m_changeShape = nullptr;
    wxButton* m_changeStyle = nullptr;
    wxStaticBoxSizer* m_previewGroup = nullptr;
    wxPanel* m_preview = nullptr;
    // 2: preferred size and timing
    wxStaticBoxSizer* m_sizeGroup = nullptr;
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxStaticBoxSizer* m_timingGroup = nullptr;
    wxSpinCtrl* m_duration = nullptr;
    // 3: transition effects
    wxStaticBoxSizer* m_transitionGroup = nullptr;
    // The page refills this and m_exit on each change of kind, because Spotlight offers fewer
    // effects. Positions index the page's effect table, so the order of the entries must match
    // that table.
    wxChoice* m_entrance = nullptr;
    wxStaticText* m_entranceDurationLabel = nullptr;
    wxSpinCtrl* m_entranceDuration = nullptr;
    wxStaticText* m_entranceDirectionLabel = nullptr;
    // Positions here are not direction ids. The page translates through its direction table both
    // when it shows a record and when it stores a choice.
    wxComboBox* m_entranceDirection = nullptr;
    wxChoice* m_exit = nullptr;
    wxStaticText* m_exitDurationLabel = nullptr;
    wxSpinCtrl* m_exitDuration = nullptr;
    wxStaticText* m_exitDirectionLabel = nullptr;
    wxComboBox* m_exitDirection = nullptr;
    // 4: show in mode
    wxStaticBoxSizer* m_showModeGroup = nullptr;
    // Disabled and cleared while the Feedback kind is selected; the other three mode boxes stay
    // usable.
    wxCheckBox* m_showDemo = nullptr;
    wxCheckBox* m_showTutorial = nullptr;
    wxCheckBox* m_showPractice = nullptr;
    wxCheckBox* m_showTest = nullptr;
    // 5: default action and scoring
    wxStaticBoxSizer* m_actionGroup = nullptr;
    // The two buttons show one flag of the record, whether to go to the next slide: this one is on
    // when the flag is false, m_goToNextSlide when it is true. Code that sets one must set the
    // other to match.
    wxRadioButton* m_continuePresentation = nullptr;
    wxRadioButton* m_goToNextSlide = nullptr;
    wxStaticBoxSizer* m_scoringGroup = nullptr;
    wxStaticText* m_maxAttemptsLabel = nullptr;
    wxSpinCtrl* m_maxAttempts = nullptr;
    wxStaticText* m_pointsLabel = nullptr;
    wxSpinCtrl* m_points = nullptr;
    // 6: attached message
    wxStaticBoxSizer* m_messageGroup = nullptr;
    wxCheckBox* m_hasCorrect = nullptr;
    wxCheckBox* m_hasIncorrect = nullptr;
    wxCheckBox* m_hasIncomplete = nullptr;
    wxCheckBox* m_hasHint = nullptr;
    wxCheckBox* m_hasTimeout = nullptr;
    // 7: click sound
    wxStaticBoxSizer* m_clickSoundGroup = nullptr;
    // Keeps a newly picked sound, with a changed flag, until the page collects it on a change of
    // kind or on saving. Until then the record still has the old sound.
    CKXSoundButtonsPanel* m_clickSound = nullptr;
    // 8: cursor highlight
    wxStaticBoxSizer* m_highlightGroup = nullptr;
    // The position is one more than the stored highlight type: a stored -1 is position 0, a stored
    // 1 is position 2.
    wxChoice* m_highlightType = nullptr;
    wxStaticText* m_highlightColourLabel = nullptr;
    wxColourPickerCtrl* m_highlightColour = nullptr;
    wxStaticText* m_highlightOpacityLabel = nullptr;
    wxSpinCtrl* m_highlightOpacity = nullptr;
    wxStaticText* m_highlightSizeLabel = nullptr;
    wxSpinCtrl* m_highlightSize = nullptr;
    // 9: movement path and cursor shape
    wxStaticBoxSizer* m_pathGroup = nullptr;
    wxRadioButton* m_straight = nullptr;
    wxRadioButton* m_curved = nullptr;
    wxStaticBoxSizer* m_cursorGroup = nullptr;
    wxButton* m_changeCursor = nullptr;
    wxPanel* m_cursorPanel = nullptr;
    // 10: the cursor path's click sounds
    CKXClickSoundOptionPanel* m_clickSounds = nullptr;
    // 11: click effects
    wxStaticBoxSizer* m_clickEffectGroup = nullptr;
    ClickEffectControls m_leftClick;
    ClickEffectControls m_rightClick;
    ClickEffectControls m_doubleClick;
    // 12: audio settings
    wxStaticBoxSizer* m_audioGroup = nullptr;
    // This and the next two lists are filled, selected and read back as text, so the function that
    // formats a value and the one that parses it have to agree.
    wxChoice* m_sampleRate = nullptr;
    wxChoice* m_channels = nullptr;
    wxChoice* m_bitRate = nullptr;
    // 13: question buttons
    wxStaticBoxSizer* m_questionButtonGroup = nullptr;
    wxCheckBox* m_hasClear = nullptr;
    wxCheckBox* m_hasSkip = nullptr;
    wxCheckBox* m_hasBack = nullptr;
    wxCheckBox* m_hasSubmit = nullptr;
    // 14: zooming transition
    wxStaticBoxSizer* m_zoomGroup = nullptr;
    wxSpinCtrl* m_zoomDuration = nullptr;
    wxSpinCtrl* m_zoomScale = nullptr;
    // 15: answer layout
    wxStaticBoxSizer* m_answerLayoutGroup = nullptr;
    // Stands for a stored indentation of zero or more, and m_flexible for a negative one. There is
    // no separate layout flag in the record.
    wxRadioButton* m_fixed = nullptr;
    wxStaticText* m_indentationLabel = nullptr;
    // Used while m_fixed is on. For a flexible layout it shows 10 as a starting value, which is
    // not stored until the user switches to fixed or changes the number.
    wxSpinCtrl* m_indentation = nullptr;
    wxRadioButton* m_flexible = nullptr;

    wxButton* m_restoreDefaults = nullptr;

private:
    void CreateControls();
    // Needs the windows themselves, so it can run only after CreateControls has filled the
    // pointers. A pointer to a virtual handler is dispatched at the time of the call, so binding
    // the base's methods is enough to reach the overrides of a page.
    void BindEvents();
    ClickEffectControls CreateClickEffect(wxStaticBoxSizer* parent, const wxString& title, const wxString& name);
    // Binds and remembers how to unbind, so that the destructor undoes the bindings in order.
    template <class Event, class Handler>
    void BindTo(wxWindow* window, const wxEventTypeTag<Event>& type, void (Handler::*method)(Event&));

    // The stored calls refer to child windows, so they must run while those windows still exist.
    // That means in this class's own destructor, since the wxWindow base deletes the children
    // afterwards.
    std::vector<std::function<void()>> m_unbinds;
};
