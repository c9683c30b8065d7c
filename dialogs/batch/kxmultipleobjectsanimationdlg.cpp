#include "dialogs/batch/kxmultipleobjectsanimationdlg.h"

#include <memory>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "dialogs/batch/kxbatchkinds.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "dialogs/batch/kxmultipleobjectspanel.h"
#include "document/kestrixdoc.h"
#include "model/styles/kxeffect.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr const char kEffectKindsKey[] = "ui.change_objects_effects";
constexpr const char kEffectChoicesKey[] = "ui.change_objects_effects.effects";
constexpr int kDefaultEffectDuration = 500;

// The code of row, or fallback outside the table.
int ChoiceCode(const std::vector<KXEffectChoice>& table, int row, int fallback)
{
    return row >= 0 && size_t(row) < table.size() ? table[size_t(row)].code : fallback;
}

// The first row with code; 0 when none has it.
int ChoiceRow(const std::vector<KXEffectChoice>& table, int code)
{
    for (size_t row = 0; row < table.size(); ++row)
        if (table[row].code == code)
            return int(row);
    return 0;
}

} // namespace

std::vector<KXEffectChoice> kxMakeEffectChoices()
{
    return {
        {kxEFFECT_NONE, _("None"), _("None")},
        {kxEFFECT_FADE, _("Fade In"), _("Fade Out")},
        {kxEFFECT_FLY, _("Fly In"), _("Fly Out")},
        {kxEFFECT_PEEK, _("Peek In"), _("Peek Out")},
        {kxEFFECT_WIPE, _("Wipe"), _("Wipe")},
    };
}

std::vector<KXEffectChoice> kxMakeEffectDirectionChoices()
{
    return {
        {kxEFFECT_DIR_LEFT, _("From Left"), _("To Left")},
        {kxEFFECT_DIR_TOP, _("From Top"), _("To Top")},
        {kxEFFECT_DIR_RIGHT, _("From Right"), _("To Right")},
        {kxEFFECT_DIR_BOTTOM, _("From Bottom"), _("To Bottom")},
        {kxEFFECT_DIR_TOPLEFT, _("From Top-Left"), _("To Top-Left")},
        {kxEFFECT_DIR_TOPRIGHT, _("From Top-Right"), _("To Top-Right")},
        {kxEFFECT_DIR_BOTTOMLEFT, _("From Bottom-Left"), _("To Bottom-Left")},
        {kxEFFECT_DIR_BOTTOMRIGHT, _("From Bottom-Right"), _("To Bottom-Right")},
    };
}

CKXMultipleObjectsAnimationDlgUI::CKXMultipleObjectsAnimationDlgUI(wxWindow* parent, wxWindowID id,
                                                                   const wxString& title, const wxPoint& pos,
                                                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* effects = new wxStaticBoxSizer(wxVERTICAL, this, _("Transition Effects"));
    auto* grid = new wxFlexGridSizer(2, 8, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_NONE);
    AddSide(effects->GetStaticBox(), grid, _("Entrance"), "entrance", m_entrance);
    AddSide(effects->GetStaticBox(), grid, _("Exit"), "exit", m_exit);
    effects->Add(grid, 1, wxEXPAND);

    m_objects = new CKXMultipleObjectsPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_slides = new CKXMultipleObjectSlidePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                               wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    m_slides->SetMinSize(wxSize(400, -1));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(effects, 0, wxEXPAND | wxALL, 5);
    top->Add(m_objects, 0, wxEXPAND | wxALL, 5);
    top->Add(m_slides, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    Centre(wxBOTH);

    m_entrance.effect->Bind(wxEVT_CHOICE, &CKXMultipleObjectsAnimationDlgUI::OnEntranceEffectChanged, this);
    m_exit.effect->Bind(wxEVT_CHOICE, &CKXMultipleObjectsAnimationDlgUI::OnExitEffectChanged, this);
    Bind(wxEVT_BUTTON, &CKXMultipleObjectsAnimationDlgUI::OnOK, this, wxID_OK);
}

CKXMultipleObjectsAnimationDlgUI::~CKXMultipleObjectsAnimationDlgUI()
{
    m_entrance.effect->Unbind(wxEVT_CHOICE, &CKXMultipleObjectsAnimationDlgUI::OnEntranceEffectChanged, this);
    m_exit.effect->Unbind(wxEVT_CHOICE, &CKXMultipleObjectsAnimationDlgUI::OnExitEffectChanged, this);
    Unbind(wxEVT_BUTTON, &CKXMultipleObjectsAnimationDlgUI::OnOK, this, wxID_OK);
}

void CKXMultipleObjectsAnimationDlgUI::AddSide(wxWindow* box, wxSizer* grid, const wxString& label,
                                               const wxString& name, Side& side)
{
    const int kLabelFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    grid->Add(new wxStaticText(box, wxID_ANY, label), 0, kLabelFlags, 5);
    side.effect = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                               name + "type");
    grid->Add(side.effect, 1, wxEXPAND | wxALL, 5);
    grid->Add(10, 0);
    side.durationLabel = new wxStaticText(box, wxID_ANY, _("Duration (ms)"));
    grid->Add(side.durationLabel, 0, kLabelFlags, 5);
    side.duration = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                   1000000, kDefaultEffectDuration, name + "duration");
    grid->Add(side.duration, 0, wxALL, 5);
    grid->Add(10, 0);
    side.directionLabel = new wxStaticText(box, wxID_ANY, _("Direction"));
    grid->Add(side.directionLabel, 0, kLabelFlags, 5);
    side.direction = new wxComboBox(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxCB_READONLY, wxDefaultValidator, name + "direction");
    grid->Add(side.direction, 1, wxEXPAND | wxALL, 5);
}

