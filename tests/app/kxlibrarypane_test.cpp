// The Resources pane and Slide > "Slides From Images" on real project windows, driven with the
// mouse through xdotool under Xvfb.
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <memory>

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/propgrid/propgrid.h>

#include "canvas/scene/kxslidecanvas.h"
#include "commands/kxcommand.h"
#include "editors/library/kximageresourcepropdlg.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxmediaresourcepropdlg.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "editors/library/kxlibrarypanel.h"
#include "editors/library/kxselectlibimagedialog.h"
#include "editors/library/kxselectlibmediadialog.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtools.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/resources/kximageeditdata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/app/projectwindowtest.h"
#include "widgets/kxvideosurfacepanel.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxguienv.h"

namespace {

class LibraryPane : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        const std::filesystem::path path = m_dir / "library.lwproj";
        {
            CKXProject project;
            ASSERT_EQ(project.Create(kxtest::P(path), true, "Demo", wxString()), 0);
            for (const char* name : {"A", "B", "C"}) {
                auto* slide = new CKXSlide();
                slide->SetName(name);
                ASSERT_EQ(project.AddSlide(slide), 0);
            }
            ASSERT_NO_FATAL_FAILURE(Fill(project));
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        Idle();
    }
    void TearDown() override
    {
        CKXInsertImagesPanel::SetFileChooser({});
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }
    // What the project file holds besides its three slides A, B, C.
    virtual void Fill(CKXProject&) {}

    wxString Png(const std::string& name, int width, int height, wxBitmapType type = wxBITMAP_TYPE_PNG) const
    {
        const std::filesystem::path path = m_dir / name;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 30, 120, 200);
        EXPECT_TRUE(image.SaveFile(kxtest::P(path), type));
        return kxtest::P(path);
    }
    static wxPoint Centre(wxWindow* window, const wxRect& rect)
    {
        return window->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    }
    static std::vector<std::string> Xy(const wxPoint& p) { return {std::to_string(p.x), std::to_string(p.y)}; }

    size_t History() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }

    CKXResourceItemInfo* AddImage(CKXProject& project, const std::string& name, int subtype = 0x10) const
    {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, subtype);
        item->SetName(name);
        item->SetSize(60, 40);
        EXPECT_TRUE(project.GetResourcesTable()->AddItem(item, Png(name + ".png", 60, 40), false));
        return item;
    }
    CKXResourceItemInfo* Resource(const wxString& name) const
    {
        for (const auto& entry : m_project->GetResourcesTable()->GetItems())
            if (entry.second->GetName() == name)
                return entry.second.get();
        return nullptr;
    }
    // A point of the slide on the screen.
    wxPoint OnScreen(const wxPoint& scene) const
    {
        return m_canvas->ClientToScreen(m_canvas->SceneToViewRect(wxRect(scene, wxSize(1, 1))).GetPosition());
    }

    static std::function<bool()> PickerCellSettled(const CKXResourceItemInfo* resource)
    {
        return kxtest::UiScript::SettledRect([resource] { return PickerCell(resource); });
    }
    // The picker's thumbnail cell of that resource on the screen, or empty.
    static wxRect PickerCell(const CKXResourceItemInfo* resource)
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibImageDialog*>(window))
                return Cell(kxGetPickerThumbnailCtrl(dialog), resource);
        return {};
    }
    // Whether the open picker lists resource at all, in view or not.
    static bool PickerLists(const CKXResourceItemInfo* resource)
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibImageDialog*>(window)) {
                CKXImageThumbnailCtrl* images = kxGetPickerThumbnailCtrl(dialog);
                for (int i = 0; images && i < images->GetCount(); ++i)
                    if (images->GetResourceAt(i) == resource)
                        return true;
            }
        return false;
    }
    static wxRect Cell(CKXResourceThumbnailCtrl* images, const CKXResourceItemInfo* resource)
    {
        if (!images || !images->IsShownOnScreen())
            return {};
        for (int i = 0; i < images->GetCount(); ++i) {
            wxRect rect;
            if (images->GetResourceAt(i) == resource && images->GetItemRect(i, rect, true))
                return wxRect(images->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
        }
        return {};
    }

    // True once GTK itself finds the pointer over the thumbnail of resource. GTK places its
    // child windows at its own layout pass, which may trail ours by seconds under load: until
    // then a press there goes to the window it had at that place before.
    static bool PointerOver(CKXImageThumbnailCtrl* images, const CKXResourceItemInfo* resource)
    {
        return Cell(images, resource).Contains(wxGetMousePosition()) && kxtest::PointerReaches(images);
    }
    // Script steps that move the pointer onto the thumbnail of resource, then run the xdotool
    // arguments press there.
    static void PressOn(kxtest::UiScript& script, CKXImageThumbnailCtrl* images, const CKXResourceItemInfo* resource,
                        std::vector<std::string> press)
    {
        script.Then(kxtest::UiScript::SettledRect([=] { return Cell(images, resource); }), [=](kxtest::UiScript& s) {
            const wxPoint at = Centre(images, resource);
            s.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        });
        script.Then([=] { return PointerOver(images, resource); }, [=](kxtest::UiScript& s) { s.Xdotool(press); });
    }
    static wxPoint Centre(CKXImageThumbnailCtrl* images, const CKXResourceItemInfo* resource)
    {
        const wxRect cell = Cell(images, resource);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    }

    // A row of the Properties panel: shown, its value cell on the screen, and its edit button
    // once the row is selected.
    struct PropertyRow
    {
        wxPropertyGrid* grid;
        wxString name;
        wxPGProperty* Row() const
        {
            wxPGProperty* property = grid->GetProperty(name);
            return property && property->IsVisible() && grid->IsShownOnScreen() ? property : nullptr;
        }
        wxRect Value() const
        {
            const wxRect rect = grid->GetPropertyRect(Row(), Row());
            const wxPoint value = grid->CalcScrolledPosition(rect.GetPosition()) +
                                  wxPoint(grid->GetSplitterPosition() + 20, rect.height / 2);
            return wxRect(grid->ClientToScreen(value), wxSize(1, 1));
        }
        wxWindow* Button() const
        {
            return grid->GetSelection() == Row() ? dynamic_cast<wxButton*>(grid->GetEditorControl()) : nullptr;
        }
    };
    wxPropertyGrid* PropertiesGrid() const
    {
        return static_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel())->GetManager()->GetGrid();
    }

    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
    CKXSlideCanvas* m_canvas = nullptr;
};

