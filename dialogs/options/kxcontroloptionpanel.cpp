/*
 * Drives the option pages for annotation and interaction objects: choosing a kind in the list
 * loads its record, the record fills the controls, and the handlers write edits back and set a
 * modified bit that Save later goes by. The list position ties it together, since it indexes
 * m_records and both bit vectors; cursor path, zoom and closed caption come after the records and
 * live in members of their own. Click sounds wait in their rows until the kind changes or Save
 * collects them. SetDocument has to come before Load, which reads the document to build the list.
 * The interaction page reuses this machinery with its own kinds and records.
 */
#include "dialogs/options/kxcontroloptionpanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "commands/kxdocobserver.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxconfigwrites.h"
#include "core/kxvaluetext.h"
#include "dialogs/options/kxsoundbuttonspanel.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// Click types of the cursor-path record.
constexpr int kLeftClick = 1;
constexpr int kRightClick = 3;
constexpr int kLeftDoubleClick = 4;
// None, circle, concentric circles, rectangle.
constexpr int kClickEffectTypes = 4;

// Fills without changing the length, so the bits keep matching the list positions. ResetEntries is
// the place where the length is set.
void SetBits(std::vector<bool>& bits, bool value)
{
    std::fill(bits.begin(), bits.end(), value);
}

} // namespace

// ---- Annotation

CKXControlOptionPanel::CKXControlOptionPanel(wxWindow* parent, wxWindowID id)
    : CKXControlOptionPageUI(parent, id, wxDefaultPosition, wxSize(712, 1052), wxTAB_TRAVERSAL)
{
    // Each row is an id, the entrance label and the exit label. Here the ids equal the positions;
    // ApplyTransitionEffect still translates from position to id, so the two may drift apart only
    // if every user goes through the table.
    m_effects = {{0, _("None"), _("None")},
                 {1, _("Fade In"), _("Fade Out")},
                 {2, _("Fly In"), _("Fly Out")},
                 {3, _("Peek In"), _("Peek Out")},
                 {4, _("Wipe"), _("Wipe")}};
    // The order is the one shown to the user and differs from the ids: "From Right" has id 3 but
    // position 2. Storing a combo position as an id would therefore pick another direction.
    m_directions = {{2, _("From Left"), _("To Left")},
                    {4, _("From Top"), _("To Top")},
                    {3, _("From Right"), _("To Right")},
                    {1, _("From Bottom"), _("To Bottom")},
                    {7, _("From Top-Left"), _("To Top-Left")},
                    {8, _("From Top-Right"), _("To Top-Right")},
                    {5, _("From Bottom-Left"), _("To Bottom-Left")},
                    {6, _("From Bottom-Right"), _("To Bottom-Right")}};
    for (const EffectChoice& effect : m_effects) {
        m_entrance->Append(effect.entrance);
        m_exit->Append(effect.exit);
    }
    for (const EffectChoice& direction : m_directions) {
        m_entranceDirection->Append(direction.entrance);
        m_exitDirection->Append(direction.exit);
    }
    // An initial fill only: OnObjectKindSelected clears and refills both effect lists, while the
    // direction lists keep these entries for the life of the page.
    m_entrance->SetSelection(0);
    m_exit->SetSelection(0);
    // The entries are formatted text. ShowOptions selects by the same formatted text and the
    // handlers parse it back, so all three must use the matching kxFormat and kxParse functions.
    for (int rate : kxGetSampleRates())
        m_sampleRate->Append(kxFormatSampleRate(rate));
    for (int channels : kxGetChannelCounts())
        m_channels->Append(kxFormatChannels(channels));
    for (int bitrate : kxGetBitrates())
        m_bitRate->Append(kxFormatBitrate(bitrate));
    // Adds the effects in numeric order from 0 to 3, which makes the position equal to the effect
    // type. ShowClickEffect and StoreClickValue rely on that and use no table.
    for (const ClickEffectControls* click : {&m_leftClick, &m_rightClick, &m_doubleClick}) {
        for (int type = 0; type < kClickEffectTypes; ++type)
            click->type->Append(CKXClickPoint::GetEffectName(type));
        click->type->SetSelection(0);
    }
    m_filling = false;
    m_previewDirty = true;
    m_cursorDirty = true;
    m_hotSpot = wxPoint(0, 0);
    // The shape arrives as a choice event with its own id and the shape number as its integer.
    // Unbind in the destructor must repeat the same event type, method, object and id, or it finds
    // nothing to remove.
    Bind(wxEVT_CHOICE, &CKXControlOptionPanel::OnShapeSelected, this, kxSHAPE_SELECTED_ID);

    m_snapToAction->Hide();
    m_generateText->Hide();
    // These groups start hidden and are switched on per kind. The interaction page's constructor
    // runs after this one and shows again the groups it needs.
    for (wxSizer* group : {m_actionGroup, m_scoringGroup, m_messageGroup, m_clickSoundGroup, m_highlightGroup,
                           m_cursorGroup, m_pathGroup, m_clickEffectGroup, m_audioGroup, m_questionButtonGroup,
                           m_zoomGroup, m_answerLayoutGroup})
        ShowGroup(static_cast<wxSizer*>(group), false);
    m_clickSounds->Hide();
    // These three sets of options are not part of m_records, so GetRecord returns null for their
    // list positions and the code handles them by comparing positions.
    m_cursorPath = std::make_unique<CKXCursorPathOptions>();
    m_zoom = std::make_unique<CKXZoomAreaOptions>();
    m_closedCaption = std::make_unique<CKXClosedCaptionOptions>();
    // The starting size is no minimum: the dialogs size themselves to the groups shown, which
    // keeps them on a screen of 1080 pixels and less.
    SetMinSize(wxDefaultSize);
    Layout();
}

CKXControlOptionPanel::~CKXControlOptionPanel()
{
    // Repeats what the interaction page's destructor has already done when the object is one;
    // clearing empty vectors does no harm.
    ClearEntries();
    Unbind(wxEVT_CHOICE, &CKXControlOptionPanel::OnShapeSelected, this, kxSHAPE_SELECTED_ID);
    SetPreviewNote(nullptr);
}

// Clears the records and both bit vectors together, because an index valid in one must be valid in
// the others. The cursor path, zoom and closed caption options are left as they are.
void CKXControlOptionPanel::ClearEntries()
{
    m_records.clear();
    m_loadedBits.clear();
    m_modifiedBits.clear();
}

// Null means that the application's defaults are being edited, not a project's. Loading then skips
// the project table and saving goes to the application's table.
CKXProject* CKXControlOptionPanel::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// Null is a normal answer: it covers no selection (-1) and the kinds stored outside m_records.
// Callers use it to tell the two sorts of kind apart.
CKXControlOptions* CKXControlOptionPanel::GetRecord(int index) const
{
    return index >= 0 && index < static_cast<int>(m_records.size()) ? m_records[static_cast<size_t>(index)].get()
                                                                      : nullptr;
}

// Accepts any index, so Save can pass a position that was never assigned to a row and get false.
bool CKXControlOptionPanel::IsEntryModified(int index) const
{
    return index >= 0 && index < static_cast<int>(m_modifiedBits.size()) && m_modifiedBits[static_cast<size_t>(index)];
}

// The rows of the cursor path and the single row for clicks, taken together so that changed flags
// are read and reset in one way. The pointers are borrowed from the page.
std::vector<CKXSoundButtonsPanel*> CKXControlOptionPanel::SoundRows() const
{
    return {m_clickSounds->GetLeftClickRow(), m_clickSounds->GetRightClickRow(), m_clickSounds->GetDoubleClickRow(),
            m_clickSound};
}

