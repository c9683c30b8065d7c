// The PowerPoint export: one generator per run drives PowerPoint through automation and builds
// a presentation of an information slide and one slide per project slide, saved as ".pptx"
// and, when asked, wrapped in a SCORM package beside it.
//
// One generator per export: construct, SetOptions, Generate once, read the results, destroy.
// The presentation is saved to a hidden file beside the output and renamed into place only
// once it was saved as a valid package, so a failed or stopped run leaves an earlier file as
// it was. GUI thread; it shows no window itself except the question about an open copy of the
// output (progress and stop go through the progress manager).
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "export/documents/kxdocumentexport.h"
#include "export/documents/kxpicturecache.h"
#include "export/office/powerpoint/kxpptautomation.h"
#include "platform/json/jsonvalue.h"

class CKXControl;
class CKXEffect;
class CKXProgressManager;
class CKXProject;
class CKXSlide;
class wxImage;

// PowerPoint's slide transition (PpEntryEffect) for a slide's entrance effect; 0 for none.
long kxGetEntryEffect(const CKXEffect* effect);
// PowerPoint's transition speed for an effect lasting ms: 3 fast, 2 medium, 1 slow.
long kxGetTransitionSpeed(int ms);

class CKXPptGenerator : public CKXPptAutomation, public CKXDocumentGenerator
{
public:
    // Results of Generate and of each step: 0 done, 1 stopped by the user (or an open copy
    // of the output the user would not close), -1 failed with the text in GetLastError.
    static constexpr int kxDONE = 0;
    static constexpr int kxSTOPPED = 1;
    static constexpr int kxFAILED = -1;

    explicit CKXPptGenerator(CKXProject* project);
    ~CKXPptGenerator();

    // The option fields back to their first values.
    void Reset();
    // Each member taken only when present with its type; anything else keeps the field.
    // "scorm_options" is taken only when "generate_scorm" is true.
    void SetOptions(wxJSONValue options);
    int Generate(CKXProgressManager* progress = nullptr);
    // The slide loop: 0, 1 when the user stopped, or a failure.
    int ExportSlides();
    wxString GetLastError() const { return m_errorMessage; }
    // "Export To Microsoft PowerPoint", translated: the caption of the run's questions.
    static wxString GetTitle();
    // <output's folder>/SCORM_PACKAGE/<output's name>.zip; empty without an output.
    wxString GetSCORMPackagePath() const;

    // The generator's PNG writer for object pictures: uncompressed in a run with PNG slide
    // pictures (optimisation level 0 or more), zlib level 9 otherwise; the optimiser, when
    // loaded, then rewrites it from level 1 on. False when the image is not valid or cannot
    // be saved.
    bool kxSetPngSaveOptions(wxImage& image, const wxString& path);

    // The slide about the project that opens every presentation: its name as the title over a
    // table of name, description, author and copyright, all sized from the slide's width.
    bool AddInformationSlide();
    // Text into a shape at the top left, in size points with bold and italic as -1 or 0; an
    // empty font name keeps the shape's font. False when the shape has no text to write to.
    bool SetShapeText(KXPptShape& shape, const wxString& text, const wxString& fontName, double size, long bold,
                      long italic);
    bool SetTableCellText(KXPptTable& table, long row, long column, const wxString& text, const wxString& fontName,
                          double size, long bold, long italic);
    bool SetTableColumnWidth(KXPptTable& table, long column, double width);
    bool SetShapeFill(KXPptShape& shape, const wxColour& colour);
    bool SetShapeLine(KXPptShape& shape, const wxColour& colour);

    // rect unchanged when the slide being written holds it whole, else the part of it on that
    // slide (empty when none is): where the object exporters place their shapes.
    wxRect ClipToExportRect(const wxRect& rect) const;

