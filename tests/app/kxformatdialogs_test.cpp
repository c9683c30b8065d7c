// The format dialog as a user reaches it in a project window on a real X server: the pointer
// opens an object's context menu, the keyboard picks "Style", the pointer chooses in the
// dialog and presses OK; the history gains one step and the slide shows the change.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include "canvas/editing/kxaudiorecordingoptionsdlg.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrolaudio.h"
#include "platform/tts/kxtts.h"
#include "timeline/kxtimelinewindow.h"
#include <wx/aui/auibar.h>
#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>
#include "canvas/scene/kxslidecanvas.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "editors/library/kxselectlibmediadialog.h"
#include "commands/kxcontrolcmdaction.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxclosedcaptionsceneitem.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxprojectextinfo.h"
#include "model/render/kxnoterenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

// Fixture that drives the real window with pointer and keys. A test first opens a project through
// OpenWithNote, OpenWith or OpenWithImage, which set m_doc and m_canvas; the other helpers
// dereference these without a check. A test then builds its UiScript before the click that opens
// the dialog, because the script has to act while that dialog is running modally. YieldUntil
// finally waits for the script to finish and for the expected state of the history.
class FormatDialogs : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The answers have to be in the list before the base TearDown starts, since anything it
        // asks is asked during that call.
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // The asserts in this void helper leave only the helper itself, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. Without the wrapper a test would carry on with null pointers.
    void OpenWithNote(const wxRect& rect, bool caption)
    {
        const std::filesystem::path path = m_dir / "format.lwproj";
        ASSERT_NO_FATAL_FAILURE(MakeNotesProject(path, {rect}, caption));
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }
    // The middle of a slide rectangle on the screen.
    wxPoint OnScreen(const wxRect& rect) const
    {
        // The rectangle goes from slide to view coordinates and then its centre to the screen. A
        // view rectangle at (100, 50) of size 240 by 160 gives the client point (220, 130), which
        // ClientToScreen shifts by the canvas origin.
        const wxRect view = m_canvas->SceneToViewRect(rect);
        return m_canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
    }
    // A click in the middle of a slide rectangle.
    bool ClickAt(const wxRect& rect, int button, int count = 1)
    {
        // The click is sent only if the pointer was placed, so a failed move cannot click on
        // whatever lies below. Button 1 is the left and 3 the right one; a count of 2 makes a
        // double click with 100 ms between the presses.
        return kxtest::PointInto(m_canvas, [&] { return OnScreen(rect); }) &&
               kxtest::RunXdotoolPumping(
                   {"click", "--repeat", std::to_string(count), "--delay", "100", std::to_string(button)});
    }
    // The format dialog running modally, if any.
    static CKXPropertiesDialog* ModalDialog()
    {
        // Both tests matter: other top-level windows are of other types, and a properties dialog
        // that exists but is not in its modal loop must not count as open. Waiting for a null
        // result is therefore how the tests notice that the dialog has ended.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXPropertiesDialog*>(window); dialog && dialog->IsModal())
                return dialog;
        return nullptr;
    }
    // Steps that wait for the dialog, optionally click a choice in it, then press OK.
    void ChooseThenOK(kxtest::UiScript& script, const wxString& choice)
    {
        // The lambda holds its own copy of the label, because the steps run after this method has
        // returned and the caller's string may be gone by then. It looks the button up afresh on
        // each call instead of keeping a window pointer.
        const auto choiceButton = [choice]() -> wxWindow* {
            CKXPropertiesDialog* dialog = ModalDialog();
            return dialog && !choice.empty() ? wxWindow::FindWindowByLabel(choice, dialog) : nullptr;
        };
        // An empty choice adds no selection steps, and the script goes straight to OK.
        if (!choice.empty()) {
            script.Then(kxtest::UiScript::Settled(choiceButton), [=](kxtest::UiScript& s) { s.Click(choiceButton()); });
            // This step only waits. It holds OK back until the radio button reports itself
            // selected, as the click reaches it later through the event loop. The cast requires
            // that the label belongs to a wxRadioButton.
            script.Then([=] { return static_cast<wxRadioButton*>(choiceButton())->GetValue(); }, [](kxtest::UiScript&) {});
        }
        const auto ok = [] {
            CKXPropertiesDialog* dialog = ModalDialog();
            return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
        };
        script.Then(kxtest::UiScript::Settled(ok), [=](kxtest::UiScript& s) { s.Click(ok()); });
    }
    // A project of one slide holding an object of kind at rect, opened on screen.
    void OpenWith(int kind, const wxRect& rect)
    {
        // The project is built and saved in an inner block, so that it is destroyed before the
        // same file is opened as a document.
        const std::filesystem::path path = m_dir / "object.lwproj";
        {
            CKXProject project;
            ASSERT_EQ(project.Create(wxString::FromUTF8(path.string()), true, "Demo", wxString()), 0);
            auto* slide = new CKXSlide();
            ASSERT_EQ(project.AddSlide(slide), 0);
            std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
            object->SetRect(rect);
            // The slide receives the raw pointer, so the unique_ptr has to give the object up here
            // or it would be deleted twice. A negative result means the object was not added.
            ASSERT_GE(slide->AddTopLevelControl(object.release(), -1), 0);
            ASSERT_EQ(project.Save(), 0);
        }
        m_doc = Open(path);
        ASSERT_NE(m_doc, nullptr);
        m_canvas = ShowCanvas(m_doc);
        ASSERT_NE(m_canvas, nullptr);
    }
    // A project of one slide holding one image object at rect, opened on screen; the object then
    // shows an opaque red picture of its size.
    void OpenWithImage(const wxRect& rect)
    {
        ASSERT_NO_FATAL_FAILURE(OpenWith(kxCONTROL_IMAGE, rect));
        wxImage red(rect.width, rect.height);
        red.SetRGB(wxRect(red.GetSize()), 255, 0, 0);
        // The item is registered in the resources table of the open project before the image
        // refers to it.
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(m_doc->GetProject()->GetResourcesTable()->AddImageItem(item, red, wxBITMAP_TYPE_PNG, 1));
        // The cast relies on OpenWith having just put an image object first on the slide.
        auto* image = static_cast<CKXControlImage*>(m_doc->GetProject()->GetCurrentSlide()->GetControls()[0]);
        // The picture is set directly on the model and not through a command, so Steps() does not
        // change. For the same reason the canvas is told to repaint explicitly.
        image->SetImage(item);
        m_canvas->Refresh();
    }
    unsigned long PixelAt(const wxPoint& screen) const
    {
        // The qualified name selects the display connection of the base class; the plain name
        // would select the member declared in this class. The result is compared as 0xRRGGBB, so
        // pure red is 0xFF0000.
        return kxtest::ScreenPixel(kxtest::ProjectWindowTest::m_display.get(), screen.x, screen.y);
    }
    // Counts the entries stored in the command list, not the steps currently applied.
    // wxCommandProcessor keeps an undone command for Redo, so Undo leaves this number as it is.
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    wxString LastStep() const
    {
        // The name comes from the end of the list, which is the newest entry even after it was
        // undone. An empty history gives an empty string, because GetLast() would then have no
        // node to read.
        const wxList& list = m_doc->GetCommandProcessor()->GetCommands();
        return list.IsEmpty() ? wxString() : static_cast<wxCommand*>(list.GetLast()->GetData())->GetName();
    }

    CKestrixDoc* m_doc = nullptr;
    // Set together with m_doc by the opening helpers and belongs to the window of that document.
    CKXSlideCanvas* m_canvas = nullptr;
    kxtest::XDisplayPtr m_display;
};

