// A real project with one slide, a document over it and an observer that records hints.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"

namespace kxtest {

// Gives the command tests a document, an observer and a fixture to run on. Commands reach
// TestDocument, which counts or logs their calls and passes hints through DeliverHint to its
// observers; HintRecorder keeps code and undo flag of what arrives. Submit runs an action in a
// KXCommand and stores it in m_commands, so a test can undo and redo it until TearDown.
class TestDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override { ++stops; }
    void CheckRecordingMarks() override
    {
        ++checks;
        SetMarksNeedCheck(false);
    }
    void SetTimelinePosition(wxInt64 time, int index) override { positions.emplace_back(time, index); }
    void SetTimelineRange(wxInt64 start, wxInt64 end) override { ranges.emplace_back(start, end); }

    CKXProject* project = nullptr;
    int stops = 0;
    int checks = 0;
    std::vector<std::pair<wxInt64, int>> positions;
    std::vector<std::pair<wxInt64, wxInt64>> ranges;
};

struct Hint
{
    int code;
    bool undo;
    bool operator==(const Hint&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Hint;
// Hint{3001, true} prints as {3001, undo}.
inline void PrintTo(const Hint& hint, std::ostream* os)
{
    *os << "{" << hint.code << (hint.undo ? ", undo}" : "}");
}

class HintRecorder : public KXDocObserver
{
public:
    void SetDocument(KXCommandDocument* doc) override { document = doc; }
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
    {
        // Hints are expected only while the observer is flagged busy; a delivery outside that time
        // is reported here.
        EXPECT_TRUE(IsBusy());
        hints.push_back({hint.GetCode(), hint.IsUndo()});
    }

    KXCommandDocument* document = nullptr;
    std::vector<Hint> hints;
};

// A project file in a private home with one slide; the document is bound to it.
class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        const std::filesystem::path path = m_dir / "demo.lwproj";
        ASSERT_EQ(m_project.Create(wxString::FromUTF8(path.string()), false, "Demo", wxString()), 0);
        m_slide = new CKXSlide();
        m_slide->SetName("First");
        ASSERT_EQ(m_project.AddSlide(m_slide), 0);
        m_doc.project = &m_project;
    }
    void TearDown() override
    {
        // The explicit clear is needed because Close runs before the member destructors would free
        // the commands.
        m_commands.clear();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // A note on the slide, owned by it.
    CKXControl* AddNote(const wxString& name)
    {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetName(name);
        CKXControl* raw = note.get();
        // The slide takes over the released note, and -1 appends it. EXPECT is used because ASSERT
        // cannot return from a non-void function.
        EXPECT_GE(m_slide->AddTopLevelControl(note.release(), -1), 0);
        return raw;
    }

    // Runs one action as a command.
    bool Submit(std::unique_ptr<KXCommandAction> action, KXCommand** out = nullptr)
    {
        auto command = std::make_unique<KXCommand>(&m_doc, true, "Edit", nullptr);
        command->AddAction(std::move(action));
        const bool ok = command->Do();
        // The command is kept even when Do failed, so out is set either way and stays valid as the
        // vector grows.
        m_commands.push_back(std::move(command));
        if (out)
            *out = m_commands.back().get();
        return ok;
    }

    TempHome m_home;
    TempDir m_dir;
    CKXProject m_project;
    CKXSlide* m_slide = nullptr;
    TestDocument m_doc;
    // Commands die before the project, as the history does before its document.
    std::vector<std::unique_ptr<KXCommand>> m_commands;
};

} // namespace kxtest