TEST_F(LibraryPane, HoldsTheLibraryNotebookFollowingTheDocument)
{
    CKXChildFrame* frame = FrameOf(m_doc);
    if (!frame->IsLibraryPanelShown())
        Command(16028);
    ASSERT_TRUE(frame->IsLibraryPanelShown());
    auto* library = dynamic_cast<CKXLibraryPanel*>(frame->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetPageCount(), 3u);
    EXPECT_EQ(library->GetPageText(0), "Images");
    EXPECT_EQ(library->GetPageText(1), "Audio & Video");
    EXPECT_EQ(library->GetPageText(2), "Styles");
    library->SetSelection(0);

    // The image page follows the window's document: a project image shows up after a change.
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
    item->SetName("logo");
    item->SetSize(60, 40);
    ASSERT_TRUE(m_project->GetResourcesTable()->AddItem(item, Png("logo.png", 60, 40), false));
    auto* page = dynamic_cast<CKXLibImagePanel*>(library->GetLibraryPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDocument(), m_doc);
    const CKXUpdateViewInfo refresh(kxHINT_REFRESH, nullptr, nullptr, false);
    m_doc->UpdateViews(refresh);
    CKXImageThumbnailCtrl* images = page->GetImageThumbnails();
    ASSERT_EQ(images->GetCount(), 1);
    EXPECT_EQ(images->GetResourceAt(0), item);
}

TEST_F(LibraryPane, SlidesFromImagesInsertsAfterTheCurrentSlideInOneStep)
{
    const wxArrayString pngs{3, std::array<wxString, 3>{Png("one.png", 40, 30), Png("two.png", 50, 30),
                                                         Png("three.png", 1280, 1024)}
                                    .data()};
    CKXInsertImagesPanel::SetFileChooser([pngs](wxWindow*) { return pngs; });
    Command(19358, 0);
    ASSERT_EQ(m_project->GetCurrentSlideIndex(), 0);

    // The dialog is modal: the script's steps run inside its loop, the mouse from xdotool.
    const auto dialog = [] {
        CKXInsImageSlideDialog* found = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CKXInsImageSlideDialog*>(window))
                found = d;
        return found;
    };
    const auto addButton = [&]() -> wxWindow* {
        if (dialog())
            for (wxWindow* child : dialog()->GetPanel()->GetChildren())
                if (child->GetToolTipText() == "Add images from file")
                    return child;
        return nullptr;
    };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(addButton), [&](kxtest::UiScript& s) { s.Click(addButton()); });
    // The list shows each picture's size whole beside its name.
    std::vector<std::string> cut;
    script.Then([&] { return dialog()->GetPanel()->GetImageCount() == 3u; },
                [&](kxtest::UiScript& s) {
                    wxListCtrl* list = nullptr;
                    for (wxWindow* child : dialog()->GetPanel()->GetChildren())
                        list = list ? list : dynamic_cast<wxListCtrl*>(child);
                    ASSERT_NE(list, nullptr);
                    // The toolkit draws a cell's text with some padding either side.
                    const int room = list->GetColumnWidth(1) - 2 * list->GetCharWidth();
                    for (long i = 0; i < list->GetItemCount(); ++i)
                        if (list->GetTextExtent(list->GetItemText(i, 1)).x > room)
                            cut.push_back(list->GetItemText(i, 1).utf8_string());
                    if (list->GetColumnWidth(0) + list->GetColumnWidth(1) > list->GetClientSize().x)
                        cut.push_back("the columns are wider than the list");
                    s.Click(dialog()->FindWindow(wxID_OK));
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Slides From Images", script, [&] { return !dialog(); }));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(cut.empty()) << cut.front();

    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "one", "two", "three", "B", "C"}));
    EXPECT_EQ(History(), 1u);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "C"}));
}

// A project whose first slide holds a picture without an image and a cursor path of two stops,
// with the pictures "first" and "second" and the cursor picture "arrow" beside.
class LibraryPicker : public LibraryPane
{
protected:
    void Fill(CKXProject& project) override
    {
        AddImage(project, "first");
        AddImage(project, "second");
        AddImage(project, "arrow", 0x800);
        auto picture = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
        auto* image = dynamic_cast<CKXControlImage*>(picture.get());
        ASSERT_NE(image, nullptr);
        image->SetRect(wxRect(100, 100, 120, 80));
        ASSERT_GE(project.GetSlide(0)->AddTopLevelControl(picture.release(), -1), 0);
        auto path = std::make_unique<CKXCursorPath>();
        path->InsertNewCursor(wxPoint(500, 150), -1);
        path->InsertNewCursor(wxPoint(600, 300), -1);
        project.GetSlide(0)->SetCursorPath(std::move(path));
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LibraryPane::SetUp());
        Command(19358, 0);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }
};

