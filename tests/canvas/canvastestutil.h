// A real project file with one slide, a document over it with an undo history, and the
// toolkit started as a GUI program, for the canvas tests; on request the slide scene graph
// watching the document, or the slide canvas in a frame on the test's X server.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace canvastest {

class GuiEnvironment : public kxtest::WxGuiEnvironment
{
public:
    GuiEnvironment() : kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}) {}
};

// A document whose commands go into a real undo history.
class HistoryDocument : public KXCommandDocument
{
public:
    HistoryDocument() : history(-1) {}
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    int GetActiveWindowMode() const override { return activeWindowMode; }
    KXTimelineMarks GetTimelineMarks() const override { return marks; }
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        ++submitted;
        return history.Submit(command.release(), true);
    }
    // The last command of the history.
    KXCommand* LastCommand() const
    {
        const wxList& list = const_cast<wxCommandProcessor&>(history).GetCommands();
        return list.IsEmpty() ? nullptr : static_cast<KXCommand*>(list.GetLast()->GetData());
    }

    CKXProject* project = nullptr;
    wxCommandProcessor history;
    int submitted = 0;
    int activeWindowMode = 0;
    KXTimelineMarks marks;
};

class ProjectFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir.Path() / "canvas.lwproj").string()), false, "Canvas",
                                   wxString()),
                  0);
        m_project.SetSize(640, 480);
        m_slide = new CKXSlide();
        m_slide->SetSelected(true);
        ASSERT_EQ(m_project.AddSlide(m_slide), 0);
        m_doc.project = &m_project;
    }
    void TearDown() override
    {
        m_doc.history.ClearCommands();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // A shape without text on the slide.
    CKXControl* AddShape(const wxRect& rect)
    {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetHtmlText(wxString());
        return Add(std::move(note), rect);
    }
    // An object of any kind on the slide at rect.
    template <class T>
    T* Add(std::unique_ptr<T> object, const wxRect& rect)
    {
        object->SetRect(rect);
        T* raw = object.get();
        EXPECT_GE(m_slide->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // The action codes of the last command in the history.
    std::vector<int> LastCommandCodes() const
    {
        std::vector<int> codes;
        if (KXCommand* command = m_doc.LastCommand())
            for (const auto& action : command->GetActions())
                codes.push_back(action->GetCode());
        return codes;
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    CKXSlide* m_slide = nullptr;
    HistoryDocument m_doc;
};

// A mouse event as the view hands it to the graph: unhandled until an item takes it.
inline wxMouseEvent SceneMouse(wxEventType type, const wxPoint& p, bool left, bool ctrl = false, bool alt = false)
{
    wxMouseEvent event(type);
    event.m_x = p.x;
    event.m_y = p.y;
    event.m_leftDown = left;
    event.m_controlDown = ctrl;
    event.m_altDown = alt;
    event.Skip();
    return event;
}

// The slide scene graph without a window, watching the fixture's document.
class SceneGraphFixture : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_graph = std::make_unique<CKXSlideSceneGraph>(nullptr, nullptr);
        m_doc.AddObserver(m_graph.get());
    }
    void TearDown() override
    {
        m_doc.RemoveObserver(m_graph.get());
        m_graph.reset();
        ProjectFixture::TearDown();
    }

    // Shows a slide (the fixture's unless given) and starts the history and its count afresh.
    void Show(CKXSlide* slide = nullptr)
    {
        m_graph->SetSlide(slide ? slide : m_slide);
        m_graph->CommitPendingActions();
        m_doc.history.ClearCommands();
        m_doc.submitted = 0;
    }
    void Select(std::initializer_list<CKXControl*> objects)
    {
        for (CKXControl* object : objects)
            m_graph->FindObjectItem(object)->SetSelected(true);
        m_graph->CommitPendingActions();
    }
    void SendCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.Skip();
        m_graph->OnCommand(event);
    }
    // Press, four moves, release.
    void Drag(wxPoint from, wxPoint to, bool alt = false)
    {
        wxMouseEvent down = SceneMouse(wxEVT_LEFT_DOWN, from, true, false, alt);
        m_graph->OnLeftDown(down);
        for (int step = 1; step <= 4; ++step) {
            const wxPoint p = from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4);
            wxMouseEvent move = SceneMouse(wxEVT_MOTION, p, true, false, alt);
            m_graph->OnMouseMove(move);
        }
        wxMouseEvent up = SceneMouse(wxEVT_LEFT_UP, to, false, false, alt);
        m_graph->OnLeftUp(up);
    }
    // The document's recording state as its hint reaches the canvas.
    void Record(int state, wxInt64 clock)
    {
        m_doc.marks.state = 2;
        m_doc.marks.playback = clock;
        KXCommandParamList params;
        params.push_back(std::make_unique<KXCommandParam>());
        params.back()->InitLong(state);
        m_graph->OnDocumentUpdated(CKXUpdateViewInfo(kxHINT_NARRATION, &params, nullptr, false));
    }

    std::unique_ptr<CKXSlideSceneGraph> m_graph;
};

// The slide canvas over the fixture's document in a shown frame with a two-field status bar
// (the zoom read-out goes into the second).
class CanvasWindowFixture : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_frame = new wxFrame(nullptr, wxID_ANY, "canvas test", wxPoint(0, 0), wxSize(900, 700));
        m_frame->CreateStatusBar(2);
        wxTheApp->SetTopWindow(m_frame);
        m_canvas = new CKXSlideCanvas(m_frame, &m_doc);
        m_frame->Show();
        kxtest::YieldFor(200);
    }
    void TearDown() override
    {
        if (m_frame) {
            m_frame->Destroy();
            kxtest::YieldFor(100);
        }
        ProjectFixture::TearDown();
    }
    // A slide point on the screen.
    wxPoint Screen(const wxPoint& slidePoint) const
    {
        return m_canvas->ClientToScreen(m_canvas->SceneToView(slidePoint));
    }

    wxFrame* m_frame = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

} // namespace canvastest
