// A real project file with one slide, a document over it with an undo history, and the
// toolkit started as a GUI program, for the canvas tests.
#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/init.h>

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
    GuiEnvironment() : kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}) {}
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
        note->SetRect(rect);
        note->SetHtmlText(wxString());
        CKXControl* raw = note.get();
        EXPECT_GE(m_slide->AddTopLevelControl(note.release(), -1), 0);
        return raw;
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    CKXSlide* m_slide = nullptr;
    HistoryDocument m_doc;
};

} // namespace canvastest
