// libFuzzer target for the reader (built with Clang only):
//   CXX=clang++ cmake -S . -B build/fuzz -DPELLORA_TESTS=ON -DPELLORA_SANITIZE=ON
//   build/fuzz/bin/fuzz_platform_json tests/platform/json/fixtures
// Besides crashes it checks that whatever the tolerant reader makes of any input writes out
// as text the strict reader takes back without error, and that it writes the same again.
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    wxJSONValue value;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &value);
    wxJSONReader(wxJSONREADER_STRICT, 5).Parse(text, nullptr);

    const wxJSONWriter writer(wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED);
    std::string once;
    writer.Write(value, once);
    if (once.empty())
        return 0;
    wxJSONValue back;
    if (wxJSONReader(wxJSONREADER_STRICT).Parse(once, &back) != 0)
        std::abort();
    std::string twice;
    writer.Write(back, twice);
    if (once != twice)
        std::abort();
    return 0;
}
