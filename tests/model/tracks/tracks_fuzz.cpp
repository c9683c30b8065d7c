// libFuzzer target for the stored cursor path and zoom-n-pan texts (built with Clang only):
//   CXX=clang++ cmake -S . -B build/fuzz -DPELLORA_TESTS=ON -DPELLORA_SANITIZE=ON
//   build/fuzz/bin/fuzz_model_tracks
// Besides crashes it checks that what a text loads as saves to a text that loads back the
// same, and it cuts and copies time ranges out of whatever path it read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

template <class Saver>
std::string SaveText(const Saver& save)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    save(json);
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(json, text);
    return text;
}

wxJSONValue Reparse(const std::string& text)
{
    wxJSONValue back;
    if (wxJSONReader(wxJSONREADER_STRICT).Parse(text, &back) != 0)
        std::abort();
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wxJSONValue json;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &json);

    CKXCursorPath path;
    path.Load(json, nullptr, size % 2 ? 3 : -1, 1, 0);
    const std::string once = SaveText([&](wxJSONValue& j) { path.Save(j); });
    CKXCursorPath again;
    again.Load(Reparse(once), nullptr, -1, -1, -1);
    if (SaveText([&](wxJSONValue& j) { again.Save(j); }) != once)
        std::abort();
    (void)path.GetDuration();

    for (std::size_t i = 0; i + 1 < size && i < 8; i += 2) {
        const int a = data[i] * 37 - 500;
        const int b = a + data[i + 1] * 41;
        std::unique_ptr<CKXCursorPath> copy = path.Clone();
        (void)copy->ExtractRange(a, b, b + 100, false);
        (void)copy->ExtractRange(a, b, b + 100, true);
        (void)copy->GetDuration();
    }

    CKXZoomArea area, out;
    area.Load(json);
    area.LoadAlt(json, out);
    const std::string zoom = SaveText([&](wxJSONValue& j) { area.Save(j); });
    CKXZoomArea zoomAgain;
    zoomAgain.Load(Reparse(zoom));
    if (SaveText([&](wxJSONValue& j) { zoomAgain.Save(j); }) != zoom)
        std::abort();
    return 0;
}
