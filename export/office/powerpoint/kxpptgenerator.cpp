/*
 * Builds a .pptx by driving PowerPoint slide by slide. Generate checks its input, reserves a
 * hidden save file, starts PowerPoint, fixes the page layout, adds an information slide and lets
 * ExportSlides do the rest. WriteSlideImage renders a slide to a temporary picture, places it and
 * puts the objects over it as shapes. SetupPageLayout has to come first, because its boxes give
 * the scale and origin that turn project pixels into points. Steps report kxDONE, kxSTOPPED or
 * kxFAILED upwards, with the reason for a failure in m_errorMessage.
 */
#include "export/office/powerpoint/kxpptgenerator.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "common/kxlog.h"
#include "common/kxproduct.h"
#include "core/kxfileutils.h"
#include "core/kxfontnames.h"
#include "document/kxdocumentui.h"
#include "export/office/kxofficesavefile.h"
#include "graphics/context/kxfreeimage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "export/office/powerpoint/kxpptshapes.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxeffect.h"

namespace {

constexpr long kLayoutTitleOnly = 11;
constexpr long kLayoutBlank = 12;
// One project pixel at 100 % is this many points.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// The slide name's and description's text sizes, and the height a band of its own needs for
// one line of it: the line and the text frame's insets above and below.
constexpr double kNamePoints = 32;
constexpr double kDescriptionPoints = 18;
double OneLineBand(double points)
{
    // A line is taken as 1.2 times the text size, plus 3.6 points of inset above and below: 32
    // points need 45.6, and 18 points need 28.8.
    return points * 1.2 + 2 * 3.6;
}
// The translucent blue of the slide name's and description's bands on full-screen slides.
wxColour BandColour()
{
    return wxColour(0, 0, 255, 90);
}

long OfficeRGB(const wxColour& colour)
{
    // Office keeps red in the lowest byte, the reverse of the usual RRGGBB notation: pure blue
    // becomes 16711680. Alpha has no place here and goes through Transparency.
    return long(colour.Red()) + long(colour.Green()) * 256 + long(colour.Blue()) * 65536;
}

// A rendered picture of 24 or 32 bits as an opaque wxImage (FreeImage keeps its rows bottom up).
wxImage ToWxImage(fipImage& picture)
{
    // Other depths, such as palette pictures, give an invalid image, which SaveSlidePng answers
    // with false.
    const unsigned bytes = picture.getBitsPerPixel() / 8;
    if (bytes != 3 && bytes != 4)
        return wxImage();
    const int width = static_cast<int>(picture.getWidth());
    const int height = static_cast<int>(picture.getHeight());
    // The pixels are not cleared first, as the loops below write each byte of them.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
        // The row pointer is fetched anew for each line because FreeImage pads rows to a multiple
        // of four bytes, so running on from the row before would drift.
        const BYTE* line = picture.getScanLine(unsigned(height - 1 - y));
        for (int x = 0; x < width; ++x, out += 3, line += bytes) {
            out[0] = line[FI_RGBA_RED];
            out[1] = line[FI_RGBA_GREEN];
            out[2] = line[FI_RGBA_BLUE];
        }
    }
    return image;
}

double Transparency(const wxColour& colour)
{
    // Office counts the other way round from alpha: 255 becomes 0 (opaque), 0 becomes 1
    // (invisible), and the bands' 90 becomes about 0.65.
    return 1.0 - colour.Alpha() / 255.0;
}

} // namespace

// Maps a slide's effect to PowerPoint's transition number. A null effect and kxEFFECT_NONE both
// give 0, no transition, and a type without a case of its own gets a random one.
long kxGetEntryEffect(const CKXEffect* effect)
{
    if (!effect)
        return 0;
    const int direction = effect->GetDirection();
    switch (effect->GetType()) {
    case kxEFFECT_NONE: return 0;
    case kxEFFECT_FADE: return 3849; // ppEffectFadeSmoothly
    case kxEFFECT_FLY:
    case kxEFFECT_PEEK:
        // Fly and peek share the cover transitions. A direction not listed, 2 among them, ends in
        // the default, to the right.
        switch (direction) {
        case 1: return 1282; // ppEffectCoverUp
        case 3: return 1281; // ppEffectCoverLeft
        case 4: return 1284; // ppEffectCoverDown
        case 5: return 1286; // ppEffectCoverRightUp
        case 6: return 1285; // ppEffectCoverLeftUp
        case 7: return 1288; // ppEffectCoverRightDown
        case 8: return 1287; // ppEffectCoverLeftDown
        default: return 1283; // ppEffectCoverRight
        }
    case kxEFFECT_WIPE:
        // The four straight directions are wipes. The diagonals 5 to 8 use the strips transitions
        // instead, because PowerPoint's wipes of this family have no diagonal form.
        switch (direction) {
        case 1: return 2818; // ppEffectWipeUp
        case 3: return 2817; // ppEffectWipeLeft
        case 4: return 2820; // ppEffectWipeDown
        case 5: return 2566; // ppEffectStripsRightUp
        case 6: return 2565; // ppEffectStripsLeftUp
        case 7: return 2568; // ppEffectStripsRightDown
        case 8: return 2567; // ppEffectStripsLeftDown
        default: return 2819; // ppEffectWipeRight
        }
    default: return 513; // ppEffectRandom
    }
}

