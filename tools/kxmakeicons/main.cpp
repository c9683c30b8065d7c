// kxmakeicons THEME_DIR MAP_FILE OUT_DIR
// Writes the program's icon files from a freedesktop icon theme: for every line of the map
// (our base name, then the theme's <context>/<name>), the sizes 12, 16, 24, 32 and 48 in
// the normal, disabled ("_d") and highlighted ("_h") states, and an unsized file at 16.
// Exits with 1 when the map names an icon the theme lacks, so a wrong map breaks the build.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

namespace {

// Reads the map line by line, picks the best fitting theme picture for each target size, scales it
// and saves it in its three states. The theme's sizes are gathered once and sorted ascending, and
// the choice of picture depends on that order. A bad line, a missing icon or a failed save is
// reported and counted while the run goes on, so one run can show several problems. Setup errors
// end it at once with 2.
struct TargetSize
{
    int pixels;
    const char* suffix;
};

constexpr TargetSize kTargets[] = {{12, "_12"}, {16, "_16"}, {24, "_24"}, {32, "_32"}, {48, "_48"}};

// The "NxN" folders of the theme, smallest first.
std::vector<int> ThemeSizes(const wxString& themeDir)
{
    std::vector<int> sizes;
    wxDir dir(themeDir);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name)) {
        // ToLong succeeds only when the whole text is a number. So 48x48 is kept, 48x32 fails the
        // equality test, and names like "scalable" or "24x24@2" are dropped.
        long width = 0;
        long height = 0;
        if (name.BeforeFirst('x').ToLong(&width) && name.AfterFirst('x').ToLong(&height) && width == height)
            sizes.push_back(static_cast<int>(width));
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

wxString ThemeFile(const wxString& themeDir, int size, const wxString& icon)
{
    return wxString::Format("%s/%dx%d/%s.png", themeDir, size, size, icon);
}

// The smallest picture that is at least pixels wide, else the largest there is.
wxImage LoadAtSize(const wxString& themeDir, const std::vector<int>& sizes, const wxString& icon, int pixels)
{
    // Sizes must be ascending. With 16, 22 and 32 present, a request for 24 stops at 32 and scales
    // down, while 48 runs off the end and scales 32 up. Zero means no folder had the icon, and the
    // caller gets an invalid image.
    int chosen = 0;
    for (const int size : sizes) {
        if (!wxFileName::FileExists(ThemeFile(themeDir, size, icon)))
            continue;
        chosen = size;
        if (size >= pixels)
            break;
    }
    wxImage image;
    if (chosen == 0 || !image.LoadFile(ThemeFile(themeDir, chosen, icon), wxBITMAP_TYPE_PNG))
        return wxImage();
    // Guarantees an alpha channel, opaque unless the picture had a mask, so the scaled and
    // disabled versions keep their transparency in one form.
    if (!image.HasAlpha())
        image.InitAlpha();
    if (chosen != pixels)
        image.Rescale(pixels, pixels, wxIMAGE_QUALITY_HIGH);
    return image;
}

wxImage Disabled(const wxImage& image)
{
    wxImage grey = image.ConvertToGreyscale();
    if (!grey.HasAlpha())
        grey.InitAlpha();
    unsigned char* alpha = grey.GetAlpha();
    // Dims to 45 percent in whole numbers: opaque 255 becomes 114, and fully transparent pixels
    // stay 0.
    for (int i = 0, n = grey.GetWidth() * grey.GetHeight(); i < n; ++i)
        alpha[i] = static_cast<unsigned char>(alpha[i] * 45 / 100);
    return grey;
}

bool Save(const wxImage& image, const wxString& outDir, const wxString& fileName)
{
    const wxString path = outDir + "/" + fileName;
    if (image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return true;
    std::fprintf(stderr, "kxmakeicons: cannot write %s\n", static_cast<const char*>(path.utf8_str()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kxmakeicons THEME_DIR MAP_FILE OUT_DIR\n");
        return 2;
    }
    wxInitializer init;
    if (!init.IsOk())
        return 2;
    // PNG loading and saving both need this handler; wxImage takes ownership of it.
    wxImage::AddHandler(new wxPNGHandler);

    const wxString themeDir = wxString::FromUTF8(argv[1]);
    const wxString outDir = wxString::FromUTF8(argv[3]);
    wxTextFile map(wxString::FromUTF8(argv[2]));
    // wxPATH_MKDIR_FULL creates missing parents and accepts a folder that already exists.
    if (!map.Open() || !wxFileName::Mkdir(outDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 2;
    const std::vector<int> sizes = ThemeSizes(themeDir);

    int failures = 0;
    for (wxString line = map.GetFirstLine(); !map.Eof(); line = map.GetNextLine()) {
        line.Trim(false).Trim(true);
        if (line.empty() || line.StartsWith("#"))
            continue;
        const wxArrayString fields = wxStringTokenize(line, " \t", wxTOKEN_STRTOK);
        if (fields.size() != 2) {
            std::fprintf(stderr, "kxmakeicons: bad line: %s\n", static_cast<const char*>(line.utf8_str()));
            ++failures;
            continue;
        }
        const wxString& name = fields[0];
        for (const TargetSize& target : kTargets) {
            const wxImage image = LoadAtSize(themeDir, sizes, fields[1], target.pixels);
            if (!image.IsOk()) {
                std::fprintf(stderr, "kxmakeicons: the theme has no %s\n", static_cast<const char*>(fields[1].utf8_str()));
                ++failures;
                // Leaves only this icon's sizes: if one size finds no picture, the others would
                // repeat the same message.
                break;
            }
            const wxString base = name + target.suffix;
            bool saved = Save(image, outDir, base + ".png") && Save(Disabled(image), outDir, base + "_d.png") &&
                         Save(image.ChangeLightness(130), outDir, base + "_h.png");
            // The unsized files reuse the 16 pixel image. They are skipped when a sized save
            // failed, so each target adds at most one failure.
            if (saved && target.pixels == 16)
                saved = Save(image, outDir, name + ".png") && Save(Disabled(image), outDir, name + "_d.png") &&
                        Save(image.ChangeLightness(130), outDir, name + "_h.png");
            if (!saved)
                ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