// Count must cover all list rows that can be edited, including those without a record. With too
// small a count MarkModified would silently drop edits, and LoadRecordOnce, which does not check
// its index, would read past the end.
void CKXControlOptionPanel::ResetEntries(size_t count)
{
    m_loadedBits.assign(count, false);
    m_modifiedBits.assign(count, false);
    for (CKXSoundButtonsPanel* row : SoundRows())
        row->SetSoundChanged(false);
}

// Runs once; later calls return at the loaded check. The labels and the records are added in
// separate steps, and their order must agree: sixteen records take positions 0 to 15, then cursor
// path is 16, zoom 17 and closed caption 18.
void CKXControlOptionPanel::Load()
{
    if (IsLoaded())
        return;
    m_kindList->Clear();
    ClearEntries();
    // Append returns the new row's position, which is kept for the kinds that later code has to
    // recognise. A null pointer means that the kind needs no special treatment.
    const auto add = [this](const wxString& label, int* position) {
        const int at = m_kindList->Append(label);
        if (position)
            *position = at;
    };
    add(_("Shape"), &m_posShape);
    add(_("Highlight"), nullptr);
    add(_("Spotlight"), &m_posSpotlight);
    add(_("Feedback"), &m_posFeedback);
    add(_("Text Caption"), nullptr);
    add(_("Question Title"), &m_posQuestionTitle);
    add(_("Answer Label"), &m_posAnswerLabel);
    add(_("Correct"), nullptr);
    add(_("Incorrect"), nullptr);
    add(_("Hint"), nullptr);
    add(_("Complete"), nullptr);
    add(_("Incomplete"), nullptr);
    add(_("Timeout"), nullptr);
    add(_("Image"), &m_posImage);
    add(_("Audio"), &m_posAudio);
    add(_("Video"), &m_posVideo);
    add(_("Cursor Path"), &m_posCursorPath);
    add(_("Zoom-n-Pan"), &m_posZoom);
    // The project's captions take the application's defaults: nothing to edit per project.
    if (!m_document)
        add(_("Closed Caption"), &m_posClosedCaption);
    else
        m_posClosedCaption = -1;

    // Must follow the order of the labels above. For example, Feedback is the fourth label, so its
    // record is pushed fourth and GetRecord(3) finds it; a kind inserted in one list and not in
    // the other would shift all that follow.
    for (int noteType : {kxNOTE_SHAPE, kxNOTE_HIGHLIGHT, kxNOTE_SPOTLIGHT})
        m_records.push_back(std::make_unique<CKXNoteOptions>(noteType));
    m_records.push_back(std::make_unique<CKXControlFeedbackOptions>());
    for (int noteType : {kxNOTE_TEXT_CAPTION, kxNOTE_QUESTION_TITLE, kxNOTE_ANSWER_LABEL, kxNOTE_CORRECT,
                         kxNOTE_INCORRECT, kxNOTE_HINT, kxNOTE_COMPLETE, kxNOTE_INCOMPLETE, kxNOTE_TIMEOUT})
        m_records.push_back(std::make_unique<CKXNoteOptions>(noteType));
    m_records.push_back(std::make_unique<CKXControlOptions>(kxCONTROL_IMAGE));
    m_records.push_back(std::make_unique<CKXAudioOptions>());
    m_records.push_back(std::make_unique<CKXControlOptions>(kxCONTROL_VIDEO));

    // Uses the list's count and not the number of records, because the track kinds need bits too:
    // 19 rows without a document, 18 with one.
    ResetEntries(m_kindList->GetCount());
    m_kindList->SetSelection(0);
    wxCommandEvent none;
    // SetSelection sends no event, so the handler is called by hand to load and show the first
    // kind.
    OnObjectKindSelected(none);
    SetLoaded();
}

// Loads a record the first time its kind is selected. The bit then keeps it from being read again,
// which would throw away unsaved edits when the user goes to another kind and back.
void CKXControlOptionPanel::LoadRecordOnce(int index, CKXControlOptions* options)
{
    if (m_loadedBits[static_cast<size_t>(index)])
        return;
    // The order matters: the defaults come first and the project's table is read on top of them.
    // The other way round, the defaults would replace the project's values.
    options->LoadDefaults();
    if (CKXProject* project = GetProject())
        options->ReadFromConfig(project->GetConfigsTable());
    m_loadedBits[static_cast<size_t>(index)] = true;
}

// The same steps as LoadRecordOnce for options kept outside m_records. It is a template so that
// the three types can be passed as they are.
template <class Options>
void CKXControlOptionPanel::LoadTrackRecordOnce(int index, Options& options)
{
    if (m_loadedBits[static_cast<size_t>(index)])
        return;
    options.LoadDefaults();
    if (CKXProject* project = GetProject())
        options.ReadFromConfig(project->GetConfigsTable());
    m_loadedBits[static_cast<size_t>(index)] = true;
}

// Finishes the kind being left, decides which groups the new one shows, then loads and displays
// its options. The event is unused, so Load and SelectObjectKind can pass an empty one.
void CKXControlOptionPanel::OnObjectKindSelected(wxCommandEvent&)
{
    const int sel = m_kindList->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    {
        // Holds back repainting while many controls are shown and hidden. The block ends before
        // FitShownGroups, so drawing is on again when the window is resized.
        wxWindowUpdateLocker freeze(this);
        // The list already points at the new kind, so m_current is what tells which kind the
        // waiting sounds belong to. They must be collected before m_current changes, or they would
        // no longer be recognised as the cursor path's.
        if (m_clickSounds->AnySoundChanged() && m_current >= 0 && m_current == m_posCursorPath) {
            m_clickSounds->GetSounds(m_cursorPath.get());
            MarkModified(m_posCursorPath);
            m_clickSounds->SetSoundsChanged(false);
            m_clickSounds->ClosePreviews();
        }
        m_current = sel;
        CKXControlOptions* record = GetRecord(sel);
        const bool media = sel == m_posImage || sel == m_posAudio || sel == m_posVideo;
        // Kinds with text, a shape and a preferred size: those with a record, except Feedback and
        // the three media kinds. The track kinds have no record and so fall out as well.
        const bool noteLike = record && sel != m_posFeedback && !media;
        const bool titleOrLabel = sel == m_posQuestionTitle || sel == m_posAnswerLabel;

        m_showDemo->Enable(sel != m_posFeedback);
        ShowGroup(m_sizeGroup, noteLike);
        ShowGroup(m_previewGroup, noteLike);
        ShowGroup(m_textGroup, noteLike);
        ShowGroup(m_timingGroup, record && !media && !titleOrLabel);
        // Single controls are set after their groups, since ShowGroup shows everything in a group.
        // Placed earlier, this line would be undone and the box would appear for other kinds too.
        m_snapToAction->Show(sel == m_posShape);
        m_generateText->Show(sel == m_posShape);
        m_changeStyle->Show(record && !media);
        m_changeShape->Show(noteLike);
        const bool cursorPath = sel == m_posCursorPath;
        for (wxSizer* group : {static_cast<wxSizer*>(m_highlightGroup), static_cast<wxSizer*>(m_pathGroup),
                               static_cast<wxSizer*>(m_cursorGroup), static_cast<wxSizer*>(m_clickEffectGroup)})
            ShowGroup(group, cursorPath);
        m_clickSounds->Show(cursorPath);
        ShowGroup(m_showModeGroup, !titleOrLabel);
        ShowGroup(m_audioGroup, sel == m_posAudio);
        ShowGroup(m_zoomGroup, sel == m_posZoom);
        // Remembered in a member because ShowOptions needs the same answer: it leaves the
        // transition controls alone for kinds that do not show them, and so does not bring single
        // controls back into a hidden group.
        m_transitionsShown = record && sel != m_posFeedback && sel != m_posAudio && !titleOrLabel;
        ShowGroup(m_transitionGroup, m_transitionsShown);

        // The lists are refilled before ShowOptions runs, because that selects by position and
        // compares with the number of entries. Spotlight gets the first two rows of the table,
        // None and Fade.
        m_entrance->Clear();
        m_exit->Clear();
        const size_t effects = sel == m_posSpotlight ? 2 : m_effects.size();
        for (size_t i = 0; i < effects; ++i) {
            m_entrance->Append(m_effects[i].entrance);
            m_exit->Append(m_effects[i].exit);
        }

        // A kind with a record goes through ShowOptions; the three others load their own options
        // and fill their few controls here. Loading comes first in every branch, so the controls
        // never show a record that has not been read.
        if (record) {
            LoadRecordOnce(sel, record);
            ShowOptions(record, sel);
        } else if (sel == m_posCursorPath) {
            LoadTrackRecordOnce(sel, *m_cursorPath);
            ShowCursorPathOptions();
            ShowShowModes(m_cursorPath->GetShowMode());
        } else if (sel == m_posZoom) {
            LoadTrackRecordOnce(sel, *m_zoom);
            m_zoomDuration->SetValue(m_zoom->GetDuration());
            m_zoomScale->SetValue(m_zoom->GetScale());
            ShowShowModes(m_zoom->GetShowMode());
        } else if (sel == m_posClosedCaption) {
            LoadTrackRecordOnce(sel, *m_closedCaption);
            ShowShowModes(m_closedCaption->GetShowMode());
        }
        // Comes after ShowOptions, which may have ticked the box from the stored mode. The record
        // itself is not changed here, but the next click on a mode box stores the mask without the
        // demo bit.
        if (sel == m_posFeedback && m_showDemo->GetValue())
            m_showDemo->SetValue(false);
        Layout();
    }
    FitShownGroups();
}

