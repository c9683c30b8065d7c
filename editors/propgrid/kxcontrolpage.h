// The "Control" page of the Properties panel: every row any slide object can show, built once;
// each refresh hides, disables and fills rows for the selected objects (the common value, or
// empty where they differ), and each committed edit becomes one command with one action per
// object it applies to. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editors/propgrid/kxpropertygridpage.h"

class CKXBaseStyle;
class CKXControl;
class CKXGraphicsMatrix;
class KXCommand;
class wxWindow;

class CKXControlPropertyGridPage : public CKXPropertyGridPage
{
public:
    CKXControlPropertyGridPage() = default;
    ~CKXControlPropertyGridPage() override;

    void Populate() override;
    void OnPageHint(const CKXUpdateViewInfo& hint) override;
    int GetScore() override { return m_selection.empty() ? 0 : 200; }
    wxString GetTitle() override;
    void OnPropertyChanging(wxPropertyGridEvent& event) override;

    void ReloadSelection();
    void RefreshValues();
    void RefreshBoundary();
    void RefreshTiming();
    // name: "effect_entrance" or "effect_exit"; fadeOnly offers None and Fade only.
    void SetEffectChoices(const wxString& name, bool fadeOnly);
    // Shows the ".duration" child unless type is 0 and ".direction" unless it is 0 or 1.
    void UpdateEffectRows(const wxString& prefix, int type);

    static bool HasReportId(CKXControl* control);
    static wxString GetReportIdText(const CKXControl* control);
    // Up to 250 ASCII letters, digits and underscores; empty is fine.
    static bool IsValidReportId(const wxString& text);

    const std::vector<CKXControl*>& GetSelection() const { return m_selection; }
    // The command for an edit of a row to value; null when nothing applies or an import
    // failed (then the imports already made are undone and the user is told).
    std::unique_ptr<KXCommand> BuildCommand(const wxString& name, const wxVariant& value) override;
    // Gives up an edit whose library item (image, media or base style) could not be copied
    // into the project: takes back what command already changed, tells the user and shows
    // the objects' own values again. The caller then deletes command unsubmitted.
    void DropEdit(KXCommand& command, const wxString& itemName);

    // Moves and resizes control by matrix at once and records each old rectangle in command
    // (already applied), descending into composites; an answer with a toggle keeps its toggle
    // beside its label, only the label stretching.
    static void ApplyTransform(CKXControl* control, const CKXGraphicsMatrix& matrix, KXCommand* command,
                               KXCommandDocument* document);
    // The command label of a geometry row ("boundary.*", "margin.*", "autofit_text",
    // "reserve_aspect") or of a Style group row; empty for any other row.
    static wxString GetGeometryLabel(const wxString& name);
    static wxString GetStyleLabel(const wxString& name);

    // Asks whether to lengthen objects to new audio: returns wxID_YES or wxID_NO and sets
    // always from the "do this next time" box. Replaceable so that scripted runs answer it.
    using AudioQuestion = std::function<int(wxWindow* parent, bool& always)>;
    static AudioQuestion& AudioQuestionHandler();
    // Logs a failed edit and tells the user.
    using Notice = std::function<void(const wxString& message)>;
    static Notice& NoticeHandler();

    static constexpr const char* kExtendSelectionKey = "confirmation.extend_to_match_audio_duration.selection";
    static constexpr const char* kExtendAlwaysKey = "confirmation.extend_to_match_audio_duration.dofornexttime";

private:
    void AddGeometryActions(KXCommand& command, const wxString& name, const wxVariant& value);
    // False when a chosen base style or picture could not be brought into the project; failed
    // then holds its name.
    bool AddStyleActions(KXCommand& command, const wxString& name, const wxVariant& value, wxString& failed);
    void AddBaseStyleActions(KXCommand& command, CKXBaseStyle* base);

    void RunSelectionRefresh() override { ReloadSelection(); }
    void RunValuesRefresh() override { RefreshValues(); }
    void RunGeometryRefresh() override { RefreshBoundary(); }
    void RunTimingRefresh() override { RefreshTiming(); }
    void RefreshSingle(CKXControl& control);
    void RefreshSeveral();
    void UpdateMediaRows();
    void BindLibraryRows(KXCommandDocument* document);

    std::vector<CKXControl*> m_selection;
};