// A click on the picture, the Properties panel's image row, then its button: the picker
// offers the project's pictures, of every kind as the picture has none yet, and a
// double-click sets one in one step.
TEST_F(LibraryPicker, ThePropertiesImageButtonPicksTheDoubleClickedThumbnail)
{
    CKXSlide* slide = m_project->GetCurrentSlide();
    ASSERT_EQ(slide->GetControls().size(), 1u);
    auto* image = dynamic_cast<CKXControlImage*>(slide->GetControls()[0]);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetImage(), nullptr);
    const wxPoint at = OnScreen(wxPoint(160, 140));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));

    const PropertyRow property{PropertiesGrid(), "image_id"};
    const auto row = [&] { return property.Row(); };
    ASSERT_TRUE(kxtest::YieldUntil([&] { return row() != nullptr; }, 20000));
    property.grid->EnsureVisible(row());
    const auto rowValue = [&] { return property.Value(); };
    const auto button = [&] { return property.Button(); };
    const size_t before = History();
    kxtest::UiScript script;
    script.Then([&] { return row() != nullptr; }, [&](kxtest::UiScript& s) { s.Click(rowValue()); });
    script.Then(kxtest::UiScript::Settled(button), [&](kxtest::UiScript& s) { s.Click(button()); });
    CKXResourceItemInfo* second = Resource("second");
    bool cursorListed = false;
    script.Then(PickerCellSettled(second), [&](kxtest::UiScript& s) {
        cursorListed = PickerLists(Resource("arrow"));
        s.Click(PickerCell(second), 2);
    });
    ASSERT_TRUE(kxtest::YieldUntil([&] { return image->GetImage() == second || script.TimedOut(); },
                                   120000));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(cursorListed) << "the picker left out the cursor picture";
    EXPECT_EQ(image->GetImage(), second);
    EXPECT_EQ(History(), before + 1);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(image->GetImage(), nullptr);
}

// A right-click on a cursor stop, "Change Cursor" from its menu, and a double-click in the
// picker.
TEST_F(LibraryPicker, ChangeCursorFromTheStopsMenuPicksTheDoubleClickedCursor)
{
    CKXCursorPath* path = m_project->GetCurrentSlide()->GetCursorPath();
    ASSERT_NE(path, nullptr);
    CKXCursor* stop = path->GetFirstCursor();
    CKXResourceItemInfo* arrow = Resource("arrow");
    ASSERT_NE(stop->GetImage(), arrow);

    const size_t before = History();
    // The menu's first entry is "Change Cursor".
    kxtest::PopupMenuTypist typist({"Down", "Return"});
    kxtest::UiScript script;
    script.Then([] { return true; }, [&](kxtest::UiScript& s) {
        const wxPoint at = OnScreen(stop->GetPosition());
        s.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"});
    });
    script.Then(PickerCellSettled(arrow), [&](kxtest::UiScript& s) { s.Click(PickerCell(arrow), 2); });
    ASSERT_TRUE(kxtest::YieldUntil([&] { return stop->GetImage() == arrow || script.TimedOut(); }, 120000));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(typist.Typed());
    EXPECT_EQ(stop->GetImage(), arrow);
    EXPECT_EQ(History(), before + 1);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_NE(stop->GetImage(), arrow);
}

// Slide > Slide Background > Change Slide Background: the library's picker offers the
// project's pictures, and a double-click makes one the slide's background, centred, in one step.
TEST_F(LibraryPicker, ChangeSlideBackgroundFromTheMenuPicksTheDoubleClickedPicture)
{
    CKXSlide* slide = m_project->GetCurrentSlide();
    ASSERT_EQ(slide->GetBgImage(), nullptr);
    CKXResourceItemInfo* second = Resource("second");
    const size_t before = History();
    kxtest::UiScript script;
    script.Then(PickerCellSettled(second), [&](kxtest::UiScript& s) { s.Click(PickerCell(second), 2); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Slide Background", script,
                                         [&] { return slide->GetBgImage() == second || script.TimedOut(); },
                                         "Change Slide Background"));
    EXPECT_TRUE(script.Done()) << "the picker never offered the project's picture";
    ASSERT_EQ(slide->GetBgImage(), second);
    EXPECT_EQ(slide->GetBgImageRect(),
              wxRect((m_project->GetWidth() - 60) / 2, (m_project->GetHeight() - 40) / 2, 60, 40));
    EXPECT_EQ(History(), before + 1);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(slide->GetBgImage(), nullptr);
}

// Files dropped on the canvas by another program over XDND, as from a file manager: the
// pictures (a TIFF too, which the media reader would take for a video) go in as one step, the
// text file is named in one message.
TEST_F(LibraryPicker, FilesDroppedFromAnotherProgramGoInAndTheOddOneIsNamed)
{
    CKXSlide* slide = m_project->GetCurrentSlide();
    const size_t controls = slide->GetControls().size();
    const size_t before = History();
    const std::filesystem::path text = m_dir / "notes.txt";
    std::ofstream(text) << "no picture";
    const wxPoint at = OnScreen(wxPoint(300, 250));
    kxtest::ChildProcess source({KXDND_SOURCE_PATH, std::to_string(at.x), std::to_string(at.y),
                                 Png("dropped.png", 80, 60).utf8_string(), kxtest::P(text).utf8_string(),
                                 Png("scan.tif", 40, 30, wxBITMAP_TYPE_TIFF).utf8_string()});
    std::optional<int> status;
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (status = source.Wait(std::chrono::milliseconds(0))).has_value(); }));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return History() > before; }, 20000));
    EXPECT_EQ(History(), before + 1);
    ASSERT_EQ(slide->GetControls().size(), controls + 2);
    const wxSize sizes[] = {{80, 60}, {40, 30}};
    for (size_t i = 0; i < 2; ++i) {
        auto* picture = dynamic_cast<CKXControlImage*>(slide->GetControls()[controls + i]);
        ASSERT_NE(picture, nullptr) << i;
        EXPECT_EQ(picture->GetRect().GetSize(), sizes[i]);
    }
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_TRUE(m_ui->messages[0].text.Contains("notes.txt"));
    EXPECT_FALSE(m_ui->messages[0].text.Contains("dropped.png"));
    EXPECT_FALSE(m_ui->messages[0].text.Contains("scan.tif"));
}

