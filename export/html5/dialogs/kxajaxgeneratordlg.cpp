/*
 * Runs the dialog that exports one project, or a list of them, as web pages. The controls and
 * m_options hold the same settings twice: LoadTemplates fills the controls at construction, and
 * ReadOptionsFromControls copies them back before an export and, for a single project, on closing.
 * An export starts in OnExport and goes on through events from m_generator; in a collection a
 * completed event opens and starts the next row's project. SetExportState switches between idle
 * and exporting, and the generator's events are dropped while idle. An export needs an open
 * template.
 */
#include "export/html5/dialogs/kxajaxgeneratordlg.h"

#include <algorithm>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "document/kxprojectfiles.h"
#include "widgets/kxmessagebox.h"
#include "widgets/kxprogramicons.h"
#include "widgets/kxspinctrl.h"
#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "export/html5/dialogs/kxajaxoptionsdlg.h"
#include "export/html5/dialogs/kxtemplateparamgriddlg.h"
#include "export/html5/kxexportoutput.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"

namespace {

constexpr int kGenDlgBorder = 5;

CKXConfigsTableMan* GenDlgSettings()
{
    return KXSingleton<KXConfig>::Get()->GetConfigTable();
}

// Gives the fallback when there is no settings table too, so callers needn't test for one.
wxString GenDlgSetting(const wxString& key, const wxString& fallback)
{
    CKXConfigsTableMan* settings = GenDlgSettings();
    return settings ? settings->GetString(key, fallback) : fallback;
}

// The default place for projects. It serves as the base for a collection's output folder, for
// relative output paths and for the dialog that adds projects.
wxString GenDlgProjectLocation()
{
    return GenDlgSetting("project.location", KXSingleton<KXConfig>::Get()->GetDefaultProjectFolder());
}

// The option tables end with a row whose label is empty, and a null table counts as empty. Labels
// are appended in table order to what the choice already holds, so after a Clear the selection
// index is also the row number that GenDlgRow takes.
void GenDlgAppendLabels(wxChoice* choice, const KXAjaxChoiceEntry* table)
{
    for (; table && !table->label.empty(); ++table)
        choice->Append(table->label);
}

// Turns a choice's selection back into its table row. The result is null for wxNOT_FOUND (-1) and
// for an index past the last row, so callers must test it unless they know that a row is selected.
const KXAjaxChoiceEntry* GenDlgRow(const KXAjaxChoiceEntry* table, int index)
{
    if (index < 0)
        return nullptr;
    for (int i = 0; table && !table->label.empty(); ++table, ++i)
        if (i == index)
            return table;
    return nullptr;
}

// The reverse of GenDlgRow: finds the row that holds a stored value. An unknown value gives 0, the
// first row, so the result can go straight to SetSelection.
int GenDlgIndexOf(const KXAjaxChoiceEntry* table, int value)
{
    for (int i = 0; table && !table->label.empty(); ++table, ++i)
        if (table->value == value)
            return i;
    return 0;
}

// Goes by code points: one above 127 is enough to make OnExport ask about the output folder.
bool GenDlgIsAscii(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() > 127)
            return false;
    return true;
}

wxStaticBoxSizer* GenDlgGroup(wxWindow* parent, const wxString& title, int orient)
{
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, title), orient);
}

} // namespace

// One set shared by the whole process. It can replace the templates folder, the question asked on
// an error and the opening of the finished folder or page; a member left empty keeps the normal
// behaviour.
KXAjaxExportHooks& CKXAjaxGeneratorDlg::Hooks()
{
    static KXAjaxExportHooks hooks;
    return hooks;
}

// For a single project, which is both the first and the current one; the destructor allows for
// that. No ownership flag is set here, so the project remains the caller's.
CKXAjaxGeneratorDlg::CKXAjaxGeneratorDlg(CKXProject* project, bool html5, bool handbook, wxWindow* parent,
                                         wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    m_firstProject = project;
    m_currentProject = project;
    Init(html5, handbook);
}

// For a collection. The order matters: m_collection is set before Init because CreateControls
// reads it to add the page "Projects"; the first project is opened before Init because
// LoadTemplates takes the options and the output folder from it; the paths follow after Init, once
// the list exists. With no paths, or a first file that doesn't open, m_firstProject stays null,
// and the code that uses it has to allow for that.
CKXAjaxGeneratorDlg::CKXAjaxGeneratorDlg(const wxArrayString& paths, bool html5, bool handbook, wxWindow* parent,
                                         wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    m_collection = true;
    if (!paths.empty())
        m_firstProject = kxOpenProjectFile(paths[0], &m_firstProjectOwned, nullptr);
    Init(html5, handbook);
    AppendProjects(paths);
}

void CKXAjaxGeneratorDlg::Init(bool html5, bool handbook)
{
    m_html5 = html5;
    m_handbook = handbook;
    CreateControls(html5, handbook);
}

// Cancels the generator and ends the hold on project work first, since both refer to a project
// that may be deleted below. A project the dialog owns is saved if modified and then deleted;
// another's is merely forgotten. When both members point to one project, clearing m_currentProject
// in the first pass keeps it from being deleted twice.
CKXAjaxGeneratorDlg::~CKXAjaxGeneratorDlg()
{
    m_generator.Cancel();
    HoldProjectWork(false);
    for (auto [project, owned] : {std::pair{&m_firstProject, m_firstProjectOwned},
                                  std::pair{&m_currentProject, m_currentProjectOwned}}) {
        if (*project && owned) {
            if ((*project)->IsModified())
                (*project)->Save();
            delete *project;
        }
        // The first project may also be the current one: forget it in both places.
        if (project == &m_firstProject && m_currentProject == m_firstProject)
            m_currentProject = nullptr;
        *project = nullptr;
    }
    if (m_template.IsOpen())
        m_template.Close();
    // The pages go with the notebook. GTK's accessible of a page being removed, asked for its
    // name by an accessibility client, looks up the tab of a page no longer in the notebook (a
    // Gtk-CRITICAL); with the tabs hidden it looks up none.
    if (m_notebook)
        gtk_notebook_set_show_tabs(GTK_NOTEBOOK(m_notebook->GetHandle()), FALSE);
}

// ---- layout

void CKXAjaxGeneratorDlg::CreateControls(bool html5, bool handbook)
{
    // The order of this method counts: the pages are built, LoadTemplates fills them, they are
    // measured with their contents, and the handlers are bound at the end.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    auto* bookSizer = new wxBoxSizer(wxHORIZONTAL);
    // The toolkit's own notebook: its tabs reach keyboard users (Ctrl+Page Down) and screen
    // readers, and its size is measured with the tabs the theme draws.
    m_notebook = new wxNotebook(this, wxID_ANY);

    // The optional pages are added first and so take the lowest positions. LoadTemplates later
    // selects page 0, so one of them is in front when the dialog opens, even though "General" is
    // added as selected.
    if (handbook)
        CreateHandbookPage();
    if (m_collection)
        CreateProjectsPage();
    m_generalPage = CreateGeneralPage(html5);
    m_notebook->AddPage(m_generalPage, _("General"), true);
    m_advancedPage = CreateAdvancedPage();
    m_notebook->AddPage(m_advancedPage, _("Advanced"), false);
    m_miscPage = CreateMiscPage();
    m_notebook->AddPage(m_miscPage, _("Misc"), false);

    m_reportMethod->Clear();
    GenDlgAppendLabels(m_reportMethod, kxGetReportMethodTable());
    m_reportFormat->Clear();
    GenDlgAppendLabels(m_reportFormat, kxGetHttpFormatTable());
    GenDlgAppendLabels(m_reportFormat, kxGetEmailFormatTable());

    bookSizer->Add(m_notebook, 1, wxEXPAND);
    innerSizer->Add(bookSizer, 1, wxEXPAND | wxALL, kGenDlgBorder);
    mainSizer->Add(innerSizer, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The gauge and the Cancel button belong to a running export; SetExportState hides them while
    // idle.
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 10), wxGA_HORIZONTAL);
    m_stopButton = new wxButton(this, wxID_ANY, _("Cancel"));
    m_exportButton = new wxButton(this, wxID_ANY, _("Export"));
    m_closeButton = new wxButton(this, wxID_ANY, _("Close"));
    buttons->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, kGenDlgBorder);
    buttons->Add(m_stopButton, 0, wxALL, kGenDlgBorder);
    buttons->Add(m_exportButton, 0, wxALL, kGenDlgBorder);
    buttons->Add(m_closeButton, 0, wxALL, kGenDlgBorder);
    mainSizer->Add(buttons, 0, wxEXPAND);

    SetSizer(mainSizer);
    m_exportButton->SetDefault();
    // Escape acts as Close, which is disabled (and so is Escape) while an export runs.
    SetEscapeId(m_closeButton->GetId());

    // The templates fill rows of the pages: measure the pages once they are loaded, or the
    // dialog keeps a size too small for them.
    LoadTemplates(html5, handbook);

    // The page "General" changes size with the image format: measure both forms.
    ShowJpegOptions();
    m_generalPage->Layout();
    m_generalPage->GetSizer()->Fit(m_generalPage);
    // Collects the largest width and the largest height met so far. IncTo raises the two
    // separately, so they may come from different pages.
    wxSize running = m_generalPage->GetBestSize();
    ShowPngOptions();
    m_generalPage->Layout();
    m_generalPage->GetSizer()->Fit(m_generalPage);
    running.IncTo(m_generalPage->GetBestSize());
    // Back to the form the loaded options chose.
    wxCommandEvent formatShown;
    OnImageFormatSelected(formatShown);
    // The page "Projects" too: its list, squeezed below what the toolkit needs for it, loses
    // its scroll bar.
    for (wxPanel* page : {m_projectsPage, m_advancedPage, m_miscPage}) {
        // There is no page "Projects" outside a collection, so its pointer is null there.
        if (!page || !page->GetSizer())
            continue;
        page->GetSizer()->Fit(page);
        running.IncTo(page->GetBestSize());
    }
    // Grown to the notebook's own size for such a page: the page alone leaves the notebook's
    // frame out, and its controls would lose that much.
    running = m_notebook->CalcSizeFromPage(running);
    // Keeps the notebook at least 5:4: a height of 480 asks for a width of 600, and a page that is
    // wider already keeps its width.
    const int h = running.y;
    running.IncTo(wxSize(5 * h / 4, h));
    m_notebook->SetMinSize(running);
    // Sized by the client area: the whole window's size is a guess until the window manager
    // tells the size of its frame, and a size fixed from that guess would squeeze the pages.
    GetSizer()->SetSizeHints(this);
    CentreOnParent(wxBOTH);

    m_templateChoice->Bind(wxEVT_CHOICE, &CKXAjaxGeneratorDlg::OnTemplateSelected, this);
    m_templateSettings->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnTemplateSettings, this);
    // Update events are sent in idle time, so these handlers keep the controls in step with the
    // dialog's state without being called from the code that changes it.
    m_templateSettings->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateTemplateSettings, this);
    m_testTime->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateTestMaxTime, this);
    m_reportMethod->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateReportMethod, this);
    m_reportFormat->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateReportFormat, this);
    m_reportAddress->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateReportAddress, this);
    m_stopButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnStopExport, this);
    m_exportButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnExport, this);
    m_closeButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnClose, this);
    m_formatChoice->Bind(wxEVT_CHOICE, &CKXAjaxGeneratorDlg::OnImageFormatSelected, this);
    m_qualityValue->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateQualityValue, this);
    m_reportMethod->Bind(wxEVT_CHOICE, &CKXAjaxGeneratorDlg::OnReportMethodSelected, this);
    for (wxTextCtrl* text : {m_packageVersion, m_identifier, m_orgTitle, m_itemTitle})
        text->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateScormFields, this);
    m_passCondition->Bind(wxEVT_CHOICE, &CKXAjaxGeneratorDlg::OnPassConditionSelected, this);
    Bind(kxEVT_THREAD_PROGRESS, &CKXAjaxGeneratorDlg::OnGeneratorProgress, this);
    Bind(kxEVT_THREAD_QUESTION, &CKXAjaxGeneratorDlg::OnGeneratorError, this);
    Bind(kxEVT_THREAD_FAILED, &CKXAjaxGeneratorDlg::OnGeneratorError, this);
    Bind(kxEVT_THREAD_COMPLETED, &CKXAjaxGeneratorDlg::OnGeneratorCompleted, this);
    // A close box the window manager adds anyway acts as "Close".
    Bind(wxEVT_CLOSE_WINDOW, &CKXAjaxGeneratorDlg::OnCloseWindow, this);
    // These controls are created with the page "Projects", and m_thumbSource below with the page
    // "Handbook"; without the page there is nothing to bind to.
    if (m_projectsPage) {
        m_addButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnAddProjects, this);
        m_optionsButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnChangeProjectOptions, this);
        m_optionsButton->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateChangeProjectOptions, this);
        m_removeButton->Bind(wxEVT_BUTTON, &CKXAjaxGeneratorDlg::OnRemoveProjects, this);
        m_removeButton->Bind(wxEVT_UPDATE_UI, &CKXAjaxGeneratorDlg::OnUpdateRemoveProjects, this);
    }
    if (m_handbookPage)
        m_thumbSource->Bind(wxEVT_CHOICE, &CKXAjaxGeneratorDlg::OnThumbnailSourceSelected, this);

    // The generator's events come to this dialog. OnGeneratorProgress moves the gauge for events
    // with id 1, so the number here and the one tested there have to agree.
    m_generator.SetEventHandler(this, 1, 2);
}