TEST_F(FormatDialogs, NoteStyleEntryChoosesAGradientInOneStep)
{
    const wxRect rect(60, 60, 240, 160);
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(rect, false));
    CKXControl* note = m_doc->GetProject()->GetCurrentSlide()->GetControls()[0];
    // Taken before the click, so that the wait below can ask for exactly one more entry whatever
    // the history held at first.
    const size_t before = Steps();

    // The picker is created before the right click, since the context menu it has to serve opens
    // as a result of that click.
    kxtest::MenuEntryPicker picker("Style");
    kxtest::UiScript script;
    ChooseThenOK(script, "Gradient Fill");
    ASSERT_TRUE(ClickAt(rect, 3));
    // Both conditions are needed: the script can finish with its click on OK before the command
    // has reached the history. The limit is 60 seconds.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && Steps() == before + 1; }, 60000))
        << picker.Found() << " " << Steps();
    EXPECT_EQ(LastStep(), "Change Fill Style");

    // The cast yields null both when the note has no fill of its own and when the fill is of
    // another type, so the assertion covers both.
    const auto* fill = dynamic_cast<const CKXFillGradientStyle*>(note->GetStyle().GetOwn().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetStopCount(), 2);
    // Drawn from black at the top towards white below.
    auto* shape = dynamic_cast<CKXNote*>(note);
    ASSERT_NE(shape, nullptr);
    CKXNoteRenderer renderer(shape, m_doc->GetProject());
    const wxImage drawn = renderer.RenderToImage(1.0);
    ASSERT_TRUE(drawn.IsOk());
    const int x = drawn.GetWidth() / 5;
    // Adds the three channels, so black gives 0 and white 765. An even gradient over the full
    // height would give about 191 at a quarter and 478 at five eighths; the difference of 287
    // leaves a wide margin over the 150 asked for.
    const auto grey = [&](int y) { return drawn.GetRed(x, y) + drawn.GetGreen(x, y) + drawn.GetBlue(x, y); };
    const int top = grey(drawn.GetHeight() / 4);
    const int lower = grey(drawn.GetHeight() * 5 / 8);
    EXPECT_LT(top + 150, lower) << top << " " << lower;

    // Undo takes the one step back.
    m_doc->GetCommandProcessor()->Undo();
    // Null means that the note has no fill of its own again, which is the state before the dialog
    // and not merely another colour.
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), nullptr);
}