// A thumbnail of the Resources pane dragged onto the canvas: pressed, moved in steps, released.
// The first move starts the drag, whose loop runs until the release: the steps come from the
// script's timer, which keeps running inside that loop. The right button drags too, when it
// presses a thumbnail not yet selected: that press selects it as a left one does.
TEST_F(LibraryPicker, AThumbnailDraggedOntoTheCanvasBecomesOnePictureInOneStep)
{
    if (!FrameOf(m_doc)->IsLibraryPanelShown())
        Command(16028);
    auto* library = dynamic_cast<CKXLibraryPanel*>(FrameOf(m_doc)->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    library->SetSelection(0);
    CKXImageThumbnailCtrl* images = dynamic_cast<CKXLibImagePanel*>(library->GetLibraryPage(0))->GetImageThumbnails();
    CKXSlide* slide = m_project->GetCurrentSlide();
    const struct
    {
        const char* name;
        const char* button;
    } drags[] = {{"first", "1"}, {"second", "3"}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.button);
        CKXResourceItemInfo* dragged = Resource(drag.name);
        ASSERT_TRUE(kxtest::YieldUntil(kxtest::UiScript::SettledRect([&] { return Cell(images, dragged); }), 20000));
        const size_t controls = slide->GetControls().size();
        const size_t before = History();

        const wxPoint from = Centre(images, dragged);
        const wxPoint to = OnScreen(wxPoint(300, 250));
        kxtest::UiScript script;
        const auto step = [&](std::vector<std::string> args) {
            script.Then([] { return true; }, [args](kxtest::UiScript& s) { s.Xdotool(args); });
        };
        PressOn(script, images, dragged, {"mousedown", drag.button});
        for (int i = 1; i <= 8; ++i) {
            const wxPoint at = from + (to - from) * i / 8;
            step({"mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.05"});
        }
        step({"mousemove", std::to_string(to.x + 3), std::to_string(to.y + 3), "sleep", "0.1"});
        step({"mouseup", drag.button});
        // A release that started no drag opens the grid's context menu: closed at once.
        kxtest::PopupMenuTypist closer(std::vector<std::string>{"Escape"});
        ASSERT_TRUE(kxtest::YieldUntil(
            [&] { return (History() > before && script.Done()) || closer.Typed() || script.TimedOut(); }, 60000));
        EXPECT_FALSE(closer.Typed()) << "a context menu instead of a drag";
        EXPECT_EQ(History(), before + 1);
        ASSERT_EQ(slide->GetControls().size(), controls + 1);
        auto* picture = dynamic_cast<CKXControlImage*>(slide->GetControls().back());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetImage(), dragged);
    }
}

// The text of the field that has the keyboard in the toolkit's file chooser on the screen;
// empty while none shows.
std::string ShownChooserName()
{
    std::string text;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            continue;
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(w->data));
        if (focus && GTK_IS_ENTRY(focus))
            text = gtk_entry_get_text(GTK_ENTRY(focus));
    }
    g_list_free(windows);
    return text;
}

// Works in folder until it goes, then back where the test was.
class InFolder
{
public:
    explicit InFolder(const std::filesystem::path& folder) : m_back(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_back); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    const std::filesystem::path m_back;
};

// The entries of the Images page's context menu on the picture "first", picked as a user
// does: a right-click on its thumbnail, then the keys to the entry.
class ImageMenu : public LibraryPicker
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LibraryPicker::SetUp());
        kxRegisterImageTemplate(m_docs.get());
        if (!FrameOf(m_doc)->IsLibraryPanelShown())
            Command(16028);
        auto* library = dynamic_cast<CKXLibraryPanel*>(FrameOf(m_doc)->GetLibraryPanel());
        ASSERT_NE(library, nullptr);
        library->SetSelection(0);
        m_page = dynamic_cast<CKXLibImagePanel*>(library->GetLibraryPage(0));
        ASSERT_NE(m_page, nullptr);
        m_first = Resource("first");
        ASSERT_NE(m_first, nullptr);
    }
    void TearDown() override
    {
        // Editor windows go before the project they edit for.
        std::vector<CKXDrawingDoc*> editors;
        for (wxObject* object : m_docs->GetDocuments())
            if (auto* editor = dynamic_cast<CKXDrawingDoc*>(object))
                editors.push_back(editor);
        for (CKXDrawingDoc* editor : editors) {
            editor->Modify(false);
            editor->DeleteAllViews();
        }
        LibraryPicker::TearDown();
    }

    // Right-clicks the thumbnail of "first", picks entry from the menu and lets the script's
    // steps answer what the entry opens; returns once done holds.
    void PickEntry(const wxString& entry, kxtest::UiScript& script, const std::function<bool()>& done)
    {
        CKXImageThumbnailCtrl* images = m_page->GetImageThumbnails();
        images->DeselectAll();
        kxtest::MenuEntryPicker picker(entry);
        kxtest::UiScript click;
        PressOn(click, images, m_first, {"click", "3"});
        ASSERT_TRUE(kxtest::YieldUntil([&] { return (click.Done() && script.Done() && done()) || click.TimedOut() ||
                                                    script.TimedOut(); },
                                       120000))
            << "entry found: " << picker.Found();
        EXPECT_TRUE(picker.Found());
        EXPECT_EQ(images->GetSelectedResources(), std::vector<CKXResourceItemInfo*>{m_first});
    }
    void PickEntry(const wxString& entry, const std::function<bool()>& done)
    {
        kxtest::UiScript none;
        PickEntry(entry, none, done);
    }
    wxString LastLabel() const { return m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(); }

    CKXLibImagePanel* m_page = nullptr;
    CKXResourceItemInfo* m_first = nullptr;
};