// Enlarges the top-level window by what the page lacks and never asks for less. With a best size
// of 700 x 900 and a client size of 712 x 600, the width stays and the height grows by 300, unless
// the screen is smaller.
void CKXControlOptionPanel::FitShownGroups()
{
    const wxSize best = GetBestSize();
    const wxSize have = GetClientSize();
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top || top == this || (best.x <= have.x && best.y <= have.y))
        return;
    wxSize size = top->GetSize() + wxSize(std::max(0, best.x - have.x), std::max(0, best.y - have.y));
    // GetFromWindow can return wxNOT_FOUND, for instance for a window that is off every screen;
    // display 0 is used then, since wxDisplay needs a valid index.
    const int display = wxDisplay::GetFromWindow(top);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // Caps the size at the display's client area, which leaves out taskbars. The position is not
    // changed.
    size.DecTo(area.GetSize());
    top->SetSize(size);
    top->Layout();
}

// Takes the mode apart into one box per bit; OnShowModeClicked puts it together again. A bit
// without a box here is lost as soon as the user clicks one of the four.
void CKXControlOptionPanel::ShowShowModes(int mode)
{
    m_showDemo->SetValue((mode & kxSHOW_DEMO) != 0);
    m_showTutorial->SetValue((mode & kxSHOW_TUTORIAL) != 0);
    m_showPractice->SetValue((mode & kxSHOW_PRACTICE) != 0);
    m_showTest->SetValue((mode & kxSHOW_TEST) != 0);
}

// Compares with the labels as displayed, which are translated, and ignores case. If nothing
// matches it returns false and leaves the selection alone; the list must have been filled by Load.
bool CKXControlOptionPanel::SelectObjectKind(const wxString& text)
{
    for (unsigned i = 0; i < m_kindList->GetCount(); ++i) {
        if (m_kindList->GetString(i).CmpNoCase(text) == 0) {
            m_kindList->SetSelection(static_cast<int>(i));
            wxCommandEvent none;
            OnObjectKindSelected(none);
            return true;
        }
    }
    return false;
}

// Call this before Load. Load decides from m_document whether to list Closed Caption, and records
// already loaded are not read again when the document changes later.
void CKXControlOptionPanel::SetDocument(KXCommandDocument* document)
{
    m_document = document;
    m_clickSounds->SetDocument(document);
    m_clickSound->SetDocument(document);
}

// Copies a record into the controls. m_filling is on throughout, so a handler reached during the
// fill returns before it writes to the record or marks it as modified.
void CKXControlOptionPanel::ShowOptions(CKXControlOptions* options, int index)
{
    m_filling = true;
    m_width->SetValue(options->GetRect().width);
    m_height->SetValue(options->GetRect().height);
    m_duration->SetValue(options->GetDuration());
    ShowShowModes(options->GetShowMode());
    m_autoFit->SetValue(options->IsAutofit());
    if (m_transitionsShown) {
        // Turns an id into a position. Direction id 4 is found at position 1, "From Top"; an
        // unknown id gives 0, the first row, so the control always has a selection.
        const auto find = [](const std::vector<EffectChoice>& table, int id) {
            const auto at =
                std::find_if(table.begin(), table.end(), [id](const EffectChoice& c) { return c.id == id; });
            return at == table.end() ? 0 : static_cast<int>(at - table.begin());
        };
        const auto showSide = [&](wxSpinCtrl* duration, wxComboBox* direction, wxChoice* effect, int durationMs,
                                  int directionId, int effectId, bool exit) {
            duration->SetValue(durationMs);
            direction->SetSelection(find(m_directions, directionId));
            // If Spotlight's record has effect 3, the position found is 3 but the list has two
            // entries, so None is shown. The record keeps its 3 until the user picks an effect,
            // because storing is blocked during the fill.
            int at = find(m_effects, effectId);
            // A short list (Spotlight) shows an effect it does not offer as none.
            if (at >= static_cast<int>(effect->GetCount()))
                at = 0;
            effect->SetSelection(at);
            // Called for its effect on the controls: the group was shown as a whole, so the
            // duration and direction of an effect that has none must be hidden again.
            ApplyTransitionEffect(at, exit);
        };
        showSide(m_entranceDuration, m_entranceDirection, m_entrance, options->GetEntranceEffectDuration(),
                 options->GetEntranceEffectDirection(), options->GetEntranceEffectType(), false);
        showSide(m_exitDuration, m_exitDirection, m_exit, options->GetExitEffectDuration(),
                 options->GetExitEffectDirection(), options->GetExitEffectType(), true);
    }
    // The test for a negative index matters because a position of -1 marks a kind that is not in
    // the list, and -1 must not match it.
    if (index >= 0 && index == m_posAudio) {
        if (const auto* audio = dynamic_cast<const CKXAudioOptions*>(options)) {
            m_sampleRate->SetStringSelection(kxFormatSampleRate(audio->GetSampleRate()));
            m_channels->SetStringSelection(kxFormatChannels(audio->GetChannels()));
            m_bitRate->SetStringSelection(kxFormatBitrate(audio->GetBitRate()));
        }
    }
    if (GetRecord(index) && index != m_posImage && index != m_posAudio && index != m_posVideo) {
        if (const auto* note = dynamic_cast<const CKXNoteOptions*>(options)) {
            m_snapToAction->SetValue(note->IsSnapToAction());
            m_generateText->SetValue(note->IsGenerateTextFromAction());
        }
    }
    // Done while m_filling is still on, after all the controls have their values.
    RefreshPreview();
    m_filling = false;
}

