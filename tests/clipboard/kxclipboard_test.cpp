// The clipboard of copies: one item kept, items of a closing project dropped, the cascading
// paste offset, and the marker on a real X server's clipboard, which another client can take.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/init.h>

#include <X11/Xlib.h>

#include "clipboard/kxclipboard.h"
#include "clipboard/kxhtmlclipboard.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/support/testsupport.h"

namespace {

// Starts the toolkit once for the whole program and tests copying against a real display. The
// tests share the single board that KXClipBoard::Get returns, so what one leaves there is still
// held when the next begins. Pushing an item also offers a marker named after its type to the
// system clipboard, which is why holding an item and owning the clipboard are checked separately.
// Loss of ownership arrives as an event, so a test has to pump events before it can see it.
class ToolkitEnvironment : public ::testing::Environment
{
public:
    // The temporary home must exist before the toolkit starts, and the application object must be
    // set before wxEntryStart, which uses it. A failed ASSERT returns at once and leaves m_started
    // false. The arguments are static so that they outlive this call.
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_clipboard";
        static char* argv[] = {name, nullptr};
        // New objects read their defaults from the settings: never the user's.
        m_home = std::make_unique<kxtest::TempHome>();
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        m_started = true;
    }
    // The order is the reverse of the start: the board goes while the toolkit still runs, and the
    // home goes last. GoogleTest calls this even after a failed SetUp, hence the check of
    // m_started.
    void TearDown() override
    {
        KXClipBoard::DestroyInstance();
        if (m_started)
            wxEntryCleanup();
        m_home.reset();
    }

private:
    std::unique_ptr<kxtest::TempHome> m_home;
    bool m_started = false;
};

// Registered during static initialisation, so before the tests are run. GoogleTest owns the object
// and deletes it.
[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Yield lets the toolkit handle waiting X events; sleeping alone would never change the condition.
// It is tested before the deadline, so one that already holds returns at once, and one that never
// does gives false after about 10 seconds.
template <class Condition>
bool PumpUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The note is destroyed on return, yet tests take copies from the item afterwards, so the item
// must hold a copy of its own.
std::unique_ptr<CKXSlideObjectClipBoardItem> OneNote(CKXProject* project)
{
    std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetName("N");
    return std::make_unique<CKXSlideObjectClipBoardItem>(std::vector<CKXControl*>{note.get()},
                                                         project, true);
}

// Another X client takes the clipboard, as a program copying text does.
class OtherClient
{
public:
    // A connection of its own makes this a separate client to the X server, though it lives in the
    // same process. The window is never shown; it only serves as the selection's owner.
    OtherClient() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    }
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool TakeClipboard()
    {
        if (!m_display)
            return false;
        const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        XSetSelectionOwner(m_display, clipboard, m_window, CurrentTime);
        // Xlib buffers requests, so this waits until the server has handled the change of owner.
        XSync(m_display, False);
        return XGetSelectionOwner(m_display, clipboard) == m_window;
    }

private:
    Display* m_display;
    Window m_window = 0;
};

} // namespace

TEST(ClipBoard, KeepsOnlyTheNewestItemAndDropsTheItemsOfAClosingProject)
{
    KXClipBoard& board = *KXClipBoard::Get();
    CKXProject* first = reinterpret_cast<CKXProject*>(0x1000); // never dereferenced
    CKXSlide slide;
    board.Push(std::make_unique<CKXSlideClipBoardItem>(std::vector<CKXSlide*>{&slide, nullptr}, first));
    EXPECT_EQ(board.GetItemTypeName(0), "KXSlide");
    board.Push(OneNote(first));
    EXPECT_EQ(board.GetItemTypeName(0), "KXObject");
    // An index past the single item held gives an empty name.
    EXPECT_EQ(board.GetItemTypeName(1), "");
    EXPECT_EQ(board.FindItem("KXSlide"), nullptr);
    EXPECT_EQ(board.FindItem("kxobject"), nullptr) << "type names are case-sensitive";
    ASSERT_NE(board.FindItem("KXObject"), nullptr);

    board.RemoveProjectItems(nullptr);
    EXPECT_NE(board.FindItem("KXObject"), nullptr);
    board.RemoveProjectItems(first);
    EXPECT_EQ(board.FindItem("KXObject"), nullptr);
}

