// The event editor's rows and cells: a listener of an interactive object as a list-control row
// (check or radio, value, points, actions) and the cell data that shows, edits and writes back
// its value, points and action descriptions.
//
// Rows and cells never own the listeners and actions they show: those belong to the event
// editor's working copy, which the page keeps alive while the list shows them. Edits write
// straight into that copy. GUI thread only.
#pragma once

#include "widgets/kxlistctrl.h"

class CKXEventListener;
class CKXProject;
class CKXSAction;

// A listener as one row: check or radio cell, value, editable points, actions.
class CKXListEvtRow : public CKXListMainRow
{
public:
    CKXListEvtRow(CKXEventListener* listener, bool radio, bool checked);
    CKXEventListener* GetListener() const { return m_listener; }

private:
    CKXEventListener* m_listener;
};

// The actions of a listener as a nested list, one line each, with a selection of its own.
// Answers the check cell's type, which the pages test for.
class CKXListEvtActionsCell : public CKXListData
{
public:
    explicit CKXListEvtActionsCell(CKXEventListener* listener);
    int GetType() const override { return kCheck; }
    // The project action descriptions name slides from; may be null.
    void SetProject(CKXProject* project);
    CKXEventListener* GetListener() const { return m_listener; }

private:
    CKXEventListener* m_listener;
};

class CKXListCellDataEvtValue : public CKXListCellData
{
public:
    explicit CKXListCellDataEvtValue(CKXEventListener* listener) : m_listener(listener) {}
    int GetType() const override { return 1; }
    int GetContentKind() const override;
    wxString GetText() const override;
    void CreateEditor(CKXListCell* cell, const wxRect& rect) override;
    bool ApplyEdit(wxWindow* editor) override;

private:
    CKXEventListener* m_listener;
};

class CKXListCellDataEvtPoint : public CKXListCellData
{
public:
    CKXListCellDataEvtPoint(CKXEventListener* listener, bool editable) : m_listener(listener), m_editable(editable) {}
    int GetType() const override { return 2; }
    int GetContentKind() const override { return kPlain; }
    wxString GetText() const override;
    void CreateEditor(CKXListCell* cell, const wxRect& rect) override;
    bool ApplyEdit(wxWindow* editor) override;

private:
    CKXEventListener* m_listener;
    bool m_editable;
};

// An action's description; no editor (the actions page edits actions in a dialog).
class CKXListCellDataEvtAction : public CKXListCellData
{
public:
    CKXListCellDataEvtAction(CKXSAction* action, CKXProject* project) : m_action(action), m_project(project) {}
    int GetType() const override { return 3; }
    int GetContentKind() const override { return kPlain; }
    wxString GetText() const override;
    void CreateEditor(CKXListCell*, const wxRect&) override {}
    bool ApplyEdit(wxWindow*) override { return false; }
    CKXSAction* GetAction() const { return m_action; }
    void SetProject(CKXProject* project) { m_project = project; }

private:
    CKXSAction* m_action;
    CKXProject* m_project;
};