    // Where project pixels land on the slide being written: slide point = origin + pixel x
    // scale. Set for each slide before its objects are written.
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }

    // The object's shape on the slide being written, with its children, formatting and
    // timing: 0 (also when the object is left out), 1 stopped, -1 failed.
    int ExportControl(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox, double oy, double sx,
                      double sy);
    // The object's entrance and exit, and the play and stop of media, on the slide's
    // timeline; false when PowerPoint refuses a member the timing needs.
    bool AddObjectAnimation(KXPptShape& shape, KXPptSlide& pptSlide, CKXControl* control, CKXSlide* slide);

    // Media of an object converted beside the output and put on the slide: an audio object as
    // an MP3 and a video object as a WMV media shape at its place, another object's sound as
    // an MP3 icon beside it, a button's sound as a WAV played on click. 0 (also with nothing
    // to add, or when the author chose to go on without a medium that failed), 1 stopped,
    // -1 failed.
    int WriteControlAudio(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox, double oy, double sx,
                          double sy);
    int WriteControlVideo(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox, double oy, double sx,
                          double sy);
    int WriteAttachedAudio(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox, double oy, double sx,
                           double sy);
    int WriteClickSound(CKXControl* control, KXPptShape& shape);
    // The object's sound: on a click of shape (the last one written for it, empty for none)
    // for a button or click area, else an icon beside the object.
    int WriteObjectSound(CKXControl* control, KXPptShape& shape, CKXSlide* slide, KXPptSlide& pptSlide, double ox,
                         double oy, double sx, double sy);
    // The media files converted during the run, each once, into a private folder; they are
    // gone once the run has ended (the presentation and its package carry them).
    const std::vector<wxString>& GetExtraFiles() const { return m_extraFiles; }

    // The slide's name in its title placeholder (brought to the front) and its description in
    // a text box, at the given rectangle in points; on full-screen slides each gets a
    // translucent band. False when PowerPoint refuses a member.
    bool AddSlideTitle(KXPptSlide& pptSlide, const wxString& text, double left, double top, double width, double height);
    bool AddSlideDescription(KXPptSlide& pptSlide, const wxString& text, double left, double top, double width,
                             double height);

    // The options, as SetOptions left them.
    const wxString& GetOutputFile() const { return m_outputFile; }
    const wxString& GetTemplate() const { return m_template; }
    const KXDocumentImageOptions& GetImageOptions() const { return m_options; }
    bool IsAddDescription() const { return m_addDescription; }
    bool IsAddSlideName() const { return m_addSlideName; }
    bool IsAdvanceAuto() const { return m_advanceAuto; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsUseNativeObject() const { return m_useNativeObject; }

private:
    // A true-colour slide picture: compressed unless the optimiser will rewrite it.
    bool SaveSlidePng(wxImage& image, const wxString& path);
    static bool SavePng(wxImage& image, const wxString& path, int zlibLevel);
    enum class MediaKind { Audio, Video, ClickSound };
    // The object's resource converted once per run into the file named for kind; 0 with path
    // set when it is ready, 0 with path empty when there is nothing to add, 1 stopped. A
    // failure is logged under method, the writer that asked.
    int ConvertMedia(CKXControl* control, MediaKind kind, const char* method, wxString& path);
    // The media shape at the object's place, with its timing.
    int WriteMediaObject(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, MediaKind kind, double ox,
                         double oy, double sx, double sy);
    // A project-wide medium is put only on the slide where it starts.
    bool StartsOnSlide(CKXControl* control, CKXSlide* slide) const;
    bool CreateSCORMPackage();
    // The slide size and the image, title and description rectangles, in points.
    bool SetupPageLayout();
    int WriteSlideImage(CKXSlide* slide, int number);
    // Advance timing and the entrance transition; false when a put other than the duration fails.
    bool SetSlideTransition(KXPptSlide& pptSlide, CKXSlide* slide);
    // The picture as the slide's background in place of the master's; false when it cannot be.
    bool SetSlideBackgroundPicture(KXPptSlide& pptSlide, const wxString& file);
    // The presentation saved to the hidden file and put in place once it opens as a package.
    bool SavePresentation();
    void RemoveTemporaryFiles();
    // The converted media files and their private folder: the presentation embeds its media,
    // so nothing of them stays once the run has ended.
    void RemoveMediaFiles();

    struct Box
    {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
    };

    wxString m_outputFile;
    wxString m_template;
    bool m_addDescription = false;
    bool m_addSlideName = true;
    bool m_advanceAuto = true;
    bool m_fullScreen = true;
    bool m_useNativeObject = true;

    Box m_imageBox;
    Box m_titleBox;
    Box m_descriptionBox;
    wxRect m_exportRect; // the slide being written, in project pixels
    int m_contentWidth = 1; // pixels
    int m_contentHeight = 1;
    KXSlideAreas m_areas;
    double m_originX = 0;
    double m_originY = 0;
    double m_scaleX = 1;
    double m_scaleY = 1;
    KXProjectSlideRenderers* m_projectItems = nullptr; // during ExportSlides only
    wxString m_slideImagePath;
    KXEncodedPictureCache m_slidePictures; // this run's, by what they show
    wxString m_objectImagePath; // one file for every object picture, rewritten for each
    int m_currentProgress = 0;
    std::vector<wxString> m_extraFiles;
    wxString m_mediaFolder; // the private folder the media files are converted into, per run
    wxString m_savePath; // the hidden file the presentation is saved to before it is renamed
};
