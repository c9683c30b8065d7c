// One slide of a project: texts, background, active window area, timing and the JSON text
// stored in the contents column of its slides row. The row carries id, index and name; the
// rest of the slide is that one JSON text.
//
// The slide owns its objects as a tree: an ordered top-level list (drawing order), each entry
// possibly a composite with children; a second list holds every object of the tree for id
// lookups. Beside them the slide owns its cursor path, its zoom-n-pan areas and its closed
// captions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxbase.h"
#include "model/objects/kxcontrol.h"
#include "model/styles/kxeffect.h"
#include "model/base/kxresourcestyleclient.h"
#include "model/base/kxstoredform.h"
#include "platform/json/jsonvalue.h"

class CKXProject;
class CKXConfigsTableMan;
class CKXClosedCaption;
class CKXCursorPath;
class CKXZoomArea;
class CKXResourceItemInfo;
class CKXBaseStyle;

// The settings of new slides, under "core.slide.defaults".
struct KXSlideDefaults
{
    wxInt32 duration = 5000;
    wxInt32 effectType = 0;
    wxInt32 effectDuration = 500;
    wxInt32 effectDirection = 2;
};

void kxInitSlideDefaults(KXSlideDefaults& defaults);
// Fields whose key is present and holds an integer are taken; nothing without a table.
void kxLoadSlideDefaults(KXSlideDefaults& defaults, CKXConfigsTableMan* table);
void kxSaveSlideDefaults(const KXSlideDefaults& defaults, CKXConfigsTableMan* table);
// Built-in values overridden by the application settings.
void kxGetSlideDefaults(KXSlideDefaults& defaults);

class CKXSlide : public CKXBase, public CKXResourceStyleClient
{
public:
    CKXSlide();
    // Records the project without attaching (slides filled before they are added).
    explicit CKXSlide(CKXProject* project);
    ~CKXSlide() override;
    CKXSlide(const CKXSlide&) = delete;
    CKXSlide& operator=(const CKXSlide&) = delete;

    void Reset();
    // Drops the tracks and objects and forgets the project (without detaching).
    void Clear();
    // A detached copy with id -1, visible, unlocked, unselected and unchanged; deep copies
    // the objects and tracks too.
    CKXSlide* Clone(bool deep) const;

    // Called by the project after it set itself as owner / before it lets go.
    void OnAttach();
    void OnDetach();
    bool IsProjectSlide() const;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    wxString GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    wxString GetDescription() const { return m_description; }
    void SetDescription(const wxString& text) { m_description = text; }
    wxString GetHTML() const { return m_html; }
    void SetHTML(const wxString& text) { m_html = text; }
    wxString GetGroupTitle() const { return m_groupTitle; }
    void SetGroupTitle(const wxString& text) { m_groupTitle = text; }

    CKXProject* GetProject() const { return m_project; }
    void SetProject(CKXProject* project) { m_project = project; }

    int GetStartTime() const { return m_startTime; }
    void SetStartTime(int ms) { m_startTime = ms; }
    int GetStoredDuration() const { return m_duration; }
    void SetStoredDuration(int ms) { m_duration = ms; }
    int GetCachedDuration() const { return m_cachedDuration; }
    void SetCachedDuration(int ms) { m_cachedDuration = ms; }
    // Cached; the project slide spans the whole project.
    int GetDuration();
    // The latest end of anything on the slide.
    int ComputeDuration() const;

    const wxRect& GetCaptureRect() const { return m_captureRect; }
    void SetCaptureRect(const wxRect& rect) { m_captureRect = rect; }
    // Where the background picture is drawn: the stored rectangle while the slide has one,
    // else (0, 0, 0, 0).
    wxRect GetBgImageRect() const { return m_bgImage ? m_bgImageRect : wxRect(0, 0, 0, 0); }
    // Kept whether or not there is a picture, so that undo and saving give it back unchanged.
    const wxRect& GetStoredBgImageRect() const { return m_bgImageRect; }
    void SetBgImageRect(const wxRect& rect) { m_bgImageRect = rect; }
    // Clipped to the project area; an empty stored rectangle means the whole area.
    wxRect GetActiveWindowRect() const;
    const wxRect& GetStoredActiveWindowRect() const { return m_activeWinRect; }
    void SetActiveWindowRect(const wxRect& rect) { m_activeWinRect = rect; }

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // Red in the low byte; -1: the project's colour applies.
    wxInt32 GetBgColor() const { return m_bgColor; }
    void SetBgColor(wxInt32 color) { m_bgColor = color; }