// Builds the page for the handbook's thumbnail. Both detail rows are made at once and hidden;
// ShowThumbnailSource later shows the one that fits the choice. The order of the three entries is
// fixed, because their positions 0, 1 and 2 are tested by number and saved as thumb_type.
void CKXAjaxGeneratorDlg::CreateHandbookPage()
{
    m_handbookPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = GenDlgGroup(m_handbookPage, _("Thumbnail"), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();

    auto* sourceRow = new wxBoxSizer(wxHORIZONTAL);
    sourceRow->Add(new wxStaticText(box, wxID_ANY, _("Thumbnail")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kGenDlgBorder);
    m_thumbSource = new wxChoice(box, wxID_ANY);
    m_thumbSource->Append(_("None"));
    m_thumbSource->Append(_("Slide Image"));
    m_thumbSource->Append(_("Image File"));
    m_thumbSource->SetSelection(0);
    sourceRow->Add(m_thumbSource, 0, wxALL, kGenDlgBorder);
    group->Add(sourceRow, 0, wxEXPAND);

    m_slideRow = new wxBoxSizer(wxVERTICAL);
    m_slideRow->Add(new wxStaticText(box, wxID_ANY, _("Select a slide image")), 0, wxALL, kGenDlgBorder);
    m_slideThumbs = new CKXSlideThumbnailCtrl(box, wxID_ANY);
    m_slideThumbs->LoadImages();
    m_slideRow->Add(m_slideThumbs, 1, wxEXPAND | wxALL, kGenDlgBorder);
    group->Add(m_slideRow, 1, wxEXPAND);

    m_imageRow = new wxBoxSizer(wxHORIZONTAL);
    m_imageRow->Add(new wxStaticText(box, wxID_ANY, _("Select an image file")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, kGenDlgBorder);
    // No wxFLP_CHANGE_DIR: picking a file leaves the working folder alone.
    m_imagePicker = new wxFilePickerCtrl(
        box, wxID_ANY, wxString(), _("Select an image file"),
        _("Image Files (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp|All Files (*.*)|*.*"),
        wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    m_imageRow->Add(m_imagePicker, 1, wxALL, kGenDlgBorder);
    group->Add(m_imageRow, 0, wxEXPAND);
    group->Hide(m_slideRow);
    group->Hide(m_imageRow);

    pageSizer->Add(group, 1, wxEXPAND | wxALL, kGenDlgBorder);
    m_handbookPage->SetSizer(pageSizer);
    m_notebook->AddPage(m_handbookPage, _("Handbook"), false);
}

void CKXAjaxGeneratorDlg::CreateProjectsPage()
{
    m_projectsPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = GenDlgGroup(m_projectsPage, wxString(), wxHORIZONTAL);
    wxWindow* box = group->GetStaticBox();
    m_projectList = new wxDataViewListCtrl(box, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxDV_MULTIPLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES);
    // Other methods address the columns by number: 0 tells whether the row uses its project's
    // private options, 1 is the path and 2 the status. The toggle is the one cell the user can
    // change.
    m_projectList->AppendToggleColumn(_("Private Options"), wxDATAVIEW_CELL_ACTIVATABLE, 100, wxALIGN_CENTER);
    m_projectList->AppendTextColumn(_("Project Path"), wxDATAVIEW_CELL_INERT, 290);
    m_projectList->AppendTextColumn(_("Status"), wxDATAVIEW_CELL_INERT, 100);
    group->Add(m_projectList, 1, wxEXPAND | wxALL, kGenDlgBorder);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer();
    // Makes a button and adds it to the column at once, so the order of the calls is the order on
    // screen. The disabled picture is needed because update handlers grey two of the three
    // buttons.
    const auto iconButton = [&](const wxString& icon, const wxArtID& standIn, const wxString& tip) {
        auto* button = new wxButton(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetBitmap(kxProgramIcon(icon, false, standIn));
        button->SetBitmapDisabled(kxProgramIcon(icon, true, standIn));
        button->SetToolTip(tip);
        column->Add(button, 0, wxALL, kGenDlgBorder);
        return button;
    };
    m_addButton = iconButton("edit_add", wxART_PLUS, _("Add projects"));
    m_optionsButton = iconButton("pencil", wxART_EDIT, _("Change options for selected project"));
    m_removeButton = iconButton("edit_remove", wxART_MINUS, _("Remove selected projects"));
    column->AddStretchSpacer();
    group->Add(column, 0, wxEXPAND);
    pageSizer->Add(group, 1, wxEXPAND | wxALL, kGenDlgBorder);
    m_projectsPage->SetSizer(pageSizer);
    m_notebook->AddPage(m_projectsPage, _("Projects"), false);
}

// Builds the page and returns it; adding it to the notebook is left to CreateControls. The html5
// argument changes the wording of the media player group and nothing else.
wxPanel* CKXAjaxGeneratorDlg::CreateGeneralPage(bool html5)
{
    auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* templ = GenDlgGroup(page, _("Template"), wxVERTICAL);
    auto* templRow = new wxBoxSizer(wxHORIZONTAL);
    m_templateChoice = new wxChoice(templ->GetStaticBox(), wxID_ANY);
    m_templateSettings = new wxButton(templ->GetStaticBox(), wxID_ANY, _("Settings..."));
    templRow->Add(m_templateChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, kGenDlgBorder);
    templRow->Add(m_templateSettings, 0, wxALL, kGenDlgBorder);
    templ->Add(templRow, 0, wxEXPAND);
    pageSizer->Add(templ, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* modes = GenDlgGroup(page, _("Operation Modes"), wxVERTICAL);
    wxWindow* modesBox = modes->GetStaticBox();
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    // The pairs hold the addresses of the members, so the loop can store the new check boxes in
    // them. In this order the boxes stand for bits 1, 2, 4 and 8 of opmodes.
    for (auto [box, label] : {std::pair{&m_modeDemo, _("Demonstration")}, std::pair{&m_modeTutorial, _("Tutorial")},
                              std::pair{&m_modePractice, _("Practice")}, std::pair{&m_modeTest, _("Test")}}) {
        *box = new wxCheckBox(modesBox, wxID_ANY, label);
        (*box)->SetValue(true);
        modeRow->Add(*box, 1, wxALL, kGenDlgBorder);
    }
    modes->Add(modeRow, 0, wxEXPAND);
    auto* grid = new wxFlexGridSizer(4, 0, kGenDlgBorder);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    m_testTime = new wxSpinCtrl(modesBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 3600, 30);
    m_testTime->SetToolTip(_("Maximum time allowed in minutes for Test mode. Set this value to 0 (zero) to disable"));
    m_flashSpeed = new wxSpinCtrl(modesBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 5000, 0);
    m_flashSpeed->SetToolTip(
        _("Duration in milliseconds for flashing Mouse Click, Key Stroke object. Set this value to 0 (zero) to disable."));
    m_languageChoice = new wxChoice(modesBox, wxID_ANY);
    // The rows follow GetLanguageNames, and the row number is used as the index for
    // GetLanguageIndex and GetLanguageId, so the list must not be sorted or filtered.
    m_languageChoice->Append(KXSingleton<KXLanguage>::Get()->GetLanguageNames());
    if (m_languageChoice->GetCount() > 0)
        m_languageChoice->SetSelection(0);
    m_languageChoice->SetToolTip(_("Select language for output"));
    // At least 60 wide; the toolkit's spin buttons need more, and squeezed below that they
    // lose their arrows.
    for (wxWindow* narrow : std::initializer_list<wxWindow*>{m_testTime, m_flashSpeed, m_languageChoice})
        narrow->SetMinSize(wxSize(std::max(60, narrow->GetBestSize().x), -1));
    const int labelFlags = wxALIGN_CENTER_VERTICAL | wxALL;
    grid->Add(new wxStaticText(modesBox, wxID_ANY, _("Total Max Time (minutes)")), 0, labelFlags, kGenDlgBorder);
    grid->Add(m_testTime, 1, wxEXPAND | wxALL, kGenDlgBorder);
    grid->Add(new wxStaticText(modesBox, wxID_ANY, _("Interaction Flashing (ms)")), 0, labelFlags, kGenDlgBorder);
    grid->Add(m_flashSpeed, 1, wxEXPAND | wxALL, kGenDlgBorder);
    grid->Add(new wxStaticText(modesBox, wxID_ANY, _("Output Language")), 0, labelFlags, kGenDlgBorder);
    grid->Add(m_languageChoice, 1, wxEXPAND | wxALL, kGenDlgBorder);
    modes->Add(grid, 0, wxEXPAND);
    pageSizer->Add(modes, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* image = GenDlgGroup(page, _("Image"), wxHORIZONTAL);
    wxWindow* imageBox = image->GetStaticBox();
    m_imageGroup = image;
    // Three cells to a row. The spacers of size 0 fill the third cell where a row has no control
    // for it; without them the next label would move up into the gap.
    auto* left = new wxFlexGridSizer(3, 0, 0);
    left->AddGrowableCol(2);
    m_sizeChoice = new wxChoice(imageBox, wxID_ANY);
    // Fifteen steps from 10% to 150%. The text itself matters: GetSelectedZoom reads the number
    // out of it, and LoadTemplates finds the saved zoom by the same format.
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    // Row 0 is JPEG and row 1 PNG. The methods that read the format, load it or switch the
    // controls rely on these positions.
    m_formatChoice = new wxChoice(imageBox, wxID_ANY);
    m_formatChoice->Append(_("JPEG"));
    m_formatChoice->Append(_("PNG"));
    m_formatChoice->SetSelection(1);
    left->Add(new wxStaticText(imageBox, wxID_ANY, _("Size")), 0, labelFlags, kGenDlgBorder);
    left->Add(m_sizeChoice, 0, wxALL, kGenDlgBorder);
    left->AddSpacer(0);
    left->Add(new wxStaticText(imageBox, wxID_ANY, _("Format")), 0, labelFlags, kGenDlgBorder);
    left->Add(m_formatChoice, 0, wxALL, kGenDlgBorder);
    left->AddSpacer(0);
    auto* right = new wxFlexGridSizer(3, 0, 0);
    // Left empty here, because the depths on offer depend on the format; ShowPngOptions and
    // ShowJpegOptions fill it.
    m_colorDepth = new wxChoice(imageBox, wxID_ANY);
    m_qualityLabel = new wxStaticText(imageBox, wxID_ANY, _("Quality"));
    m_qualitySlider = new wxSlider(imageBox, wxID_ANY, 50, 1, 100);
    m_qualityValue = new wxStaticText(imageBox, wxID_ANY, "100%");
    m_optLevelLabel = new wxStaticText(imageBox, wxID_ANY, _("Optimization Level"));
    m_optLevel = new wxChoice(imageBox, wxID_ANY);
    for (const wxString& level : {_("None"), _("Low"), _("Normal"), _("High"), _("Ultra")})
        m_optLevel->Append(level);
    m_optLevel->SetSelection(0);
    const wxString optTip = _("Choose level to optimize the data size of PNG image");
    m_optLevelLabel->SetToolTip(optTip);
    m_optLevel->SetToolTip(optTip);
    right->Add(new wxStaticText(imageBox, wxID_ANY, _("Color Depth")), 0, labelFlags, kGenDlgBorder);
    right->Add(m_colorDepth, 0, wxALL, kGenDlgBorder);
    right->AddSpacer(0);
    right->Add(m_qualityLabel, 0, labelFlags, kGenDlgBorder);
    right->Add(m_qualitySlider, 0, wxALL, kGenDlgBorder);
    right->Add(m_qualityValue, 0, labelFlags, kGenDlgBorder);
    right->Add(m_optLevelLabel, 0, labelFlags, kGenDlgBorder);
    right->Add(m_optLevel, 0, wxALL, kGenDlgBorder);
    right->AddSpacer(0);
    image->Add(left, 1, wxEXPAND);
    image->Add(right, 0, wxEXPAND);
    pageSizer->Add(image, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* player = GenDlgGroup(page, html5 ? _("Fallback Media Player") : _("Media Player"), wxHORIZONTAL);
    const wxString tipFormat = html5 ? _("Use %s for audio/video playback if HTML5 media formats are not supported by browser")
                                     : _("Use %s for audio/video playback");
    // wxRB_GROUP starts a new group, so that this button and the next exclude each other.
    m_flashRadio = new wxRadioButton(player->GetStaticBox(), wxID_ANY, _("Adobe Flash Player"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_silverlightRadio = new wxRadioButton(player->GetStaticBox(), wxID_ANY, _("Microsoft Silverlight"));
    m_flashRadio->SetValue(true);
    for (wxRadioButton* radio : {m_flashRadio, m_silverlightRadio}) {
        radio->SetToolTip(wxString::Format(tipFormat, radio->GetLabel()));
        player->Add(radio, 0, wxALL, kGenDlgBorder);
    }
    pageSizer->Add(player, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* output = GenDlgGroup(page, _("Output"), wxVERTICAL);
    auto* outputRow = new wxBoxSizer(wxHORIZONTAL);
    outputRow->Add(new wxStaticText(output->GetStaticBox(), wxID_ANY, _("Location")), 0, labelFlags, kGenDlgBorder);
    // No wxDIRP_CHANGE_DIR: a picked folder never becomes the process's working folder.
    m_outputPicker = new wxDirPickerCtrl(output->GetStaticBox(), wxID_ANY, wxString(), _("Select location to export to"),
                                         wxDefaultPosition, wxDefaultSize, wxDIRP_USE_TEXTCTRL);
    if (wxWindow* button = m_outputPicker->GetPickerCtrl())
        button->SetLabel(_("Browse"));
    outputRow->Add(m_outputPicker, 1, wxALL, kGenDlgBorder);
    output->Add(outputRow, 0, wxEXPAND);
    pageSizer->Add(output, 0, wxEXPAND | wxALL, kGenDlgBorder);

    page->SetSizer(pageSizer);
    page->Layout();
    pageSizer->Fit(page);
    return page;
}

wxPanel* CKXAjaxGeneratorDlg::CreateAdvancedPage()
{
    auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    const int labelFlags = wxALIGN_CENTER_VERTICAL | wxALL;

    wxStaticBoxSizer* annotation = GenDlgGroup(page, _("Annotation Contents"), wxHORIZONTAL);
    // The first of a pair that excludes each other. The choice is stored as the one flag usehtml,
    // and LoadTemplates sets both buttons from it.
    m_imageRadio = new wxRadioButton(annotation->GetStaticBox(), wxID_ANY, _("Convert to Image"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_imageRadio->SetToolTip(
        _("Export slide object's text as image. This allows the contents looks similar on different browsers."));
    m_htmlRadio = new wxRadioButton(annotation->GetStaticBox(), wxID_ANY, _("As HTML"));
    m_htmlRadio->SetToolTip(
        _("Export slide object's text as HTML. This allows the contents has HTML behaviors (such as hyperlink)."));
    annotation->Add(m_imageRadio, 0, wxALL, kGenDlgBorder);
    annotation->Add(m_htmlRadio, 0, wxALL, kGenDlgBorder);
    pageSizer->Add(annotation, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* scorm = GenDlgGroup(page, _("SCORM Options"), wxVERTICAL);
    wxWindow* scormBox = scorm->GetStaticBox();
    auto* scormRow = new wxBoxSizer(wxHORIZONTAL);
    scormRow->Add(new wxStaticText(scormBox, wxID_ANY, _("Generate SCORM Package")), 1, labelFlags, kGenDlgBorder);
    m_scormChoice = new wxChoice(scormBox, wxID_ANY);
    // The row number is what gets stored as scorm_ver: 0 for no package, 1 for SCORM 1.2 and 2 for
    // SCORM 2004. New entries can't be put in between without changing the meaning of saved
    // options.
    for (const wxString& item : {_("No"), _("SCORM 1.2"), _("SCORM 2004")})
        m_scormChoice->Append(item);
    m_scormChoice->SetSelection(2);
    // Size, minimum and maximum together pin the width at 180, whatever the labels would ask for.
    m_scormChoice->SetSize(wxSize(180, -1));
    m_scormChoice->SetMinSize(wxSize(180, -1));
    m_scormChoice->SetMaxSize(wxSize(180, -1));
    scormRow->Add(m_scormChoice, 0, wxALL, kGenDlgBorder);
    scorm->Add(scormRow, 0, wxEXPAND);
    auto* scormGrid = new wxFlexGridSizer(2, 0, 0);
    scormGrid->AddGrowableCol(1);
    m_packageVersion = new wxTextCtrl(scormBox, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80, -1));
    m_identifier = new wxTextCtrl(scormBox, wxID_ANY);
    m_identifier->SetSize(wxSize(180, -1));
    m_identifier->SetMinSize(wxSize(180, -1));
    m_identifier->SetMaxSize(wxSize(180, -1));
    m_orgTitle = new wxTextCtrl(scormBox, wxID_ANY);
    m_itemTitle = new wxTextCtrl(scormBox, wxID_ANY);
    scormGrid->Add(new wxStaticText(scormBox, wxID_ANY, _("Package Version")), 0, labelFlags | wxALIGN_RIGHT,
                   kGenDlgBorder);
    auto* versionCell = new wxBoxSizer(wxHORIZONTAL);
    versionCell->Add(m_packageVersion, 0, wxALL, kGenDlgBorder);
    versionCell->AddSpacer(kGenDlgBorder);
    versionCell->Add(new wxStaticText(scormBox, wxID_ANY, _("Identifier")), 0, labelFlags, kGenDlgBorder);
    versionCell->Add(m_identifier, 0, wxALL, kGenDlgBorder);
    scormGrid->Add(versionCell, 0, wxEXPAND);
    scormGrid->Add(new wxStaticText(scormBox, wxID_ANY, _("Organization Title")), 0, labelFlags | wxALIGN_RIGHT,
                   kGenDlgBorder);
    scormGrid->Add(m_orgTitle, 1, wxEXPAND | wxALL, kGenDlgBorder);
    scormGrid->Add(new wxStaticText(scormBox, wxID_ANY, _("Item Title")), 0, labelFlags, kGenDlgBorder);
    scormGrid->Add(m_itemTitle, 1, wxEXPAND | wxALL, kGenDlgBorder);
    scorm->Add(scormGrid, 0, wxEXPAND);
    pageSizer->Add(scorm, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* report = GenDlgGroup(page, _("Report Options"), wxVERTICAL);
    wxWindow* reportBox = report->GetStaticBox();
    auto* reportGrid = new wxFlexGridSizer(2, 0, kGenDlgBorder);
    reportGrid->AddGrowableCol(1);
    m_reportMethod = new wxChoice(reportBox, wxID_ANY);
    m_reportFormat = new wxChoice(reportBox, wxID_ANY);
    m_reportAddress = new wxTextCtrl(reportBox, wxID_ANY);
    m_reportAddress->SetMaxLength(255);
    auto* methodCell = new wxBoxSizer(wxHORIZONTAL);
    methodCell->Add(new wxStaticText(reportBox, wxID_ANY, _("Method")), 0, labelFlags, kGenDlgBorder);
    methodCell->Add(m_reportMethod, 1, wxALL, kGenDlgBorder);
    auto* formatCell = new wxBoxSizer(wxHORIZONTAL);
    formatCell->Add(new wxStaticText(reportBox, wxID_ANY, _("Format")), 0, labelFlags, kGenDlgBorder);
    formatCell->Add(m_reportFormat, 1, wxALL, kGenDlgBorder);
    reportGrid->Add(methodCell, 0, wxEXPAND);
    reportGrid->Add(formatCell, 0, wxEXPAND);
    reportGrid->Add(new wxStaticText(reportBox, wxID_ANY, _("Email/HTTP address to receive")), 0, labelFlags,
                    kGenDlgBorder);
    reportGrid->Add(m_reportAddress, 1, wxEXPAND | wxALL, kGenDlgBorder);
    report->Add(reportGrid, 0, wxEXPAND);
    pageSizer->Add(report, 0, wxEXPAND | wxALL, kGenDlgBorder);

    wxStaticBoxSizer* pass = GenDlgGroup(page, _("Pass Condition"), wxHORIZONTAL);
    m_passCondition = new wxChoice(pass->GetStaticBox(), wxID_ANY);
    GenDlgAppendLabels(m_passCondition, kxGetPassConditionTable());
    m_passCondition->SetSelection(0);
    m_passValue = kxCreateSpinCtrl(pass->GetStaticBox(), 0, 100, 80, 100);
    pass->Add(new wxStaticText(pass->GetStaticBox(), wxID_ANY, _("Condition")), 0, labelFlags, kGenDlgBorder);
    pass->Add(m_passCondition, 0, wxALL, kGenDlgBorder);
    pass->Add(new wxStaticText(pass->GetStaticBox(), wxID_ANY, _("not less than")), 0, labelFlags, kGenDlgBorder);
    pass->Add(m_passValue, 0, wxALL, kGenDlgBorder);
    pageSizer->Add(pass, 0, wxEXPAND | wxALL, kGenDlgBorder);

    page->SetSizer(pageSizer);
    page->Layout();
    pageSizer->Fit(page);
    return page;
}

// Builds a page of plain switches. What is ticked here is a starting value: LoadTemplates sets the
// five boxes from the options before the dialog is shown.
wxPanel* CKXAjaxGeneratorDlg::CreateMiscPage()
{
    auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* end = GenDlgGroup(page, _("Presentation End Behavior"), wxVERTICAL);
    m_endQuestion = new wxCheckBox(end->GetStaticBox(), wxID_ANY,
                                   _("Ask to restart or close presentation in Demonstration and Tutorial mode"));
    m_endReport = new wxCheckBox(end->GetStaticBox(), wxID_ANY, _("Show report in Practice and Test mode"));
    m_endQuestion->SetValue(true);
    m_endReport->SetValue(true);
    end->Add(m_endQuestion, 0, wxALL, kGenDlgBorder);
    end->Add(m_endReport, 0, wxALL, kGenDlgBorder);
    pageSizer->Add(end, 0, wxEXPAND | wxALL, kGenDlgBorder);
    wxStaticBoxSizer* access = GenDlgGroup(page, _("Accessibility"), wxVERTICAL);
    m_accText = new wxCheckBox(access->GetStaticBox(), wxID_ANY, _("Enable accessibility text"));
    m_keyboardNav = new wxCheckBox(access->GetStaticBox(), wxID_ANY, _("Enable keyboard navigation"));
    m_focusIndicator = new wxCheckBox(access->GetStaticBox(), wxID_ANY, _("Enable visual focus indicator"));
    for (wxCheckBox* box : {m_accText, m_keyboardNav, m_focusIndicator})
        access->Add(box, 0, wxALL, kGenDlgBorder);
    pageSizer->Add(access, 0, wxEXPAND | wxALL, kGenDlgBorder);
    page->SetSizer(pageSizer);
    page->Layout();
    pageSizer->Fit(page);
    return page;
}

// ---- loading and reading the options

wxString CKXAjaxGeneratorDlg::GetTemplatesFolder() const
{
    // The hook can move the root; otherwise it is the folder "templates" in the program's folder.
    // The last part depends on m_options.ExportHTML5, so that has to be set before this is called:
    // with it the result ends in templates/html5, without it in templates/ajax.
    wxString root = Hooks().templatesRoot;
    if (root.empty())
        root = wxFileName(KXSingleton<KXConfig>::Get()->GetAppDir(), wxString()).GetPathWithSep() + "templates";
    wxFileName folder(root, wxString());
    folder.AppendDir(m_options.ExportHTML5 ? "html5" : "ajax");
    return folder.GetPath();
}

// A handbook counts as a handbook whatever m_html5 says. The settings keys for the location are
// chosen in the same order, so folder and key agree.
wxString CKXAjaxGeneratorDlg::CollectionFolderName() const
{
    return m_handbook ? "Handbook-Collection" : m_html5 ? "HTML5-Collection" : "AJAX-Collection";
}

// Loads the options for the first project, finds and opens the template they name, and copies the
// options to the controls. It runs once, from CreateControls, after the pages are built and before
// they are measured, and ends by putting the dialog in the idle state.
void CKXAjaxGeneratorDlg::LoadTemplates(bool html5, bool handbook)
{
    m_options.ExportHTML5 = html5;
    kxLoadAjaxOptions(m_options, m_firstProject, true);
    // Set after the load, so that the kind of export the dialog was opened for stands, whatever
    // the options held.
    m_options.handbook = handbook;
    Freeze();

    if (handbook) {
        // In a collection no project is current before an export starts, so no slides are offered
        // there.
        if (m_currentProject) {
            m_slideThumbs->SetProject(m_currentProject);
            const int count = m_slideThumbs->GetCount();
            if (count > 0) {
                m_slideThumbs->DeselectAll();
                int index = m_options.thumbnail.thumb_slide_idx;
                // The project may have fewer slides than when the index was saved: with 5 slides,
                // an index of 7 becomes 0.
                if (index < 0 || index >= count)
                    index = 0;
                m_slideThumbs->Select(index);
                m_slideThumbs->EnsureVisible(index);
            }
        }
        const wxString& file = m_options.thumbnail.thumb_file;
        if (!file.empty() && wxFileExists(file))
            m_imagePicker->SetPath(file);
        const int type = m_options.thumbnail.thumb_type;
        // Types 0 and 2 have their own rows; another value is shown as row 1, the slide image.
        m_thumbSource->SetSelection(type == 0 ? 0 : type == 2 ? 2 : 1);
        ShowThumbnailSource();
    }

    const wxString folder = GetTemplatesFolder();
    if (wxDir::Exists(folder)) {
        wxDir dir(folder);
        wxString name;
        // The list shows bare names; GetSelectedTemplatePath puts the folder and the extension
        // back.
        for (bool found = dir.GetFirst(&name, "*.mwt", wxDIR_FILES); found; found = dir.GetNext(&name))
            m_templateChoice->Append(wxFileName(name).GetName());
    }
    // Tried in order: the saved template, by name and without regard to case; the one called
    // "Standard"; the first in the list. With an empty or missing folder nothing is selected and
    // no template is opened.
    int selection = wxNOT_FOUND;
    if (!m_options.template_path.empty())
        selection = m_templateChoice->FindString(wxFileName(m_options.template_path).GetName(), false);
    if (selection == wxNOT_FOUND)
        selection = m_templateChoice->FindString("Standard", false);
    if (selection == wxNOT_FOUND && m_templateChoice->GetCount() > 0)
        selection = 0;
    if (selection != wxNOT_FOUND)
        m_templateChoice->SetSelection(selection);
    const wxString templatePath = GetSelectedTemplatePath();
    // A template that doesn't open gives no message here. It shows up when the user exports, since
    // OnExport asks for an open one.
    if (!templatePath.empty() && m_template.Open(templatePath))
        LoadTemplateParams(m_firstProject);

    // Each mode is one bit of opmodes: a value of 5 ticks Demonstration (1) and Practice (4).
    m_modeDemo->SetValue(m_options.opmodes & 1);
    m_modeTutorial->SetValue(m_options.opmodes & 2);
    m_modePractice->SetValue(m_options.opmodes & 4);
    m_modeTest->SetValue(m_options.opmodes & 8);
    // A collection starts without a limit. A project's own limit comes in through
    // StartCurrentProject when its row has private options ticked.
    m_testTime->SetValue(m_collection ? 0 : m_options.test_max_time);

    KXLanguage* languages = KXSingleton<KXLanguage>::Get();
    // An id of 0 stands for no choice, and the program's own language is taken. An index outside
    // the list ends up as row 0.
    const int language = m_options.language_id != 0 ? m_options.language_id : languages->GetLanguage();
    const int languageIndex = languages->GetLanguageIndex(language);
    if (m_languageChoice->GetCount() > 0)
        m_languageChoice->SetSelection(languageIndex >= 0 && languageIndex < int(m_languageChoice->GetCount())
                                           ? languageIndex
                                           : 0);
    m_flashSpeed->SetValue(m_options.FlashABSpeed);
    m_flashRadio->SetValue(m_options.UseFlashPlayer);
    m_silverlightRadio->SetValue(m_options.UseSilverlight);

    const wxString kind = handbook ? "Handbook" : html5 ? "HTML5" : "AJAX";
    // There are three cases. A single project /p/Intro.lwproj gets /p/Intro/HTML5, the last part
    // named for the kind of export. A collection gets a folder beside its first project, such as
    // /p/HTML5-Collection. If that project could not be opened, the location saved by the last
    // collection export is used, or else the collection folder under the default project location.
    wxString location;
    if (!m_collection && m_firstProject) {
        wxFileName file(m_firstProject->GetFilePath());
        wxFileName out(file.GetPath(), wxString());
        out.AppendDir(kxGetFileBaseName(file.GetFullPath()));
        out.AppendDir(kind);
        location = out.GetPath();
    } else if (m_collection && m_firstProject) {
        wxFileName out(wxFileName(m_firstProject->GetFilePath()).GetPath(), wxString());
        out.AppendDir(CollectionFolderName());
        location = out.GetPath();
    } else if (m_collection) {
        const wxString key = handbook ? "export.hczcollection.location"
                             : html5  ? "export.html5collection.location"
                                      : "export.ajaxcollection.location";
        location = GenDlgSetting(key, wxString());
        if (location.empty()) {
            wxFileName out(GenDlgProjectLocation(), wxString());
            out.AppendDir(CollectionFolderName());
            location = out.GetPath();
        }
    }
    m_outputPicker->SetPath(location);

    // The saved value is used as a row number, while ReadOptionsFromControls saves the value of
    // the selected table row. The values in the table of pass conditions therefore have to equal
    // their positions.
    m_passCondition->SetSelection(m_options.pass_condition >= 0 &&
                                          m_options.pass_condition < int(m_passCondition->GetCount())
                                      ? m_options.pass_condition
                                      : 0);
    // The range comes before the value, so that a saved value above 100 fits where the condition
    // allows it.
    UpdatePassValueRange();
    m_passValue->SetValue(m_options.pass_value);

    m_reportMethod->Clear();
    GenDlgAppendLabels(m_reportMethod, kxGetReportMethodTable());
    m_reportMethod->SetSelection(GenDlgIndexOf(kxGetReportMethodTable(), m_options.report_method));
    // GenDlgIndexOf gives row 0 for an unknown method, so a row is selected here as long as the
    // table has one. The result is used without a test on that ground.
    const int method = GenDlgRow(kxGetReportMethodTable(), m_reportMethod->GetSelection())->value;
    // The formats belong to the method, so the list is refilled before the saved format is looked
    // up in the matching table. For a method other than 1 and 2 the list stays empty.
    FillReportFormats(method);
    if (method == 1)
        m_reportFormat->SetSelection(GenDlgIndexOf(kxGetEmailFormatTable(), m_options.report_format));
    else if (method == 2)
        m_reportFormat->SetSelection(GenDlgIndexOf(kxGetHttpFormatTable(), m_options.report_format));
    m_reportAddress->ChangeValue(m_options.GetReportValue());

    m_htmlRadio->SetValue(m_options.usehtml);
    m_imageRadio->SetValue(!m_options.usehtml);
    m_qualitySlider->SetValue(m_options.jpeg_quality);
    if (m_options.png_level >= 0 && m_options.png_level < int(m_optLevel->GetCount()))
        m_optLevel->SetSelection(m_options.png_level);
    const int size = m_sizeChoice->FindString(wxString::Format("%d%%", m_options.GetZoomPercent()));
    if (size != wxNOT_FOUND)
        m_sizeChoice->SetSelection(size);
    // The value 17 is shown as JPEG and others as PNG. The depth list is rebuilt first and
    // selected afterwards, because the rows differ: depth 2, grayscale, is row 1 for JPEG and row
    // 2 for PNG. Depth 1 has no row for JPEG and becomes row 0, true colours.
    if (m_options.image_format == 17) {
        m_formatChoice->SetSelection(0);
        ShowJpegOptions();
        m_colorDepth->SetSelection(m_options.color_depth == 2 ? 1 : 0);
    } else {
        m_formatChoice->SetSelection(1);
        ShowPngOptions();
        m_colorDepth->SetSelection(m_options.color_depth == 1 || m_options.color_depth == 2 ? m_options.color_depth : 0);
    }
    m_imageGroup->Layout();
    if (m_options.scorm_ver >= 0 && m_options.scorm_ver <= 2)
        m_scormChoice->SetSelection(m_options.scorm_ver);

    // These four fields describe one project, so a collection leaves them empty; a ticked row
    // brings its own in StartCurrentProject. The two titles are proposed from the project's name,
    // or its file name if it has none, and not taken from the options.
    if (!m_collection && m_firstProject) {
        wxString name = m_firstProject->GetName();
        if (name.empty())
            name = kxGetFileBaseName(m_firstProject->GetFilePath());
        m_orgTitle->ChangeValue(name);
        m_itemTitle->ChangeValue(name);
        m_packageVersion->ChangeValue(m_options.scorm_package_ver);
        m_identifier->ChangeValue(m_options.scorm_package_id);
    }
    m_endQuestion->SetValue(m_options.ConfirmRestart);
    m_endReport->SetValue(m_options.ShowReport);
    m_accText->SetValue(m_options.UseAccText);
    m_keyboardNav->SetValue(m_options.AllowNavigate);
    m_focusIndicator->SetValue(m_options.HilightFocus);

    m_notebook->SetSelection(0);
    Thaw();
    SetExportState(kStateIdle);
}

// Method 1 is e-mail and method 2 HTTP. For another value the list is left empty, so callers can't
// count on a first row.
void CKXAjaxGeneratorDlg::FillReportFormats(int method)
{
    m_reportFormat->Clear();
    if (method == 1)
        GenDlgAppendLabels(m_reportFormat, kxGetEmailFormatTable());
    else if (method == 2)
        GenDlgAppendLabels(m_reportFormat, kxGetHttpFormatTable());
}

// The counterpart of LoadTemplates: copies the controls into m_options. Options without a control
// keep what was loaded, so this must work on the loaded m_options and not on a fresh object.
void CKXAjaxGeneratorDlg::ReadOptionsFromControls()
{
    if (m_handbookPage) {
        KXHandbookThumbnail& thumb = m_options.thumbnail;
        // Reset first, so that the slide or file of an earlier choice isn't saved along with a
        // different source.
        thumb.thumb_slide_idx = 0;
        thumb.thumb_file.clear();
        switch (m_thumbSource->GetSelection()) {
        case 1:
            thumb.thumb_type = 1;
            thumb.thumb_slide_idx = m_slideThumbs->GetSelection();
            break;
        case 2:
            thumb.thumb_type = 2;
            thumb.thumb_file = m_imagePicker->GetPath();
            break;
        default:
            thumb.thumb_type = 0;
        }
    }
    m_options.template_path = GetSelectedTemplatePath();
    m_options.opmodes = (m_modeDemo->GetValue() ? 1 : 0) | (m_modeTutorial->GetValue() ? 2 : 0) |
                        (m_modePractice->GetValue() ? 4 : 0) | (m_modeTest->GetValue() ? 8 : 0);
    m_options.language_id = KXSingleton<KXLanguage>::Get()->GetLanguageId(m_languageChoice->GetSelection());
    m_options.test_max_time = m_testTime->GetValue();
    m_options.FlashABSpeed = m_flashSpeed->GetValue();
    m_options.SetZoomPercent(GetSelectedZoom());
    // Mirrors the load: row 0, JPEG, is stored as 17 and PNG as 15.
    m_options.image_format = m_formatChoice->GetSelection() != 0 ? 15 : 17;
    m_options.jpeg_quality = m_qualitySlider->GetValue();
    m_options.png_level = m_optLevel->GetSelection();
    m_options.color_depth = GetSelectedColorDepth();
    m_options.UseFlashPlayer = m_flashRadio->GetValue();
    m_options.UseSilverlight = m_silverlightRadio->GetValue();
    m_options.usehtml = m_htmlRadio->GetValue();
    // The value comes from the table row. If nothing is selected, GenDlgRow gives null and the
    // loaded value stays.
    if (const KXAjaxChoiceEntry* row = GenDlgRow(kxGetPassConditionTable(), m_passCondition->GetSelection()))
        m_options.pass_condition = row->value;
    m_options.pass_value = m_passValue->GetValue();
    if (const KXAjaxChoiceEntry* row = GenDlgRow(kxGetReportMethodTable(), m_reportMethod->GetSelection()))
        m_options.report_method = row->value;
    // Without a format row ("No Report") the stored format stays what it was.
    const KXAjaxChoiceEntry* formats = m_options.report_method == 1 ? kxGetEmailFormatTable() : kxGetHttpFormatTable();
    if (const KXAjaxChoiceEntry* row = GenDlgRow(formats, m_reportFormat->GetSelection()))
        m_options.report_format = row->value;
    m_options.report_value = m_reportAddress->GetValue();
    m_options.scorm_ver = m_scormChoice->GetSelection();
    m_options.scorm_package_ver = m_packageVersion->GetValue();
    m_options.scorm_package_id = m_identifier->GetValue();
    m_options.scorm_org = m_orgTitle->GetValue();
    m_options.scorm_item = m_itemTitle->GetValue();
    m_options.ConfirmRestart = m_endQuestion->GetValue();
    m_options.ShowReport = m_endReport->GetValue();
    m_options.UseAccText = m_accText->GetValue();
    m_options.AllowNavigate = m_keyboardNav->GetValue();
    m_options.HilightFocus = m_focusIndicator->GetValue();
}

// Rebuilds the full path from the name on show: "Basic" gives Basic.mwt in the templates folder.
// The result is empty when nothing is selected, and the callers that open the file test for that.
wxString CKXAjaxGeneratorDlg::GetSelectedTemplatePath() const
{
    const wxString name = m_templateChoice->GetStringSelection();
    if (name.empty())
        return wxString();
    return wxFileName(GetTemplatesFolder(), name, "mwt").GetFullPath();
}

// Takes the number from the entry's text, so "70%" gives 70. No selection, or text that isn't a
// positive number, counts as 100.
int CKXAjaxGeneratorDlg::GetSelectedZoom() const
{
    wxString text = m_sizeChoice->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    if (text.ToLong(&value, 10) && value > 0 && value <= INT32_MAX)
        return int(value);
    return 100;
}

// Turns the row into the stored depth: 0 for true colours, 1 for 256 colours, 2 for grayscale.
// JPEG isn't offered 256 colours, so its row 1 means depth 2, while for PNG row and depth are the
// same number. No selection gives 0.
int CKXAjaxGeneratorDlg::GetSelectedColorDepth() const
{
    const int depth = m_colorDepth->GetSelection();
    switch (m_formatChoice->GetSelection()) {
    case 0:
        return depth == 1 ? 2 : 0;
    case 1:
        return depth == 1 || depth == 2 ? depth : 0;
    default:
        return 0;
    }
}

// Conditions 1 and 2 allow values up to 100000, the others up to 100. The value is read and
// clamped before the range is changed and then set again: 250 under condition 1 becomes 100 when
// the user turns to condition 0.
void CKXAjaxGeneratorDlg::UpdatePassValueRange()
{
    const int condition = m_passCondition->GetSelection();
    const int limit = condition == 1 || condition == 2 ? 100000 : 100;
    const int value = std::clamp(m_passValue->GetValue(), 0, limit);
    m_passValue->SetRange(0, limit);
    m_passValue->SetValue(value);
}

// Rebuilds the depth list for PNG and swaps the quality controls for the optimization level. The
// selection is carried over by its text, since the same depth has different rows in the two lists:
// grayscale moves from row 1 to row 2. Text that isn't found selects true colours. Laying out the
// group again is left to the caller.
void CKXAjaxGeneratorDlg::ShowPngOptions()
{
    Freeze();
    const wxString selected = m_colorDepth->GetStringSelection();
    m_colorDepth->Clear();
    for (const wxString& item : {_("True Colors (24 bit)"), _("256 Colors (8 bit)"), _("Grayscale (8 bit)")})
        m_colorDepth->Append(item);
    const int index = selected.empty() ? wxNOT_FOUND : m_colorDepth->FindString(selected, true);
    m_colorDepth->SetSelection(index == wxNOT_FOUND ? 0 : index);
    m_qualityLabel->Hide();
    m_qualitySlider->Hide();
    m_qualityValue->Hide();
    m_optLevelLabel->Show();
    m_optLevel->Show();
    Thaw();
}

// The mirror of ShowPngOptions. "256 Colors" is not in this list, so coming from it selects row 0,
// true colours.
void CKXAjaxGeneratorDlg::ShowJpegOptions()
{
    Freeze();
    const wxString selected = m_colorDepth->GetStringSelection();
    m_colorDepth->Clear();
    for (const wxString& item : {_("True Colors (24 bit)"), _("Grayscale (8 bit)")})
        m_colorDepth->Append(item);
    const int index = selected.empty() ? wxNOT_FOUND : m_colorDepth->FindString(selected, true);
    m_colorDepth->SetSelection(index == wxNOT_FOUND ? 0 : index);
    m_qualityLabel->Show();
    m_qualitySlider->Show();
    m_qualityValue->Show();
    m_optLevelLabel->Hide();
    m_optLevel->Hide();
    Thaw();
}

// Shows the detail row for the chosen source and hides the one shown before. m_shownThumbRow
// remembers which that is and is null for "None", so this can be called again at will.
void CKXAjaxGeneratorDlg::ShowThumbnailSource()
{
    if (!m_handbookPage)
        return;
    Freeze();
    // The group is found as the first item of the page's sizer, so CreateHandbookPage must not put
    // anything before it.
    wxSizer* pageGroup = m_handbookPage->GetSizer()->GetItem(size_t(0))->GetSizer();
    if (m_shownThumbRow)
        pageGroup->Hide(m_shownThumbRow);
    const int source = m_thumbSource->GetSelection();
    m_shownThumbRow = source == 1 ? m_slideRow : source == 2 ? m_imageRow : nullptr;
    if (m_shownThumbRow)
        pageGroup->Show(m_shownThumbRow);
    m_handbookPage->Layout();
    // Scrolling comes after the layout, when the list has the size it will be shown with.
    if (m_shownThumbRow == m_slideRow && m_slideThumbs->GetSelection() != -1)
        m_slideThumbs->EnsureVisible(m_slideThumbs->GetSelection());
    Thaw();
}

// ---- templates

wxString CKXAjaxGeneratorDlg::GetTemplateParamsKey() const
{
    // The key joins the kind of export with the template's own id, so a project keeps separate
    // values per template, and for HTML5 and AJAX. It needs an open template, which both callers
    // test first.
    return wxString(m_options.ExportHTML5 ? "export.html5.template.params" : "export.ajax.template.params") +
           m_template.GetUuid();
}

// Brings the values stored with the project into the open template. Without a project, its table
// or an open template it does nothing.
void CKXAjaxGeneratorDlg::LoadTemplateParams(CKXProject* project)
{
    if (!project || !project->GetConfigsTable() || !m_template.IsOpen())
        return;
    m_template.SetParamValues(project->GetConfigsTable()->GetJSONValue(GetTemplateParamsKey()));
}

// Stores the template's values with the project. Equal values are not written again, because
// SetModified would make an unchanged project be saved when the dialog lets go of it.
void CKXAjaxGeneratorDlg::SaveTemplateParams(CKXProject* project)
{
    if (!project || !project->GetConfigsTable() || !m_template.IsOpen())
        return;
    wxJSONValue values;
    m_template.GetParamValues(values);
    CKXConfigsTableMan* table = project->GetConfigsTable();
    const wxString key = GetTemplateParamsKey();
    if (table->GetJSONValue(key).IsSameAs(values))
        return;
    table->SetJSON(key, values);
    project->SetModified(true);
}

// Closes the old template before it opens the new one. If the new file is gone or doesn't open, no
// template is open afterwards, and both the settings button and the export wait for another
// choice. During an export the change is refused, because the generator holds a pointer to
// m_template.
void CKXAjaxGeneratorDlg::OnTemplateSelected(wxCommandEvent&)
{
    if (m_template.IsOpen() && m_exportState == kStateExporting)
        return;
    const wxString path = GetSelectedTemplatePath();
    if (m_template.IsOpen())
        m_template.Close();
    if (path.empty() || !wxFileExists(path))
        return;
    if (!m_template.Open(path)) {
        Message(m_template.GetLastError(), wxOK);
        m_template.Close();
        return;
    }
    LoadTemplateParams(m_firstProject);
}

// The grid gets a pointer to the dialog's own template, and OK stores the values with the first
// project. The other projects of a collection receive them in StartCurrentProject.
void CKXAjaxGeneratorDlg::OnTemplateSettings(wxCommandEvent&)
{
    if (!m_template.IsOpen())
        return;
    CKXTemplateParamGridDlg dlg(this, wxID_ANY, _("Template Parameters"), wxDefaultPosition, wxSize(860, 560),
                                wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
    dlg.SetTemplate(&m_template);
    if (dlg.ShowModal() == wxID_OK)
        SaveTemplateParams(m_firstProject);
}

// ---- update UI

void CKXAjaxGeneratorDlg::OnUpdateTemplateSettings(wxUpdateUIEvent& event)
{
    event.Enable(m_template.IsOpen() && m_exportState == kStateIdle);
}

void CKXAjaxGeneratorDlg::OnUpdateTestMaxTime(wxUpdateUIEvent& event)
{
    event.Enable(m_modeTest->GetValue());
}

void CKXAjaxGeneratorDlg::OnUpdateReportMethod(wxUpdateUIEvent&) {}

// Row 0 and no selection (-1) both switch the format off; the address field follows the same test.
void CKXAjaxGeneratorDlg::OnUpdateReportFormat(wxUpdateUIEvent& event)
{
    event.Enable(m_reportMethod->GetSelection() > 0);
}

void CKXAjaxGeneratorDlg::OnUpdateReportAddress(wxUpdateUIEvent& event)
{
    event.Enable(m_reportMethod->GetSelection() > 0);
}

// The label follows the slider through the update event. The text is set only when it differs, so
// idle time doesn't keep setting the same label. A slider at 85 shows "85%".
void CKXAjaxGeneratorDlg::OnUpdateQualityValue(wxUpdateUIEvent& event)
{
    const wxString text = wxString::Format("%d", m_qualitySlider->GetValue()) + "%";
    if (m_qualityValue->GetLabel() != text)
        event.SetText(text);
}

// Rows 1 and 2 are the two SCORM versions; with row 0 no package is made and its fields have no
// use.
void CKXAjaxGeneratorDlg::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    const int scorm = m_scormChoice->GetSelection();
    event.Enable(scorm == 1 || scorm == 2);
}

void CKXAjaxGeneratorDlg::OnPassConditionSelected(wxCommandEvent&)
{
    UpdatePassValueRange();
}

// CreateControls also calls this directly with an empty event, so it must go by the controls and
// not by its argument.
void CKXAjaxGeneratorDlg::OnImageFormatSelected(wxCommandEvent&)
{
    if (m_formatChoice->GetSelection() != 0)
        ShowPngOptions();
    else
        ShowJpegOptions();
    m_imageGroup->Layout();
}

// The list of formats changes with the method, so an old selection means nothing and the first row
// is taken. A method without formats leaves the list empty and unselected.
void CKXAjaxGeneratorDlg::OnReportMethodSelected(wxCommandEvent&)
{
    const KXAjaxChoiceEntry* row = GenDlgRow(kxGetReportMethodTable(), m_reportMethod->GetSelection());
    FillReportFormats(row ? row->value : 0);
    if (m_reportFormat->GetCount() > 0)
        m_reportFormat->SetSelection(0);
}

void CKXAjaxGeneratorDlg::OnThumbnailSourceSelected(wxCommandEvent&)
{
    ShowThumbnailSource();
}

// ---- export

int CKXAjaxGeneratorDlg::Message(const wxString& message, long style)
{
    return kxGetDocumentUI().Message(message, GetTitle(), style, this);
}

// Checks the template, the state and the output folder before anything is started. m_options isn't
// touched until the folder is known to exist, so a refusal along the way leaves the dialog idle
// and its options as they were. A single project is started here, a list in StartCollection.
void CKXAjaxGeneratorDlg::OnExport(wxCommandEvent&)
{
    if (!m_template.IsOpen()) {
        Message(_("Please select a valid template"), wxOK);
        return;
    }
    if (m_exportState != kStateIdle)
        return;
    wxString path = m_outputPicker->GetPath();
    // Blanks at either end are dropped, so a path of blanks counts as empty.
    path.Trim(true).Trim(false);
    if (path.empty()) {
        Message(_("Please select output location!"), wxOK);
        m_outputPicker->SetFocus();
        return;
    }
    wxFileName folder(path, wxString());
    if (!folder.IsAbsolute()) {
        // A relative folder starts from the project's own folder: "out" for /p/Intro.lwproj
        // becomes /p/out/. A collection has no single project to go by and uses the default
        // project location.
        const wxString base = m_collection || !m_currentProject ? GenDlgProjectLocation()
                                                                : wxFileName(m_currentProject->GetFilePath()).GetPath();
        folder.MakeAbsolute(base);
    }
    // Resolves the dots, so /p/a/../out is kept as /p/out/, the separator being added by the next
    // line.
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    m_outputFolder = folder.GetPathWithSep();
    CKXConfigsTableMan* settings = GenDlgSettings();
    // Without a settings table the question is asked, as it is when the setting is not there to
    // turn it off.
    if (!GenDlgIsAscii(m_outputFolder) && (!settings || settings->GetBool("export.warning_none_ansi_path", true))) {
        const wxString question = wxString(_("Some web browsers cannot load audio and image which has non-ANSI location.\n")) +
                                  _("Do you want to continue?");
        if (Message(question, wxYES_NO) != wxYES)
            return;
    }
    // An existing folder is taken as it is; otherwise missing parents are created along with it.
    if (!wxFileName::DirExists(m_outputFolder) && !wxFileName::Mkdir(m_outputFolder, 0777, wxPATH_MKDIR_FULL)) {
        Message(_("Could not create output directory!"), wxOK);
        m_outputPicker->SetFocus();
        return;
    }
    // Remembered once the folder is known to exist, under the key LoadTemplates reads when the
    // first project of a collection can't be opened.
    if (m_collection && settings)
        settings->SetString(m_handbook ? "export.hczcollection.location"
                            : m_html5  ? "export.html5collection.location"
                                       : "export.ajaxcollection.location",
                            m_outputFolder);
    ReadOptionsFromControls();
    // The generator gets a pointer, so the template has to stay open and unchanged until the
    // export ends.
    m_generator.SetTemplate(&m_template);
    m_currentRow = 0;
    m_successCount = 0;
    if (!m_collection) {
        m_generator.SetOptions(m_options);
        // The state has to change before Start: the event handlers drop what arrives in another
        // state, and the change also puts the hold on the project's background work.
        SetExportState(kStateExporting);
        m_generator.Start(m_currentProject, m_outputFolder);
        return;
    }
    StartCollection();
}

// An event may still arrive after the user has stopped the export, and the test drops it. Id 1
// moves the gauge; the progress of the document window follows events with other ids too.
void CKXAjaxGeneratorDlg::OnGeneratorProgress(CKXThreadEvent& event)
{
    if (!m_template.IsOpen() || m_exportState != kStateExporting)
        return;
    if (event.GetId() == 1)
        m_gauge->SetValue(std::clamp(event.GetInt(), 0, 100));
    kxGetDocumentUI().UpdateProgress(event.GetInt(), event.GetString());
}

// Handles two kinds of event. On a question the generator waits for an answer and the export may
// go on. The other kind is a failure that ends the run, in a collection with the rows still to
// come.
void CKXAjaxGeneratorDlg::OnGeneratorError(CKXThreadEvent& event)
{
    if (!m_template.IsOpen() || m_exportState != kStateExporting)
        return;
    if (event.GetEventType() == kxEVT_THREAD_QUESTION) {
        wxString message = event.GetString();
        if (message.empty())
            message = _("An error occurred while exporting project.");
        message += _("\nWould you like to continue?");
        int answer;
        // The hook answers in the generator's own values. The message box has its own numbers,
        // which are translated: 2 stops, 1 goes on for the rest of the errors, and another goes on
        // this once.
        if (Hooks().errorQuestion) {
            answer = Hooks().errorQuestion(message, GetTitle());
        } else {
            const int mode = kxAskToContinueExport(message, GetTitle(), this);
            answer = mode == 2   ? CKXAjaxGenerator::kAnswerStop
                     : mode == 1 ? CKXAjaxGenerator::kAnswerContinueAll
                                 : CKXAjaxGenerator::kAnswerContinue;
        }
        // The answer has to be in place before Resume lets the generator go on. On a stop it is
        // resumed as well, and the change to idle then cancels it.
        m_generator.SetErrorAnswer(answer);
        m_generator.Resume();
        if (answer == CKXAjaxGenerator::kAnswerStop)
            SetExportState(kStateIdle);
        return;
    }
    if (!event.GetString().empty())
        Message(event.GetString(), wxOK);
    SetExportState(kStateIdle);
}

// Finishes one project. In a collection it marks the row, opens and starts the next project and
// returns; the part below runs once, after the single project or after the last row.
void CKXAjaxGeneratorDlg::OnGeneratorCompleted(CKXThreadEvent&)
{
    if (!m_template.IsOpen() || m_exportState != kStateExporting)
        return;
    m_gauge->SetValue(100);
    // Taken while the generator's project is still open: the collection releases it next.
    const KXAjaxOptions used = m_generator.GetOptions();
    const wxString scormPackage = m_collection ? wxString() : m_generator.GetSCORMPackagePath();
    const wxString handbookPath = m_collection ? wxString() : m_generator.GetHandbookPath();
    if (m_collection) {
        ReleaseCurrentProject();
        if (m_currentRow < int(m_projectList->GetItemCount()))
            m_projectList->SetTextValue(_("Success"), unsigned(m_currentRow), 2);
        ++m_successCount;
        ++m_currentRow;
        // Rows that don't open are passed over inside this call. The dialog is still in the
        // exporting state, which the false passed on says.
        if (OpenNextProject(true)) {
            StartCurrentProject(false);
            return;
        }
    }
    m_stopButton->Disable();
    // The exported pages may carry Flash content that the player runs from disk only in a
    // trusted folder; a failure here leaves the export itself intact.
    kxAddFlashTrustedLocation(m_outputFolder, KXConfig::Get()->GetDefaultProjectFolder());
    // Not all rows succeeded, so there is no success message and the dialog stays open with the
    // statuses on show. With three rows of which one didn't open, m_successCount is 2.
    if (m_collection && m_successCount != int(m_projectList->GetItemCount())) {
        SetExportState(kStateIdle);
        return;
    }
    kxGetDocumentUI().UpdateProgress(100, _("Exported successfully"));
    if (Message(_("Exported successfully.\nWould you like to view the output now?"), wxYES_NO) == wxYES) {
        // A package, a handbook or a collection has no single page to show, so its folder is
        // opened. For a collection that is the folder above the projects' own ones.
        if (used.scorm_ver != 0 || used.handbook || m_collection) {
            wxString folder = m_outputFolder;
            if (!m_collection)
                folder = wxFileName(used.handbook ? handbookPath : scormPackage).GetPath();
            if (Hooks().openFolder)
                Hooks().openFolder(folder);
            else
                kxShowOrSay(folder, this);
        } else {
            // The absolute folder the export wrote, not the picker's text, which may be relative.
            const wxString entry = wxFileName(m_outputFolder, m_template.GetEntry()).GetFullPath();
            // If this gives no page for the chosen modes, the template's entry page is shown.
            wxString page = kxOutputViewPage(entry, m_outputFolder, used.opmodes);
            if (page.empty())
                page = entry;
            const wxString url = wxFileName::FileNameToURL(wxFileName(page));
            if (Hooks().openPage)
                Hooks().openPage(url);
            else
                kxShowOrSay(url, this);
        }
    }
    SetExportState(kStateIdle);
    SaveOptionsAndClose();
}

// Keeps resource tasks and wave decoding from running alongside an export. The hold lasts as long
// as the two objects do, so dropping them ends it, and a call with false when nothing is held does
// nothing.
void CKXAjaxGeneratorDlg::HoldProjectWork(bool hold)
{
    if (hold) {
        CKXProject* project = m_currentProject;
        if (!m_pausedTasks && project && project->GetResourcesTable())
            m_pausedTasks = std::make_unique<KXPausedResourceTasks>(project->GetResourcesTable());
        if (!m_waveDecodingHold)
            m_waveDecodingHold.emplace(KXSingleton<KXWaveCache>::Get());
        return;
    }
    m_pausedTasks.reset();
    m_waveDecodingHold.reset();
}

// The one place where the dialog changes between idle and exporting. During an export the notebook
// is disabled, so the user can't change the options or the rows that m_currentRow counts through.
// Going idle also cancels the generator and ends the hold on project work, so callers can use it
// to abandon an export at any point.
void CKXAjaxGeneratorDlg::SetExportState(int state)
{
    m_exportState = state;
    const bool exporting = state == kStateExporting;
    m_stopButton->Show(exporting);
    m_stopButton->Enable(exporting);
    m_gauge->Show(exporting);
    m_exportButton->Enable(!exporting);
    m_closeButton->Enable(!exporting);
    m_notebook->Enable(!exporting);
    kxGetDocumentUI().ShowProgress(exporting, _("Exporting..."));
    if (!exporting) {
        m_generator.Cancel();
        m_gauge->SetValue(0);
        HoldProjectWork(false);
    } else {
        HoldProjectWork(true);
    }
    Layout();
}

// Ends the whole run: rows not yet reached are not started, and the next export begins at row 0
// again.
void CKXAjaxGeneratorDlg::OnStopExport(wxCommandEvent&)
{
    if (!m_template.IsOpen() || m_exportState != kStateExporting)
        return;
    m_stopButton->Disable();
    m_generator.Cancel();
    SetExportState(kStateIdle);
}

void CKXAjaxGeneratorDlg::OnClose(wxCommandEvent&)
{
    SaveOptionsAndClose();
}

// While an export runs the request is refused. If the system doesn't allow a refusal, the dialog
// closes after all and the generator is cancelled on the way.
void CKXAjaxGeneratorDlg::OnCloseWindow(wxCloseEvent& event)
{
    if (m_exportState == kStateExporting && event.CanVeto()) {
        event.Veto();
        return;
    }
    SaveOptionsAndClose();
}

// A single project keeps the settings even if nothing was exported. In a collection
// StartCurrentProject saves them with the project it starts, so nothing is saved here. Shown
// modally, the dialog ends with wxID_CLOSE; otherwise it is only hidden and its owner has to
// destroy it.
void CKXAjaxGeneratorDlg::SaveOptionsAndClose()
{
    if (!m_collection) {
        ReadOptionsFromControls();
        kxSaveAjaxOptions(m_options, m_currentProject, true);
    }
    m_generator.Cancel();
    if (IsModal())
        EndModal(wxID_CLOSE);
    else
        Hide();
}

// Drops the cached durations first, so that the start times are not updated from old ones.
void CKXAjaxGeneratorDlg::RefreshSlideTimes(CKXProject* project)
{
    if (!project)
        return;
    for (CKXSlide* slide : project->GetSlideList())
        slide->SetCachedDuration(-1);
    project->SetTimingDirty(true);
    project->UpdateSlideStartTimes();
}

// ---- collection

void CKXAjaxGeneratorDlg::AppendProject(const wxString& path, bool flag, const wxString& status)
{
    // The list exists only with the page "Projects".
    if (!m_projectList)
        return;
    wxVector<wxVariant> row;
    // The flag is turned round: true means that the row follows the dialog's settings, so the box
    // "Private Options" is left clear. AppendProjects adds its rows that way.
    row.push_back(wxVariant(!flag));
    row.push_back(wxVariant(path));
    row.push_back(wxVariant(status));
    m_projectList->AppendItem(row);
}

void CKXAjaxGeneratorDlg::AppendProjects(const wxArrayString& paths)
{
    for (const wxString& path : paths)
        AppendProject(path, true, wxString());
}

// Starts the first project in the list that opens; OnExport has set m_currentRow to 0 before. Both
// messages come while the state is still idle, since StartCurrentProject is what changes it, so
// there is nothing to undo on return.
void CKXAjaxGeneratorDlg::StartCollection()
{
    m_notebook->SetSelection(0);
    m_projectList->UnselectAll();
    if (m_projectList->GetItemCount() == 0) {
        Message(_("Please select at least one project."), wxOK);
        return;
    }
    // The names are unique within one run. Starting over lets Intro be written to Intro again and
    // not to Intro_2.
    m_usedFolders.clear();
    // A run that was stopped or failed leaves its project current, so that one is let go before
    // another takes its place.
    ReleaseCurrentProject();
    if (!OpenNextProject(false)) {
        Message(_("Could not open any project."), wxOK);
        return;
    }
    StartCurrentProject(true);
}

// Saves and deletes the current project if the dialog opened it for its row. The first project is
// spared even when the dialog owns it, because OpenNextProject may hand it out again; the
// destructor deletes it. This has to come before m_currentProject is given another project, or the
// old one would be lost.
void CKXAjaxGeneratorDlg::ReleaseCurrentProject()
{
    if (m_currentProject && m_currentProjectOwned && m_currentProject != m_firstProject) {
        // Its resource tasks must not be paused on a project that goes away.
        m_pausedTasks.reset();
        if (m_currentProject->IsModified())
            m_currentProject->Save();
        delete m_currentProject;
    }
    m_currentProject = nullptr;
    m_currentProjectOwned = false;
}

// Looks for a project that opens, from m_currentRow on, and makes it current; true leaves
// m_currentRow at its row. Rows that don't open get the status "Failed" and are passed over, and
// false means that the list is used up. After a finished project the caller has already moved
// m_currentRow on, so the row to unselect is the one before it.
bool CKXAjaxGeneratorDlg::OpenNextProject(bool afterFinished)
{
    const int rows = int(m_projectList->GetItemCount());
    if (afterFinished && m_currentRow > 0 && m_currentRow - 1 < rows)
        m_projectList->UnselectRow(unsigned(m_currentRow - 1));
    for (; m_currentRow < rows; ++m_currentRow) {
        const wxString path = m_projectList->GetTextValue(unsigned(m_currentRow), 1);
        // Stays false when the first project is used again, so that the project isn't taken for
        // one opened for this row.
        bool owned = false;
        CKXProject* project = nullptr;
        // The first project is open already; a second copy of it would fight over its file.
        if (m_firstProject && wxFileName(path).SameAs(wxFileName(m_firstProject->GetFilePath())))
            project = m_firstProject;
        else
            project = kxOpenProjectFile(path, &owned, this);
        if (project) {
            m_currentProject = project;
            m_currentProjectOwned = owned;
            m_projectList->SelectRow(unsigned(m_currentRow));
            m_projectList->EnsureVisible(m_projectList->RowToItem(m_currentRow));
            return true;
        }
        m_projectList->SetTextValue(_("Failed"), unsigned(m_currentRow), 2);
    }
    return false;
}

// Exports the current project into a subfolder of m_outputFolder and saves the options used with
// it. fromExport is true for the first project of a run, when the dialog still has to enter the
// exporting state; for the later ones that is done, and just the hold is asked for.
void CKXAjaxGeneratorDlg::StartCurrentProject(bool fromExport)
{
    CKXProject* project = m_currentProject;
    RefreshSlideTimes(project);
    // The values set for the template in the dialog go to this project as well and replace the
    // ones it had for the same template.
    SaveTemplateParams(project);
    KXAjaxOptions used = m_options;
    // A ticked row takes five fields from its own project: the time limit and the four SCORM
    // fields. The rest comes from the dialog. As used is a copy of m_options, one project's values
    // don't carry over to the next.
    if (m_projectList->GetToggleValue(unsigned(m_currentRow), 0)) {
        KXAjaxOptions priv;
        kxLoadAjaxOptions(priv, project, false);
        used.test_max_time = priv.test_max_time;
        used.scorm_package_ver = priv.scorm_package_ver;
        used.scorm_package_id = priv.scorm_package_id;
        used.scorm_org = priv.scorm_org;
        used.scorm_item = priv.scorm_item;
    }
    kxSaveAjaxOptions(used, project, false);
    m_generator.SetOptions(used);
    // Each row gets its own subfolder: a file listed twice, or two files of one name, would
    // otherwise overwrite (and first delete) each other's output.
    const wxString base = kxGetFileBaseName(project->GetFilePath());
    // Names are compared in lower case, because some file systems don't tell Intro from intro.
    // Listing Intro twice and then intro gives Intro, Intro_2 and intro_3.
    wxString name = base;
    for (int n = 2; m_usedFolders.count(name.Lower()); ++n)
        name = wxString::Format("%s_%d", base, n);
    m_usedFolders.insert(name.Lower());
    wxFileName folder(m_outputFolder, wxString());
    folder.AppendDir(name);
    if (fromExport)
        SetExportState(kStateExporting);
    else
        HoldProjectWork(true);
    m_generator.Start(project, folder.GetPathWithSep());
}

// Starts in the folder used last time, or in the default project location, and remembers the
// folder of the first file picked. Cancelling changes nothing.
void CKXAjaxGeneratorDlg::OnAddProjects(wxCommandEvent&)
{
    CKXConfigsTableMan* settings = GenDlgSettings();
    const wxString start =
        settings ? settings->GetString("project.recentlocation", GenDlgProjectLocation()) : GenDlgProjectLocation();
    // No wxFD_CHANGE_DIR: the working folder stays where it was.
    wxFileDialog dialog(this, _("Select Projects"), start, wxString(),
                        wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj"),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    if (paths.empty())
        return;
    if (settings)
        settings->SetString("project.recentlocation", wxFileName(paths[0]).GetPath());
    // A file that is in the list already is added once more; its outputs are kept apart by the
    // names StartCurrentProject gives.
    AppendProjects(paths);
}

// Deletes from the last row upwards, because a deletion moves up the rows after it: with rows 1
// and 3 selected, deleting 1 first would make 3 mean the old row 4. An item without a row (-1) is
// skipped.
void CKXAjaxGeneratorDlg::OnRemoveProjects(wxCommandEvent&)
{
    wxDataViewItemArray selected;
    m_projectList->GetSelections(selected);
    std::vector<int> rows;
    for (const wxDataViewItem& item : selected)
        rows.push_back(m_projectList->ItemToRow(item));
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0)
            m_projectList->DeleteItem(unsigned(*it));
}

void CKXAjaxGeneratorDlg::OnUpdateRemoveProjects(wxUpdateUIEvent& event)
{
    event.Enable(m_projectList->GetSelectedItemsCount() > 0);
}

// Private options are edited for one row at a time and only while its box is ticked, since
// StartCurrentProject reads them just in that case.
void CKXAjaxGeneratorDlg::OnUpdateChangeProjectOptions(wxUpdateUIEvent& event)
{
    bool enable = false;
    if (m_projectList->GetSelectedItemsCount() == 1) {
        const int row = m_projectList->GetSelectedRow();
        enable = row != wxNOT_FOUND && m_projectList->GetToggleValue(unsigned(row), 0);
    }
    event.Enable(enable);
}

// Edits the options stored with the project of a selected and ticked row. They go into the
// project, not into m_options, and StartCurrentProject picks them up from there at the next
// export.
void CKXAjaxGeneratorDlg::OnChangeProjectOptions(wxCommandEvent&)
{
    wxString path;
    for (unsigned row = 0; row < unsigned(m_projectList->GetItemCount()); ++row)
        if (m_projectList->IsRowSelected(int(row)) && m_projectList->GetToggleValue(row, 0)) {
            path = m_projectList->GetTextValue(row, 1);
            break;
        }
    // Also covers the case that no row is both selected and ticked.
    if (path.empty())
        return;
    KXAjaxOptions record;
    bool opened = false;
    CKXProject* project = kxOpenProjectFile(path, &opened, this);
    if (!project)
        return;
    kxLoadAjaxOptions(record, project, true);
    CKXAjaxOptionsDlg dialog(record, this, wxID_ANY, _("AJAX Options"), wxDefaultPosition, wxSize(460, 246));
    if (dialog.ShowModal() == wxID_OK) {
        dialog.GetPrivateOptions(record);
        kxSaveAjaxOptions(record, project, false);
        // Written to disk here only if this call opened the project. One that was open already
        // gets the new options in memory, and saving and deleting it are left to its owner.
        if (opened && project->IsModified())
            project->Save();
    }
    if (opened)
        delete project;
}
