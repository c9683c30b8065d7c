// A real project file with slides, a document with an undo history over it, and a headless
// stand-in for the timeline canvas, for the timeline's scene graph and items.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/support/testsupport.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelineitem.h"

namespace kxtest {

// Each hint is logged first and then passed on to the registered observers, while commands go into
// a real undo history, so tests can check both what was announced and what can be undone.
class TimelineDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override
    {
        codes.push_back(hint.GetCode());
        if (hint.GetCode() == 11017 && hint.GetParam(1))
            activations.push_back(hint.GetParam(1)->GetBool());
        // A 7019 hint adds an entry every time, with a missing parameter 1 counted as false. An
        // 11017 hint without that parameter leaves activations unchanged.
        if (hint.GetCode() == 7019)
            stopActivations.push_back(hint.GetParam(1) && hint.GetParam(1)->GetBool());
        // Delivery comes after the logging, so if an observer sends another hint while handling
        // this one, codes still lists the two in the order they were sent.
        DeliverHint(hint);
    }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    // As the document keeps them: a negative time clears the play head and the range.
    void SetTimelinePosition(wxInt64 time, int) override
    {
        if (time < 0) {
            marks.state = 0;
            marks.position = marks.rangeStart = marks.rangeEnd = -1;
            return;
        }
        marks.position = time;
        // State 2 survives a move of the play head; any other state becomes 1. It goes back to 0
        // through a negative time.
        if (marks.state != 2)
            marks.state = 1;
    }
    void SetTimelineRange(wxInt64 start, wxInt64 end) override
    {
        // One negative bound drops the whole range: (-5, 300) is stored as -1 and -1. Otherwise
        // the bounds may come in either order, so (900, 200) is stored as 200 to 900.
        if (start < 0 || end < 0)
            start = end = -1;
        marks.rangeStart = std::min(start, end);
        marks.rangeEnd = std::max(start, end);
    }
    KXTimelineMarks GetTimelineMarks() const override { return marks; }
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override
    {
        // The command processor takes ownership with release(): it keeps a command that succeeds
        // and deletes one that fails, so callers must not touch the command through an old pointer
        // after a false result.
        return history.Submit(command.release(), true);
    }
    // Entries that Undo can reach.
    size_t UndoCount()
    {
        // The current command is null when the history is empty or everything in it has been
        // undone. Commands behind it in the list can only be redone and are not counted: with
        // three submitted and one undone, the walk stops at the second and returns 2.
        const wxCommand* current = history.GetCurrentCommand();
        if (!current)
            return 0;
        size_t n = 0;
        for (auto node = history.GetCommands().GetFirst(); node; node = node->GetNext()) {
            ++n;
            if (node->GetData() == current)
                break;
        }
        return n;
    }

    // Borrowed from the fixture, which sets it in SetUp.
    CKXProject* project = nullptr;
    KXTimelineMarks marks;
    // The -1 sets no limit on the history length, so old entries are not dropped and UndoCount
    // keeps growing with each stored command.
    wxCommandProcessor history{-1};
    std::vector<int> codes;
    // The flags of zoom-area activation notices.
    std::vector<bool> activations;
    // The flags of cursor-stop activation notices, read where the other views read them.
    std::vector<bool> stopActivations;
};

// The canvas without a window: rebuilds the graph when asked and counts repaints.
class FakeTimelineView : public CKXSceneView, public KXTimeLineViewHost
{
public:
    void GetScale(double* x, double* y) const override { *x = *y = 1; }
    void UpdateVirtualSize() override { ++virtualSizeUpdates; }
    void RefreshView() override { ++viewRefreshes; }
    void SetViewCursor(wxStockCursor) override {}
    void SetViewToolTip(const wxString&) override {}

    void ShowSlide(CKXSlide* slide) override
    {
        ++shows;
        // The graph pointer is used unchecked, so it has to be set before anything asks for a
        // slide to be shown; SetUp does that before a test can call Attach.
        graph->SetSlide(slide);
    }
    wxRect GetVisibleSceneRect() const override { return visible; }
    void RefreshSceneRect(const wxRect& rect) override { refreshed.push_back(rect); }
    bool IsPainted() const override { return painted; }
    void SetPainted(bool p) override { painted = p; }
    void RefreshHeaders() override { ++headerRefreshes; }
    // Commands are recorded rather than run; a test that needs their effect has to act on the
    // recorded pairs itself.
    void PostCommand(int id, int value) override { posted.emplace_back(id, value); }

