#include "dialogs/options/kxmiscoptionpanel.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxproxysettings.h"

namespace {

struct LogLevelEntry
{
    int level;
    wxString label;
};

// Past the last real entry: the toolkit's highest level, which lets every record through.
constexpr int kAllLevels = 10000;
constexpr int kExtendYes = 5103;
constexpr int kExtendNo = 5104;
constexpr int kMegabyte = 1048576;
constexpr int kDefaultMaxFileSize = 52428800;
constexpr int kMinFileSizeMB = 5;
constexpr int kMaxFileSizeMB = 100;
constexpr const char kExtendAskKey[] = "confirmation.extend_to_match_audio_duration.dofornexttime";
constexpr const char kExtendSelectionKey[] = "confirmation.extend_to_match_audio_duration.selection";

const std::vector<LogLevelEntry>& FileLogLevels()
{
    static const std::vector<LogLevelEntry> table = {{0, _("Fatal Error")}, {1, _("Error")},  {2, _("Warning")},
                                                     {3, _("Message")},     {4, _("Status")}, {5, _("Information")}};
    return table;
}

const std::vector<LogLevelEntry>& UILogLevels()
{
    static const std::vector<LogLevelEntry> table = {{0, _("Fatal Error")}, {1, _("Error")}, {2, _("Warning")}};
    return table;
}

int FindLevel(const std::vector<LogLevelEntry>& table, int level)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].level == level)
            return static_cast<int>(i);
    return -1;
}

int LevelAt(const std::vector<LogLevelEntry>& table, int index)
{
    return index >= 0 && index < static_cast<int>(table.size()) ? table[size_t(index)].level : kAllLevels;
}

wxArrayString LevelLabels(const std::vector<LogLevelEntry>& table)
{
    wxArrayString labels;
    for (const LogLevelEntry& entry : table)
        labels.Add(entry.label);
    return labels;
}

CKXConfigsTableMan* MiscSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

} // namespace

int kxFindLogLevel(int level)
{
    return FindLevel(FileLogLevels(), level);
}

int kxFindUILogLevel(int level)
{
    return FindLevel(UILogLevels(), level);
}

int kxGetLogLevel(int index)
{
    return LevelAt(FileLogLevels(), index);
}

int kxGetUILogLevel(int index)
{
    return LevelAt(UILogLevels(), index);
}

wxArrayString kxGetLogLevelLabels()
{
    return LevelLabels(FileLogLevels());
}

wxArrayString kxGetUILogLevelLabels()
{
    return LevelLabels(UILogLevels());
}

CKXMiscOptionPanel::CKXMiscOptionPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    CreateControls();
    for (wxCheckBox* box : {m_updatesAuto, m_logEnable, m_logVerbose, m_ansiPath, m_ttsDialog})
        box->Bind(wxEVT_CHECKBOX, &CKXMiscOptionPanel::OnValueChanged, this);
    for (wxChoice* choice : {m_uiLevel, m_logLevel})
        choice->Bind(wxEVT_CHOICE, &CKXMiscOptionPanel::OnValueChanged, this);
    for (wxRadioButton* radio : {m_ask, m_yes, m_no})
        radio->Bind(wxEVT_RADIOBUTTON, &CKXMiscOptionPanel::OnValueChanged, this);
    m_maxFileSize->Bind(wxEVT_SPINCTRL, &CKXMiscOptionPanel::OnSpinChanged, this);
    m_maxFileSize->Bind(wxEVT_TEXT, &CKXMiscOptionPanel::OnValueChanged, this);
    m_connection->Bind(wxEVT_BUTTON, &CKXMiscOptionPanel::OnConnectionSettings, this);
    m_viewLog->Bind(wxEVT_BUTTON, &CKXMiscOptionPanel::OnViewLog, this);
    m_restore->Bind(wxEVT_BUTTON, &CKXMiscOptionPanel::OnRestoreDefaults, this);
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_logVerbose, m_uiLevel, m_logLevel, m_uiLevelLabel,
                                                              m_logLevelLabel})
        control->Bind(wxEVT_UPDATE_UI, &CKXMiscOptionPanel::OnUpdateLogControls, this);
}

// The bindings go with the controls, which are destroyed with the page.
CKXMiscOptionPanel::~CKXMiscOptionPanel() = default;

