/*
 * Gives entrance and exit effects to the controls on a range of slides, all in a single command.
 * The constructor builds the two slide spinners and, through AddEffectRow, one row of type,
 * duration and direction for each kind of effect. Nothing in the document changes until OK, when
 * ApplyEffects reads the fields back and submits one action per control and row that is not left
 * at "(unchanged)". List positions stand for effect and direction codes, so the order in which the
 * lists are filled and the arithmetic in ApplyEffects must change together.
 */
#include "app/kxmultipleobjectsanimationdlg.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "document/kestrixdoc.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"

namespace {

// Entry 0 of the type list keeps each object's effect; the others are the effect types.
constexpr int kAnimKeepEntry = 0;
constexpr int kAnimDefaultDuration = 500;

} // namespace

CKXMultipleObjectsAnimationDlg::CKXMultipleObjectsAnimationDlg(CKestrixDoc* document, wxWindow* parent,
                                                               wxWindowID id, const wxString& title,
                                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    CKXProject* project = document ? document->GetProject() : nullptr;
    // The spinners count slides from 1, so the upper bound must be at least 1: a missing document
    // or an empty project gives the range 1 to 1. With 12 slides the fields start at 1 and 12, the
    // whole project.
    const int count = project ? std::max(project->GetSlideCount(), 1) : 1;

    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(new wxStaticText(this, wxID_ANY, _("In slides from")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_from = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, count,
                            1, "fromslide");
    range->Add(m_from, 0, wxRIGHT, 5);
    range->Add(new wxStaticText(this, wxID_ANY, _("to")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_to = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, count,
                          count, "toslide");
    range->Add(m_to);

    // Four columns, matching the four items AddEffectRow adds; another item there would shift the
    // following row.
    auto* effects = new wxFlexGridSizer(4, 5, 8);
    AddEffectRow(effects, _("Entrance:"), "entrance", m_entrance);
    AddEffectRow(effects, _("Exit:"), "exit", m_exit);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(range, 0, wxALL, 10);
    top->Add(effects, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CKXMultipleObjectsAnimationDlg::OnOK, this, wxID_OK);
}

// Fills row with the new controls, which the dialog owns as their parent. The name becomes a
// prefix of the window names, as in "entrancetype" and "entranceduration".
void CKXMultipleObjectsAnimationDlg::AddEffectRow(wxSizer* sizer, const wxString& label, const wxString& name,
                                                  EffectControls& row)
{
    sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    row.type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                            name + "type");
    row.type->Append(_("(unchanged)"));
    // The types follow the keep entry without a gap, because ApplyEffects gets the type back as
    // entry minus 1. The temporary effect serves only to supply the type's name.
    for (int type = kxEFFECT_NONE; type <= kxEFFECT_WIPE; ++type)
        row.type->Append(CKXEffect(type, 0, 0).GetTypeName());
    row.type->SetSelection(kAnimKeepEntry);
    sizer->Add(row.type);
    row.duration = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                  60000, kAnimDefaultDuration, name + "duration");
    sizer->Add(row.duration);
    row.direction = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                 wxDefaultValidator, name + "direction");
    // Entries stand in the order of the direction codes, which count from 1: "Bottom" is entry 0
    // and is stored as 1. The preselection below subtracts 1 for the same reason.
    for (const wxString& direction : {_("Bottom"), _("Left"), _("Right"), _("Top"), _("Bottom left"),
                                      _("Bottom right"), _("Top left"), _("Top right")})
        row.direction->Append(direction);
    row.direction->SetSelection(kxEFFECT_DIR_LEFT - 1);
    sizer->Add(row.direction);
}

// False when there is no project, when there is nothing to change, or when submitting the command
// fails.
bool CKXMultipleObjectsAnimationDlg::ApplyEffects()
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project)
        return false;
    auto command = std::make_unique<KXCommand>(m_document, true, _("Change Transition Effects"), nullptr);
    // The two fields may be filled in either order, and slide indexes count from 0: from 7 to 3
    // gives first 2 and last 6, the slides 3 to 7.
    const int first = std::min(m_from->GetValue(), m_to->GetValue()) - 1;
    const int last = std::max(m_from->GetValue(), m_to->GetValue()) - 1;
    for (int index = first; index <= last; ++index) {
        CKXSlide* slide = project->GetSlide(index);
        if (!slide)
            continue;
        for (CKXControl* control : slide->GetControls()) {
            // Both rows run through the same body, each with its own command code, so one control
            // can receive two actions. The int casts give both pairs the same type, which the
            // braced list needs.
            for (const auto& [row, code] : {std::pair{&m_entrance, int(kxCTRL_CMD_ENTRANCE_EFFECT)},
                                            std::pair{&m_exit, int(kxCTRL_CMD_EXIT_EFFECT)}}) {
                const int entry = row->type->GetSelection();
                // Keeping an effect differs from choosing the first real type: entry 0 adds no
                // action, while entry 1 sets type 0 on the control.
                if (entry == wxNOT_FOUND || entry == kAnimKeepEntry)
                    continue;
                // A new effect is made for each control and row, since release() below gives it up
                // to the action's parameter and it cannot be shared.
                auto effect = std::make_unique<CKXEffect>(entry - 1, row->duration->GetValue(),
                                                          row->direction->GetSelection() + 1);
                auto change = std::make_unique<CKXControlCmdAction>(code, false);
                change->AddControlParam(control, false);
                change->AddParam().InitEffect(effect.release(), true);
                command->AddAction(std::move(change));
            }
        }
    }
    // Both rows unchanged, or slides without controls, leave the command empty; it is then dropped
    // here and never reaches the document.
    if (command->GetActions().empty())
        return false;
    return m_document->SubmitCommand(std::move(command));
}

void CKXMultipleObjectsAnimationDlg::OnOK(wxCommandEvent& event)
{
    ApplyEffects();
    // Skipping passes the click on to wxDialog's own handler, which closes the dialog. That
    // happens whatever ApplyEffects returned, so OK with everything unchanged simply closes it.
    event.Skip();
}