TEST_F(FormatDialogs, CaptionStyleEntryOpensTheDialogAndOKIsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(wxRect(60, 60, 120, 60), true));
    // The captions are an item of the scene graph and not one of the slide's controls, so their
    // rectangle comes from the item, and the chosen style is read from the project's extended info
    // further down.
    CKXClosedCaptionSceneItem* captions = m_canvas->GetSlideGraph()->GetClosedCaptionItem();
    ASSERT_NE(captions, nullptr);
    const size_t before = Steps();

    kxtest::MenuEntryPicker picker("Style");
    kxtest::UiScript script;
    ChooseThenOK(script, "Solid Fill");
    ASSERT_TRUE(ClickAt(captions->GetBox(), 3));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && Steps() == before + 1; }, 60000))
        << picker.Found() << " " << Steps();
    EXPECT_EQ(LastStep(), "Change Closed Caption Style");
    const CKXStyle& style = m_doc->GetProject()->GetExtendedInfo().GetCaptionStyle();
    ASSERT_NE(style.GetOwn().GetFill(), nullptr);
    EXPECT_EQ(style.GetOwn().GetFill()->GetType(), kxFILL_SOLID);
}

TEST_F(FormatDialogs, ImageDoubleClickOpacityIsOneStepAndDrawsHalfTransparent)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    auto* image = dynamic_cast<CKXControlImage*>(m_doc->GetProject()->GetCurrentSlide()->GetControls()[0]);
    ASSERT_NE(image, nullptr);
    const wxPoint middle = OnScreen(rect);
    // Refresh only schedules a repaint, so the test waits for red to appear. This also proves that
    // the later colour change starts from a fully opaque picture.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return PixelAt(middle) == 0xFF0000; }, 20000)) << std::hex << PixelAt(middle);
    const size_t before = Steps();

    kxtest::UiScript script;
    // Gives null until a properties dialog with an image page is open, so the script can poll it
    // at any time without reaching into a missing panel.
    const auto opacity = []() -> wxSpinCtrl* {
        CKXPropertiesDialog* dialog = ModalDialog();
        return dialog && dialog->GetImagePanel() ? dialog->GetImagePanel()->m_opacitySpin : nullptr;
    };
    script.Then(kxtest::UiScript::Settled(opacity), [=](kxtest::UiScript& s) {
        EXPECT_EQ(ModalDialog()->GetSelectedPageTitle(), "Image");
        // The click lands 10 pixels from the left edge, in the text part and away from the spin
        // arrows. Ctrl+A makes the typed 50 replace the old number, and Tab moves the focus on so
        // that the control takes over the text.
        const wxRect field = opacity()->GetScreenRect();
        s.Xdotool({"mousemove", std::to_string(field.x + 10), std::to_string(field.y + field.height / 2), "click",
                   "--repeat", "3", "--delay", "80", "1", "key", "ctrl+a", "type", "50", "key", "Tab"});
    });
    // OK waits until the panel itself reports 50. Pressed earlier, it could close the dialog with
    // the keys still on their way.
    script.Then([] { return ModalDialog() && ModalDialog()->GetImagePanel()->GetOpacity() == 50; },
                [](kxtest::UiScript& s) { s.Click(ModalDialog()->FindWindow(wxID_OK)); });
    ASSERT_TRUE(ClickAt(rect, 1, 2));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && Steps() == before + 1; }, 60000)) << Steps();
    EXPECT_EQ(LastStep(), "Change Image Opacity");
    EXPECT_EQ(image->GetAlpha(), 50);
    // Red at 50 of 255 over the white slide.
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] {
            // Over white, red stays at 255 while green and blue become 255 * (255 - 50) / 255 =
            // 205, a pixel of 0xFFCDCD. The range of 191 to 219 allows for rounding in the
            // drawing, but green and blue must still be equal.
            const unsigned long pixel = PixelAt(middle);
            const int green = (pixel >> 8) & 0xFF;
            return (pixel >> 16) == 0xFF && green > 190 && green < 220 && (pixel & 0xFF) == unsigned(green);
        },
        20000))
        << std::hex << PixelAt(middle);

    // Undo has to restore both the stored opacity and the picture on the screen, so the model is
    // checked at once and the pixel after a wait.
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(image->GetAlpha(), 255);
    EXPECT_TRUE(kxtest::YieldUntil([&] { return PixelAt(middle) == 0xFF0000; }, 20000)) << std::hex << PixelAt(middle);

    // Hue and opacity changed together: one step of two actions, opacity first.
    const size_t undone = Steps();
    kxtest::UiScript both;
    // The values are set on the panel directly, as typing into the fields was covered above; this
    // part is about how OK groups several changes.
    both.Then(kxtest::UiScript::Settled(opacity), [](kxtest::UiScript& s) {
        CKXImagePanel* page = ModalDialog()->GetImagePanel();
        page->SetHue(30);
        page->SetOpacity(100);
        s.Click(ModalDialog()->FindWindow(wxID_OK));
    });
    ASSERT_TRUE(ClickAt(rect, 1, 2));
    // The count is expected to stay the same. With an empty history at first, the opacity change
    // makes it 1, Undo keeps it at 1, and the new command drops the undone one and takes its
    // place, again 1. The finished script and the name checked next therefore show that a new step
    // was made.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return both.Done() && Steps() == undone; }, 60000)) << Steps();
    EXPECT_EQ(LastStep(), "Change Properties");
    const auto* last = static_cast<KXCommand*>(m_doc->GetCommandProcessor()->GetCommands().GetLast()->GetData());
    ASSERT_EQ(last->GetActions().size(), 2u);
    // The order is fixed by the test: opacity comes first although the hue was set first on the
    // panel.
    EXPECT_EQ(last->GetActions().front()->GetCode(), kxCTRL_CMD_IMAGE_OPACITY);
    EXPECT_EQ(last->GetActions().back()->GetCode(), kxCTRL_CMD_IMAGE_HUE);
    EXPECT_EQ(image->GetHue(), 30);
    EXPECT_EQ(image->GetAlpha(), 100);
}