// Index is a position in the effect list, not an id. None hides duration and direction, Fade shows
// the duration alone, and the other effects show both. Outside a fill it also stores the choice.
void CKXControlOptionPanel::ApplyTransitionEffect(int index, bool exit)
{
    const int effect =
        index >= 0 && index < static_cast<int>(m_effects.size()) ? m_effects[static_cast<size_t>(index)].id : 0;
    wxStaticText* durationLabel = exit ? m_exitDurationLabel : m_entranceDurationLabel;
    wxSpinCtrl* duration = exit ? m_exitDuration : m_entranceDuration;
    wxStaticText* directionLabel = exit ? m_exitDirectionLabel : m_entranceDirectionLabel;
    wxComboBox* direction = exit ? m_exitDirection : m_entranceDirection;
    durationLabel->Show(effect != 0);
    duration->Show(effect != 0);
    directionLabel->Show(effect != 0 && effect != 1);
    direction->Show(effect != 0 && effect != 1);
    // Hidden controls give up their space in the sizer, so the group is laid out again to close or
    // open the gaps.
    m_transitionGroup->Layout();
    if (m_filling)
        return;
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    CKXControlOptions* record = GetRecord(sel);
    // The record takes the three values together, so the stored duration and direction are passed
    // back unchanged. Going from Fly to None and back to Fly thus keeps the earlier settings.
    if (exit)
        record->SetExitEffect(effect, record->GetExitEffectDuration(), record->GetExitEffectDirection());
    else
        record->SetEntranceEffect(effect, record->GetEntranceEffectDuration(), record->GetEntranceEffectDirection());
    MarkModified(sel);
}

// Returns the selected position if the user may be editing a record now, and -1 otherwise. A
// result of 0 or more is also a valid index into m_records, so callers use GetRecord on it without
// a null check. An `only` of -1 accepts every kind.
int CKXControlOptionPanel::EditableSelection(int only) const
{
    if (m_filling)
        return -1;
    const int sel = m_kindList->GetSelection();
    // Positions past the records, such as the cursor path, give -1 here; their handlers compare
    // the selection with the kind's position instead.
    if (sel < 0 || sel >= static_cast<int>(m_records.size()))
        return -1;
    if (only != -1 && sel != only)
        return -1;
    return sel;
}

// Ignores an index outside the bits, so callers need not check it. The bit is what IsModified
// reports and what Save goes by.
void CKXControlOptionPanel::MarkModified(int index)
{
    if (index >= 0 && index < static_cast<int>(m_modifiedBits.size()))
        m_modifiedBits[static_cast<size_t>(index)] = true;
}

void CKXControlOptionPanel::OnSnapToActionClicked(wxCommandEvent&)
{
    // This check is needed because EditableSelection takes -1 to mean any kind. Without it, a page
    // that has no Shape row would store the setting in whatever record is selected.
    if (m_posShape < 0)
        return;
    const int sel = EditableSelection(m_posShape);
    // With a selection of -1 GetRecord gives null, and dynamic_cast of null is null, so one test
    // covers a fill in progress, another kind and a record of another type.
    if (auto* note = dynamic_cast<CKXNoteOptions*>(GetRecord(sel))) {
        note->SetSnapToAction(m_snapToAction->GetValue());
        MarkModified(sel);
    }
}

void CKXControlOptionPanel::OnGenerateTextClicked(wxCommandEvent&)
{
    if (m_posShape < 0)
        return;
    const int sel = EditableSelection(m_posShape);
    if (auto* note = dynamic_cast<CKXNoteOptions*>(GetRecord(sel))) {
        note->SetGenerateTextFromAction(m_generateText->GetValue());
        MarkModified(sel);
    }
}

void CKXControlOptionPanel::OnAutoFitClicked(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    GetRecord(sel)->SetAutofit(m_autoFit->GetValue());
    MarkModified(sel);
}

void CKXControlOptionPanel::OnPreferredSizeChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    CKXControlOptions* record = GetRecord(sel);
    // Starts from the stored rectangle, so its position survives and only width and height change.
    wxRect rect = record->GetRect();
    rect.SetSize(wxSize(m_width->GetValue(), m_height->GetValue()));
    record->SetRect(rect);
    MarkModified(sel);
}

void CKXControlOptionPanel::OnDurationChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    GetRecord(sel)->SetDuration(m_duration->GetValue());
    MarkModified(sel);
}

void CKXControlOptionPanel::OnEntranceEffectSelected(wxCommandEvent&)
{
    // The list position is passed on as it is; ApplyTransitionEffect translates it and treats
    // wxNOT_FOUND as None.
    ApplyTransitionEffect(m_entrance->GetSelection(), false);
}

void CKXControlOptionPanel::OnExitEffectSelected(wxCommandEvent&)
{
    ApplyTransitionEffect(m_exit->GetSelection(), true);
}

void CKXControlOptionPanel::OnEntranceDurationChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    CKXControlOptions* record = GetRecord(sel);
    record->SetEntranceEffect(record->GetEntranceEffectType(), m_entranceDuration->GetValue(),
                              record->GetEntranceEffectDirection());
    MarkModified(sel);
}

void CKXControlOptionPanel::OnExitDurationChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    CKXControlOptions* record = GetRecord(sel);
    record->SetExitEffect(record->GetExitEffectType(), m_exitDuration->GetValue(), record->GetExitEffectDirection());
    MarkModified(sel);
}

void CKXControlOptionPanel::OnEntranceDirectionSelected(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    const int at = m_entranceDirection->GetSelection();
    // Translates the position into the stored id, so position 2 gives id 3. Without a selection
    // the id is 2, which is the table's first row.
    const int id = at >= 0 && at < static_cast<int>(m_directions.size()) ? m_directions[static_cast<size_t>(at)].id : 2;
    CKXControlOptions* record = GetRecord(sel);
    record->SetEntranceEffect(record->GetEntranceEffectType(), record->GetEntranceEffectDuration(), id);
    MarkModified(sel);
}

void CKXControlOptionPanel::OnExitDirectionSelected(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (sel < 0)
        return;
    const int at = m_exitDirection->GetSelection();
    const int id = at >= 0 && at < static_cast<int>(m_directions.size()) ? m_directions[static_cast<size_t>(at)].id : 2;
    CKXControlOptions* record = GetRecord(sel);
    record->SetExitEffect(record->GetExitEffectType(), record->GetExitEffectDuration(), id);
    MarkModified(sel);
}

// Does not use EditableSelection, because that rejects the cursor path, zoom and closed caption,
// which have show modes too. The filling test is therefore made here.
void CKXControlOptionPanel::OnShowModeClicked(wxCommandEvent&)
{
    if (m_filling)
        return;
    const int mode = (m_showDemo->GetValue() ? kxSHOW_DEMO : 0) | (m_showTutorial->GetValue() ? kxSHOW_TUTORIAL : 0) |
                     (m_showPractice->GetValue() ? kxSHOW_PRACTICE : 0) | (m_showTest->GetValue() ? kxSHOW_TEST : 0);
    const int sel = m_kindList->GetSelection();
    if (sel < 0)
        return;
    // The record is tried first and the other kinds are told apart by position. The last branch
    // returns, so nothing is marked when no options took the mode.
    if (CKXControlOptions* record = GetRecord(sel))
        record->SetShowMode(mode);
    else if (sel == m_posCursorPath)
        m_cursorPath->SetShowMode(mode);
    else if (sel == m_posZoom)
        m_zoom->SetShowMode(mode);
    else if (sel == m_posClosedCaption)
        m_closedCaption->SetShowMode(mode);
    else
        return;
    MarkModified(sel);
}

