// The image editor tests' fixture: a document manager with the picture template, pictures
// written to a private folder and opened as the editor's openers do, and pointer events in
// image pixels as the canvas hands them to a tool.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtool.h"
#include "tests/support/testsupport.h"

namespace {

// Answers every modal dialog (message boxes, file choosers) with a fixed reply, unseen.
class DialogAnswer : public wxModalDialogHook
{
public:
    explicit DialogAnswer(int answer) : m_answer(answer) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            message = box->GetMessage();
        return m_answer;
    }
    void Exit(wxDialog*) override {}
    int shown = 0;
    wxString message;

private:
    int m_answer;
};

// Counts its replays; draws nothing.
class CountingAction : public CKXDrawAction
{
public:
    explicit CountingAction(int* draws) : m_draws(draws) {}
    void Draw(CKXGraphicsContext*) override { ++*m_draws; }

private:
    int* m_draws;
};

class DrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kxRegisterDrawCreators();
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterImageTemplate(m_docs.get());
        m_dir = m_temp.Path();
    }
    void TearDown() override
    {
        // Nobody answers a question about unsaved changes here.
        for (wxObject* object : m_docs->GetDocuments())
            static_cast<wxDocument*>(object)->Modify(false);
        m_docs->CloseDocuments(true);
        m_docs.reset();
        kxClearDrawCreators();
    }
    wxString WritePicture(const char* name, const wxImage& image) const
    {
        const wxString path = wxString::FromUTF8((m_dir / name).string());
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }
    // As the editor's openers do.
    CKXDrawingDoc* OpenDoc(const wxString& path)
    {
        wxDocument* doc = kxFindImageTemplate(m_docs.get())->CreateDocument(path, wxDOC_SILENT);
        if (doc && !doc->OnOpenDocument(path)) {
            doc->DeleteAllViews();
            return nullptr;
        }
        return wxDynamicCast(doc, CKXDrawingDoc);
    }
    static wxImage Red(int w, int h)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 255, 0, 0);
        return image;
    }
    static void Submit(CKXDrawingDoc* doc, CKXDrawAction* action)
    {
        auto* command = new CKXDrawCommand(doc, true, "Step");
        command->AddAction(action);
        ASSERT_TRUE(doc->GetCommandProcessor()->Submit(command, true));
    }

    kxtest::TempDir m_temp;
    std::unique_ptr<wxDocManager> m_docs;
    std::filesystem::path m_dir;
};

// A mouse event in image pixels, the left button held for presses and drags.
inline wxMouseEvent Mouse(wxEventType type, const wxPoint& at)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    return event;
}

// Presses at the first point, drags through the others and releases at the last.
inline void Drag(CKXDrawManipulator& tool, const std::vector<wxPoint>& path)
{
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, path.front());
    tool.OnMouse(down);
    for (const wxPoint& p : path) {
        wxMouseEvent move = Mouse(wxEVT_MOTION, p);
        tool.OnMouse(move);
    }
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, path.back());
    tool.OnMouse(up);
}

} // namespace