    bool IsChangedSinceSave() const { return m_changedSinceSave; }
    void SetChangedSinceSave(bool changed) { m_changedSinceSave = changed; }
    bool IsChangedSinceBackup() const { return m_changedSinceBackup; }
    void SetChangedSinceBackup(bool changed) { m_changedSinceBackup = changed; }
    // Both flags: what editing commands set.
    void SetChanged()
    {
        m_changedSinceSave = true;
        m_changedSinceBackup = true;
    }

    CKXResourceItemInfo* GetBgImage() const { return m_bgImage; }
    // While attached the old image is released and the new one referenced.
    void SetBgImage(CKXResourceItemInfo* item);
    void SetBgImageAndRect(CKXResourceItemInfo* item, const wxRect& rect);

    int GetNextControlId() const { return m_nextControlId; }
    // What the text last read held that could not be read whole (see ParseContents): the
    // objects kept unread or read with a value lost, as a damage report names them, and the
    // slide's own keys.
    int GetDamagedControlCount() const { return int(m_damagedObjects.size()); }
    const std::vector<wxString>& GetDamagedObjects() const { return m_damagedObjects; }
    // What the slide's own keys that could not be read affect, in the author's words ("its
    // objects", "its captions"), each once.
    const std::vector<wxString>& GetDamagedParts() const { return m_damagedParts; }
    bool IsDamaged() const { return !m_damagedParts.empty() || !m_damagedObjects.empty(); }
    void SetNextControlId(int id) { m_nextControlId = id; }

    CKXEffect* GetEffect() const { return m_effect.get(); }
    // Returns the previous effect; null when the same effect is given again.
    std::unique_ptr<CKXEffect> SetEffect(std::unique_ptr<CKXEffect> effect);
    void ApplyDefaults(const KXSlideDefaults& defaults);

    // ---- object tree; refusals are logged and change nothing
    // The index the object got, or -1.
    int AddTopLevelControl(CKXControl* control, int index = -1);
    bool DoAddControl(CKXControl* control);
    // Gives an object without an id (below 1) the next one.
    void NumberControl(CKXControl* control);
    // The index the object had, or -1; the caller owns the object afterwards.
    int DetachTopLevelControl(CKXControl* control);
    bool DoDetachControl(CKXControl* control);
    bool MoveTopLevelControl(int from, int to);
    void DeleteAllControls();
    const KXControlList& GetControls() const { return m_controls; }
    const KXControlList& GetAllControls() const { return m_allControls; }

    CKXControl* FindControl(int id) const;
    CKXControl* FindControlByKind(int kind) const;
    KXControlList GetControlsByKind(int kind) const;
    KXControlList GetSelectedTopLevelControls() const;
    int CollectSelectedControls(KXControlList& list, int mode);
    void DeselectAllControls();
    // Top-level objects that play a resource of their own: neither buttons nor click areas
    // (the video exporter's list).
    KXControlList GetResourceControls() const;
    bool UsesResource(const CKXResourceItemInfo* item) const;
    bool UsesBaseStyle(const CKXBaseStyle* style) const;
    // For objects timed on the project timeline (those of the project slide).
    bool IsControlInTimeRange(const CKXControl* control);

    bool IsAutoAccText() const { return m_autoAccText; }
    void SetAutoAccText(bool automatic) { m_autoAccText = automatic; }
    wxString GetAccName() const;
    void SetAccName(const wxString& text) { m_accName = text; }
    wxString GetAccDesc() const;
    void SetAccDesc(const wxString& text) { m_accDesc = text; }
    wxString GetAccText() const;

    // ---- tracks
    CKXCursorPath* GetCursorPath() const { return m_cursorPath.get(); }
    // The old path gives up its references (while attached) and is deleted; the new one
    // joins the slide and, while attached, takes its references.
    void SetCursorPath(std::unique_ptr<CKXCursorPath> path);
    // The path leaves the slide (references released while attached); the caller owns it.
    std::unique_ptr<CKXCursorPath> DetachCursorPath();

