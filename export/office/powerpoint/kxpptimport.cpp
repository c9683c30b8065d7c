/*
 * Brings slides of a PowerPoint presentation into a project by driving PowerPoint through
 * automation on a working copy of the deck. A run opens the deck, lets the user choose slides,
 * works out how deck coordinates map to project pixels, then builds one project slide per chosen
 * slide. One context object carries the state between these steps: the automation objects, the
 * mapping, the insertion index, the progress dialog and the error text. The deck must therefore be
 * open in the context before slides are imported, and the mapping is set before the first slide is
 * built.
 */
#include "export/office/powerpoint/kxpptimport.h"

#include <algorithm>
#include <memory>

#include <wx/busyinfo.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "common/kxproduct.h"
#include "core/kxgeometry.h"
#include "core/kxtextutils.h"
#include "export/office/powerpoint/kximportpptdialog.h"
#include "export/office/powerpoint/kxpptimportrules.h"
#include "export/office/powerpoint/kxpptslidepainter.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "platform/office/presentation/kxpresentationmodel.h"
#include "widgets/kxprogressdialog.h"

namespace {

void ShowError(const wxString& text)
{
    wxMessageBox(text, kxPRODUCT_NAME, wxOK | wxCENTRE, nullptr);
}

// The number before the first "."; false when there is none.
bool ParseMajorVersion(const wxString& version, int& major)
{
    // Without a dot BeforeFirst gives the whole string, so "16" parses like "16.0", both to 16. On
    // failure major keeps the value it had.
    const wxString head = version.BeforeFirst('.');
    long value = 0;
    if (head.empty() || !head.ToLong(&value, 10))
        return false;
    major = int(value);
    return true;
}

// The speaker notes of a slide: the text of its notes page's body, paragraphs on lines of
// their own. A page some programs write holds the notes in a plain text box instead.
wxString SpeakerNotes(const KXPptSlide& slide)
{
    KXPptShapes shapes = slide.GetNotesPage().GetShapes();
    const long count = shapes.IsOk() ? shapes.GetCount() : 0;
    wxString loose;
    for (long i = 1; i <= count; ++i) {
        KXPptShape shape = shapes.Item(i);
        // Type 14 is PowerPoint's placeholder shape, and placeholder type 2 is the body. Other
        // placeholders are skipped, while a shape that is no placeholder stays a candidate if it
        // has a text frame.
        const bool placeholder = shape.GetType() == 14;
        if ((placeholder && shape.GetPlaceholderFormat().GetType() != 2) || !shape.GetHasTextFrame())
            continue;
        // The page's picture of the slide is a placeholder too, without text.
        wxString text = shape.GetTextFrame().GetTextRange().GetText();
        // The pair goes first: replacing "\r" before it would turn one "\r\n" into two line ends.
        // The vertical tab is PowerPoint's line break inside a paragraph.
        text.Replace("\r\n", "\n");
        text.Replace("\r", "\n");
        text.Replace("\v", "\n");
        text.Trim(true).Trim(false);
        if (text.empty())
            continue;
        // Body text wins wherever it stands among the shapes. An empty body does not end the
        // search, and of the loose text boxes only the first with text is kept, as the fallback.
        if (placeholder)
            return text;
        if (loose.empty())
            loose = text;
    }
    return loose;
}

// A deck's own name for a slide; the program makes up "Slide" and a number for one that has
// none, which the project's own naming replaces.
bool IsMadeUpSlideName(const wxString& name)
{
    // "Slide12" leaves "12" and counts as made up. "Slide" alone, "Slide 3" and "Slide3b" do not,
    // so those names are kept.
    const wxString number = name.Mid(5);
    return name.StartsWith("Slide") && !number.empty() && number.find_first_not_of("0123456789") == wxString::npos;
}

} // namespace

