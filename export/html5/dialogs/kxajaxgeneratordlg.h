// The dialog of the HTML5, AJAX and Handbook exports: one open project, or a collection of
// project files exported one after the other, each into its own subfolder. It shows the
// options record, hands it to its generator thread and follows that thread's events until
// the export ends, then offers to show the output. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxajaxoptions.h"
#include "export/html5/kxexporttemplate.h"
#include "model/resources/kxwavecache.h"

// Names are enough for these types because the header holds none of them by value.
// KXPausedResourceTasks is the one to watch: a unique_ptr member refers to it, so its full
// definition must be visible wherever that member is created or destroyed.
class CKXProject;
class CKXSlideThumbnailCtrl;
class KXPausedResourceTasks;
class wxNotebook;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDataViewListCtrl;
class wxDirPickerCtrl;
class wxFilePickerCtrl;
class wxGauge;
class wxPanel;
class wxRadioButton;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// What the dialog launches and asks beyond the document UI (which shows its messages and
// status-bar progress); tests record launches and answer the error question here.
struct KXAjaxExportHooks
{
    // The entry page's file URL; the default opens the user's browser.
    std::function<bool(const wxString& url)> openPage;
    // An output folder; the default opens it with the desktop's file manager.
    std::function<bool(const wxString& folder)> openFolder;
    // The question after a generator error: 0 continue, 1 continue and ask no more, 2 stop.
    std::function<int(const wxString& message, const wxString& caption)> errorQuestion;
    // Where the template folders are; empty means the program folder's "templates".
    wxString templatesRoot;
};

// An export spans many events: a handler starts work and returns to the event loop, and a later
// generator event has to carry on from there. The state, options, template, project pointers and
// collection counters are therefore members and not locals of one function.
class CKXAjaxGeneratorDlg : public wxDialog
{
public:
    // The values start at 1, so a zeroed integer matches neither state. A new dialog begins as
    // kStateIdle through the initializer of m_exportState.
    enum
    {
        kStateIdle = 1,
        kStateExporting = 2,
    };

    // The default style is wxCAPTION alone, which asks for no close box, system menu or resize
    // border. A caller that passes its own style changes which ways of closing the window the user
    // is offered.
    CKXAjaxGeneratorDlg(CKXProject* project, bool html5, bool handbook, wxWindow* parent, wxWindowID id = wxID_ANY,
                        const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxCAPTION);
    CKXAjaxGeneratorDlg(const wxArrayString& paths, bool html5, bool handbook, wxWindow* parent,
                        wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxCAPTION);
    // Declared here and defined out of line because destroying m_pausedTasks needs the complete
    // KXPausedResourceTasks, which this header only names. Defaulting it in the class body would
    // break files that include the header without that definition. The same holds for the
    // constructors, which must be able to destroy members if they throw.
    ~CKXAjaxGeneratorDlg() override;

    // Gives out a modifiable reference without needing a dialog, so a hook that is set here is not
    // tied to one instance. A test that replaces a hook should put the earlier one back for
    // whoever runs next.
    static KXAjaxExportHooks& Hooks();

    virtual void OnTemplateSelected(wxCommandEvent& event);
    virtual void OnTemplateSettings(wxCommandEvent& event);
    // wxWidgets sends update-UI events again and again, mostly in idle time, and not once per user
    // action. The handlers that take wxUpdateUIEvent should therefore stay quick, and should only
    // set the look of their control from the current state.
    virtual void OnUpdateTemplateSettings(wxUpdateUIEvent& event);
    virtual void OnUpdateTestMaxTime(wxUpdateUIEvent& event);
    virtual void OnUpdateReportMethod(wxUpdateUIEvent& event);
    virtual void OnUpdateReportFormat(wxUpdateUIEvent& event);
    virtual void OnUpdateReportAddress(wxUpdateUIEvent& event);
    virtual void OnStopExport(wxCommandEvent& event);
    virtual void OnExport(wxCommandEvent& event);
    virtual void OnClose(wxCommandEvent& event);
    virtual void OnUpdateQualityValue(wxUpdateUIEvent& event);
    virtual void OnUpdateScormFields(wxUpdateUIEvent& event);
    virtual void OnPassConditionSelected(wxCommandEvent& event);
    virtual void OnAddProjects(wxCommandEvent& event);
    virtual void OnChangeProjectOptions(wxCommandEvent& event);
    virtual void OnUpdateChangeProjectOptions(wxUpdateUIEvent& event);
    virtual void OnRemoveProjects(wxCommandEvent& event);
    virtual void OnUpdateRemoveProjects(wxUpdateUIEvent& event);

