// libFuzzer target for stored style texts (built with Clang only):
//   CXX=clang++ cmake -S . -B build/fuzz -DPELLORA_TESTS=ON -DPELLORA_SANITIZE=ON
//   build/fuzz/bin/fuzz_model_style tests/model/styles/fixtures
// Besides crashes it checks that whatever a text loads as saves to a text that loads back to
// the same style: what one save writes, the next load must take unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/styles/kxstyle.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

std::string SaveText(const CKXStyle& style)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    style.Save(json);
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(json, text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wxJSONValue json;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &json);

    CKXStyleData styleData;
    styleData.FromString(wxString::FromUTF8(text.data(), text.size()), nullptr);

    CKXStyle style;
    style.Load(json, nullptr);
    const std::string once = SaveText(style);

    CKXStyle again;
    wxJSONValue back;
    if (wxJSONReader(wxJSONREADER_STRICT).Parse(once, &back) != 0)
        std::abort();
    again.Load(back, nullptr);
    if (SaveText(again) != once)
        std::abort();
    return 0;
}