// On success context.presentation is open and ready for the chooser and the import. The binary
// format is ruled out before a copy is made or PowerPoint is started.
bool kxOpenPresentation(KXPptImportContext& context, const wxString& path)
{
    wxBusyCursor busy;
    wxBusyInfo info(_("Opening Presentation..."));
    kxResetPptImport(context);
    context.errorText.clear();
    // The older binary format is not read here; say so rather than "could not open".
    if (kxIsBinaryPresentation(path)) {
        context.errorText = wxString::Format(
            _("\"%s\" is a binary PowerPoint presentation (.ppt), which cannot be read here. Save it as a "
              "PowerPoint Presentation (.pptx) and import that file."),
            path);
        return false;
    }
    if (!context.MakeWorkingCopy(path))
        return false;
    // A context that already holds a running PowerPoint reuses it, so registration and painters
    // are set up only when an instance has to be created.
    if (!context.application.IsOk()) {
        kxRegisterPresentationProgram();
        kxInstallPresentationPainters();
        if (!context.application.CreateInstance()) {
            context.errorText = _("Could not start Microsoft PowerPoint.");
            return false;
        }
    }
    KXPptPresentations presentations = context.application.GetPresentations();
    if (!presentations.IsOk()) {
        context.errorText = _("Error while importing from Presentation.");
        return false;
    }
    // PowerPoint gets the working copy, never the user's own path. The three zeros are false for
    // read-only, untitled and with-window, so the deck opens without a window.
    context.presentation = presentations.Open(context.GetWorkingCopy(), 0, 0, 0);
    if (!context.presentation.IsOk()) {
        context.errorText = _("Could not open input file.");
        return false;
    }
    return true;
}

void kxResetPptImport(KXPptImportContext& context)
{
    context.ResetWorkingCopy();
}

// The version is asked for once and kept in the context. A negative value means not yet known, so
// after a failed parse the next call asks again.
int kxGetPptMajorVersion(KXPptImportContext& context)
{
    int major = -1;
    if (context.version < 0 && context.application.IsOk() &&
        ParseMajorVersion(context.application.GetVersion(), major))
        context.version = major;
    return context.version;
}

// Needs a major version of 10 or more: "9.0" is refused and "10.0" accepted. A version that cannot
// be read counts as too old.
bool kxCanImportPptObjects(KXPptImportContext& context)
{
    int major = -1;
    return context.application.IsOk() && ParseMajorVersion(context.application.GetVersion(), major) && major > 9;
}