void CKXMiscOptionPanel::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const int centred = wxALIGN_CENTER_VERTICAL | wxALL;

    auto* updates = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Automatic Updates"));
    wxWindow* box = updates->GetStaticBox();
    m_updatesAuto = new wxCheckBox(box, wxID_ANY, _("Automatically Check for Updates"));
    m_connection = new wxButton(box, wxID_ANY, _("Connection Settings"));
    updates->Add(m_updatesAuto, 1, centred, 5);
    updates->Add(m_connection, 0, centred, 5);
    top->Add(updates, 0, wxEXPAND | wxALL, 5);

    auto* log = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Log Settings"));
    box = log->GetStaticBox();
    auto* checks = new wxBoxSizer(wxVERTICAL);
    m_logEnable = new wxCheckBox(box, wxID_ANY, _("Enable Logging"));
    m_logVerbose = new wxCheckBox(box, wxID_ANY, _("Verbose Mode"));
    m_viewLog = new wxButton(box, wxID_ANY, _("View Log"));
    checks->Add(m_logEnable, 0, wxALL, 5);
    checks->Add(m_logVerbose, 0, wxALL, 5);
    checks->Add(m_viewLog, 0, wxALL, 5);
    log->Add(checks, 0, wxEXPAND);
    log->AddStretchSpacer();
    auto* levels = new wxFlexGridSizer(2, 0, 0);
    m_uiLevelLabel = new wxStaticText(box, wxID_ANY, _("Log UI Level"));
    m_uiLevel = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "uiloglevel");
    m_logLevelLabel = new wxStaticText(box, wxID_ANY, _("Log Level"));
    m_logLevel = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                              "loglevel");
    levels->Add(m_uiLevelLabel, 0, centred, 5);
    levels->Add(m_uiLevel, 0, centred, 5);
    levels->Add(m_logLevelLabel, 0, centred, 5);
    levels->Add(m_logLevel, 0, centred, 5);
    log->Add(levels, 0, wxEXPAND);
    top->Add(log, 0, wxEXPAND | wxALL, 5);

    auto* confirm = new wxStaticBoxSizer(wxVERTICAL, this, _("Confirmation Settings"));
    box = confirm->GetStaticBox();
    m_ansiPath = new wxCheckBox(box, wxID_ANY, _("Warning: non-ANSI path when exporting"));
    m_ttsDialog = new wxCheckBox(box, wxID_ANY, _("Show dialog when converting shape's text to speech"));
    confirm->Add(m_ansiPath, 0, wxALL, 5);
    confirm->Add(m_ttsDialog, 0, wxALL, 5);
    auto* extend = new wxBoxSizer(wxHORIZONTAL);
    extend->Add(new wxStaticText(box, wxID_ANY, _("Extend object duration to match the duration of generated audio")),
                0, centred, 5);
    extend->AddStretchSpacer();
    m_ask = new wxRadioButton(box, wxID_ANY, _("Ask"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_yes = new wxRadioButton(box, wxID_ANY, _("Yes"));
    m_no = new wxRadioButton(box, wxID_ANY, _("No"));
    for (wxRadioButton* radio : {m_ask, m_yes, m_no})
        extend->Add(radio, 0, centred, 5);
    confirm->Add(extend, 0, wxEXPAND);
    top->Add(confirm, 0, wxEXPAND | wxALL, 5);

    auto* external = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Save external resource"));
    box = external->GetStaticBox();
    m_maxFileSize = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                   kMinFileSizeMB, kMaxFileSizeMB, 50, "maxfilesize");
    external->Add(new wxStaticText(box, wxID_ANY, _("Link resources with file size greater than")), 0, centred, 5);
    external->Add(m_maxFileSize, 0, centred, 5);
    external->AddSpacer(10);
    external->Add(new wxStaticText(box, wxID_ANY, _("MB")), 0, centred, 5);
    top->Add(external, 0, wxEXPAND | wxALL, 5);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    m_restore = new wxButton(this, wxID_ANY, _("Restore Defaults"));
    bottom->Add(m_restore, 0, wxALL, 5);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);
}

void CKXMiscOptionPanel::TouchControl(const wxObject* control)
{
    if (!IsLoaded())
        return;
    const std::pair<const wxObject*, Field> fields[] = {
        {m_updatesAuto, kUpdatesAuto}, {m_logEnable, kLogEnable}, {m_logVerbose, kLogVerbose},
        {m_uiLevel, kUILevel},         {m_logLevel, kLogLevel},   {m_ansiPath, kAnsiPath},
        {m_ttsDialog, kTtsDialog},     {m_ask, kExtend},          {m_yes, kExtend},
        {m_no, kExtend},               {m_maxFileSize, kMaxFileSize}};
    for (const auto& [source, field] : fields)
        if (source == control)
            m_touched.set(field);
    SetModified(true);
}

