// A project document on a real project file, PNG files made on the spot, and the command a
// document recorded last, for the library tests.
#pragma once

#include <filesystem>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/image.h>

#include "commands/kxcommand.h"
#include "tests/document/doctestutil.h"

namespace kxtest {

// Passes the document's hints on to its observers, as the project view does.
class DeliveringView : public RecordingView
{
public:
    void OnUpdate(wxView* sender, wxObject* hint) override
    {
        // The base class gets each hint first. wxDynamicCast gives null for a null hint or another
        // type, and such a hint goes no further.
        RecordingView::OnUpdate(sender, hint);
        if (const auto* info = wxDynamicCast(hint, CKXUpdateViewInfo))
            static_cast<CKestrixDoc*>(GetDocument())->DeliverHint(*info);
    }
};

class LibraryTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Handlers live in a process-wide list that outlasts the fixture, so the lookup keeps a
        // second test from adding another one. wxImage owns the handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(P(MakeProject("library.lwproj", m_slides))));
        m_project = m_doc->GetProject();
        m_project->SetSize(800, 600);
        m_view = Attach<DeliveringView>(*m_doc);
    }
    void TearDown() override
    {
        // The view goes before the document it is attached to. m_project is borrowed from the
        // document and dangles after the next line.
        m_view.reset();
        m_doc.reset();
        DocumentTest::TearDown();
    }

    wxString Png(const std::string& name, int width, int height)
    {
        const std::filesystem::path path = m_dir / name;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 40, 120, 200);
        EXPECT_TRUE(image.SaveFile(P(path), wxBITMAP_TYPE_PNG));
        return P(path);
    }

    KXCommand* LastCommand() const
    {
        // Null when nothing is left to undo or the current command is no KXCommand, so test it
        // before use.
        return dynamic_cast<KXCommand*>(m_doc->GetCommandProcessor()->GetCurrentCommand());
    }
    // Undone commands still count until a new one replaces them.
    size_t HistorySize() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }

    static std::vector<int> Codes(const KXCommand& command)
    {
        std::vector<int> codes;
        for (const auto& action : command.GetActions())
            codes.push_back(action->GetCode());
        return codes;
    }

    // SetUp builds the project from this, so a derived fixture must change it before calling
    // LibraryTest::SetUp.
    std::string m_slides = "AB";
    std::unique_ptr<CKestrixDoc> m_doc;
    std::unique_ptr<DeliveringView> m_view;
    CKXProject* m_project = nullptr;
};

} // namespace kxtest