// The three insert entries: each is one step that puts the picture on the current slide, or
// after it as a slide's background, and is undone at once.
TEST_F(ImageMenu, InsertEntriesAreOneStepEach)
{
    CKXSlide* slide = m_project->GetCurrentSlide();
    const int current = m_project->GetCurrentSlideIndex();
    struct Entry
    {
        const char* entry;
        const char* label;
        std::function<void()> check;
    };
    const Entry entries[] = {
        {"Insert As Image", "Insert Image",
         [&] {
             auto* picture = dynamic_cast<CKXControlImage*>(slide->GetControls().back());
             ASSERT_NE(picture, nullptr);
             EXPECT_EQ(picture->GetImage(), m_first);
             EXPECT_EQ(picture->GetRect(), wxRect(0, 0, 60, 40));
         }},
        {"Insert As Shape", "Insert Shape",
         [&] {
             auto* shape = dynamic_cast<CKXNote*>(slide->GetControls().back());
             ASSERT_NE(shape, nullptr);
             EXPECT_EQ(shape->GetRect(), wxRect(0, 0, 60, 40));
         }},
        {"Insert As Slide", "Insert Slide",
         [&] {
             ASSERT_EQ(m_project->GetSlideCount(), 4);
             EXPECT_EQ(m_project->GetSlide(current + 1)->GetBgImage(), m_first);
         }},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.label);
        const size_t controls = slide->GetControls().size();
        const wxCommand* previous = m_doc->GetCommandProcessor()->GetCurrentCommand();
        ASSERT_NO_FATAL_FAILURE(
            PickEntry(entry.entry, [&] { return m_doc->GetCommandProcessor()->GetCurrentCommand() != previous; }));
        EXPECT_EQ(LastLabel(), entry.label);
        entry.check();
        ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
        EXPECT_EQ(slide->GetControls().size(), controls);
        EXPECT_EQ(m_project->GetSlideCount(), 3);
    }
}

// "Edit" opens the picture in the image editor; its save comes back as a new project picture
// in one step.
TEST_F(ImageMenu, EditOpensTheEditorWhoseSaveAddsOnePicture)
{
    const size_t before = History();
    const auto editor = [&] {
        CKXDrawingDoc* found = nullptr;
        for (wxObject* object : m_docs->GetDocuments())
            if (auto* doc = dynamic_cast<CKXDrawingDoc*>(object))
                found = doc;
        return found;
    };
    ASSERT_NO_FATAL_FAILURE(PickEntry("Edit", [&] { return editor() != nullptr; }));
    CKXDrawingDoc* edited = editor();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetTitle(), "first_edited");
    wxImage opened(edited->GetFilename(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(opened.IsOk());
    EXPECT_EQ(opened.GetSize(), wxSize(60, 40));
    EXPECT_EQ(History(), before);

    // A whole new picture, as a crop to 30 x 20 gives.
    auto* crop = new CKXDrawCrop();
    ASSERT_TRUE(crop->SetPicture(CKXGraphicsBitmap(wxImage(30, 20))));
    ASSERT_TRUE(edited->AddAction(crop));
    ASSERT_TRUE(edited->OnSaveDocument(edited->GetFilename()));
    ASSERT_EQ(History(), before + 1);
    EXPECT_EQ(LastLabel(), "Edit Image");
    CKXResourceItemInfo* saved = Resource("first_edited");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetSize(), wxSize(30, 20));
}

// "Export To File..." asks where in the toolkit's own file chooser, which takes the name typed
// into its name field: the picture is written there as it is, without a message.
TEST_F(ImageMenu, ExportWritesThePictureWhereTheChooserSays)
{
    const std::filesystem::path out = m_dir / "exported" / "zz-copy.png";
    std::filesystem::create_directories(out.parent_path());
    // The chooser opens in the working folder, as the panel names none. A whole path typed
    // there would go through the shared temporary folder, whose thousands of entries the name
    // field's completion sifts at every key: on a loaded machine the keys were taken seconds
    // apart, long after xdotool had sent them all.
    const InFolder there(out.parent_path());
    // The chooser is the toolkit's own window, known only by its title on the X server.
    const auto chooser = [&] { return kxtest::FindWindowByTitle(m_display.get(), "Select file path"); };
    auto last = std::make_shared<Window>(0);
    const auto settled = [&, last] {
        const Window now = chooser();
        const bool same = now != 0 && now == *last;
        *last = now;
        return same;
    };
    const std::string name = out.filename().string();
    kxtest::UiScript script;
    script.Then(settled, [&](kxtest::UiScript& s) {
        // Without a window manager nobody gives the new dialog the keyboard.
        kxtest::FocusWindow(m_display.get(), chooser());
        s.Xdotool({"key", "ctrl+a", "type", "--delay", "30", name});
    });
    // xdotool is done once the keys are sent, not once the chooser has taken them: Return goes
    // when the name field holds the whole name.
    auto typed = std::make_shared<std::chrono::steady_clock::time_point>();
    script.Then([name] { return ShownChooserName() == name; }, [typed](kxtest::UiScript& s) {
        *typed = std::chrono::steady_clock::now();
        s.Xdotool({"key", "Return"});
    });
    // A chooser still open after a minute is closed, as its close box does: the test fails
    // instead of waiting for a user (the script ends only our own dialogs).
    script.Then(
        [&, typed] {
            if (chooser() == 0)
                return true;
            if (std::chrono::steady_clock::now() - *typed < std::chrono::minutes(1))
                return false;
            ADD_FAILURE() << "the chooser stayed open";
            kxtest::SendDeleteWindow(m_display.get(), chooser());
            return true;
        },
        [](kxtest::UiScript&) {});
    ASSERT_NO_FATAL_FAILURE(
        PickEntry("Export To File...", script, [&] { return chooser() == 0 && std::filesystem::exists(out); }));
    wxImage written(kxtest::P(out), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(written.IsOk());
    EXPECT_EQ(written.GetSize(), wxSize(60, 40));
    EXPECT_TRUE(m_ui->messages.empty());
}

// "Properties" on a picture, a group typed with letters about its number, OK: the Group box
// takes only the number, which the picture keeps in one step.
TEST_F(ImageMenu, PropertiesTakeOnlyNumbersAsTheGroup)
{
    const auto dialog = [] { return kxtest::Modal<CKXImageResourcePropDlg>(); };
    const auto group = [&]() -> wxWindow* { return dialog() ? dialog()->GetGroupCtrl() : nullptr; };
    auto typed = std::make_shared<wxString>();
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(group), [&](kxtest::UiScript& s) {
        // Without a window manager nobody gives the new dialog the keyboard.
        kxtest::FocusWindow(m_display.get(), kxtest::FindWindowByTitle(m_display.get(), "Image Resource Properties"));
        s.Click(group());
    });
    script.Then([] { return true; },
                [](kxtest::UiScript& s) { s.Xdotool({"key", "ctrl+a", "type", "--delay", "30", "g7x"}); });
    // The keys are taken once the box's text stays the same a while.
    auto last = std::make_shared<wxString>();
    auto still = std::make_shared<int>(0);
    script.Then([&, last, still] {
                    const wxString now = group() ? dialog()->GetGroupCtrl()->GetValue() : wxString();
                    *still = now == *last && now != "None" ? *still + 1 : 0;
                    *last = now;
                    return *still >= 3;
                },
                [&, typed](kxtest::UiScript& s) {
                    *typed = dialog()->GetGroupCtrl()->GetValue();
                    s.Click(dialog()->GetOkButton());
                });
    const wxCommand* previous = m_doc->GetCommandProcessor()->GetCurrentCommand();
    ASSERT_NO_FATAL_FAILURE(PickEntry("Properties", script, [&] {
        return !dialog() && m_doc->GetCommandProcessor()->GetCurrentCommand() != previous;
    }));
    EXPECT_EQ(*typed, "7");
    EXPECT_EQ(m_first->GetGroupId(), 7);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_first->GetGroupId(), 0);
}