void CKXMiscOptionPanel::Load()
{
    if (IsLoaded())
        return;
    const auto readBool = [this](Field field, const char* key, bool fallback) {
        const std::optional<bool> value = kxReadOptionBool(key);
        m_kept[field] = !value && !MiscSettings()->GetString(key, wxString()).empty();
        return value.value_or(fallback);
    };
    const auto readInt = [this](Field field, const char* key, int fallback) {
        const std::optional<int> value = kxReadOptionInt(key);
        m_kept[field] = !value && !MiscSettings()->GetString(key, wxString()).empty();
        return value.value_or(fallback);
    };
    m_updatesAuto->SetValue(readBool(kUpdatesAuto, "updates.auto", false));
    m_logEnable->SetValue(readBool(kLogEnable, "log.enable", true));
    m_logVerbose->SetValue(readBool(kLogVerbose, "log.verbose", false));
    m_uiLevel->Set(kxGetUILogLevelLabels());
    m_logLevel->Set(kxGetLogLevelLabels());
    m_uiLevel->SetSelection(kxFindUILogLevel(readInt(kUILevel, "log.uilevel", 2)));
    m_logLevel->SetSelection(kxFindLogLevel(readInt(kLogLevel, "log.level", 3)));
    m_ansiPath->SetValue(readBool(kAnsiPath, "export.warning_none_ansi_path", true));
    m_ttsDialog->SetValue(readBool(kTtsDialog, "tts.control.show_dialog", true));
    if (readBool(kExtend, kExtendAskKey, false)) {
        const int selection = kxReadOptionInt(kExtendSelectionKey).value_or(kExtendYes);
        m_yes->SetValue(selection == kExtendYes);
        m_no->SetValue(selection == kExtendNo);
    } else {
        m_ask->SetValue(true);
    }
    const int megabytes = readInt(kMaxFileSize, "preferences.max_file_size", kDefaultMaxFileSize) / kMegabyte;
    m_maxFileSize->SetValue(megabytes);
    m_kept[kMaxFileSize] = m_kept[kMaxFileSize] || m_maxFileSize->GetValue() != megabytes;
    SetLoaded();
}

void CKXMiscOptionPanel::Save()
{
    if (!IsModified())
        return;
    CKXConfigsTableMan* settings = MiscSettings();
    if (Writes(kUpdatesAuto))
        settings->SetBool("updates.auto", m_updatesAuto->GetValue());
    if (Writes(kLogEnable))
        settings->SetBool("log.enable", m_logEnable->GetValue());
    if (Writes(kLogVerbose))
        settings->SetBool("log.verbose", m_logVerbose->GetValue());
    if (Writes(kUILevel))
        settings->SetLong("log.uilevel", kxGetUILogLevel(m_uiLevel->GetSelection()));
    if (Writes(kLogLevel))
        settings->SetLong("log.level", kxGetLogLevel(m_logLevel->GetSelection()));
    if (Writes(kAnsiPath))
        settings->SetBool("export.warning_none_ansi_path", m_ansiPath->GetValue());
    if (Writes(kTtsDialog))
        settings->SetBool("tts.control.show_dialog", m_ttsDialog->GetValue());
    if (Writes(kExtend)) {
        settings->SetBool(kExtendAskKey, !m_ask->GetValue());
        if (m_yes->GetValue())
            settings->SetLong(kExtendSelectionKey, kExtendYes);
        else if (m_no->GetValue())
            settings->SetLong(kExtendSelectionKey, kExtendNo);
    }
    if (Writes(kMaxFileSize))
        settings->SetLong("preferences.max_file_size", m_maxFileSize->GetValue() * kMegabyte);
    m_kept &= ~m_touched;
    m_touched.reset();
    SetModified(false);
}

void CKXMiscOptionPanel::OnSpinChanged(wxSpinEvent& event)
{
    TouchControl(event.GetEventObject());
}

void CKXMiscOptionPanel::OnValueChanged(wxCommandEvent& event)
{
    TouchControl(event.GetEventObject());
}

void CKXMiscOptionPanel::OnUpdateLogControls(wxUpdateUIEvent& event)
{
    event.Enable(m_logEnable->GetValue());
}

void CKXMiscOptionPanel::OnRestoreDefaults(wxCommandEvent&)
{
    m_updatesAuto->SetValue(true);
    m_logEnable->SetValue(true);
    m_logVerbose->SetValue(false);
    m_uiLevel->SetSelection(kxFindUILogLevel(2));
    m_logLevel->SetSelection(kxFindLogLevel(5));
    m_ansiPath->SetValue(true);
    m_ttsDialog->SetValue(true);
    m_ask->SetValue(true);
    m_maxFileSize->SetValue(50);
    m_touched.set();
    SetModified(true);
}

// The proxy file is written when its dialog ends with OK, whatever this dialog does after.
// The password stays where the proxy settings keep it, never in the settings store.
void CKXMiscOptionPanel::OnConnectionSettings(wxCommandEvent&)
{
    KXProxySettings proxy;
    proxy.ShowDialog();
}

// The desktop's default action for the file is the open command its type registers.
void CKXMiscOptionPanel::OnViewLog(wxCommandEvent&)
{
    kxShellExecute(KXConfig::Get()->GetLogFile(), wxString());
}