// ---- the cursor path

void CKXControlOptionPanel::ShowCursorPathOptions()
{
    // Puts the flag back as it was instead of clearing it, so this can also run inside another
    // fill without ending that one early.
    const bool filling = m_filling;
    m_filling = true;
    // Shifts the stored type by one: -1 becomes position 0, 0 becomes 1 and 1 becomes 2. The clamp
    // keeps a stored value outside that range from selecting a row that does not exist.
    // OnHighlightTypeSelected subtracts the one again.
    m_highlightType->SetSelection(std::clamp(m_cursorPath->GetHighlightType() + 1, 0, 2));
    m_highlightColour->SetColour(m_cursorPath->GetHighlightColour());
    m_highlightOpacity->SetValue(m_cursorPath->GetHighlightAlpha());
    m_highlightSize->SetValue(m_cursorPath->GetHighlightSize());
    m_straight->SetValue(m_cursorPath->IsStraight());
    m_curved->SetValue(!m_cursorPath->IsStraight());
    m_clickSounds->SetSounds(m_cursorPath.get());
    ShowClickEffect(kLeftClick, m_leftClick);
    ShowClickEffect(kRightClick, m_rightClick);
    ShowClickEffect(kLeftDoubleClick, m_doubleClick);
    m_filling = filling;
}

void CKXControlOptionPanel::ShowClickEffect(int click, const ClickEffectControls& controls)
{
    const KXClickDefaults& defaults = m_cursorPath->GetClick(click);
    const int type = defaults.effectType;
    // A stored type that the list does not offer is shown as position 0, no effect. The stored
    // value stays until the user chooses.
    controls.type->SetSelection(type >= 0 && type < static_cast<int>(controls.type->GetCount()) ? type : 0);
    // An unset colour is shown as opaque black. StoreClickColour starts from the same black, so
    // the first edit changes what the user saw.
    controls.colour->SetColour(defaults.effectColour.IsOk() ? defaults.effectColour : *wxBLACK);
    controls.opacity->SetValue(defaults.effectColour.IsOk() ? defaults.effectColour.Alpha() : 255);
    controls.size->SetValue(defaults.effectRadius);
}

// Colour and opacity are two controls for one stored colour, so each edit replaces its own part
// and keeps the other. From (10, 20, 30, 128), picking red 200 alone gives (200, 0, 0, 128), while
// setting the opacity to 64 gives (10, 20, 30, 64).
void CKXControlOptionPanel::StoreClickColour(int click, const ClickEffectControls& controls, bool alphaFromSpin)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    // Works on a copy, changes one field and hands the whole back through SetClick, so the other
    // defaults of this click, such as its type and radius, are kept.
    KXClickDefaults defaults = m_cursorPath->GetClick(click);
    const wxColour stored = defaults.effectColour.IsOk() ? defaults.effectColour : *wxBLACK;
    if (alphaFromSpin) {
        const auto alpha = static_cast<unsigned char>(controls.opacity->GetValue());
        defaults.effectColour = wxColour(stored.Red(), stored.Green(), stored.Blue(), alpha);
    } else {
        const wxColour picked = controls.colour->GetColour();
        defaults.effectColour = wxColour(picked.Red(), picked.Green(), picked.Blue(), stored.Alpha());
    }
    m_cursorPath->SetClick(click, defaults);
    MarkModified(m_posCursorPath);
}