// "Properties" on a picture, its Text Margin page, "Fit Preview Window": the preview shows the
// picture as large as the preview takes it, however small the page was while it was made.
TEST_F(ImageMenu, PropertiesFitThePictureToThePreview)
{
    const auto dialog = [] { return kxtest::Modal<CKXImageResourcePropDlg>(); };
    const auto preview = [&]() -> wxWindow* { return dialog() ? dialog()->GetPreview() : nullptr; };
    const auto modes = [&]() -> wxChoice* {
        wxWindow* page = preview() ? preview()->GetParent() : nullptr;
        for (wxWindow* child : page ? page->GetChildren() : wxWindowList())
            if (auto* choice = dynamic_cast<wxChoice*>(child))
                return choice;
        return nullptr;
    };
    // A point of the preview's left half, inside a picture of 60 x 40 fitted to its height.
    const auto sample = [&] {
        const wxSize client = preview()->GetClientSize();
        const wxPoint at = preview()->ClientToScreen(wxPoint(client.x / 2 - client.y / 3, client.y / 2));
        return kxtest::ScreenPixel(m_display.get(), at.x, at.y) & 0xFFFFFF;
    };
    auto seen = std::make_shared<unsigned long>(0);
    kxtest::UiScript script(std::chrono::seconds(20));
    script.Then([&] { return dialog() != nullptr; },
                [&](kxtest::UiScript&) { dynamic_cast<wxNotebook*>(preview()->GetParent()->GetParent())->SetSelection(1); });
    script.Then([&] { return modes() && modes()->IsShownOnScreen(); }, [&](kxtest::UiScript&) {
        modes()->SetSelection(1);
        wxCommandEvent chosen(wxEVT_CHOICE, modes()->GetId());
        chosen.SetInt(1);
        chosen.SetEventObject(modes());
        modes()->ProcessWindowEvent(chosen);
    });
    script.Then(
        [&, seen] {
            *seen = preview() && preview()->IsShownOnScreen() ? sample() : 0;
            return *seen == 0x1E78C8;
        },
        [&](kxtest::UiScript& s) { s.Click(dialog()->GetOkButton()); });
    ASSERT_NO_FATAL_FAILURE(PickEntry("Properties", script, [&] { return !dialog(); }));
    EXPECT_EQ(*seen, 0x1E78C8u) << std::hex << *seen;
}

// The Images page showing the library file, with a user's library picture "logo" of group 3.
class LibraryImageMenu : public ImageMenu
{
protected:
    void Fill(CKXProject& project) override
    {
        ImageMenu::Fill(project);
        // Before the project window, whose pages then listen to the library's pictures too.
        KXTemplateManager* library = KXTemplateManager::Get();
        if (!library->IsOpen()) {
            const std::filesystem::path path = m_dir / "library.lwlib";
            std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", path);
            ASSERT_TRUE(library->Open(kxtest::P(path), wxString()));
            m_closeLibrary = true;
        }
        m_logo = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
        m_logo->SetName("logo");
        m_logo->SetSize(60, 40);
        m_logo->SetGroupId(3);
        ASSERT_TRUE(library->GetResourcesTable()->AddItem(m_logo, Png("logo.png", 60, 40), false));
        ASSERT_GE(m_logo->GetId(), 2000);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageMenu::SetUp());
        wxRadioButton* libraryButton = nullptr;
        for (wxWindowList::compatibility_iterator node = m_page->GetChildren().GetFirst(); node; node = node->GetNext())
            for (wxWindow* child : node->GetData()->GetChildren())
                if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->GetLabel() == "Library")
                    libraryButton = radio;
        ASSERT_NE(libraryButton, nullptr);
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled([=] { return libraryButton->IsShownOnScreen() ? libraryButton : nullptr; }),
                    [=](kxtest::UiScript& s) { s.Click(libraryButton); });
        ASSERT_TRUE(kxtest::YieldUntil(
            [&] { return (script.Done() && m_page->GetShownSource() == 1) || script.TimedOut(); }, 60000));
        ASSERT_EQ(m_page->GetShownSource(), 1);
        m_first = m_logo;
    }
    void TearDown() override
    {
        ImageMenu::TearDown();
        if (m_closeLibrary)
            KXTemplateManager::Get()->Close();
    }

    CKXResourceItemInfo* m_logo = nullptr;
    bool m_closeLibrary = false;
};