CKXMultipleObjectsAnimationDlg::CKXMultipleObjectsAnimationDlg(CKestrixDoc* document, wxWindow* parent,
                                                               wxWindowID id, const wxString& title,
                                                               const wxPoint& pos, const wxSize& size, long style)
    : CKXMultipleObjectsAnimationDlgUI(parent, id, title, pos, size, style),
      m_document(document),
      m_effects(kxMakeEffectChoices()),
      m_directions(kxMakeEffectDirectionChoices())
{
    for (const KXEffectChoice& row : m_effects) {
        m_entrance.effect->Append(row.entranceLabel);
        m_exit.effect->Append(row.exitLabel);
    }
    for (const KXEffectChoice& row : m_directions) {
        m_entrance.direction->Append(row.entranceLabel);
        m_exit.direction->Append(row.exitLabel);
    }
    m_objects->SetTitleAndKey(_("For Objects"), kEffectKindsKey);
    m_slides->SetProject(document ? document->GetProject() : nullptr, _("In Slides"));
    kxFitDialog(this);

    const wxJSONValue stored = KXConfig::Get()->GetJSONValue(kEffectChoicesKey);
    RestoreSide(stored, false);
    RestoreSide(stored, true);
}

void CKXMultipleObjectsAnimationDlg::RestoreSide(const wxJSONValue& stored, bool exit)
{
    const char* member = exit ? "exit" : "entrance";
    int effectRow = 0;
    int directionRow = 0;
    int duration = kDefaultEffectDuration;
    if (stored.IsObject() && stored.HasMember(member)) {
        const wxJSONValue& side = stored[member];
        duration = kxJsonGetInt(side, "duration", duration);
        if (side.IsObject() && side.HasMember("direction") && side["direction"].IsInt())
            directionRow = ChoiceRow(m_directions, side["direction"].AsInt());
        if (side.IsObject() && side.HasMember("type") && side["type"].IsInt())
            effectRow = ChoiceRow(m_effects, side["type"].AsInt());
    }
    Side& controls = SideOf(exit);
    controls.duration->SetValue(duration);
    controls.direction->SetSelection(directionRow);
    controls.effect->SetSelection(effectRow);
    UpdateEffectControls(effectRow, exit);
}

void CKXMultipleObjectsAnimationDlg::UpdateEffectControls(int row, bool exit)
{
    const int code = ChoiceCode(m_effects, row, kxEFFECT_NONE);
    Side& side = SideOf(exit);
    const bool timed = code != kxEFFECT_NONE;
    const bool moving = timed && code != kxEFFECT_FADE;
    side.durationLabel->Enable(timed);
    side.duration->Enable(timed);
    side.directionLabel->Enable(moving);
    side.direction->Enable(moving);
}

void CKXMultipleObjectsAnimationDlg::OnEntranceEffectChanged(wxCommandEvent& event)
{
    UpdateEffectControls(event.GetSelection(), false);
}

void CKXMultipleObjectsAnimationDlg::OnExitEffectChanged(wxCommandEvent& event)
{
    UpdateEffectControls(event.GetSelection(), true);
}

void CKXMultipleObjectsAnimationDlg::OnOK(wxCommandEvent&)
{
    if (!m_document || !m_document->GetProject()) {
        EndModal(wxID_OK);
        return;
    }
    const std::vector<CKXSlide*> slides = m_slides->TakeBatchSlides(this, m_objects->HasCheckedKind());
    if (slides.empty())
        return;
    m_objects->SaveSettings();

    wxJSONValue stored(wxJSONTYPE_OBJECT);
    std::unique_ptr<CKXEffect> chosen[2];
    for (const bool exit : {false, true}) {
        const Side& side = SideOf(exit);
        const int type = ChoiceCode(m_effects, side.effect->GetSelection(), kxEFFECT_NONE);
        const int direction = ChoiceCode(m_directions, side.direction->GetSelection(), kxEFFECT_DIR_LEFT);
        const int duration = side.duration->GetValue();
        if (type != kxEFFECT_NONE)
            chosen[size_t(exit)] = std::make_unique<CKXEffect>(type, duration, direction);
        wxJSONValue& record = stored[exit ? "exit" : "entrance"];
        record["type"] = type;
        record["duration"] = duration;
        record["direction"] = direction;
    }
    KXConfig::Get()->GetConfigTable()->SetJSON(kEffectChoicesKey, stored);

    const auto collect = [this](const KXControlList& list, KXControlList& out) { m_objects->CollectObjects(list, out); };
    std::unique_ptr<KXCommand> command =
        kxBuildBatchEffectsCommand(m_document, slides, collect, chosen[0].get(), chosen[1].get());
    if (!command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    EndModal(wxID_OK);
}