// The flag says which control to read: true stores the effect type, false the radius. The position
// is stored directly as the type, which the constructor's filling order makes valid.
void CKXControlOptionPanel::StoreClickValue(int click, const ClickEffectControls& controls, bool type)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    KXClickDefaults defaults = m_cursorPath->GetClick(click);
    if (type)
        defaults.effectType = controls.type->GetSelection();
    else
        defaults.effectRadius = controls.size->GetValue();
    m_cursorPath->SetClick(click, defaults);
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnHighlightTypeSelected(wxCommandEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    m_cursorPath->SetHighlightType(m_highlightType->GetSelection() - 1);
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnUpdateHighlightUI(wxUpdateUIEvent& event)
{
    // Position 0 stands for the stored type -1, and the other settings are of no use then. The
    // positions above it enable the control that asked.
    event.Enable(m_highlightType->GetSelection() > 0);
}

void CKXControlOptionPanel::OnHighlightColourChanged(wxColourPickerEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    m_cursorPath->SetHighlightColour(m_highlightColour->GetColour());
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnHighlightOpacityChanged(wxSpinEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    m_cursorPath->SetHighlightAlpha(m_highlightOpacity->GetValue());
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnHighlightSizeChanged(wxSpinEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    m_cursorPath->SetHighlightSize(m_highlightSize->GetValue());
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnStraightPathSelected(wxCommandEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    // The handlers of the two path buttons write fixed values and do not read the buttons, so each
    // must be bound to its own button.
    m_cursorPath->SetStraight(true);
    MarkModified(m_posCursorPath);
}

void CKXControlOptionPanel::OnCurvedPathSelected(wxCommandEvent&)
{
    if (m_filling || m_posCursorPath < 0 || m_kindList->GetSelection() != m_posCursorPath)
        return;
    m_cursorPath->SetStraight(false);
    MarkModified(m_posCursorPath);
}

// The handlers for left, right and double click differ in the click constant and the controls they
// pass. The two must belong together, or one click's settings would end up in another's.
void CKXControlOptionPanel::OnLeftClickEffectSelected(wxCommandEvent&)
{
    StoreClickValue(kLeftClick, m_leftClick, true);
}

void CKXControlOptionPanel::OnLeftClickColourChanged(wxColourPickerEvent&)
{
    StoreClickColour(kLeftClick, m_leftClick, false);
}

// True makes StoreClickColour read the alpha from the spin control; the colour handler passes
// false to read the picker.
void CKXControlOptionPanel::OnLeftClickOpacityChanged(wxSpinEvent&)
{
    StoreClickColour(kLeftClick, m_leftClick, true);
}

void CKXControlOptionPanel::OnLeftClickSizeChanged(wxSpinEvent&)
{
    StoreClickValue(kLeftClick, m_leftClick, false);
}

void CKXControlOptionPanel::OnUpdateLeftClickEffectUI(wxUpdateUIEvent& event)
{
    event.Enable(m_leftClick.type->GetSelection() > 0);
}

void CKXControlOptionPanel::OnRightClickEffectSelected(wxCommandEvent&)
{
    StoreClickValue(kRightClick, m_rightClick, true);
}

void CKXControlOptionPanel::OnRightClickColourChanged(wxColourPickerEvent&)
{
    StoreClickColour(kRightClick, m_rightClick, false);
}

void CKXControlOptionPanel::OnRightClickOpacityChanged(wxSpinEvent&)
{
    StoreClickColour(kRightClick, m_rightClick, true);
}

void CKXControlOptionPanel::OnRightClickSizeChanged(wxSpinEvent&)
{
    StoreClickValue(kRightClick, m_rightClick, false);
}

void CKXControlOptionPanel::OnUpdateRightClickEffectUI(wxUpdateUIEvent& event)
{
    event.Enable(m_rightClick.type->GetSelection() > 0);
}

void CKXControlOptionPanel::OnDoubleClickEffectSelected(wxCommandEvent&)
{
    StoreClickValue(kLeftDoubleClick, m_doubleClick, true);
}

void CKXControlOptionPanel::OnDoubleClickColourChanged(wxColourPickerEvent&)
{
    StoreClickColour(kLeftDoubleClick, m_doubleClick, false);
}

void CKXControlOptionPanel::OnDoubleClickOpacityChanged(wxSpinEvent&)
{
    StoreClickColour(kLeftDoubleClick, m_doubleClick, true);
}

// False selects the radius here, unlike the effect handler, which passes true for the type.
void CKXControlOptionPanel::OnDoubleClickSizeChanged(wxSpinEvent&)
{
    StoreClickValue(kLeftDoubleClick, m_doubleClick, false);
}

void CKXControlOptionPanel::OnUpdateDoubleClickEffectUI(wxUpdateUIEvent& event)
{
    event.Enable(m_doubleClick.type->GetSelection() > 0);
}

// ---- audio and zoom

void CKXControlOptionPanel::OnSampleRateSelected(wxCommandEvent&)
{
    // The position test has to come first: if the page has no audio row, m_posAudio may equal the
    // -1 that GetSelection returns for no selection.
    if (m_posAudio < 0 || m_kindList->GetSelection() != m_posAudio || m_filling)
        return;
    if (auto* audio = dynamic_cast<CKXAudioOptions*>(GetRecord(m_posAudio))) {
        // The list holds text, so the choice is parsed back into a number. This works because the
        // entries were made by the matching format function.
        audio->SetSampleRate(kxParseSampleRate(m_sampleRate->GetStringSelection()));
        MarkModified(m_posAudio);
    }
}

void CKXControlOptionPanel::OnChannelsSelected(wxCommandEvent&)
{
    if (m_posAudio < 0 || m_kindList->GetSelection() != m_posAudio || m_filling)
        return;
    if (auto* audio = dynamic_cast<CKXAudioOptions*>(GetRecord(m_posAudio))) {
        audio->SetChannels(kxParseChannels(m_channels->GetStringSelection()));
        MarkModified(m_posAudio);
    }
}

void CKXControlOptionPanel::OnBitRateSelected(wxCommandEvent&)
{
    if (m_posAudio < 0 || m_kindList->GetSelection() != m_posAudio || m_filling)
        return;
    if (auto* audio = dynamic_cast<CKXAudioOptions*>(GetRecord(m_posAudio))) {
        audio->SetBitRate(kxParseBitrate(m_bitRate->GetStringSelection()));
        MarkModified(m_posAudio);
    }
}

void CKXControlOptionPanel::OnZoomDurationChanged(wxSpinEvent&)
{
    if (m_posZoom < 0 || m_kindList->GetSelection() != m_posZoom || m_filling)
        return;
    // Zoom options are kept outside m_records, so they are set directly, and the bit at the zoom's
    // list position records the change.
    m_zoom->SetDuration(m_zoomDuration->GetValue());
    MarkModified(m_posZoom);
}

void CKXControlOptionPanel::OnZoomScaleChanged(wxSpinEvent&)
{
    if (m_posZoom < 0 || m_kindList->GetSelection() != m_posZoom || m_filling)
        return;
    m_zoom->SetScale(m_zoomScale->GetValue());
    MarkModified(m_posZoom);
}

// ---- restore, modified state, saving

void CKXControlOptionPanel::OnRestoreDefaultsClicked(wxCommandEvent&)
{
    // Resets the selected kind alone and marks it as modified, so the restored values reach the
    // configuration at the next Save and not before.
    const int sel = m_kindList->GetSelection();
    int mode = 0;
    if (CKXControlOptions* record = GetRecord(sel)) {
        record->ResetToBuiltIn();
        MarkModified(sel);
        ShowOptions(record, sel);
        // ShowOptions has already set the mode boxes for a record; going on would clear them,
        // because mode is still 0 here.
        return;
    }
    if (sel >= 0 && sel == m_posCursorPath) {
        m_cursorPath->ResetToBuiltIn();
        MarkModified(sel);
        // Flags the sound rows as changed, so their sounds are collected again when the user
        // leaves this kind or saves.
        m_clickSounds->SetSoundsChanged(true);
        ShowCursorPathOptions();
        // The panel has to be marked dirty before it is asked to repaint. Refresh(false) repaints
        // without erasing the background first, which avoids flicker.
        m_cursorDirty = true;
        m_cursorPanel->Refresh(false);
        mode = m_cursorPath->GetShowMode();
    } else if (sel >= 0 && sel == m_posZoom) {
        m_zoom->ResetToBuiltIn();
        MarkModified(sel);
        m_zoomDuration->SetValue(m_zoom->GetDuration());
        m_zoomScale->SetValue(m_zoom->GetScale());
        mode = m_zoom->GetShowMode();
    } else if (sel >= 0 && sel == m_posClosedCaption) {
        m_closedCaption->ResetToBuiltIn();
        MarkModified(sel);
        RefreshPreview();
        mode = m_closedCaption->GetShowMode();
    }
    // Reached for the kinds without a record. With nothing selected, mode is still 0 and all four
    // boxes are cleared.
    ShowShowModes(mode);
}

// A sound can be changed in its row without any bit being set yet, so the rows are asked as well.
// Without that, Save would return at once and a change of sound alone would be lost.
bool CKXControlOptionPanel::IsModified() const
{
    if (!IsLoaded())
        return false;
    if (std::find(m_modifiedBits.begin(), m_modifiedBits.end(), true) != m_modifiedBits.end())
        return true;
    const std::vector<CKXSoundButtonsPanel*> rows = SoundRows();
    return std::any_of(rows.begin(), rows.end(), [](const CKXSoundButtonsPanel* row) { return row->IsSoundChanged(); });
}

// Sets or clears the bits and the flags of the sound rows together, since IsModified looks at
// both.
void CKXControlOptionPanel::SetModified(bool modified)
{
    SetBits(m_modifiedBits, modified);
    for (CKXSoundButtonsPanel* row : SoundRows())
        row->SetSoundChanged(modified);
}

// The same choice as when loading: a page with a project writes to the project's table, any other
// to the application's. The result can be null, which Save treats as a failed write.
CKXConfigsTableMan* CKXControlOptionPanel::GetTargetTable() const
{
    if (CKXProject* project = GetProject())
        return project->GetConfigsTable();
    return KXConfig::Get()->GetConfigTable();
}

void CKXControlOptionPanel::Save()
{
    if (!IsModified())
        return;
    CKXConfigsTableMan* table = GetTargetTable();
    if (!table) {
        m_writeFailed = true;
        return;
    }
    // The count of failed writes is taken before the first write, so that FinishSave can tell new
    // failures from older ones. With 2 before and 3 after, this save has failed.
    const int failed = kxGetFailedConfigWrites(table);
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_modifiedBits[i])
            m_records[i]->WriteToConfig(table);
    // Sounds still waiting in the rows are moved into the options before the cursor path is
    // written. The modified bit set here is the one tested just below, so this block cannot move
    // further down.
    if (m_clickSounds->AnySoundChanged() && m_current >= 0 && m_current == m_posCursorPath) {
        m_clickSounds->GetSounds(m_cursorPath.get());
        MarkModified(m_posCursorPath);
        m_clickSounds->SetSoundsChanged(false);
    }
    if (IsEntryModified(m_posCursorPath))
        m_cursorPath->WriteToConfig(table);
    if (IsEntryModified(m_posZoom))
        m_zoom->WriteToConfig(table);
    // Closed Caption is not listed for a project, and its position is then -1.
    if (m_posClosedCaption >= 0 && IsEntryModified(m_posClosedCaption))
        m_closedCaption->WriteToConfig(table);
    FinishSave(table, failed);
}

void CKXControlOptionPanel::FinishSave(CKXConfigsTableMan* table, int failed)
{
    // Any difference in the count means that at least one write failed. The modified bits are then
    // left set, so a later Save writes the same records again.
    m_writeFailed = kxGetFailedConfigWrites(table) != failed;
    if (m_writeFailed)
        return;
    // Tells the project that it has changes to save. Pages that edit the application's defaults
    // have no project and skip this.
    if (CKXProject* project = GetProject())
        project->SetModified(true);
    SetModified(false);
}

void CKXControlOptionPanel::OnShapeSelected(wxCommandEvent& event)
{
    // Stores the shape sent by the event in the selected note record. Numbers outside 0 to 11 are
    // ignored, as are kinds that have no shape.
    if (m_filling)
        return;
    const int shape = event.GetInt();
    if (shape < 0 || shape > 11)
        return;
    const int sel = m_kindList->GetSelection();
    auto* note = dynamic_cast<CKXNoteOptions*>(GetRecord(sel));
    if (!note || sel == m_posFeedback || sel == m_posImage || sel == m_posAudio || sel == m_posVideo)
        return;
    note->SetShape(shape);
    MarkModified(sel);
    RefreshPreview();
}

// ---- Interaction

CKXInputOptionPanel::CKXInputOptionPanel(wxWindow* parent, wxWindowID id) : CKXControlOptionPanel(parent, id)
{
    // The base constructor has just hidden these groups. They are common to most kinds here, and
    // OnObjectKindSelected adjusts them for the kind that is selected.
    for (wxSizer* group : {static_cast<wxSizer*>(m_actionGroup), static_cast<wxSizer*>(m_scoringGroup),
                           static_cast<wxSizer*>(m_messageGroup), static_cast<wxSizer*>(m_clickSoundGroup)})
        ShowGroup(group, true);
    ShowGroup(m_audioGroup, false);
    ShowGroup(m_questionButtonGroup, false);
    m_snapToAction->Hide();
    m_generateText->Hide();
    Layout();
}

CKXInputOptionPanel::~CKXInputOptionPanel()
{
    // Releases the records before the base destructor runs; that one calls the same method again
    // on empty vectors.
    ClearEntries();
}

void CKXInputOptionPanel::Load()
{
    // Replaces the base's list altogether. Label, position and record stand in one table row, so
    // the index of a record always equals its position in the list.
    if (IsLoaded())
        return;
    SetLoaded();
    m_kindList->Clear();
    ClearEntries();
    struct Entry
    {
        wxString label;
        int* position;
        std::unique_ptr<CKXControlOptions> record;
    };
    Entry entries[] = {
        {_("Mouse Click"), &m_posMouseClick,
         std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, false)},
        {_("Text Box"), &m_posTextBox, std::make_unique<CKXInputOptions>(kxCONTROL_TEXTINPUT, 0, false)},
        {_("Key Stroke"), &m_posKeyStroke,
         std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_KEY_STROKE, false)},
        {_("Mouse Hover"), &m_posMouseHover,
         std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, kxINPUT_MOUSE_HOVER, false)},
        {_("Button"), &m_posButton, std::make_unique<CKXInputOptions>(kxCONTROL_BUTTON, 0, false)},
        {_("Question"), &m_posQuestion, std::make_unique<CKXQuestionOptions>()},
        {_("Radio Button"), &m_posRadioButton, std::make_unique<CKXToggleOptions>(kxTOGGLE_RADIO)},
        {_("Checkbox"), &m_posCheckbox, std::make_unique<CKXToggleOptions>(kxTOGGLE_CHECKBOX)},
    };
    for (Entry& entry : entries) {
        *entry.position = m_kindList->Append(entry.label);
        // The record is moved out of the table, which leaves its row empty; ownership is then with
        // m_records until ClearEntries.
        m_records.push_back(std::move(entry.record));
    }
    // Every kind on this page has a record, so the number of records equals the number of rows,
    // and Save can use one index for records and bits.
    ResetEntries(m_records.size());
    m_kindList->SetSelection(0);
    wxCommandEvent none;
    OnObjectKindSelected(none);
}