// "Edit" on a library picture: the editor's save adds a new library picture of the same use
// and group, which the page lists and selects at once; nothing enters the project's history.
TEST_F(LibraryImageMenu, EditedLibraryPictureComesBackListedAndSelected)
{
    const size_t before = History();
    const auto editor = [&] {
        CKXDrawingDoc* found = nullptr;
        for (wxObject* object : m_docs->GetDocuments())
            if (auto* doc = dynamic_cast<CKXDrawingDoc*>(object))
                found = doc;
        return found;
    };
    ASSERT_NO_FATAL_FAILURE(PickEntry("Edit", [&] { return editor() != nullptr; }));
    CKXDrawingDoc* edited = editor();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetTitle(), "logo_edited");
    // The pending edit the document keeps: a library picture on no slide, described by a
    // record of its own, never the library's row.
    ASSERT_EQ(m_doc->GetNewResourceItems().size(), 1u);
    const KXImageEditData& pending = *m_doc->GetNewResourceItems().front();
    EXPECT_EQ(pending.GetPath(), edited->GetFilename());
    EXPECT_TRUE(pending.IsLibrary());
    EXPECT_EQ(pending.GetSlideId(), -1);
    EXPECT_EQ(pending.GetObjectId(), -1);
    ASSERT_NE(pending.GetSavedItem(), nullptr);
    EXPECT_NE(pending.GetSavedItem(), m_logo);
    EXPECT_EQ(pending.GetSavedItem()->GetName(), "logo_edited");
    EXPECT_EQ(pending.GetSavedItem()->GetSubType(), 0x10);
    EXPECT_EQ(pending.GetSavedItem()->GetGroupId(), 3);
    EXPECT_EQ(pending.GetSavedItem()->GetId(), 0);
    auto* crop = new CKXDrawCrop();
    ASSERT_TRUE(crop->SetPicture(CKXGraphicsBitmap(wxImage(30, 20))));
    ASSERT_TRUE(edited->AddAction(crop));
    ASSERT_TRUE(edited->OnSaveDocument(edited->GetFilename()));

    CKXResourceItemInfo* saved = nullptr;
    for (const auto& entry : KXTemplateManager::Get()->GetResourcesTable()->GetItems())
        if (entry.second->GetName() == "logo_edited")
            saved = entry.second.get();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetSize(), wxSize(30, 20));
    EXPECT_EQ(saved->GetSubType(), 0x10);
    EXPECT_EQ(saved->GetGroupId(), 3);
    EXPECT_EQ(History(), before);
    CKXImageThumbnailCtrl* images = m_page->GetImageThumbnails();
    EXPECT_EQ(images->GetSelectedResources(), std::vector<CKXResourceItemInfo*>{saved});
    EXPECT_EQ(m_logo->GetSize(), wxSize(60, 40));
}

// A project holding a twenty-second video "clip" of a moving test picture, without sound: long
// enough to be seen playing on a crowded machine.
class MediaPane : public LibraryPane
{
protected:
    void Fill(CKXProject& project) override
    {
        const std::filesystem::path clip = m_dir / "clip.mp4";
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=20", "-c:v",
                                          "mpeg4"},
                                         clip));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0x7fff);
        item->SetName("clip");
        item->SetFormat("mp4");
        item->SetSize(160, 120);
        item->SetDuration(20000);
        ASSERT_TRUE(project.GetResourcesTable()->AddItem(item, kxtest::P(clip), false));
    }
    // A checksum of what the X server shows of window, from a grid of its pixels.
    unsigned long Shot(wxWindow* window) const
    {
        const wxRect rect = window->GetScreenRect();
        unsigned long sum = 0;
        for (int y = 1; y < 8; ++y)
            for (int x = 1; x < 8; ++x)
                sum = sum * 31 + kxtest::ScreenPixel(m_screen.get(), rect.x + rect.width * x / 8,
                                                     rect.y + rect.height * y / 8);
        return sum;
    }

    kxtest::XDisplayPtr m_screen = kxtest::OpenTestDisplay();
};

// The clip selected on the Audio & Video page, its properties opened from the page's toolbar
// command, Play clicked: the surface shows changing pictures; a second click pauses.
TEST_F(MediaPane, PropertiesPlayTheSelectedVideoAndPause)
{
    if (!FrameOf(m_doc)->IsLibraryPanelShown())
        Command(16028);
    auto* library = dynamic_cast<CKXLibraryPanel*>(FrameOf(m_doc)->GetLibraryPanel());
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->GetPageCount(), 3u);
    auto* page = dynamic_cast<CKXLibMediaPanel*>(library->GetLibraryPage(1));
    ASSERT_NE(page, nullptr);
    CKXResourceItemInfo* clip = Resource("clip");
    ASSERT_NE(clip, nullptr);
    page->GetMediaThumbnails()->SelectResource(clip);
    ASSERT_EQ(page->GetMediaThumbnails()->GetSelectedResource(), clip);

    const auto dialog = []() -> CKXMediaResourcePropDlg* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CKXMediaResourcePropDlg*>(window); found && found->IsShown())
                return found;
        return nullptr;
    };
    const auto play = [&]() -> wxWindow* { return dialog() ? dialog()->GetPlayButton() : nullptr; };
    unsigned long last = 0;
    int changes = 0;
    bool paused = false;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(play), [&](kxtest::UiScript& s) { s.Click(play()); });
    // A few different pictures in a row: frames are coming.
    script.Then(
        [&] {
            if (!dialog() || dialog()->GetPlayer().GetState() != CKXMediaPlayer::kPlaying)
                return false;
            const unsigned long now = Shot(dialog()->GetSurface());
            changes += now != last;
            last = now;
            return changes >= 3;
        },
        [&](kxtest::UiScript& s) { s.Click(play()); });
    script.Then([&] { return dialog() && dialog()->GetPlayer().GetState() == CKXMediaPlayer::kPaused; },
                [&](kxtest::UiScript& s) {
                    paused = true;
                    s.Click(dialog()->FindWindow(wxID_CANCEL));
                });
    wxCommandEvent properties(wxEVT_TOOL, kxLIBMEDIA_PROPERTIES);
    page->GetEventHandler()->ProcessEvent(properties);
    EXPECT_TRUE(script.Done());
    EXPECT_GE(changes, 3);
    EXPECT_TRUE(paused);
    EXPECT_EQ(dialog(), nullptr);
}