    void OnImageFormatSelected(wxCommandEvent& event);
    void OnReportMethodSelected(wxCommandEvent& event);
    // The three generator handlers take the event by reference, and that reference is good only
    // for the length of the call. Anything needed afterwards has to be copied into a member.
    void OnGeneratorProgress(CKXThreadEvent& event);
    void OnGeneratorError(CKXThreadEvent& event);
    void OnGeneratorCompleted(CKXThreadEvent& event);
    void OnThumbnailSourceSelected(wxCommandEvent& event);

    void ReadOptionsFromControls();
    wxString GetSelectedTemplatePath() const;
    int GetSelectedZoom() const;
    int GetSelectedColorDepth() const;
    void UpdatePassValueRange();
    void ShowPngOptions();
    void ShowJpegOptions();
    void ShowThumbnailSource();
    void AppendProject(const wxString& path, bool flag, const wxString& status);
    void AppendProjects(const wxArrayString& paths);

    // ---- state, for the view and tests
    int GetExportState() const { return m_exportState; }
    // Returns a reference into the dialog, as does GetTemplate, so the result must not be kept
    // after the dialog is destroyed, and it shows later changes to the record. GetOutputFolder
    // returns a copy instead.
    const KXAjaxOptions& GetOptions() const { return m_options; }
    const KXExportTemplate& GetTemplate() const { return m_template; }
    wxString GetOutputFolder() const { return m_outputFolder; }
    // The control getters hand out plain pointers without giving up ownership: the window
    // hierarchy deletes the controls, so callers must not. Each pointer is null until its control
    // has been created.
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxChoice* GetTemplateChoice() const { return m_templateChoice; }
    wxChoice* GetPassConditionChoice() const { return m_passCondition; }
    wxSpinCtrl* GetPassValueSpin() const { return m_passValue; }
    wxChoice* GetScormChoice() const { return m_scormChoice; }
    wxChoice* GetReportMethodChoice() const { return m_reportMethod; }
    wxTextCtrl* GetReportAddressText() const { return m_reportAddress; }
    wxSpinCtrl* GetTestTimeSpin() const { return m_testTime; }
    wxSpinCtrl* GetFlashingSpin() const { return m_flashSpeed; }
    wxChoice* GetLanguageChoice() const { return m_languageChoice; }
    wxDirPickerCtrl* GetOutputPicker() const { return m_outputPicker; }
    wxDataViewListCtrl* GetProjectList() const { return m_projectList; }
    wxButton* GetExportButton() const { return m_exportButton; }
    wxButton* GetCloseButton() const { return m_closeButton; }

private:
    void Init(bool html5, bool handbook);
    void CreateControls(bool html5, bool handbook);
    void CreateHandbookPage();
    void CreateProjectsPage();
    wxPanel* CreateGeneralPage(bool html5);
    wxPanel* CreateAdvancedPage();
    wxPanel* CreateMiscPage();
    void LoadTemplates(bool html5, bool handbook);
    wxString GetTemplatesFolder() const;
    void LoadTemplateParams(CKXProject* project);
    void SaveTemplateParams(CKXProject* project);
    wxString GetTemplateParamsKey() const;
    void SetExportState(int state);
    void RefreshSlideTimes(CKXProject* project);
    void SaveOptionsAndClose();
    // Takes the window's own close event, while OnClose takes a command event such as a button
    // sends. Only a wxCloseEvent can be vetoed, and only when CanVeto() is true, so the two paths
    // cannot share one handler signature.
    void OnCloseWindow(wxCloseEvent& event);
    int Message(const wxString& message, long style);
    void FillReportFormats(int method);

    // The collection's steps.
    void StartCollection();
    void ReleaseCurrentProject();
    bool OpenNextProject(bool afterFinished);
    void StartCurrentProject(bool fromExport);
    wxString CollectionFolderName() const;
    // Keeps autosave-free work (resource tasks, wave decoding) off the project while exporting.
    void HoldProjectWork(bool hold);