// Moves a newly picked sound from the row into the record. Mouse Click and Button are the two
// kinds that have one; for another index, or an unchanged row, nothing happens and the flag stays
// as it was.
void CKXInputOptionPanel::TakeClickSound(int index)
{
    if (!m_clickSound->IsSoundChanged() || index < 0 || (index != m_posMouseClick && index != m_posButton))
        return;
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(index))) {
        input->SetClickSound(m_clickSound->GetSoundId());
        MarkModified(index);
    }
    m_clickSound->SetSoundChanged(false);
}

void CKXInputOptionPanel::OnObjectKindSelected(wxCommandEvent&)
{
    const int sel = m_kindList->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    {
        wxWindowUpdateLocker freeze(this);
        // As with the cursor path's sounds, this must happen while m_current still names the kind
        // being left. ShowOptions below puts the new kind's sound into the same row.
        if (m_clickSound->IsSoundChanged() && m_current >= 0 &&
            (m_current == m_posMouseClick || m_current == m_posButton)) {
            TakeClickSound(m_current);
            m_clickSound->ClosePreview();
        }
        m_current = sel;
        const bool hoverOrButton = sel == m_posMouseHover || sel == m_posButton;
        const bool toggle = sel == m_posRadioButton || sel == m_posCheckbox;
        const bool question = sel == m_posQuestion;
        // These controls stay visible but greyed for Mouse Hover and Button. The casts give the
        // list one pointer type, which the loop needs.
        for (wxWindow* window :
             {static_cast<wxWindow*>(m_hasCorrect), static_cast<wxWindow*>(m_hasIncorrect),
              static_cast<wxWindow*>(m_continuePresentation), static_cast<wxWindow*>(m_goToNextSlide),
              static_cast<wxWindow*>(m_maxAttemptsLabel), static_cast<wxWindow*>(m_maxAttempts),
              static_cast<wxWindow*>(m_pointsLabel), static_cast<wxWindow*>(m_points)})
            window->Enable(!hoverOrButton);
        m_hasHint->Enable(sel != m_posButton && !question);
        m_hasIncomplete->Enable(question);
        m_hasTimeout->Enable(question);

        ShowGroup(m_previewGroup, !question);
        m_changeStyle->Show(!question);
        // The group goes first and the shape button after it, as showing a group shows all its
        // controls. Toggles end up with the preview and the style button, and a question with its
        // own two groups instead.
        ShowGroup(m_textGroup, !question && sel != m_posTextBox && !toggle);
        m_changeShape->Show(!question && !toggle);
        ShowGroup(m_sizeGroup, !question && !toggle);
        ShowGroup(m_questionButtonGroup, question);
        ShowGroup(m_answerLayoutGroup, question);
        ShowGroup(m_clickSoundGroup, sel == m_posMouseClick || sel == m_posButton);
        m_transitionsShown = sel != m_posButton && !toggle;
        ShowGroup(m_transitionGroup, m_transitionsShown);
        for (wxSizer* group : {static_cast<wxSizer*>(m_showModeGroup), static_cast<wxSizer*>(m_actionGroup),
                               static_cast<wxSizer*>(m_messageGroup), static_cast<wxSizer*>(m_timingGroup),
                               static_cast<wxSizer*>(m_scoringGroup)})
            ShowGroup(group, !toggle);
        m_snapToAction->Hide();
        m_generateText->Hide();
        ShowGroup(m_zoomGroup, false);

        if (CKXControlOptions* record = GetRecord(sel)) {
            LoadRecordOnce(sel, record);
            ShowOptions(record, sel);
        }
        Layout();
    }
    FitShownGroups();
}

