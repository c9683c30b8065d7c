#include "export/office/powerpoint/kxpptgenerator.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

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
    return kxPackagePathBeside(m_outputFile);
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
    return PackageOutputFile(m_outputFile, _("Presentation"));
}

int CKXPptGenerator::Generate(CKXProgressManager* progress)
{
    m_progress = progress;
    m_errorMessage = _("Could not start Microsoft PowerPoint.\nMake sure it is installed");
    return kxFAILED;
}