TEST(ClipBoard, CopiedContentPastesAsFreshCopiesAndAPathAloneIsContent)
{
    std::unique_ptr<CKXSlideObjectClipBoardItem> item = OneNote(nullptr);
    std::vector<CKXControl*> first, second;
    // The copies belong to the caller, which is why they are deleted below.
    ASSERT_EQ(item->GetObjectsCopy(first), 1u);
    ASSERT_EQ(item->GetObjectsCopy(second), 1u);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(first[0]->GetName(), "N");
    delete first[0];
    delete second[0];

    CKXSlideObjectClipBoardItem pathOnly({}, nullptr, true);
    EXPECT_FALSE(pathOnly.HasContent());
    CKXCursorPath path;
    path.InsertNewCursor(wxPoint(1, 2), -1);
    pathOnly.SetCursorPath(&path, true);
    EXPECT_TRUE(pathOnly.HasContent());
    ASSERT_TRUE(pathOnly.HasCursorPath());
    EXPECT_EQ(pathOnly.CloneCursorPath()->GetCount(), 1);
    pathOnly.SetCursorPath(nullptr, true);
    EXPECT_FALSE(pathOnly.HasContent());
}

TEST(ClipBoard, RepeatedPastesIntoTheCopiedSlideCascadeUpTo500ThenStartAgain)
{
    CKXProject* project = reinterpret_cast<CKXProject*>(0x2000); // never dereferenced
    std::unique_ptr<CKXSlideObjectClipBoardItem> item = OneNote(project);
    EXPECT_EQ(item->GetPasteOffset(project, 7), 0) << "the copy registers its own slide";
    // Each call counts as a paste and moves the offset on by 10. After the first 0 come 50 pastes
    // from 10 to 500; the next would be 510 and starts again at 0. An extra call anywhere would
    // shift the values that follow.
    for (int expected = 10; expected <= 500; expected += 10)
        ASSERT_EQ(item->GetPasteOffset(project, 7), expected);
    EXPECT_EQ(item->GetPasteOffset(project, 7), 0);
    EXPECT_EQ(item->GetPasteOffset(project, 8), 0) << "another slide starts at 0";
    EXPECT_EQ(item->GetPasteOffset(nullptr, 7), 0) << "and so does another project";
}

TEST(ClipBoard, TheMarkerIsOnTheSystemClipboardUntilAnotherProgramCopies)
{
    KXClipBoard& board = *KXClipBoard::Get();
    board.Push(OneNote(nullptr));
    EXPECT_TRUE(board.IsOnSystemClipboard("KXObject"));
    EXPECT_FALSE(board.IsOnSystemClipboard("KXSlide"));
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("KXObject")));
    wxTheClipboard->Close();

    OtherClient other;
    ASSERT_TRUE(other.TakeClipboard());
    // The board learns of the new owner from an event that has yet to be handled, so an immediate
    // check could still see the marker.
    EXPECT_TRUE(PumpUntil([&] { return !board.IsOnSystemClipboard("KXObject"); }));
    EXPECT_NE(board.FindItem("KXObject"), nullptr) << "the copy itself stays held";

    // A new copy offers its marker again.
    board.Push(OneNote(nullptr));
    EXPECT_TRUE(board.IsOnSystemClipboard("KXObject"));
    board.DeleteAll();
}

TEST(ClipBoard, HtmlGoesOnTheClipboardInEveryFormatAndEmptyHtmlPutsNothing)
{
    KXClipBoard::Get()->Push(OneNote(nullptr));
    // Empty HTML leaves the clipboard untouched even though there is plain text, so the marker is
    // still there.
    kxCopyHtmlToClipboard("", "plain");
    EXPECT_TRUE(KXClipBoard::Get()->IsOnSystemClipboard("KXObject"));

    kxCopyHtmlToClipboard("<b>Bold</b>", "Bold");
    EXPECT_FALSE(KXClipBoard::Get()->IsOnSystemClipboard("KXObject"));
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("HTML Format")));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_HTML));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_UNICODETEXT));
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_EQ(text.GetText(), "Bold");
    wxTheClipboard->Close();
    KXClipBoard::Get()->DeleteAll();
}