TEST_F(FormatDialogs, ImageMenuEntryAndFillEditOpenTheDialogAndOKWithoutChangesIsNoStep)
{
    const wxRect rect(80, 80, 160, 120);
    ASSERT_NO_FATAL_FAILURE(OpenWithImage(rect));
    const size_t before = Steps();
    kxtest::MenuEntryPicker picker("Image Properties");
    kxtest::UiScript script;
    bool opened = false;
    // Polled until the button has settled, and along the way it remembers whether the dialog ever
    // had an image page. It refers to the local flag, so the flag has to outlive the script.
    const auto ok = [&]() -> wxWindow* {
        CKXPropertiesDialog* dialog = ModalDialog();
        opened = opened || (dialog && dialog->GetImagePanel());
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    };
    script.Then(kxtest::UiScript::Settled(ok), [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_TRUE(ClickAt(rect, 3));
    // No step is expected here, so the wait ends when the dialog has closed instead of when the
    // history grows.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !ModalDialog(); }, 60000)) << picker.Found();
    EXPECT_TRUE(picker.Found());
    EXPECT_TRUE(opened);
    EXPECT_EQ(Steps(), before);

    // The Properties panel's fill edit button sends its command through the main frame: the
    // same dialog opens on the fill page.
    wxString page;
    kxtest::UiScript fill;
    // Records the selected page on each poll while the dialog is open, so the title is still known
    // after Cancel has closed it.
    const auto cancel = [&]() -> wxWindow* {
        CKXPropertiesDialog* dialog = ModalDialog();
        if (dialog)
            page = dialog->GetSelectedPageTitle();
        return dialog ? dialog->FindWindow(wxID_CANCEL) : nullptr;
    };
    fill.Then(kxtest::UiScript::Settled(cancel), [=](kxtest::UiScript& s) { s.Click(cancel()); });
    // The script is ready before the command is sent, as the dialog it opens needs someone to
    // cancel it.
    Command(19370);
    ASSERT_TRUE(kxtest::YieldUntil([&] { return fill.Done() && !ModalDialog(); }, 60000));
    EXPECT_EQ(page, "Fill");
    EXPECT_EQ(Steps(), before);
}


class MediaDialogs : public FormatDialogs
{
protected:
    void TearDown() override
    {
        // The windows and documents go first and the speech engine last, so nothing that may still
        // use speech outlives it.
        FormatDialogs::TearDown();
        KXTextToSpeech::Shutdown();
    }
    // Steps that wait for the dialog, note its title and pages, then press Cancel.
    void LookThenCancel(kxtest::UiScript& script, wxString& title, std::vector<wxString>& pages)
    {
        const auto cancel = [] {
            CKXPropertiesDialog* dialog = ModalDialog();
            return dialog ? dialog->FindWindow(wxID_CANCEL) : nullptr;
        };
        script.Then(kxtest::UiScript::Settled(cancel), [=, &title, &pages](kxtest::UiScript& s) {
            CKXPropertiesDialog* dialog = ModalDialog();
            title = dialog->GetTitle();
            // The result always has three entries: the selected page, then "audio" or an empty
            // string, then "video" or an empty string. A dialog with only an audio page gives
            // "Audio", "audio", "".
            pages.clear();
            pages.push_back(dialog->GetSelectedPageTitle());
            pages.push_back(dialog->GetAudioPanel() ? "audio" : "");
            pages.push_back(dialog->GetVideoPanel() ? "video" : "");
            s.Click(cancel());
        });
    }
};

TEST_F(MediaDialogs, CreateNewAudioSpeaksHelloIntoOneInsertAudioStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(wxRect(60, 60, 120, 60), false));
    CKXSlide* slide = m_doc->GetProject()->GetCurrentSlide();
    const size_t objects = slide->GetControls().size();
    const size_t before = Steps();
    const auto page = []() -> CKXMediaPanel* {
        CKXPropertiesDialog* dialog = ModalDialog();
        return dialog ? dialog->GetAudioPanel() : nullptr;
    };
    // The first speech of the process starts the speech engine and the first conversion the
    // codecs, which under the sanitizers on a machine running the whole suite takes minutes.
    kxtest::UiScript script(std::chrono::minutes(4));
    wxString title;
    // Starts as true, so the expectation below fails if no list book is found among the dialog's
    // children.
    bool sidebar = true;
    wxString device;
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return page() ? page()->m_speech : nullptr; }),
                [=, &title, &sidebar, &device](kxtest::UiScript& s) {
                    title = ModalDialog()->GetTitle();
                    for (wxWindow* child : ModalDialog()->GetChildren())
                        if (auto* book = dynamic_cast<wxListbook*>(child))
                            sidebar = book->GetListView()->IsShownOnScreen();
                    device = page()->m_inputDevice->GetStringSelection();
                    // The click goes near the top left corner of the text field to give it the
                    // focus before the keys are typed.
                    const wxRect box = page()->m_speech->GetScreenRect();
                    s.Xdotool({"mousemove", std::to_string(box.x + 20), std::to_string(box.y + 10), "click", "1",
                               "type", "Hello"});
                });
    // The generate button is pressed only when the whole word has arrived; an earlier click could
    // speak part of it.
    script.Then([=] { return page()->m_speech->GetValue() == "Hello"; },
                [=](kxtest::UiScript& s) { s.Click(page()->m_generate); });
    // Generating takes time, so OK waits until the panel says that its source is a made sound.
    script.Then([=] { return page()->GetSourceKind() == CKXMediaPanel::kSourceMade; },
                [=](kxtest::UiScript& s) { s.Click(ModalDialog()->FindWindow(wxID_OK)); });
    // The overall limit is eight minutes, twice the four given to the script, so a slow speech
    // engine runs into the script's limit first.
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("a", "Audio", script, [&] { return Steps() == before + 1; }, "Create New...", 8 * 60000));
    EXPECT_EQ(title, "Audio");
    EXPECT_FALSE(sidebar) << "a list of its one page";
    // This machine has no sound card, and the dialog says so where the devices would be.
    EXPECT_EQ(device, "No sound card found");
    EXPECT_EQ(LastStep(), "Insert Audio");
    ASSERT_EQ(slide->GetControls().size(), objects + 1);
    CKXControl* audio = slide->GetControls().back();
    EXPECT_EQ(audio->GetKind(), kxCONTROL_AUDIO);
    ASSERT_NE(audio->GetResource(), nullptr);
    EXPECT_EQ(audio->GetResource()->GetName(), "Text2Speech_0001");
    EXPECT_GE(audio->GetResource()->GetId(), 10000);
    EXPECT_GT(audio->GetResource()->GetDuration(), 200);
    // The counter reads 0 when it was never stored. It is now 1, matching the ending 0001 of the
    // name given to this first speech.
    EXPECT_EQ(m_doc->GetProject()->GetConfigsTable()->GetLong("audio.tts.index", 0), 1);

    // A double click on the new object shows its sound by name; Cancel changes nothing.
    wxString shownName;
    kxtest::UiScript look;
    look.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return page() ? page()->m_name : nullptr; }),
              [=, &shownName](kxtest::UiScript& s) {
                  shownName = page()->m_name->GetValue();
                  s.Click(ModalDialog()->FindWindow(wxID_CANCEL));
              });
    // The new object's position was not chosen by the test, so the double click uses the rectangle
    // the object reports.
    ASSERT_TRUE(ClickAt(audio->GetRect(), 1, 2));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return look.Done() && !ModalDialog(); }, 60000));
    EXPECT_EQ(shownName, "Text2Speech_0001");
    EXPECT_EQ(Steps(), before + 1);

    // Undo takes the object and the stored speech back in one step.
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(slide->GetControls().size(), objects);
}

