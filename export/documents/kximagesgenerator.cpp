/*
 * Run draws the slides one after another into staged files and lets FinishRun decide whether they
 * take their final names. The SCORM package is fed from steps queued by AfterCommit, so it refers
 * to final paths and not staged ones. SetOptions has to come first, because an empty output folder
 * ends the run.
 */
#include "export/documents/kximagesgenerator.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxfileutils.h"
#include "graphics/context/kxfreeimage.h"
#include "export/html5/kxscormpackage.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

CKXImagesGenerator::CKXImagesGenerator(CKXProject* project) : CKXDocumentGenerator(project) {}

bool CKXImagesGenerator::SetOptions(wxJSONValue options)
{
    if (!options.HasMember("output.location"))
        return false;
    m_outputLocation = options.ItemAt("output.location").AsString();
    m_options.Read(options);
    return true;
}

int CKXImagesGenerator::Run(CKXProgressManager* progress)
{
    if (!StartRun(progress, _("Images"), GetSCORMPackagePath()))
        return -1;
    // After a failure or stop an earlier export's pictures stay as they were and none of this
    // run's remain; a begun package is dropped without a zip.
    if (!FinishRun(ExportSlides()))
        return -1;
    // A package that fails to close also gives -1, although the pictures have passed FinishRun by
    // then.
    return EndPackage() ? 0 : -1;
}

bool CKXImagesGenerator::ExportSlides()
{
    if (!m_project) {
        m_errorMessage = "Project is not ready!";
        return false;
    }
    if (!wxDirExists(m_outputLocation)) {
        bool made;
        {
            // Silences the toolkit's own message for a failed Mkdir; the caller gets
            // m_errorMessage instead.
            wxLogNull quiet;
            made = !m_outputLocation.empty() &&
                   wxFileName::Mkdir(m_outputLocation, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        }
        if (!made) {
            m_errorMessage = _("Could not create output directory.");
            return false;
        }
    }
    LoadOptimizer();
    int n = 0;
    {
        wxCriticalSectionLocker lock(m_project->GetLock());
        n = m_project->GetSlideCount();
    }
    for (int i = 0; i < n; ++i) {
        // Integer percent of slides already done: three slides report 0, 33 and 66. With no slides
        // the loop is not entered, so nothing is divided by zero.
        if (!UpdateProgress(100 * i / n, wxString::Format(_("Writing slide %d..."), i + 1))) {
            m_errorMessage.clear();
            return false;
        }
        CKXSlide* slide = m_project->GetSlide(i);
        // A null slide is skipped but keeps its number, which leaves a gap in the file names.
        if (slide && !ExportSlide(slide, i))
            return false;
    }
    return true;
}

bool CKXImagesGenerator::ExportSlide(CKXSlide* slide, int index)
{
    const std::shared_ptr<fipImage> image = RenderSlide(slide, index + 1, _("Could not save as 256 colors image."));
    if (!image)
        return false;
    const wxString fileName =
        _("Slide") + wxString::Format("_%d", index + 1) + (m_options.IsJPEG() ? ".jpg" : ".png");
    const wxString path = wxFileName(m_outputLocation, fileName).GetFullPath();
    const wxString staged = StageOutput(path);
    if (!kxSaveDocumentImage(*image, staged, m_options)) {
        m_errorMessage = wxString::Format(_("Couldn't write to: [%s]"), path);
        return false;
    }
    OptimizeSlidePicture(staged, wxString::Format("Optimizing [%s]...", fileName));
    // Captures copies, since the step outlives this call. A picture the package refuses is logged
    // and does not fail the export.
    AfterCommit([this, path, fileName, title = slide->GetName()] {
        if (CKXScormPackage* package = Package()) {
            if (!package->AddFileItem(path, "Images/" + kxAsciiName(fileName), title, "asset", "org_1", false))
                wxLogError("%s", package->GetLastError());
        }
    });
    return true;
}