    // As the first member, the generator is constructed before m_template and m_options and
    // destroyed after them. Whatever it still uses of those two must be finished before the
    // dialog's members are torn down; moving this line changes that order.
    CKXAjaxGenerator m_generator;
    KXExportTemplate m_template;
    KXAjaxOptions m_options;
    int m_exportState = kStateIdle;
    bool m_collection = false;
    bool m_html5 = false;
    bool m_handbook = false;
    // A raw pointer frees nothing by itself, so the flag declared after it has to be kept in step:
    // set both together and clear both together. The same pairing is used for m_currentProject.
    CKXProject* m_firstProject = nullptr;
    bool m_firstProjectOwned = false;
    CKXProject* m_currentProject = nullptr;
    bool m_currentProjectOwned = false;
    wxString m_outputFolder;
    int m_currentRow = 0;
    int m_successCount = 0;
    // Subfolder names given in this collection run.
    std::set<wxString> m_usedFolders;
    // Null means nothing is held, and resetting the pointer destroys the object. Both this and the
    // wave decoding hold are declared after m_generator, so if they are still set when the dialog
    // dies, the wave hold goes first, then this, then the generator.
    std::unique_ptr<KXPausedResourceTasks> m_pausedTasks;
    // An optional stores the object inside the dialog, so unlike the unique_ptr above it needs the
    // complete type in this header. It starts empty, and reset() ends the hold without waiting for
    // the dialog to be destroyed.
    std::optional<KXWaveDecodingHold> m_waveDecodingHold;

    // These pointers do not own the controls; a parent window deletes its children. The null
    // initializers give handlers something definite to test if an event arrives before the control
    // exists.
    wxNotebook* m_notebook = nullptr;
    wxPanel* m_generalPage = nullptr;
    wxPanel* m_advancedPage = nullptr;
    wxPanel* m_miscPage = nullptr;
    wxChoice* m_templateChoice = nullptr;
    wxButton* m_templateSettings = nullptr;
    wxCheckBox* m_modeDemo = nullptr;
    wxCheckBox* m_modeTutorial = nullptr;
    wxCheckBox* m_modePractice = nullptr;
    wxCheckBox* m_modeTest = nullptr;
    wxSpinCtrl* m_testTime = nullptr;
    wxSpinCtrl* m_flashSpeed = nullptr;
    wxChoice* m_languageChoice = nullptr;
    wxChoice* m_sizeChoice = nullptr;
    wxChoice* m_formatChoice = nullptr;
    wxChoice* m_colorDepth = nullptr;
    wxStaticText* m_qualityLabel = nullptr;
    wxSlider* m_qualitySlider = nullptr;
    wxStaticText* m_qualityValue = nullptr;
    wxStaticText* m_optLevelLabel = nullptr;
    wxChoice* m_optLevel = nullptr;
    // A sizer is not a window: it belongs to the window or the outer sizer it is given to, so it
    // must not be deleted through this pointer. The row sizers of the handbook page follow the
    // same rule.
    wxSizer* m_imageGroup = nullptr;
    wxRadioButton* m_flashRadio = nullptr;
    wxRadioButton* m_silverlightRadio = nullptr;
    wxDirPickerCtrl* m_outputPicker = nullptr;
    wxRadioButton* m_imageRadio = nullptr;
    wxRadioButton* m_htmlRadio = nullptr;
    wxChoice* m_scormChoice = nullptr;
    wxTextCtrl* m_packageVersion = nullptr;
    wxTextCtrl* m_identifier = nullptr;
    wxTextCtrl* m_orgTitle = nullptr;
    wxTextCtrl* m_itemTitle = nullptr;
    wxChoice* m_reportMethod = nullptr;
    wxChoice* m_reportFormat = nullptr;
    wxTextCtrl* m_reportAddress = nullptr;
    wxChoice* m_passCondition = nullptr;
    wxSpinCtrl* m_passValue = nullptr;
    wxCheckBox* m_endQuestion = nullptr;
    wxCheckBox* m_endReport = nullptr;
    wxCheckBox* m_accText = nullptr;
    wxCheckBox* m_keyboardNav = nullptr;
    wxCheckBox* m_focusIndicator = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_stopButton = nullptr;
    wxButton* m_exportButton = nullptr;
    wxButton* m_closeButton = nullptr;

    // "Handbook" page
    wxPanel* m_handbookPage = nullptr;
    // The controls of this page and of the projects page stay null in a dialog that never builds
    // the page, so shared code has to check before using them.
    wxChoice* m_thumbSource = nullptr;
    CKXSlideThumbnailCtrl* m_slideThumbs = nullptr;
    wxFilePickerCtrl* m_imagePicker = nullptr;
    wxSizer* m_slideRow = nullptr;
    wxSizer* m_imageRow = nullptr;
    wxSizer* m_shownThumbRow = nullptr;

    // "Projects" page
    wxPanel* m_projectsPage = nullptr;
    wxDataViewListCtrl* m_projectList = nullptr;
    wxButton* m_addButton = nullptr;
    wxButton* m_optionsButton = nullptr;
    wxButton* m_removeButton = nullptr;
};
