#include "export/office/powerpoint/kxpptgenerator.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "export/html5/kxscormpackage.h"
#include "model/project/kxproject.h"

CKXPptGenerator::CKXPptGenerator(CKXProject* project) : CKXDocumentGenerator(project)
{
    Reset();
}

CKXPptGenerator::~CKXPptGenerator() = default;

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

wxString CKXPptGenerator::GetSCORMPackagePath() const
{
    if (m_outputFile.empty())
        return wxString();
    const wxFileName output(m_outputFile);
    wxFileName package = wxFileName::DirName(output.GetPath());
    package.AppendDir("SCORM_PACKAGE");
    package.SetName(output.GetName());
    package.SetExt("zip");
    return package.GetFullPath();
}

bool CKXPptGenerator::kxSetPngSaveOptions(wxImage& image, const wxString& path)
{
    if (!image.IsOk())
        return false;
    // Level 0 leaves the compression to the optimiser, so it is used only when the optimiser
    // will really rewrite the file; otherwise the picture would stay uncompressed.
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, OptimizesPictures() ? 0 : 9);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL, 9);
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return false;
    OptimizePicture(path);
    return true;
}

bool CKXPptGenerator::CreateSCORMPackage()
{
    const wxJSONValue& settings = m_options.scormOptions;
    wxString itemTitle = kxDocumentProjectName(m_project);
    kxReadOption(settings, "item_title", itemTitle);
    CKXDocumentScorm scorm;
    if (!scorm.Begin(m_project, settings, _("Presentation"), GetSCORMPackagePath(), m_errorMessage))
        return false;
    const wxString name = kxAsciiName(wxFileName(m_outputFile).GetFullName());
    if (!scorm.Package()->AddFileItem(m_outputFile, name, itemTitle, "asset", "org_1", false)) {
        m_errorMessage = _("Generating SCORM package error.\n") + scorm.Package()->GetLastError();
        return false;
    }
    return scorm.End(m_errorMessage);
}

int CKXPptGenerator::Generate(CKXProgressManager* progress)
{
    m_progress = progress;
    m_errorMessage = _("Could not start Microsoft PowerPoint.\nMake sure it is installed");
    return kxFAILED;
}