// The library button of a new audio's dialog opens the media picker on the project's audio;
// Cancel on both changes nothing.
TEST_F(MediaDialogs, TheLibraryButtonOpensThePickerOnTheProjectsAudio)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(wxRect(60, 60, 120, 60), false));
    const size_t before = Steps();
    const auto page = []() -> CKXMediaPanel* {
        CKXPropertiesDialog* dialog = ModalDialog();
        return dialog ? dialog->GetAudioPanel() : nullptr;
    };
    // Finds the picker separately from ModalDialog(), because both dialogs are modal at the same
    // time, one on top of the other.
    const auto picker = []() -> CKXSelectLibMediaDialog* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXSelectLibMediaDialog*>(window); dialog && dialog->IsModal())
                return dialog;
        return nullptr;
    };
    int shownSource = 0;
    int kinds = 0;
    kxtest::UiScript script(std::chrono::minutes(4));
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return page() ? page()->m_library : nullptr; }),
                [=](kxtest::UiScript& s) { s.Click(page()->m_library); });
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* {
                    return picker() ? picker()->FindWindow(wxID_CANCEL) : nullptr;
                }),
                [=, &shownSource, &kinds](kxtest::UiScript& s) {
                    // The filters are read while the picker is open, since its list is gone after
                    // Cancel. The variables start at 0, so the expected values can only come from
                    // this step.
                    CKXMediaThumbnailCtrl* list = kxGetPickerThumbnailCtrl(picker());
                    shownSource = list->GetSourceFilter();
                    kinds = list->GetTypeFilter();
                    s.Click(picker()->FindWindow(wxID_CANCEL));
                });
    // Waits until the picker has gone before it offers the Cancel button of the dialog below.
    // While the picker is modal, that dialog takes no input and the click would be lost.
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* {
                    return !picker() && ModalDialog() ? ModalDialog()->FindWindow(wxID_CANCEL) : nullptr;
                }),
                [](kxtest::UiScript& s) { s.Click(ModalDialog()->FindWindow(wxID_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(
        "a", "Audio", script, [&] { return script.Done() && !ModalDialog(); }, "Create New...", 8 * 60000));
    EXPECT_EQ(shownSource, 2);
    EXPECT_EQ(kinds, 2);
    EXPECT_EQ(Steps(), before);
}

TEST_F(MediaDialogs, TheRecordToolArrowOpensRecordingOptionsThatEscapeDoesNotClose)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(wxRect(60, 60, 120, 60), false));
    wxAuiToolBar* bar = nullptr;
    // Looks for the toolbar that owns the tool two levels below the frame. The loops do not stop
    // at a match, so the last one found would be used.
    for (wxWindow* panel : FrameOf(m_doc)->GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (auto* tools = dynamic_cast<wxAuiToolBar*>(child); tools && tools->FindTool(19437))
                bar = tools;
    // If that finds nothing, the search walks the whole window tree of each top-level window with
    // an explicit stack, which also reaches toolbars nested deeper or lying in a window of their
    // own. It stops at the first match.
    if (!bar)
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node && !bar;
             node = node->GetNext()) {
            std::vector<wxWindow*> todo{node->GetData()};
            while (!todo.empty() && !bar) {
                wxWindow* window = todo.back();
                todo.pop_back();
                if (auto* tools = dynamic_cast<wxAuiToolBar*>(window); tools && tools->FindTool(19437))
                    bar = tools;
                for (wxWindow* child : window->GetChildren())
                    todo.push_back(child);
            }
        }
    ASSERT_NE(bar, nullptr);
    const auto dialog = []() -> CKXAudioRecordingOptionsDlg* { return kxtest::Modal<CKXAudioRecordingOptionsDlg>(); };
    wxString title;
    bool stayed = false;
    // Until Escape is sent, now minus this value is hugely negative, so the one second wait cannot
    // count as over too early.
    auto escaped = std::chrono::steady_clock::time_point::max();
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return dialog(); }, 3), [&](kxtest::UiScript& s) {
        title = dialog()->GetTitle();
        s.Xdotool({"key", "Escape"});
        escaped = std::chrono::steady_clock::now();
    });
    // A dialog that closes on Escape does so only when the key is handled, so checking at once
    // would prove nothing. The step allows it more than a second.
    script.Then([&] { return std::chrono::steady_clock::now() - escaped > std::chrono::seconds(1); },
                [&](kxtest::UiScript& s) {
                    stayed = dialog() != nullptr;
                    // If the dialog has closed, there is no button to click. The script then still
                    // ends, and the expectation on the flag reports the failure.
                    if (stayed)
                        s.Click(dialog()->m_okButton);
                });
    // The arrow at the right end of the Record tool.
    ASSERT_TRUE(kxtest::PointInto(bar, [bar] {
        // GetRight() is the last column inside the rectangle. A tool at x = 100 with a width of 40
        // ends at 139, so the pointer goes to 136, on the arrow and not on the main part of the
        // button.
        const wxRect tool = bar->GetToolRect(19437);
        return bar->ClientToScreen(wxPoint(tool.GetRight() - 3, tool.y + tool.height / 2));
    }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !dialog(); }, 90000));
    EXPECT_EQ(title, "Recording Options");
    EXPECT_TRUE(stayed);
}

