// What a project window shows of the canvas selection, driven by the pointer and the keys on a
// real X server: the format toolbar's font boxes for a clicked note.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/propgrid/propgrid.h>

#include "canvas/objects/kxnotesceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/tracks/kxclosedcaption.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

class SelectionDetails : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // A project whose one slide holds a note per rectangle, open in its window.
    void OpenWithNotes(const std::vector<wxRect>& rects, bool caption = false)
    {
        const std::filesystem::path path = m_dir / "selection.lwproj";
        {
            CKXProject project;
            ASSERT_EQ(project.Create(kxtest::P(path), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            ASSERT_EQ(project.AddSlide(slide), 0);
            for (const wxRect& rect : rects) {
                std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
                note->SetRect(rect);
                note->SetHtmlText("<p>Text</p>");
                ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
            }
            if (caption) {
                auto captions = std::make_unique<CKXClosedCaption>(&project);
                captions->AddNode("Spoken words", 0, 2000, -1);
                slide->SetClosedCaption(std::move(captions));
            }
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }

    // Clicks the middle of a slide rectangle on the canvas.
    bool ClickOnSlide(const wxRect& rect)
    {
        const wxRect view = m_canvas->SceneToViewRect(rect);
        const wxPoint at = m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
        return kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    }

    // The box of that id on a toolbar the user sees.
    static wxComboBox* Box(wxWindow* under, int id)
    {
        if (auto* box = dynamic_cast<wxComboBox*>(under); box && box->GetId() == id && box->IsShownOnScreen())
            return box;
        for (wxWindow* child : under->GetChildren())
            if (wxComboBox* box = Box(child, id))
                return box;
        return nullptr;
    }
    wxComboBox* Box(int id) const { return Box(m_main, id); }

    bool Keys(const std::string& keys) { return kxtest::RunXdotoolPumping({"key", keys}); }
    CKXPropGridManager* Properties() const
    {
        return static_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel())->GetManager();
    }
    wxString ShownPage() const
    {
        const int page = Properties()->GetSelectedPage();
        return page < 0 ? wxString() : Properties()->GetPageName(page);
    }

    CKestrixDoc* m_doc = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

TEST_F(SelectionDetails, AClickedNoteShowsItsFontInTheFormatToolbar)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    ASSERT_TRUE(ClickOnSlide(rect));
    // The format toolbar shows with the note selected.
    wxComboBox* face = nullptr;
    wxComboBox* size = nullptr;
    ASSERT_TRUE(kxtest::YieldUntil([&] {
        face = Box(kxID_FORMAT_FONT_NAME);
        size = Box(kxID_FORMAT_FONT_SIZE);
        return face && size;
    }, 20000));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return face->GetValue() == "Times New Roman"; }, 20000)) << face->GetValue();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return size->GetValue() == "18"; }, 20000)) << size->GetValue();
}

// Select All takes the slide's caption along with its objects; the pane still shows the
// objects, and again for the copies a paste of them selects.
TEST_F(SelectionDetails, PropertiesShowTheObjectsAfterSelectAllAndPaste)
{
    const wxRect first(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({first, {320, 200, 150, 80}}, true));
    ASSERT_TRUE(ClickOnSlide(first));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();

    ASSERT_TRUE(Keys("ctrl+a"));
    CKXSlide* slide = m_doc->GetProject()->GetCurrentSlide();
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetClosedCaption()->IsSelected(); }, 20000));
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();

    ASSERT_TRUE(Keys("ctrl+c"));
    ASSERT_TRUE(Keys("ctrl+v"));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetControls().size() == 4; }, 20000))
        << slide->GetControls().size();
    EXPECT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
}

// The pane opens wide enough for every name the object rows offer, the longest shape name
// included, beside the labels.
TEST_F(SelectionDetails, PropertiesOpenWideEnoughForTheirChoices)
{
    const wxRect rect(60, 60, 200, 100);
    ASSERT_NO_FATAL_FAILURE(OpenWithNotes({rect}));
    ASSERT_TRUE(ClickOnSlide(rect));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return ShownPage() == "Control"; }, 20000)) << ShownPage();
    wxPropertyGrid* grid = Properties()->GetGrid();
    wxPGProperty* shape = grid->GetProperty("shape");
    ASSERT_NE(shape, nullptr);
    wxClientDC dc(grid);
    dc.SetFont(grid->GetFont());
    int widest = 0;
    for (unsigned i = 0; i < shape->GetChoices().GetCount(); ++i)
        widest = std::max(widest, dc.GetTextExtent(shape->GetChoices().GetLabel(i)).x);
    // The value column also holds the drop-down button, about a row high.
    EXPECT_GE(grid->GetState()->GetColumnWidth(1), widest + grid->GetRowHeight())
        << "label column " << grid->GetState()->GetColumnWidth(0);
}

} // namespace