// Fills what this page adds, lets the base fill the common controls, then adds the question's
// settings. Records that are not of the input type skip the first part.
void CKXInputOptionPanel::ShowOptions(CKXControlOptions* options, int index)
{
    m_filling = true;
    if (auto* input = dynamic_cast<CKXInputOptions*>(options)) {
        m_continuePresentation->SetValue(!input->IsGoToNextSlide());
        m_goToNextSlide->SetValue(input->IsGoToNextSlide());
        m_maxAttempts->SetValue(input->GetMaxAttempts());
        m_points->SetValue(input->GetPoints());
        m_hasCorrect->SetValue(input->HasCorrect());
        m_hasIncorrect->SetValue(input->HasIncorrect());
        m_hasIncomplete->SetValue(input->HasIncomplete());
        m_hasHint->SetValue(input->HasHint());
        m_hasTimeout->SetValue(input->HasTimeout());
        // The sound is stored as an id, so the item is looked up with the project of the row's
        // document, or with null if there is none.
        CKXProject* project = m_clickSound->GetDocument() ? m_clickSound->GetDocument()->GetProject() : nullptr;
        m_clickSound->SetSound(kxGetResourceItem(input->GetClickSound(), project));
    }
    CKXControlOptionPanel::ShowOptions(options, index);
    // The base version switches m_filling off at its end, so it must be switched on again before
    // the question's controls are set.
    m_filling = true;
    if (index >= 0 && index == m_posQuestion) {
        if (auto* question = dynamic_cast<CKXQuestionOptions*>(options)) {
            m_hasBack->SetValue(question->HasBack());
            m_hasClear->SetValue(question->HasClear());
            m_hasSkip->SetValue(question->HasSkip());
            m_hasSubmit->SetValue(question->HasSubmit());
            const int indentation = question->GetAnswerIndentation();
            m_fixed->SetValue(indentation >= 0);
            m_flexible->SetValue(indentation < 0);
            // For a stored -1 the layout is flexible and the spin control offers 10. If the user
            // then picks the fixed layout, StoreAnswerLayout reads that 10 and stores it. A stored
            // 25 is shown as fixed with 25.
            m_indentation->SetValue(indentation < 0 ? 10 : indentation);
        }
    }
    m_filling = false;
}

void CKXInputOptionPanel::OnContinuePresentationSelected(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(sel))) {
        // The record has one flag, seen here from the other button, hence the negation: with
        // "continue" on, the flag becomes false.
        input->SetGoToNextSlide(!m_continuePresentation->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnGoToNextSlideSelected(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(sel))) {
        input->SetGoToNextSlide(m_goToNextSlide->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnMaxAttemptsChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(sel))) {
        input->SetMaxAttempts(m_maxAttempts->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnPointsChanged(wxSpinEvent&)
{
    const int sel = EditableSelection();
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(sel))) {
        input->SetPoints(m_points->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnAttachedMessageClicked(wxCommandEvent&)
{
    const int sel = EditableSelection();
    if (auto* input = dynamic_cast<CKXInputOptions*>(GetRecord(sel))) {
        // All five boxes are written at once, the disabled ones included. That keeps their stored
        // values, because ShowOptions set every box from this record.
        input->SetHasCorrect(m_hasCorrect->GetValue());
        input->SetHasIncorrect(m_hasIncorrect->GetValue());
        input->SetHasHint(m_hasHint->GetValue());
        input->SetHasIncomplete(m_hasIncomplete->GetValue());
        input->SetHasTimeout(m_hasTimeout->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnQuestionButtonClicked(wxCommandEvent&)
{
    // Needed before the call below, as a position of -1 would make EditableSelection accept any
    // kind.
    if (m_posQuestion < 0)
        return;
    const int sel = EditableSelection(m_posQuestion);
    if (auto* question = dynamic_cast<CKXQuestionOptions*>(GetRecord(sel))) {
        question->SetHasBack(m_hasBack->GetValue());
        question->SetHasClear(m_hasClear->GetValue());
        question->SetHasSkip(m_hasSkip->GetValue());
        question->SetHasSubmit(m_hasSubmit->GetValue());
        MarkModified(sel);
    }
}

// Puts two controls into one number: -1 for a flexible layout, otherwise the indentation from the
// spin control. Both the layout buttons and the spin control end here, so the rule is in one
// place.
void CKXInputOptionPanel::StoreAnswerLayout()
{
    if (m_posQuestion < 0)
        return;
    const int sel = EditableSelection(m_posQuestion);
    if (auto* question = dynamic_cast<CKXQuestionOptions*>(GetRecord(sel))) {
        question->SetAnswerIndentation(m_flexible->GetValue() ? -1 : m_indentation->GetValue());
        MarkModified(sel);
    }
}

void CKXInputOptionPanel::OnLabelIndentationChanged(wxSpinEvent&)
{
    StoreAnswerLayout();
}

void CKXInputOptionPanel::OnAnswerLayoutSelected(wxCommandEvent&)
{
    StoreAnswerLayout();
}

void CKXInputOptionPanel::OnUpdateLabelIndentationUI(wxUpdateUIEvent&)
{
    // Follows the fixed button directly, without the event, so label and number are enabled and
    // disabled together.
    const bool fixed = m_fixed->GetValue();
    m_indentationLabel->Enable(fixed);
    m_indentation->Enable(fixed);
}

void CKXInputOptionPanel::Save()
{
    if (!IsModified())
        return;
    // Done before the loop, because the sound must be in the record and its bit set by the time
    // the modified records are written.
    if (m_current >= 0 && (m_current == m_posMouseClick || m_current == m_posButton))
        TakeClickSound(m_current);
    CKXConfigsTableMan* table = GetTargetTable();
    if (!table) {
        m_writeFailed = true;
        return;
    }
    const int failed = kxGetFailedConfigWrites(table);
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_modifiedBits[i])
            m_records[i]->WriteToConfig(table);
    FinishSave(table, failed);
}

void CKXInputOptionPanel::OnShapeSelected(wxCommandEvent& event)
{
    const int shape = event.GetInt();
    // Shapes 0 and 1, rectangle and rounded rectangle, go on to the base handler. Any other number
    // brings up the message and leaves the record unchanged.
    if (shape == 0 || shape == 1) {
        CKXControlOptionPanel::OnShapeSelected(event);
        return;
    }
    // No message while the controls are being filled, since the user has not chosen anything then.
    if (m_filling)
        return;
    wxMessageBox(_("This object type can only accept rectangle and rounded rectangle."), "Pellora", wxOK, this);
}

int CKXInputOptionPanel::GetStyleTypeFilter() const
{
    // The answer depends on the selected kind: radio button and checkbox have filters of their
    // own, and all else, including no selection, gets 1. The test for a negative selection keeps
    // "nothing selected" from matching an unset position.
    const int sel = m_kindList->GetSelection();
    if (sel >= 0 && sel == m_posRadioButton)
        return 4;
    if (sel >= 0 && sel == m_posCheckbox)
        return 2;
    return 1;
}