TEST_F(MediaDialogs, AudioEntriesAndMediaDoubleClicksOpenTheirPages)
{
    struct Case
    {
        int kind;
        const char* entry; // empty: a double click
        const char* name;
        const char* title;
        std::vector<wxString> pages;
    };
    // The title names the object only when it has a name of its own.
    const Case cases[] = {
        {kxCONTROL_NOTE, "Audio", "", "Properties", {"Audio", "audio", ""}},
        {kxCONTROL_IMAGE, "Audio", "", "Properties", {"Audio", "audio", ""}},
        {kxCONTROL_IMAGE, "Audio", "Logo", "Properties - Logo", {"Audio", "audio", ""}},
        {kxCONTROL_AUDIO, "", "", "Audio", {"Audio", "audio", ""}},
        {kxCONTROL_VIDEO, "", "", "Properties", {"Video", "", "video"}},
        {kxCONTROL_VIDEO, "", "Intro", "Properties - Intro", {"Video", "", "video"}},
    };
    const wxRect rect(80, 80, 160, 120);
    // Each case builds its project anew under the same file name, which is why the window is
    // closed at the end of each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NO_FATAL_FAILURE(OpenWith(c.kind, rect));
        // The name is set on the model without a command, so it is in place for the title and does
        // not count as a step.
        m_doc->GetProject()->GetCurrentSlide()->GetControls().front()->SetName(c.name);
        const size_t before = Steps();
        wxString title;
        std::vector<wxString> pages;
        kxtest::UiScript script;
        LookThenCancel(script, title, pages);
        // Only the menu cases need a picker. It is created within the round, so none is left over
        // for a following double click case.
        std::optional<kxtest::MenuEntryPicker> picker;
        if (*c.entry) {
            picker.emplace(c.entry);
            ASSERT_TRUE(ClickAt(rect, 3));
        } else {
            ASSERT_TRUE(ClickAt(rect, 1, 2));
        }
        ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !ModalDialog(); }, 60000));
        EXPECT_EQ(title.utf8_string(), c.title);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(Steps(), before);
        CloseWindow(m_doc);
        // The document is closed with its window, so the pointer is cleared; the next round's
        // OpenWith sets both it and the canvas again.
        m_doc = nullptr;
    }
}
} // namespace

