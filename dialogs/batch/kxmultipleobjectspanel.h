// The object-kind check list of the batch dialogs: kinds grouped as "Annotations",
// "Interactions" and "Messages", each group with a three-state "Select All". The panel
// remembers its choice under a settings key and collects the objects of the checked kinds.
// GUI thread only.
//
// Each kind's check box is named after its JSON member ("shape", "mouse_click", ...), each
// "Select All" "selectall_annotations", "selectall_interactions" or "selectall_messages".
#pragma once

#include <array>
#include <span>
#include <tuple>
#include <vector>

#include <wx/checkbox.h>
#include <wx/panel.h>

#include "dialogs/batch/kxbatchkinds.h"

class wxSizer;
class wxStaticBoxSizer;
class wxUpdateUIEvent;

// The kind check boxes of one window and their three groups; shared by the kind panel and
// the delete dialog, which shows more kinds in a layout of its own.
class KXBatchKindBoxes
{
public:
    // An outer group box labelled title holding a group box per kind group, the boxes of kinds
    // in order (annotations in that many columns), and the "Select All" row under them.
    wxStaticBoxSizer* Build(wxWindow* parent, const wxString& title, std::span<const KXBatchKind> kinds,
                            int annotationColumns);

    wxCheckBox* GetSelectAll(KXBatchKindGroup group) const { return m_selectAll[size_t(group)]; }
    KXBatchKindSet GetChecked() const;
    void SetChecked(const KXBatchKindSet& kinds);
    // Every box of the group takes a checked or unchecked "Select All"; undetermined changes
    // nothing.
    void SelectAllClicked(KXBatchKindGroup group);
    // "Select All" shows whether all, none or some of its group are checked.
    void UpdateSelectAll(KXBatchKindGroup group);
    void SetGroupChecks(KXBatchKindGroup group, bool value);

    // Binds (or unbinds) the click and update-UI events of each "Select All" to the group's
    // pair of handlers, named alike in every window that shows a kind list.
    template <class Handler>
    void BindSelectAll(Handler* handler, bool bind)
    {
        using Click = void (Handler::*)(wxCommandEvent&);
        using Update = void (Handler::*)(wxUpdateUIEvent&);
        const std::tuple<KXBatchKindGroup, Click, Update> rows[] = {
            {KXBatchKindGroup::Annotations, &Handler::OnSelectAllAnnotations, &Handler::OnUpdateSelectAllAnnotations},
            {KXBatchKindGroup::Interactions, &Handler::OnSelectAllInteractions,
             &Handler::OnUpdateSelectAllInteractions},
            {KXBatchKindGroup::Messages, &Handler::OnSelectAllMessages, &Handler::OnUpdateSelectAllMessages},
        };
        for (const auto& [group, click, update] : rows) {
            wxCheckBox* all = GetSelectAll(group);
            if (bind) {
                all->Bind(wxEVT_CHECKBOX, click, handler);
                all->Bind(wxEVT_UPDATE_UI, update, handler);
            } else {
                all->Unbind(wxEVT_CHECKBOX, click, handler);
                all->Unbind(wxEVT_UPDATE_UI, update, handler);
            }
        }
    }

private:
    std::array<wxCheckBox*, size_t(KXBatchKind::Count)> m_boxes{};
    std::array<std::vector<wxCheckBox*>, 3> m_groups;
    std::array<wxCheckBox*, 3> m_selectAll{};
};

class CKXMultipleObjectsPanelUI : public wxPanel
{
public:
    CKXMultipleObjectsPanelUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~CKXMultipleObjectsPanelUI() override;

protected:
    friend class KXBatchKindBoxes;

    virtual void OnSelectAllAnnotations(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllAnnotations(wxUpdateUIEvent& event) = 0;
    virtual void OnSelectAllInteractions(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllInteractions(wxUpdateUIEvent& event) = 0;
    virtual void OnSelectAllMessages(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllMessages(wxUpdateUIEvent& event) = 0;

    KXBatchKindBoxes m_kinds;
    wxStaticBoxSizer* m_outer = nullptr;
};

class CKXMultipleObjectsPanel : public CKXMultipleObjectsPanelUI
{
public:
    using CKXMultipleObjectsPanelUI::CKXMultipleObjectsPanelUI;

    // Labels the group and checks the boxes from the JSON object stored under key (all
    // unchecked when it is missing or unreadable).
    void SetTitleAndKey(const wxString& label, const wxString& key);
    // Writes the boxes under the key.
    void SaveSettings();
    bool HasCheckedKind() const;
    // Appends the objects of list (a slide's top-level objects) the boxes select.
    void CollectObjects(const KXControlList& list, KXControlList& out) const;

protected:
    void OnSelectAllAnnotations(wxCommandEvent& event) override;
    void OnUpdateSelectAllAnnotations(wxUpdateUIEvent& event) override;
    void OnSelectAllInteractions(wxCommandEvent& event) override;
    void OnUpdateSelectAllInteractions(wxUpdateUIEvent& event) override;
    void OnSelectAllMessages(wxCommandEvent& event) override;
    void OnUpdateSelectAllMessages(wxUpdateUIEvent& event) override;

private:
    wxString m_key;
};