long kxGetTransitionSpeed(int ms)
{
    // Turns a duration into PowerPoint's three speeds, 3 fast, 2 medium and 1 slow: 1500 ms is
    // still fast, 1501 to 2500 medium, 2501 slow.
    if (ms <= 1500)
        return 3;
    return ms <= 2500 ? 2 : 1;
}

CKXPptGenerator::CKXPptGenerator(CKXProject* project) : CKXDocumentGenerator(project)
{
    Reset();
}

CKXPptGenerator::~CKXPptGenerator()
{
    RemoveTemporaryFiles();
}

// Deletes the files first, since wxRmdir removes only an empty folder. The existence checks let it
// run again without harm, as happens when both Generate's cleanup and the destructor call it. The
// file list itself stays filled until Generate empties it.
void CKXPptGenerator::RemoveMediaFiles()
{
    for (const wxString& file : m_extraFiles)
        if (wxFileExists(file))
            wxRemoveFile(file);
    if (!m_mediaFolder.empty() && wxDirExists(m_mediaFolder))
        wxRmdir(m_mediaFolder);
    m_mediaFolder.clear();
}

void CKXPptGenerator::RemoveTemporaryFiles()
{
    RemoveMediaFiles();
    // The paths are cleared along with the files, so a later call does not touch a name that is no
    // longer ours. After a good save m_savePath is empty already; after a failed one this is what
    // deletes the hidden file.
    for (wxString* path : {&m_slideImagePath, &m_objectImagePath, &m_savePath}) {
        if (!path->empty() && wxFileExists(*path))
            wxRemoveFile(*path);
        path->clear();
    }
}

void CKXPptGenerator::Reset()
{
    m_outputFile.clear();
    m_template.clear();
    m_options = KXDocumentImageOptions();
    m_options.jpegQuality = 80;
    m_addDescription = false;
    m_addSlideName = true;
    m_advanceAuto = true;
    m_fullScreen = true;
    m_useNativeObject = true;
    m_errorMessage.clear();
}

void CKXPptGenerator::SetOptions(wxJSONValue options)
{
    // kxExportToPowerPoint reads "output_file" from the same JSON value to offer the finished
    // file, so this key has to stay the same in both places.
    kxReadOption(options, "output_file", m_outputFile);
    kxReadOption(options, "template", m_template);
    kxReadOption(options, "add_description", m_addDescription);
    kxReadOption(options, "add_slide_name", m_addSlideName);
    kxReadOption(options, "advance_auto", m_advanceAuto);
    kxReadOption(options, "full_screen", m_fullScreen);
    kxReadOption(options, "use_native_object", m_useNativeObject);
    m_options.ReadOffice(options, "color_option");
}

wxString CKXPptGenerator::GetTitle()
{
    return _("Export To Microsoft PowerPoint");
}

// Derived from the output path alone, so it gives a name whether or not a package was written; the
// caller uses it only after kxDONE.
wxString CKXPptGenerator::GetSCORMPackagePath() const
{
    return kxPackagePathBeside(m_outputFile);
}

bool CKXPptGenerator::kxSetPngSaveOptions(wxImage& image, const wxString& path)
{
    if (!image.IsOk())
        return false;
    // A PNG run leaves the compression to the optimiser at every level, 0 included: the
    // package deflates its parts anyway. Only a run without PNG slide pictures (level -1)
    // compresses here.
    if (!SavePng(image, path, m_options.pngOptLevel < 0 ? 9 : 0))
        return false;
    // Object pictures keep their own colours, so a greyscale run optimises them too.
    OptimizeOfficePicture(path, true, false);
    return true;
}

bool CKXPptGenerator::SaveSlidePng(wxImage& image, const wxString& path)
{
    if (!image.IsOk())
        return false;
    // Level 0 leaves the compression to the optimiser, so a slide picture gets it only when
    // the optimiser will really rewrite the file.
    if (!SavePng(image, path, OptimizesPictures() ? 0 : 9))
        return false;
    // The optimiser's outcome does not count: the picture is already saved, so the slide can go on
    // with it.
    OptimizePicture(path);
    return true;
}

