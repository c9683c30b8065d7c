// Draws a 1920 x 1080 slide (a background screenshot and 20 objects: filled shapes and
// pictures) with the slide renderer, 100 times at full size and 100 times at thumbnail
// scale, into a new bitmap each time and into one kept (run it again with
// GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864 to
// see what fresh memory still costs); then makes the thumbnails of 100 screenshots through a resources table, beside
// ImageMagick's "convert -thumbnail 80x60" on the same pictures as files, in one run on one
// machine. The convert side includes its process start; each side's CPU time is printed too.
// Usage: bench_model_slide [renders] [pictures]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/styles/kxfillstyle.h"

namespace fs = std::filesystem;

namespace {

using kxbench::CpuSeconds;
using kxbench::Seconds;

// A screenshot-like picture: flat panels of colour, as windows mostly are.
wxImage MakeScreenshot(int seed)
{
    wxImage image(1920, 1080);
    unsigned char* data = image.GetData();
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            unsigned char* p = data + (static_cast<size_t>(y) * 1920 + x) * 3;
            p[0] = static_cast<unsigned char>((x / 64 * 40 + seed) & 0xFF);
            p[1] = static_cast<unsigned char>((y / 36 * 25) & 0xFF);
            p[2] = static_cast<unsigned char>(((x / 240 + y / 135) * 30) & 0xFF);
        }
    return image;
}

CKXResourceItemInfo* AddPicture(CKXProject& project, const wxImage& image)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    return project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1) ? item : nullptr;
}

// Each render with a new renderer, as the callers make them; into a new bitmap each time or
// into one kept from the last render.
void BenchRender(CKXSlide* slide, double scale, int renders, bool keepTarget)
{
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    CKXGraphicsBitmap target;
    for (int i = 0; i < renders; ++i) {
        CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
        if (keepTarget ? !renderer.RenderInto(target, scale) : renderer.RenderToBitmap(scale).IsNull()) {
            std::fprintf(stderr, "render failed\n");
            return;
        }
    }
    std::printf("slide at scale %.3f, %s: %.2f ms a render (CPU %.2f ms)\n", scale,
                keepTarget ? "target kept" : "new target ", Seconds(t0) * 1000 / renders,
                (CpuSeconds(RUSAGE_SELF) - cpu0) * 1000 / renders);
}

} // namespace

int main(int argc, char** argv)
{
    const int renders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int pictures = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    wxInitializer init;
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_slide";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::printf("load average %s\n", kxbench::LoadAverage().c_str());

    KXSingleton<KXConfig>::Get()->InitConfigurations();
    {
        CKXProject project;
        if (project.Create(wxString::FromUTF8((dir / "p.lwproj").string()), true, "Bench", wxString()) != 0)
            return 1;
        project.SetSize(1920, 1080);
        auto* slide = new CKXSlide(&project);
        project.AddSlide(slide);
        slide->SetBgImageAndRect(AddPicture(project, MakeScreenshot(0)), wxRect(0, 0, 1920, 1080));
        wxImage small(200, 150);
        small.SetRGB(wxRect(0, 0, 200, 150), 30, 120, 200);
        CKXResourceItemInfo* picture = AddPicture(project, small);
        for (int i = 0; i < 20; ++i) {
            const bool shape = i % 2 == 0;
            std::unique_ptr<CKXControl> control =
                KXControlFactory::Get()->CreateControl(shape ? kxCONTROL_NOTE : kxCONTROL_IMAGE);
            control->SetRect(wxRect(80 + (i % 5) * 360, 80 + (i / 5) * 240, 300, 200));
            control->SetStartTime(0);
            if (shape)
                control->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xC0FFCC00u));
            else
                static_cast<CKXControlImage*>(control.get())->SetImage(picture);
            slide->AddTopLevelControl(control.release());
        }
        for (const bool keep : {false, true}) {
            BenchRender(slide, 1.0, renders, keep);
            BenchRender(slide, 80.0 / 1920, renders, keep);
        }
    }

    std::vector<std::string> files;
    {
        wxSQLiteDatabase db;
        db.Open((dir / "thumbs.db").string(), wxString());
        kxCreateResourcesTable(&db);
        wxCriticalSection section;
        CKXResourcesTableMan table(&db, &section, nullptr, 10000);
        std::vector<CKXResourceItemInfo*> items;
        for (int i = 0; i < pictures; ++i) {
            const wxImage image = MakeScreenshot(i);
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
            table.AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1);
            items.push_back(item);
            files.push_back((dir / ("shot" + std::to_string(i) + ".png")).string());
            image.SaveFile(wxString::FromUTF8(files.back()), wxBITMAP_TYPE_PNG);
        }
        // The decoded pictures would otherwise come from the table's image cache.
        for (CKXResourceItemInfo* item : items)
            table.RemoveFromCaches(item->GetId());
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        for (CKXResourceItemInfo* item : items)
            table.DoExtractThumbnail(item);
        const double ours = Seconds(t0);
        const double oursCpu = CpuSeconds(RUSAGE_SELF) - cpu0;
        if (table.GetItemThumbnail(items.front(), false).GetWidth() != 80)
            std::fprintf(stderr, "thumbnail has the wrong size\n");

        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = CpuSeconds(RUSAGE_CHILDREN);
        for (size_t i = 0; i < files.size(); ++i)
            kxbench::Run({"/usr/bin/convert", files[i], "-thumbnail", "80x60", (dir / std::string("t").append(std::to_string(i)).append(".png")).string()});
        const double theirs = Seconds(t1);
        const double theirsCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu1;
        std::printf("%d thumbnails: ours %.3f s (CPU %.3f s), convert %.3f s (CPU %.3f s), ratio %.2f (CPU %.2f)\n",
                    pictures, ours, oursCpu, theirs, theirsCpu, ours / theirs, oursCpu / theirsCpu);
        table.Clear();
        db.Close();
    }
    KXSingleton<KXConfig>::DestroyInstance();
    fs::remove_all(dir);
    return 0;
}
