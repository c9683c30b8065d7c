// A real project file with slides and objects and a document over it, for the interaction
// editors; and the small steps their tests share: an action's stored form, a choice picked as
// the user's pick reports it, a thumbnail's place on the screen.
#pragma once

#include <memory>
#include <string>

#include <wx/choice.h>
#include <wx/cmdproc.h>

#include "model/objects/kxsaction.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"
#include "tests/commands/commandtestutil.h"
#include "tests/support/wxguienv.h"
#include "widgets/thumbnailctrl.h"

namespace kxtest {

// A document whose commands land in an undo history, as the program's do.
class HistoryDocument : public TestDocument
{
public:
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        return command && history.Submit(command.release(), true);
    }
    wxCommandProcessor history;
};

class InteractionTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        m_history.project = &m_project;
    }
    void TearDown() override
    {
        m_history.history.ClearCommands();
        CommandTest::TearDown();
    }
    // Takes an object made elsewhere onto the first slide.
    template <class T>
    T* Place(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        EXPECT_GE(m_slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // An object of the kind on the first slide, owned by it.
    CKXControl* AddObject(int kind, const wxString& name)
    {
        std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
        object->SetName(name);
        CKXControl* raw = object.get();
        EXPECT_GE(m_slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    CKXSlide* AddSlide(const wxString& name)
    {
        auto* slide = new CKXSlide();
        slide->SetName(name);
        EXPECT_EQ(m_project.AddSlide(slide), 0);
        return slide;
    }

    HistoryDocument m_history;
};

// The stored form, compact: equal texts mean equal actions.
inline std::string ActionJson(const CKXSAction& action)
{
    wxJSONValue json;
    action.Save(json);
    std::string text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
    return text;
}

// Selects the entry and sends the selection event a user's pick sends.
inline bool SelectChoice(wxChoice* choice, const wxString& label)
{
    const int index = choice->FindString(label, true);
    if (index == wxNOT_FOUND)
        return false;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    event.SetString(label);
    choice->GetEventHandler()->ProcessEvent(event);
    return true;
}

// The picture of a thumbnail on the screen; empty while it is not shown.
inline wxRect ThumbnailScreenRect(wxThumbnailCtrl* strip, int index)
{
    wxRect rect;
    if (!strip->IsShownOnScreen() || !strip->GetItemImageRect(index, rect))
        return wxRect();
    rect.SetPosition(strip->ClientToScreen(rect.GetPosition()));
    return rect;
}

} // namespace kxtest