bool CKXPptGenerator::SavePng(wxImage& image, const wxString& path, int zlibLevel)
{
    // The handler is added just once, as a second export in the same process finds it registered.
    // wxImage owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, zlibLevel);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

bool CKXPptGenerator::CreateSCORMPackage()
{
    // Takes the media files in m_extraFiles along with the presentation, so it has to run before
    // Generate returns and its cleanup deletes them.
    return PackageOutputFile(m_outputFile, _("Presentation"), m_extraFiles);
}

// Runs the whole export in an order that matters: leftovers go first, the input and the folder are
// checked before PowerPoint starts, and the layout is fixed before a slide is added. Once a
// presentation exists, the failing and stopped branches close it before they return. A stop leaves
// m_errorMessage empty.
int CKXPptGenerator::Generate(CKXProgressManager* progress)
{
    KXLoggingOff quiet;
    m_progress = progress;
    UpdateProgress(0, wxString());
    // Has to come before m_extraFiles is emptied below, because that list names the media files an
    // earlier run may have left.
    RemoveTemporaryFiles();
    m_errorMessage.clear();
    m_extraFiles.clear();
    // However the run ends, its media files go with it.
    struct MediaCleanup
    {
        CKXPptGenerator* generator;
        ~MediaCleanup() { generator->RemoveMediaFiles(); }
    } cleanup{this};
    if (!m_project) {
        m_errorMessage = _("Export unspecified project!");
        return kxFAILED;
    }
    if (m_outputFile.empty()) {
        m_errorMessage = _("Unspecified output file!");
        return kxFAILED;
    }
    if (kxGetFileExt(m_outputFile).Lower() != "pptx") {
        m_errorMessage = _("PowerPoint 97-2003 presentations (.ppt) are not written; choose a .pptx file.");
        return kxFAILED;
    }
    if (!kxMakeOfficeOutputFolder(m_outputFile)) {
        m_errorMessage = _("Could not create specified file path.");
        return kxFAILED;
    }
    // PowerPoint keeps an open presentation's file in use, which would stop the new file from
    // taking its place at the end. Answering no ends the run as a stop, with nothing changed on
    // disk at that path.
    if (kxIsPresentationOpen(m_outputFile)) {
        if (kxGetDocumentUI().Message(
                wxString::Format(_("%s is opening.\nDo you want to close it and continue?"), m_outputFile),
                kxPRODUCT_NAME, wxYES_NO, nullptr) != wxYES)
            return kxSTOPPED;
        kxCloseOpenPresentation(m_outputFile);
    }
    // The presentation goes to a hidden file beside the output; making it now tells whether
    // the folder can be written before PowerPoint is started, and leaves an earlier output as
    // it is until the new one is complete.
    m_savePath = kxReserveOfficeSaveFile(m_outputFile);
    if (m_savePath.empty()) {
        m_errorMessage = _("Could not create specified file. Access denied!");
        return kxFAILED;
    }
    // One picture file serves all slides and another all object pictures. Each is overwritten by
    // the next picture, so PowerPoint must have taken in its content before that.
    m_slideImagePath = kxCreatePrivateTempFileName(m_options.IsJPEG() ? "jpg" : "png");
    m_objectImagePath = kxCreatePrivateTempFileName("png");
    if (m_slideImagePath.empty() || m_objectImagePath.empty()) {
        m_errorMessage = _("Couldn't write image data");
        return kxFAILED;
    }

    if (!Start()) {
        m_errorMessage = "Could not start Microsoft PowerPoint.\nMake sure it is installed";
        return kxFAILED;
    }
    if (!NewPresentation(m_template)) {
        m_errorMessage = "Could not create new Presentation.";
        return kxFAILED;
    }
    // Stands as the message for steps that fail without one of their own; WriteSlideImage replaces
    // it where it knows more. Stops and success clear it again.
    m_errorMessage = _("Error while generating presentation.");
    if (!SetupPageLayout() || !AddInformationSlide()) {
        ClosePresentation();
        return kxFAILED;
    }
    kxRefreshSlideTimes(m_project);
    const int result = ExportSlides();
    if (result != kxDONE) {
        ClosePresentation();
        if (result == kxSTOPPED)
            m_errorMessage.clear();
        return result;
    }
    // The last point where the user can stop: from here on the presentation is saved and put in
    // place of an earlier output.
    if (!UpdateProgress(100, _("Saving..."))) {
        ClosePresentation();
        m_errorMessage.clear();
        return kxSTOPPED;
    }
    if (!SavePresentation()) {
        m_errorMessage = _("Could not save the presentation.");
        return kxFAILED;
    }
    m_errorMessage.clear();
    if (m_options.generateScorm && !CreateSCORMPackage())
        return kxFAILED;
    return kxDONE;
}

// Saves to the hidden file, closes the presentation and only then moves the file to the output
// path, because PowerPoint holds the file for as long as the presentation is open. SaveAs returns
// nothing, so success is judged by the commit alone.
bool CKXPptGenerator::SavePresentation()
{
    // The reserved file has done its work of holding the name and proving that the folder can be
    // written; PowerPoint now creates the file itself.
    wxRemoveFile(m_savePath);
    SaveAs(m_savePath);
    ClosePresentation();
    if (!kxCommitOfficeSaveFile(m_savePath, m_outputFile))
        return false;
    // Forgetting the path marks the file as delivered. On failure it stays set, and
    // RemoveTemporaryFiles deletes what is left.
    m_savePath.clear();
    return true;
}

int CKXPptGenerator::ExportSlides()
{
    if (!m_project)
        return kxFAILED;
    // With no optimiser loaded the level becomes -1, which makes kxSetPngSaveOptions compress the
    // object pictures itself at level 9 instead of 0.
    if (m_options.LoadsOptimizer())
        LoadOptimizer();
    else
        m_options.pngOptLevel = -1;
    m_slidePictures.Clear();
    KXProjectSlideRenderers projectItems;
    projectItems.Create(m_project);
    // Points at a local object, so it has to be reset before this method returns. That is why the
    // loop below leaves with break and not with return.
    m_projectItems = &projectItems;
    const auto& slides = m_project->GetSlideList();
    const int count = static_cast<int>(slides.size());
    int i = 0;
    int result = kxDONE;
    for (CKXSlide* slide : slides) {
        // Counts the slides already done: the third of eight reports 25, so 100 is left to the
        // saving step. A project without slides skips the loop and with it the division. The value
        // is kept in m_currentProgress for the calls made between objects, which only ask whether
        // to stop.
        const int progress = static_cast<int>(double(i) / count * 100);
        m_currentProgress = progress;
        if (!UpdateProgress(progress, wxString::Format(_("Exporting slide %d..."), i + 1))) {
            result = kxSTOPPED;
            break;
        }
        result = WriteSlideImage(slide, i + 1);
        if (result != kxDONE)
            break;
        ++i;
    }
    m_projectItems = nullptr;
    m_slidePictures.Clear();
    return result;
}

bool CKXPptGenerator::SetupPageLayout()
{
    // With the active area the layout fits the largest area any slide shows.
    m_areas.Measure(m_project, m_options);
    m_contentWidth = m_areas.MaxWidth();
    m_contentHeight = m_areas.MaxHeight();
    // Points per project pixel at the chosen ratio: 0.75 at 100 percent, so 1280 by 720 pixels
    // become 960 by 540 points.
    const double scale = m_options.ratio / 100.0 * kPointsPerPixel;
    const double w = m_contentWidth * scale;
    const double h = m_contentHeight * scale;
    if (m_fullScreen) {
        // The name and the description get bands of their own above and below the picture:
        // over it they would cover what the slide shows there (a question's title, a button).
        const double nameBand = m_addSlideName ? std::max(h / 12, OneLineBand(kNamePoints)) : 0;
        // For a picture of 960 by 540 points the name band is 45.6, as one line needs more than h
        // / 12 = 45, and the description band is 45. The slide then measures 960 by 630.6, with
        // the picture starting at 45.6.
        const double descriptionBand = m_addDescription ? std::max(h / 12, OneLineBand(kDescriptionPoints)) : 0;
        m_titleBox = {0, 0, w, nameBand};
        m_imageBox = {0, nameBand, w, h};
        m_descriptionBox = {0, nameBand + h, w, descriptionBand};
        return SetSlideSize(w, h + nameBand + descriptionBand);
    }
    // Room around the image for the bands, in the display's proportions.
    const double band = h / 10;
    // The gap separates the picture from the bands above it and is counted once, however many
    // bands there are. The factor 1.2 leaves a tenth of the picture's size free on each side.
    const double gap = 0.1 * h;
    const double neededWidth = 1.2 * w;
    const double neededHeight = 1.2 * h + (m_addSlideName ? band : 0) + (m_addDescription ? band : 0) +
                                (m_addSlideName || m_addDescription ? gap : 0);
    const wxSize mm = wxGetDisplaySizeMM();
    // Millimetres become points (72 / 25.4 is 360 / 127), though only the proportion of the two
    // counts here. A display that reports no size is taken as 4 to 3.
    const double dw = mm.x > 0 ? mm.x * 360.0 / 127.0 : 4.0;
    const double dh = mm.y > 0 ? mm.y * 360.0 / 127.0 : 3.0;
    double slideWidth = neededWidth;
    double slideHeight = neededHeight;
    // One side keeps the needed size and the other grows to the display's proportions, so nothing
    // is cut. With a 960 by 540 picture and both bands, 1152 by 810 is needed; a 16 to 9 display
    // widens that to 1440 by 810.
    if (dw / dh < neededWidth / neededHeight)
        slideHeight = neededWidth * dh / dw;
    else
        slideWidth = neededHeight * dw / dh;
    const double left = (slideWidth - neededWidth) / 2 + 0.1 * w;
    const double top = (slideHeight - neededHeight) / 2 + 0.1 * h;
    const double nameBand = m_addSlideName ? band : 0;
    const double descriptionBand = m_addDescription ? band : 0;
    m_titleBox = {left, top, w, band};
    m_descriptionBox = {left, top + nameBand, w, band};
    // Continuing that example, the name starts at 54, the description at 108 and the picture at
    // 216, ending at 756 with 54 points free below. A band that is switched off takes no room, so
    // what follows moves up.
    m_imageBox = {left, top + nameBand + descriptionBand + (nameBand + descriptionBand > 0 ? gap : 0), w, h};
    return SetSlideSize(slideWidth, slideHeight);
}

bool CKXPptGenerator::SetSlideTransition(KXPptSlide& pptSlide, CKXSlide* slide)
{
    const CKXEffect* effect = slide->GetEffect();
    // Without automatic advance and without an effect there is nothing to set, and the slide keeps
    // PowerPoint's own defaults.
    if (!m_advanceAuto && !effect)
        return true;
    KXPptSlideShowTransition transition = pptSlide.GetSlideShowTransition();
    if (!transition.IsOk())
        return false;
    if (m_advanceAuto) {
        // PowerPoint reads an advance time of 0 as "never": a slide of no duration still moves on.
        double seconds = slide->GetDuration() / 1000.0;
        if (seconds <= 0)
            seconds = 0.01;
        // Advancing on a click stays on beside the timer, so a viewer can move on before the
        // slide's time is over.
        if (!transition.SetAdvanceOnClick(kxMSO_TRUE) || !transition.SetAdvanceOnTime(kxMSO_TRUE) ||
            !transition.SetAdvanceTime(seconds))
            return false;
    }
    if (effect) {
        if (!transition.SetEntryEffect(kxGetEntryEffect(effect)) ||
            !transition.SetSpeed(kxGetTransitionSpeed(effect->GetDuration())))
            return false;
        // Older versions know only the speed.
        transition.SetDuration(effect->GetDuration() / 1000.0);
    }
    return true;
}

bool CKXPptGenerator::SetSlideBackgroundPicture(KXPptSlide& pptSlide, const wxString& file)
{
    KXPptShapeRange background = pptSlide.GetBackground();
    if (!background.IsOk())
        return false;
    KXPptFillFormat fill = background.GetFill();
    if (!fill.IsOk())
        return false;
    // The slide needs a background of its own before the picture goes into it. The master's shapes
    // are switched off because they would be drawn over a background picture.
    if (!pptSlide.SetFollowMasterBackground(kxMSO_FALSE) || !pptSlide.SetDisplayMasterShapes(kxMSO_FALSE))
        return false;
    fill.UserPicture(file);
    return true;
}

// Writes one slide: it renders and encodes the picture, places it, adds the name and description,
// and then adds the objects. The number counts from 1 within the project; in the presentation the
// slide comes one later, after the information slide. A failure or stop leaves a partly filled
// slide behind, which goes when Generate closes the presentation.
int CKXPptGenerator::WriteSlideImage(CKXSlide* slide, int number)
{
    if (!slide)
        return kxFAILED;
    KXPptSlide pptSlide = AddSlide(m_addSlideName ? kLayoutTitleOnly : kLayoutBlank);
    if (!pptSlide.IsOk() || !SetSlideTransition(pptSlide, slide))
        return kxFAILED;

    m_exportRect = m_areas.Area(slide);
    // Two rectangles are in play: m_exportRect is the area the slide takes up in the layout, and
    // crop the part of it the picture shows. They are the same unless only the active area is
    // exported.
    const wxRect crop = m_options.exportActiveArea ? slide->GetActiveWindowRect() : m_exportRect;
    // The picture is the slide alone: its objects go over it as shapes of their own.
    CKXSlideRenderer renderer(slide, false, kxOFFICE_SLIDE_FLAGS);
    if (m_options.exportActiveArea)
        renderer.SetFlags(kxOFFICE_ACTIVE_AREA_SLIDE_FLAGS);
    renderer.SetCachesBackground(false);
    // True-colour pictures are written without alpha (PNG through the object pictures' writer).
    const bool trueColourPng = !m_options.IsJPEG() && m_options.colorOption == 0;
    std::shared_ptr<fipImage> image =
        renderer.RenderToFipImage(m_options.Scale(), trueColourPng || m_options.DrawsWithoutAlpha());
    if (!image || !image->isValid()) {
        m_errorMessage = wxString::Format(_("Couldn't export slide: [%d]"), m_project->GetSlideIndex(slide) + 1);
        return kxFAILED;
    }
    if (!kxFinishDocumentSlide(*image, m_options.exportActiveArea ? &crop : nullptr, m_options,
                               _("Could not save as 256 colors image."), m_errorMessage))
        return kxFAILED;
    // A picture an earlier slide showed is not encoded again: the presentation keeps one copy
    // of equal bytes, and the encoding is most of a slide's time.
    KXEncodedPictureCache::Key key{};
    // The key is made from the finished picture, after cropping and colour reduction, so equal
    // keys stand for equal output. If none can be made, the picture is encoded without using or
    // filling the cache.
    const bool keyed = KXEncodedPictureCache::MakeKey(*image, key);
    bool saved = keyed && m_slidePictures.WriteTo(key, m_slideImagePath);
    if (!saved) {
        // True-colour PNG pictures go through the PNG writer of the object pictures, whose
        // compression matches the usual tools; palette and grey pictures keep their depth.
        if (trueColourPng) {
            wxImage picture = ToWxImage(*image);
            saved = SaveSlidePng(picture, m_slideImagePath);
        } else {
            saved = kxSaveDocumentImage(*image, m_slideImagePath, m_options);
            if (saved && m_options.Optimizes())
                OptimizePicture(m_slideImagePath);
        }
        if (saved && keyed)
            m_slidePictures.Keep(key, m_slideImagePath);
    }
    if (!saved) {
        m_errorMessage = _("Couldn't write image data");
        return kxFAILED;
    }

    // Points per project pixel, and the export area centred in the image rectangle.
    const wxRect& area = m_exportRect;
    // The content size is the largest of all slides, so every slide gets the same scale. With 0.75
    // points per pixel, a 640 pixel wide area in a 960 point box takes 480 points and starts 240
    // points from the box's left edge.
    m_scaleX = m_imageBox.width / m_contentWidth;
    m_scaleY = m_imageBox.height / m_contentHeight;
    const double x0 = (m_imageBox.width - m_scaleX * area.width) / 2 + m_imageBox.left;
    const double y0 = (m_imageBox.height - m_scaleY * area.height) / 2 + m_imageBox.top;
    KXPptShapes shapes = pptSlide.GetShapes();
    if (!shapes.IsOk())
        return kxFAILED;
    // The background fills the whole slide: it takes the picture only when nothing else does.
    const bool pictureFillsSlide = m_fullScreen && !m_addSlideName && !m_addDescription && !m_options.exportActiveArea;
    // If the background cannot take the picture, it is added as an ordinary shape instead, so the
    // slide does not fail for it.
    if (!pictureFillsSlide || !SetSlideBackgroundPicture(pptSlide, m_slideImagePath)) {
        // The picture is embedded and not linked, which allows the next slide to overwrite the
        // temporary file. Its offset is the crop's distance from the area: 20 pixels at 0.75 make
        // 15 points.
        KXPptShape picture = shapes.AddPicture(m_slideImagePath, kxMSO_FALSE, kxMSO_TRUE,
                                               x0 + m_scaleX * (crop.x - area.x), y0 + m_scaleY * (crop.y - area.y),
                                               m_scaleX * crop.width, m_scaleY * crop.height);
        if (!picture.IsOk())
            return kxFAILED;
    }
    // The point where project pixel (0, 0) falls, which may lie outside the slide: with an area
    // starting at pixel 100, x0 of 0 and a scale of 0.75 it is -75, and pixel 100 lands on 0.
    m_originX = x0 - m_scaleX * area.x;
    m_originY = y0 - m_scaleY * area.y;

    // The name and description first, under the slide's objects.
    if (m_addSlideName) {
        wxString name = slide->GetName();
        if (name.empty())
            name = kxFormatSlideName(number - 1);
        if (!AddSlideTitle(pptSlide, name, m_titleBox.left, m_titleBox.top, m_titleBox.width, m_titleBox.height))
            return kxFAILED;
    }
    if (m_addDescription) {
        wxString text = slide->GetDescription();
        text.Replace("\n", "\r\n");
        if (!AddSlideDescription(pptSlide, text, m_descriptionBox.left, m_descriptionBox.top, m_descriptionBox.width,
                                 m_descriptionBox.height))
            return kxFAILED;
    }

    // Objects shown over all slides first, each only on the slides its time span reaches. The
    // author may stop between any two objects, also those that are left out.
    if (CKXSlide* projectSlide = m_project->GetProjectSlide()) {
        // PowerPoint stacks later shapes above earlier ones, so the slide's own objects, added
        // after this loop, cover those shared by all slides.
        for (CKXControl* control : projectSlide->GetControls()) {
            if (!UpdateProgress(m_currentProgress, wxString()))
                return kxSTOPPED;
            if (slide->IsControlInTimeRange(control))
                if (const int result = ExportControl(control, slide, pptSlide, m_originX, m_originY, m_scaleX, m_scaleY);
                    result != kxDONE)
                    return result;
        }
    }
    for (CKXControl* control : slide->GetControls()) {
        if (!UpdateProgress(m_currentProgress, wxString()))
            return kxSTOPPED;
        if (const int result = ExportControl(control, slide, pptSlide, m_originX, m_originY, m_scaleX, m_scaleY);
            result != kxDONE)
            return result;
    }

    return kxDONE;
}

bool CKXPptGenerator::AddSlideTitle(KXPptSlide& pptSlide, const wxString& text, double left, double top,
                                    double width, double height)
{
    KXPptShapes shapes = pptSlide.GetShapes();
    if (!shapes.IsOk())
        return false;
    // The layout normally brings a title; one is added only where it is missing.
    if (shapes.GetHasTitle() == 0)
        shapes.AddTitle();
    KXPptShape title = shapes.GetTitle();
    KXPptTextFrame frame = title.GetTextFrame();
    // Automatic sizing is turned off before the measures are set, as the frame would otherwise fit
    // itself to its text and leave the band.
    if (!frame.IsOk() || !frame.SetAutoSize(0) || !title.SetLeft(left) || !title.SetTop(top) || !title.SetWidth(width) ||
        !title.SetHeight(height))
        return false;
    // The name stays readable over the slide picture.
    title.ZOrder(0);
    if (m_fullScreen && !SetShapeFill(title, BandColour()))
        return false;
    return SetShapeText(title, text, wxString(), kNamePoints, kxMSO_TRUE, kxMSO_FALSE);
}

bool CKXPptGenerator::AddSlideDescription(KXPptSlide& pptSlide, const wxString& text, double left, double top,
                                          double width, double height)
{
    double slideWidth = 0;
    double slideHeight = 0;
    if (!GetSlideSize(slideWidth, slideHeight))
        return false;
    KXPptShapes shapes = pptSlide.GetShapes();
    KXPptShape box = shapes.AddTextbox(1, left, top, width, height);
    KXPptTextFrame frame = box.GetTextFrame();
    // Here too the box must not grow with its text, or a long description would change the height
    // of its band.
    if (!frame.IsOk() || !frame.SetAutoSize(0))
        return false;
    if (m_fullScreen && !SetShapeFill(box, BandColour()))
        return false;
    return SetShapeText(box, text, wxString(), kDescriptionPoints, kxMSO_FALSE, kxMSO_FALSE);
}

int CKXPptGenerator::ExportControl(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox, double oy,
                                   double sx, double sy)
{
    // An object that is left out counts as done, because any other result would end the whole
    // export in WriteSlideImage.
    if (!control || control->GetKind() == kxCONTROL_FEEDBACK)
        return kxDONE;
    // A negative start time marks an object that waits for an event and has no place on the
    // timeline; the option decides whether such objects are exported.
    if (!m_options.showStartByEventCtrl && control->GetStartTime() < 0)
        return kxDONE;
    if (!UpdateProgress(m_currentProgress, wxString()))
        return kxSTOPPED;
    KXPptShapes shapes = pptSlide.GetShapes();
    if (!shapes.IsOk())
        return kxFAILED;
    const int kind = control->GetKind();
    if (kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO) {
        // Sound and video objects go to writers of their own and never reach the shape builder
        // below.
        return kind == kxCONTROL_AUDIO ? WriteControlAudio(control, slide, pptSlide, ox, oy, sx, sy)
                                       : WriteControlVideo(control, slide, pptSlide, ox, oy, sx, sy);
    }
    const CKXOfficeShapeBuilder builder(m_project, {m_useNativeObject, m_options.showStartByEventCtrl});
    // The writer is given callbacks for what only the generator can do: saving a picture, asking
    // for a stop and timing a shape. Pictures share m_objectImagePath, so each has to be inserted
    // before the next is saved. The lambdas refer to locals of this method, so the writer must not
    // outlive it.
    CKXPptShapeWriter writer(
        shapes, GetVersion(),
        [this](const wxImage& image, wxString& path) {
            wxImage copy = image;
            path = m_objectImagePath;
            return kxSetPngSaveOptions(copy, path);
        },
        [this] { return UpdateProgress(m_currentProgress, wxString()); },
        [&](KXPptShape& shape, CKXControl* object) { return AddObjectAnimation(shape, pptSlide, object, slide); });
    KXOfficeShape shape;
    // Taken before anything is written, so that comparing the counts afterwards tells whether this
    // object added shapes and which one is the last.
    const long before = shapes.GetCount();
    // The builder's origin is project pixel (0, 0); the slide's export area clips every object.
    if (builder.Describe(control, m_exportRect, sx * 96.0 / 72.0, shape)) {
        if (const int result = writer.WriteControl(shape, ox, oy, sx, sy); result != kxDONE)
            return result;
    } else if (builder.IsRenderedPicture(control)) {
        // A renderer that drew nothing leaves no picture for a sound to follow.
        return kxDONE;
    }
    const long count = shapes.GetCount();
    // When no shape was added this stays empty, and a clickable object then gets no click sound,
    // as there is nothing to attach it to.
    KXPptShape last = count > before ? shapes.Item(count) : KXPptShape();
    // The parts of a question or answer bring their sounds, as objects on the slide do.
    for (auto& [part, partShape] : writer.GetWrittenParts())
        if (const int result = WriteObjectSound(part, partShape, slide, pptSlide, ox, oy, sx, sy); result != kxDONE)
            return result;
    return WriteObjectSound(control, last, slide, pptSlide, ox, oy, sx, sy);
}

int CKXPptGenerator::WriteObjectSound(CKXControl* control, KXPptShape& shape, CKXSlide* slide, KXPptSlide& pptSlide,
                                      double ox, double oy, double sx, double sy)
{
    // A clickable object plays its sound on click; any other object's sound plays beside it.
    const int kind = control->GetKind();
    // Null for a control that is not a note, which is why the type is asked for only after the
    // pointer is tested.
    const auto* area = dynamic_cast<const CKXNote*>(control);
    const bool clicked =
        kind == kxCONTROL_BUTTON || (kind == kxCONTROL_INPUT && area && area->GetNoteType() == kxINPUT_MOUSE_CLICK);
    if (clicked)
        return shape.IsOk() ? WriteClickSound(control, shape) : kxDONE;
    return WriteAttachedAudio(control, slide, pptSlide, ox, oy, sx, sy);
}

// Cuts a rectangle to the export area: with an area of 100 by 100 at the origin, one at x 80 that
// is 50 wide keeps 20. Without an overlap the result is a default rectangle, so callers meet just
// one form of "nothing visible".
wxRect CKXPptGenerator::ClipToExportRect(const wxRect& rect) const
{
    if (m_exportRect.Contains(rect))
        return rect;
    const wxRect part = rect.Intersect(m_exportRect);
    return part.IsEmpty() ? wxRect() : part;
}

// Adds the opening slide with the project's name as title and a table of its details. Positions
// are tenths of the slide: the title spans 10 to 30 percent of the height and the table 40 to 90.
// It needs the slide size that SetupPageLayout has set.
bool CKXPptGenerator::AddInformationSlide()
{
    double w = 0;
    double h = 0;
    if (!GetSlideSize(w, h))
        return false;
    // Text sizes follow the slide's width so that the slide looks alike at any size: a width of
    // 500 points gives 24 and 16 point text, 960 gives about 46 and 31.
    const double k = w * 0.002;
    KXPptSlide slide = AddSlide(kLayoutTitleOnly);
    if (!slide.IsOk())
        return false;
    KXPptShapes shapes = slide.GetShapes();
    if (!shapes.IsOk())
        return false;
    if (shapes.GetHasTitle() == 0)
        shapes.AddTitle();
    KXPptShape title = shapes.GetTitle();
    if (!title.IsOk() || !title.SetLeft(w / 10) || !title.SetTop(h / 10) || !title.SetWidth(w * 8 / 10) ||
        !title.SetHeight(h * 2 / 10))
        return false;
    const wxString name = m_project ? m_project->GetName() : wxString();
    if (!SetShapeText(title, name, wxString(), 24 * k, kxMSO_TRUE, kxMSO_FALSE))
        return false;

    KXPptShape tableShape = shapes.AddTable(4, 2, w / 10, h * 4 / 10, w * 8 / 10, h * 5 / 10);
    // Before PowerPoint 2007 the table's line is set to a colour with alpha 0, which makes it
    // fully transparent.
    if (GetVersion() < 12)
        SetShapeLine(tableShape, wxColour(255, 255, 255, 0));
    KXPptTable table = tableShape.GetTable();
    if (!table.IsOk())
        return false;
    // The two columns take three and five tenths of the slide's width, together the eight tenths
    // given to the table.
    if (!SetTableColumnWidth(table, 1, w * 3 / 10) || !SetTableColumnWidth(table, 2, w * 5 / 10))
        return false;
    wxString description = m_project ? m_project->GetDescription() : wxString();
    description.Replace("\n", "\r\n");
    // The first column holds the labels and the second the values. Rows and columns count from 1,
    // and a further row also needs a larger row count in AddTable above.
    const struct
    {
        long row;
        long column;
        wxString text;
    } cells[] = {
        {1, 1, _("Project Name:")},
        {2, 1, _("Description:")},
        {3, 1, _("Author:")},
        {4, 1, _("Copyright:")},
        {1, 2, name},
        {2, 2, description},
        {3, 2, m_project ? m_project->GetAuthor() : wxString()},
        {4, 2, m_project ? m_project->GetCopyright() : wxString()},
    };
    for (const auto& cell : cells)
        if (!SetTableCellText(table, cell.row, cell.column, cell.text, wxString(), 16 * k, kxMSO_FALSE, kxMSO_FALSE))
            return false;
    return true;
}

// Writes text, top and left aligned, into a shape or table cell. False means that one of the
// automation objects could not be had; a refused setting is passed over and leaves the text with
// its former look.
bool CKXPptGenerator::SetShapeText(KXPptShape& shape, const wxString& text, const wxString& fontName, double size,
                                   long bold, long italic)
{
    KXPptTextFrame frame = shape.GetTextFrame();
    if (!frame.IsOk())
        return false;
    frame.SetVerticalAnchor(1);
    KXPptTextRange range = frame.GetTextRange();
    if (!range.IsOk())
        return false;
    KXPptParagraphFormat paragraph = range.GetParagraphFormat();
    if (!paragraph.IsOk())
        return false;
    paragraph.SetAlignment(1);
    // The text goes in before the font is fetched, so size, bold and italic apply to the new text
    // and not to what was there before.
    range.SetText(text);
    KXPptFont font = range.GetFont();
    if (!font.IsOk())
        return false;
    // Each write is best effort: only the objects must be there.
    font.SetSize(size);
    font.SetBold(bold);
    font.SetItalic(italic);
    // An empty name leaves the typeface the shape already has, for example the template's.
    if (!fontName.empty())
        font.SetName(kxGetLocalFontFaceName(fontName));
    return true;
}

bool CKXPptGenerator::SetTableCellText(KXPptTable& table, long row, long column, const wxString& text,
                                       const wxString& fontName, double size, long bold, long italic)
{
    KXPptCell cell = table.Cell(row, column);
    if (!cell.IsOk())
        return false;
    KXPptShape shape = cell.GetShape();
    // A cell is reached through its shape, so it takes the same path as a title or text box.
    return shape.IsOk() && SetShapeText(shape, text, fontName, size, bold, italic);
}

bool CKXPptGenerator::SetTableColumnWidth(KXPptTable& table, long column, double width)
{
    KXPptColumns columns = table.GetColumns();
    if (!columns.IsOk())
        return false;
    KXPptColumn item = columns.Item(column);
    return item.IsOk() && item.SetWidth(width);
}

bool CKXPptGenerator::SetShapeFill(KXPptShape& shape, const wxColour& colour)
{
    KXPptFillFormat fill = shape.GetFill();
    if (!fill.IsOk())
        return false;
    KXPptColorFormat fore = fill.GetForeColor();
    // Colour and transparency are set apart because Office's colour value has no alpha. The fill
    // is made visible last, as a new text box may have none showing.
    return fore.IsOk() && fore.SetRGB(OfficeRGB(colour)) && fill.SetTransparency(Transparency(colour)) &&
           fill.SetVisible(kxMSO_TRUE);
}

bool CKXPptGenerator::SetShapeLine(KXPptShape& shape, const wxColour& colour)
{
    // The line is one point wide, and an alpha of 0 leaves it present but unseen, which
    // AddInformationSlide relies on for its table.
    KXPptLineFormat line = shape.GetLine();
    if (!line.IsOk() || !line.SetWeight(1) || !line.SetTransparency(Transparency(colour)) || !line.SetVisible(kxMSO_TRUE))
        return false;
    KXPptColorFormat fore = line.GetForeColor();
    return fore.IsOk() && fore.SetRGB(OfficeRGB(colour));
}