// False means the deck did not open or the chooser was dismissed. Once the slide import has
// started the result is true even if it was cancelled or failed, since a failure is shown to the
// user here. A nonzero flag means a new project; slides and resources may be null.
bool kxImportPowerPoint(wxWindow* parent, const wxString& path, CKXProject* project, int flag, int index,
                        std::vector<CKXSlide*>* slides, std::vector<CKXResourceItemInfo*>* resources)
{
    // Logging stays off for the whole run: failing automation calls reach neither the log nor
    // the screen; the run reports through its own error text.
    wxLogNull quiet;
    KXPptImportContext context(parent);
    if (!kxOpenPresentation(context, path)) {
        ShowError(context.errorText);
        return false;
    }
    if (parent)
        parent->Update();
    // Declared after the context: it goes first, storing the choice while the presentation lives.
    CKXImportPPTDialog chooser(parent, wxID_ANY, _("Import PowerPoint Presentation"), wxDefaultPosition,
                               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    chooser.CentreOnScreen(wxBOTH);
    chooser.SetPresentation(context.presentation);
    if (!kxCanImportPptObjects(context))
        chooser.ForceSlidesAsBackgrounds();
    if (chooser.ShowModal() != wxID_OK)
        return false;
    if (parent)
        parent->Update();
    context.slides = slides;
    context.resources = resources;
    const std::vector<int> indices = chooser.GetSelections();
    const bool asBackgrounds = chooser.IsSlideAsBackground();
    // Only a failure brings up the error text; a cancel stays silent. Notices gathered up to that
    // point are shown in either case.
    if (kxImportPptSlides(context, project, indices, flag != 0, index, asBackgrounds) == kxPPT_IMPORT_FAILED)
        ShowError(context.errorText);
    if (!context.notices.empty()) {
        wxString text = _("Some of what the presentation holds could not be kept as it is:");
        for (const wxString& notice : context.notices)
            text << "\n" << notice;
        wxMessageBox(text, kxPRODUCT_NAME, wxOK | wxCENTRE | wxICON_INFORMATION, nullptr);
    }
    return true;
}

// Takes zero-based deck indices, by value because they are sorted here. Stops at the first slide
// that fails or is cancelled, and does not take back slides added before it.
int kxImportPptSlides(KXPptImportContext& context, CKXProject* project, std::vector<int> indices, bool newProject,
                      int insertIndex, bool asBackgrounds)
{
    // The neutral mapping clears what an earlier run left and stays in force when the page setup
    // cannot be read.
    context.horizontalScale = context.verticalScale = 1.0;
    context.offsetX = context.offsetY = 0.0;
    context.newProject = newProject;
    context.insertIndex = insertIndex;
    context.project = project;
    context.currentSlide = nullptr;
    context.errorText.clear();
    context.notices.clear();
    if (!project)
        return kxPPT_IMPORT_DONE;

    context.progressDialog = std::make_unique<CKXProgressDialog>(
        _("Import Slides From PowerPoint"), _("Loading Presentation"), 100, nullptr,
        KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
    CKXProgressDialog& progress = *context.progressDialog;
    progress.CentreOnScreen(wxBOTH);
    progress.Update(0, wxString());
    progress.Show();
    progress.SetFocus();

    const KXPptPageSetup setup = context.presentation.GetPageSetup();
    if (setup.IsOk()) {
        const double slideWidth = setup.GetSlideWidth() * KXPptImportContext::kPointsToPixels;
        const double slideHeight = setup.GetSlideHeight() * KXPptImportContext::kPointsToPixels;
        if (newProject) {
            // A new project takes the deck's fitted size, so offsets stay 0. A 960 by 720 deck
            // fitted to 800 by 600 gets 800/960, about 0.83, on both axes; each axis has its own
            // scale because the fitted size is in whole pixels.
            const int w0 = int(slideWidth), h0 = int(slideHeight);
            const wxSize size = kxFitSlideSizeToDisplay(w0, h0, kxGetImportDisplaySize(context.parent));
            if (w0 > 0 && h0 > 0) {
                context.horizontalScale = double(size.x) / w0;
                context.verticalScale = double(size.y) / h0;
                project->SetSize(size.x, size.y);
            }
        } else if (slideWidth > 0 && slideHeight > 0) {
            // An existing project keeps its size: the deck is scaled evenly by the tighter axis
            // and centred. A 1280 by 720 deck in a 1024 by 768 project gives min(0.8, 1.07) = 0.8,
            // so it covers 1024 by 576 with offsets 0 and 96.
            const double scale = std::min(project->GetWidth() / slideWidth, project->GetHeight() / slideHeight);
            context.horizontalScale = context.verticalScale = scale;
            context.offsetX = (project->GetWidth() - slideWidth * scale) / 2;
            context.offsetY = (project->GetHeight() - slideHeight * scale) / 2;
        }
    }

    KXPptSlides slides = context.presentation.GetSlides();
    if (slides.IsOk()) {
        // Slides go in by deck order, whatever order they were selected in.
        std::sort(indices.begin(), indices.end());
        const int n = int(indices.size());
        const int count = int(slides.GetCount());
        for (int k = 0; k < n; ++k) {
            context.progress = k * 100 / n;
            if (!progress.Update(context.progress, wxString::Format(_("Processing Slide %d/%d"), k + 1, n))) {
                // The context owns the dialog, so it outlives this function and has to be hidden
                // on each early return.
                progress.Hide();
                return kxPPT_IMPORT_CANCELLED;
            }
            const int i = indices[size_t(k)];
            // An index outside the deck is passed over without an error.
            if (i < 0 || i >= count)
                continue;
            // PowerPoint counts from 1, so index 0 is Item(1).
            const int result = kxImportSlideBackground(context, slides.Item(i + 1), asBackgrounds);
            if (result != kxPPT_IMPORT_DONE) {
                progress.Hide();
                return result;
            }
        }
    }
    progress.Update(100, wxString());
    return kxPPT_IMPORT_DONE;
}

// Builds one project slide: name and notes, then shapes if wanted, then the background picture and
// the transition. The picture is exported in both modes; asBackgrounds only leaves out the shapes.
// A source slide that is not valid counts as done.
int kxImportSlideBackground(KXPptImportContext& context, const KXPptSlide& source, bool asBackgrounds)
{
    if (!source.IsOk())
        return kxPPT_IMPORT_DONE;
    KXPptSlide slide = source;
    CKXProject* project = context.project;
    const int width = project->GetWidth(), height = project->GetHeight();

    auto created = std::make_unique<CKXSlide>(project);
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    created->ApplyDefaults(defaults);
    const wxString name = slide.GetName();
    // The deck's own name is escaped as HTML text. The generated name uses the insertion index
    // before it is advanced below.
    created->SetName(IsMadeUpSlideName(name) ? kxFormatSlideName(context.insertIndex)
                                             : kxEscapeHTML(name, kxESCAPE_HTML_TEXT));
    created->SetDescription(SpeakerNotes(slide));
    context.deckSlide = int(slide.GetSlideIndex());
    // The plain pointer is taken before release() empties the unique_ptr. A negative result from
    // AddSlide means the project did not take the slide, so it is deleted here.
    CKXSlide* added = created.get();
    if (project->AddSlide(created.release(), context.insertIndex) < 0) {
        delete added;
        context.errorText = "Error while inserting slide into project";
        return kxPPT_IMPORT_FAILED;
    }
    context.currentSlide = added;
    // Moves on so the next slide lands behind this one: starting at 3, three slides go to 3, 4 and
    // 5.
    ++context.insertIndex;
    if (context.slides)
        context.slides->push_back(added);

    if (!asBackgrounds) {
        KXPptShapes shapes = slide.GetShapes();
        // A slide this busy is kept as one picture.
        if (kxCountPptShapes(shapes) < 500) {
            // Returning here leaves the slide in the project and in the caller's list, but without
            // background or transition.
            const int result = kxImportPptShapes(context, shapes);
            if (result != kxPPT_IMPORT_DONE)
                return result;
        }
    }

    // The picture of the deck's slide, at the size it is fitted to.
    const int left = kxRoundHalfAway(context.offsetX), top = kxRoundHalfAway(context.offsetY);
    // Taking the rounded margin off both sides keeps the picture centred: height 768 with top 96
    // gives 576. The floor of 1 keeps the export size positive.
    const int fittedWidth = std::max(1, width - 2 * left), fittedHeight = std::max(1, height - 2 * top);
    slide.Export(context.GetExportFile(), "png", fittedWidth, fittedHeight);
    wxImage picture;
    // A picture that does not load is no error; the slide simply gets no background.
    if (picture.LoadFile(context.GetExportFile(), wxBITMAP_TYPE_PNG) && picture.IsOk()) {
        auto* item = new CKXResourceItemInfo(4, 1);
        item->SetName(wxString::Format(_("Slide Background %d"), int(slide.GetSlideIndex())));
        item->SetFormat("png");
        item->SetSize(picture.GetWidth(), picture.GetHeight());
        // The item is deleted here if there is no table or the table refuses it. After that the
        // slide and the caller's list hold plain pointers to it.
        if (!project->GetResourcesTable() || !project->GetResourcesTable()->AddItem(item, context.GetExportFile(), false)) {
            delete item;
            context.errorText = "Error while adding resource into project";
            return kxPPT_IMPORT_FAILED;
        }
        added->SetBgImageAndRect(item, wxRect(left, top, fittedWidth, fittedHeight));
        if (context.resources)
            context.resources->push_back(item);
    }

    const KXPptSlideShowTransition transition = slide.GetSlideShowTransition();
    if (transition.IsOk()) {
        KXPptEntranceEffect effect;
        // An entry effect without a counterpart leaves the slide's effect alone. PowerPoint gives
        // seconds and the project takes milliseconds, so 1.5 becomes 1500.
        if (kxMapPptEntryEffect(int(transition.GetEntryEffect()), effect))
            added->SetEffect(std::make_unique<CKXEffect>(effect.type, int(transition.GetDuration() * 1000),
                                                         effect.direction));
        // Automation's true is -1. Without timed advance the slide's stored duration is left
        // untouched.
        if (transition.GetAdvanceOnTime() == -1)
            added->SetStoredDuration(int(transition.GetAdvanceTime() * 1000));
    }
    context.currentSlide = nullptr;
    return kxPPT_IMPORT_DONE;
}