// The media project with a second video "other" and, inserted on the first slide, a video
// object playing "clip", shown on the canvas.
class MediaObjects : public MediaPane
{
protected:
    void Fill(CKXProject& project) override
    {
        ASSERT_NO_FATAL_FAILURE(MediaPane::Fill(project));
        const std::filesystem::path other = m_dir / "other.mp4";
        ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=80x60:rate=25:duration=1", "-c:v",
                                          "mpeg4"},
                                         other));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0x7fff);
        item->SetName("other");
        item->SetFormat("mp4");
        item->SetSize(80, 60);
        item->SetDuration(1000);
        ASSERT_TRUE(project.GetResourcesTable()->AddItem(item, kxtest::P(other), false));
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MediaPane::SetUp());
        Command(19358, 0);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
        auto video = std::make_unique<CKXControlVideo>(m_project);
        video->SetRect(wxRect(100, 100, 160, 120));
        video->SetResource(Resource("clip"));
        m_video = video.get();
        auto insert = std::make_unique<KXCommand>(m_doc, true, "Insert Media", nullptr);
        insert->AddInsertControlAction(video.release(), m_project->GetCurrentSlide(), nullptr);
        ASSERT_TRUE(m_doc->SubmitCommand(std::move(insert)));
    }
    void TearDown() override
    {
        CKXLibMediaPanel::SetSavePathChooser({});
        MediaPane::TearDown();
    }
    // The media picker's cell of that resource on the screen, or empty.
    static wxRect MediaPickerCell(const CKXResourceItemInfo* resource)
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibMediaDialog*>(window))
                return Cell(kxGetPickerThumbnailCtrl(dialog), resource);
        return {};
    }

    CKXControlVideo* m_video = nullptr;
};

// A click on the video, the Properties panel's video row, then its button: the picker lists
// the project's videos, and "other" picked with OK becomes the object's video in one step.
TEST_F(MediaObjects, ThePropertiesVideoButtonPicksTheChosenVideo)
{
    CKXResourceItemInfo* clip = Resource("clip");
    CKXResourceItemInfo* other = Resource("other");
    ASSERT_EQ(m_video->GetResource(), clip);
    const wxPoint at = OnScreen(wxPoint(180, 160));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));

    const PropertyRow property{PropertiesGrid(), "video_id"};
    const auto row = [&] { return property.Row(); };
    ASSERT_TRUE(kxtest::YieldUntil([&] { return row() != nullptr; }, 20000));
    property.grid->EnsureVisible(row());
    const auto rowValue = [&] { return property.Value(); };
    const auto button = [&] { return property.Button(); };
    std::vector<CKXResourceItemInfo*> offered;
    const size_t before = History();
    kxtest::UiScript script;
    script.Then([&] { return row() != nullptr; }, [&](kxtest::UiScript& s) { s.Click(rowValue()); });
    script.Then(kxtest::UiScript::Settled(button), [&](kxtest::UiScript& s) { s.Click(button()); });
    script.Then(kxtest::UiScript::SettledRect([other] { return MediaPickerCell(other); }), [&](kxtest::UiScript& s) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibMediaDialog*>(window)) {
                CKXMediaThumbnailCtrl* media = kxGetPickerThumbnailCtrl(dialog);
                for (int i = 0; i < media->GetCount(); ++i)
                    offered.push_back(media->GetResourceAt(i));
            }
        s.Click(MediaPickerCell(other));
    });
    // A click, then OK: a double click made of two xdotool clicks can fall apart on a busy
    // machine and leave the picker open with no step left to end it.
    const auto pickerOk = [&]() -> wxWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibMediaDialog*>(window)) {
                CKXMediaThumbnailCtrl* media = kxGetPickerThumbnailCtrl(dialog);
                const auto chosen = media->GetSelections();
                if (chosen.size() == 1 && media->GetResourceAt(chosen.front()) == other)
                    return dialog->FindWindow(wxID_OK);
            }
        return nullptr;
    };
    script.Then(kxtest::UiScript::Settled(pickerOk), [&](kxtest::UiScript& s) { s.Click(pickerOk()); });
    // Waited for, so that a lost click ends the picker when the step times out.
    script.Then(
        [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (dynamic_cast<CKXSelectLibMediaDialog*>(window) && window->IsShown())
                    return false;
            return true;
        },
        [](kxtest::UiScript&) {});
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] { return (m_video->GetResource() == other && script.Done()) || script.TimedOut(); }, 180000));
    EXPECT_TRUE(script.Done());
    // "None" first, then the videos in the table's order.
    EXPECT_EQ(offered, (std::vector<CKXResourceItemInfo*>{nullptr, clip, other}));
    EXPECT_EQ(m_video->GetResource(), other);
    EXPECT_EQ(History(), before + 1);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_video->GetResource(), clip);
}

// "Export To File..." from the video's context menu saves the clip: its own format, so the
// bytes are copied unchanged.
TEST_F(MediaObjects, ExportToFileFromTheVideosMenuSavesItsClip)
{
    const std::filesystem::path target = m_dir / "saved.mp4";
    wxString offeredName;
    CKXLibMediaPanel::SetSavePathChooser([&](wxWindow*, const wxString& name, const wxString&, const wxString&) {
        offeredName = name;
        return kxtest::P(target);
    });
    const wxPoint at = OnScreen(wxPoint(180, 160));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    kxtest::PopupMenuTypist typist(kxtest::PopupMenuTypist::Entry{"Export To File..."});
    kxtest::UiScript script;
    script.Then([] { return true; }, [&](kxtest::UiScript& s) { s.Xdotool({"click", "3"}); });
    ASSERT_TRUE(kxtest::YieldUntil([&] { return std::filesystem::exists(target) || script.TimedOut(); }, 60000));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(typist.Typed());
    EXPECT_EQ(offeredName, "clip");
    EXPECT_EQ(mediatest::ReadFile(target), mediatest::ReadFile(m_dir / "clip.mp4"));
    EXPECT_TRUE(m_ui->messages.empty());
}

} // namespace