// Each way to the dialog from the canvas: it opens at least as large as its sizers ask, over
// the middle of its window, and Escape cancels it without a step.
class FormatDialogLayout : public FormatDialogs, public testing::WithParamInterface<bool>
{
};

TEST_P(FormatDialogLayout, StyleDialogFitsItsContentIsCentredAndEscapeCancels)
{
    const bool caption = GetParam();
    const wxRect rect(60, 60, 240, 160);
    ASSERT_NO_FATAL_FAILURE(OpenWithNote(rect, caption));
    // Captions are clicked at the box of their scene item, whereas the note is clicked at the
    // rectangle it was created with.
    const wxRect target = caption ? m_canvas->GetSlideGraph()->GetClosedCaptionItem()->GetBox() : rect;
    const size_t before = Steps();

    kxtest::MenuEntryPicker picker("Style");
    wxRect shown;
    wxSize best;
    wxRect parent;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([] { return ModalDialog(); }), [&](kxtest::UiScript& s) {
        CKXPropertiesDialog* dialog = ModalDialog();
        // The sizes are copied while the dialog is open, because after Escape there is no dialog
        // left to measure.
        shown = dialog->GetScreenRect();
        best = dialog->GetBestSize();
        parent = dialog->GetParent()->GetScreenRect();
        s.Xdotool({"key", "Escape"});
    });
    ASSERT_TRUE(ClickAt(target, 3));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return script.Done() && !ModalDialog(); }, 60000)) << picker.Found();
    EXPECT_GE(shown.width, best.x);
    EXPECT_GE(shown.height, best.y);
    // Centred within a few pixels of rounding and the frame's border.
    const wxPoint offset = shown.GetPosition() + shown.GetSize() / 2 - (parent.GetPosition() + parent.GetSize() / 2);
    // Compares the two centres. A parent at (100, 50) of 1000 by 700 has its centre at (600, 400);
    // a dialog at (350, 200) of 501 by 400 gives 350 + 250 = 600 and 400, so the offset is zero
    // although half a pixel was cut off.
    EXPECT_LE(std::abs(offset.x), 8) << shown.x << "," << shown.y << " in " << parent.x << "," << parent.y;
    EXPECT_LE(std::abs(offset.y), 8) << shown.width << "x" << shown.height << " in " << parent.width << "x"
                                     << parent.height;
    EXPECT_EQ(Steps(), before);
}

// Bool() supplies false and true, and the function turns them into the readable test name endings
// Note and Captions.
INSTANTIATE_TEST_SUITE_P(NoteAndCaptions, FormatDialogLayout, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Captions" : "Note"; });