    CKXTimeLineSceneGraph* graph = nullptr;
    wxRect visible{0, 0, 800, 200};
    int shows = 0;
    int virtualSizeUpdates = 0;
    int viewRefreshes = 0;
    int headerRefreshes = 0;
    bool painted = false;
    std::vector<wxRect> refreshed;
    std::vector<std::pair<int, int>> posted;
};

// A project file in a private home with three slides; the first one is current.
class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        const std::filesystem::path path = m_dir / "timeline.lwproj";
        ASSERT_EQ(m_project.Create(wxString::FromUTF8(path.string()), false, "Timeline", wxString()), 0);
        for (int i = 0; i < 3; ++i) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(5000);
            ASSERT_GE(m_project.AddSlide(slide), 0);
            // These are plain pointers for reaching slides by index; the fixture deletes none of
            // them.
            m_slides.push_back(slide);
        }
        m_slides[0]->SetSelected(true);
        m_project.SetTimingDirty(true);
        m_project.UpdateSlideStartTimes();
        m_doc.project = &m_project;
        // Graph and view refer to each other: the graph gets the view here, and the view needs the
        // graph back for ShowSlide.
        m_graph = new CKXTimeLineSceneGraph(&m_view);
        m_view.graph = m_graph;
        m_owned.reset(m_graph);
    }
    void TearDown() override
    {
        // The order matters. The graph leaves the document before it is destroyed, so no hint can
        // reach a dead observer, and the history is cleared while the project its commands worked
        // on is still open. The configuration goes last.
        m_doc.RemoveObserver(m_graph);
        m_owned.reset();
        m_doc.history.ClearCommands();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Registers the graph with the document, which shows the current slide.
    void Attach() { m_doc.AddObserver(m_graph); }

    CKXControl* AddNote(CKXSlide* slide, int start, int duration = 1000)
    {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetStartTime(start);
        note->SetDuration(duration);
        // The raw pointer is taken before release() empties the smart pointer. The caller gets it
        // as a borrowed pointer to an object that has been handed to the slide.
        CKXControl* raw = note.get();
        EXPECT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        return raw;
    }
    CKXZoomArea* AddZoom(CKXSlide* slide, int start, int duration)
    {
        auto area = std::make_unique<CKXZoomArea>();
        area->SetStartTime(start);
        area->SetDuration(duration);
        CKXZoomArea* raw = area.get();
        slide->AddZoomArea(std::move(area), -1);
        return raw;
    }

    void Mouse(wxEventType type, int x, int y, bool down, bool ctrl = false)
    {
        wxMouseEvent event(type);
        // As the view passes them: skipped until an item takes them.
        event.Skip();
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = down;
        event.SetControlDown(ctrl);
        // Every type other than a left press or release is treated as a move. A motion event with
        // down set therefore reads as a drag, and one without it as hovering.
        if (type == wxEVT_LEFT_DOWN)
            m_graph->OnLeftDown(event);
        else if (type == wxEVT_LEFT_UP)
            m_graph->OnLeftUp(event);
        else
            m_graph->OnMouseMove(event);
    }
    // Press, move in steps, release.
    void Drag(wxPoint from, wxPoint to)
    {
        Mouse(wxEVT_LEFT_DOWN, from.x, from.y, true);
        // A stop halfway gives the items two moves per drag: from (10, 20) to (50, 20) the pointer
        // passes (30, 20) before it reaches the end point.
        Mouse(wxEVT_MOTION, (from.x + to.x) / 2, (from.y + to.y) / 2, true);
        Mouse(wxEVT_MOTION, to.x, to.y, true);
        Mouse(wxEVT_LEFT_UP, to.x, to.y, false);
    }

    // Declared first, so the private home exists before the other members are built and outlives
    // them, as members are destroyed in reverse order.
    TempHome m_home;
    TempDir m_dir;
    CKXProject m_project;
    std::vector<CKXSlide*> m_slides;
    TimelineDocument m_doc;
    FakeTimelineView m_view;
    // A plain alias of the graph that m_owned holds; it dangles once TearDown has reset the owner.
    CKXTimeLineSceneGraph* m_graph = nullptr;
    std::unique_ptr<CKXTimeLineSceneGraph> m_owned;
};

} // namespace kxtest