    const std::vector<std::unique_ptr<CKXZoomArea>>& GetZoomAreas() const { return m_zoomAreas; }
    // Before the area at index; a negative index or one past the end appends. The index the
    // area got.
    int AddZoomArea(std::unique_ptr<CKXZoomArea> area, int index = -1);
    // The area leaves the slide and goes to the caller; index gets its former place, or the
    // number of areas when it is not on this slide (then the result is null).
    std::unique_ptr<CKXZoomArea> RemoveZoomArea(CKXZoomArea* area, int* index = nullptr);
    void DeleteAllZoomAreas();
    // The selected areas, in order (the list is emptied first).
    void GetFlaggedZoomAreas(std::vector<CKXZoomArea*>& list) const;

    // Every slide has one caption track at all times.
    CKXClosedCaption* GetClosedCaption() const { return m_captions.get(); }
    // The track leaves the slide for the caller; an empty one takes its place.
    std::unique_ptr<CKXClosedCaption> DetachClosedCaption();
    // Replaces the track (the old one is deleted); null gives the slide an empty one.
    void SetClosedCaption(std::unique_ptr<CKXClosedCaption> captions);

    bool WriteJSON(wxJSONValue& value) const;
    // The compact text of the contents column.
    wxString ToJSONText() const;
    // The same as the UTF-8 bytes the column stores, without a detour through wide text.
    std::string ToJSONUTF8() const;
    bool ParseFromJSON(const wxJSONValue& value, CKXProject* project, int major, int minor, int build);
    // False, with the slide untouched, when the text does not parse, or parses only because
    // the tolerant reader closed what the text left open (a text cut short).
    bool ParseContents(const wxString& text, CKXProject* project, int major, int minor, int build);
    // The same from the UTF-8 bytes of the contents column.
    bool ParseContentsUTF8(std::string_view text, CKXProject* project, int major, int minor, int build);

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap& map) override;
    void RemapStyles(KXResStyleMap& map) override;

private:
    // Without objects: the slide's own keys alone.
    void WriteContents(wxJSONValue& value, bool objects) const;

    int m_id;
    wxString m_name;
    wxRect m_bgImageRect;
    wxRect m_activeWinRect;
    wxString m_description;
    wxString m_html;
    wxString m_groupTitle;
    CKXProject* m_project = nullptr;
    int m_startTime;
    wxRect m_captureRect;
    int m_cachedDuration;
    int m_duration;
    bool m_selected;
    bool m_visible;
    bool m_locked;
    wxInt32 m_bgColor;
    bool m_changedSinceBackup;
    bool m_changedSinceSave;
    CKXResourceItemInfo* m_bgImage = nullptr;
    KXControlList m_controls;
    KXControlList m_allControls;
    std::unique_ptr<CKXEffect> m_effect;
    std::unique_ptr<CKXCursorPath> m_cursorPath;
    std::vector<std::unique_ptr<CKXZoomArea>> m_zoomAreas;
    std::unique_ptr<CKXClosedCaption> m_captions;
    // Objects no reader could take, as stored, each with the number of top-level objects read
    // before it: written back in that place, so a save never drops what it cannot read.
    struct KeptControl
    {
        int index;
        wxJSONValue json;
    };
    std::vector<KeptControl> m_keptControls;
    // Of the last text read: the objects kept unread, or of the current format and not written
    // back with the keys they were stored with; and whether the slide's own keys were not.
    std::vector<wxString> m_damagedObjects;
    std::vector<wxString> m_damagedParts;
    // The text last read and what the slide wrote just after reading it, when its own keys
    // could not be read whole: written back wherever nothing has changed since.
    std::shared_ptr<const KXStoredForm> m_storedForm;
    int m_nextControlId = 1;
    // While a text is read: objects without an id are numbered once every stored id is known.
    bool m_numberLater = false;
    bool m_autoAccText;
    wxString m_accName;
    wxString m_accDesc;
};

// The translated "Slide %d" of a zero-based position: the name of a slide without its own.
wxString kxFormatSlideName(int index);
