// Run from a Release build: build/rel/bin/bench_platform_json
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// A slide as the project stores it: objects with unsigned flags and colours, nested rectangles,
// gradient stops and point lists, and rich-text HTML with entities and non-ASCII text.
wxJSONValue MakeSlide()
{
    wxJSONValue slide;
    slide["id"] = 1042;
    slide["name"] = "Save the document";
    slide["bg_color"] = -1;
    slide["duration"] = 6500;
    slide["flags"] = 0x2000000u;
    slide["version"]["major"] = 3;
    slide["version"]["minor"] = 9;
    slide["version"]["build"] = 8;
    wxJSONValue& controls = slide["controls"];
    for (int i = 0; i < 32; ++i) {
        wxJSONValue c;
        c["id"] = 10000 + i;
        c["kind"] = 5 + i % 7;
        c["name"] = wxString::Format("Caption %d", i);
        c["rect"]["t"] = 40 + 13 * i;
        c["rect"]["l"] = 25 + 7 * i;
        c["rect"]["w"] = 320;
        c["rect"]["h"] = 96;
        c["starttime"] = 250 * i;
        c["duration"] = i % 4 ? 3000 : -1;
        c["flags"] = 0x3000000u | static_cast<unsigned>(i);
        c["showmode"] = 7;
        wxJSONValue& fill = c["fill"];
        fill["type"] = 2;
        for (int s = 0; s < 3; ++s) {
            wxJSONValue stop;
            stop["pos"] = s / 2.0;
            stop["argb"] = 0xFF000000u | static_cast<unsigned>(0x10305 * (i + 1) * (s + 3));
            fill["stops"].Append(std::move(stop));
        }
        fill["rot"] = 12.5 * i;
        fill["style"] = 1;
        c["line"]["type"] = 1;
        c["line"]["argb"] = 0xFF202020u;
        c["line"]["width"] = 1.5;
        c["line"]["dash"] = 0;
        for (int p = 0; p < 4; ++p) {
            wxJSONValue point;
            point.Append(10 * p + i);
            point.Append(5 * p - i);
            c["points"].Append(std::move(point));
        }
        c["html"] = wxString::Format(
            L"<p style=\"text-align:left\"><span style=\"font-family:Arial;font-size:14px;color:#1f3a5c\">"
            L"Click <b>File</b> &gt; <i>Save As\u2026</i> to keep a copy (step %d) \u2013 caf\u00e9</span></p>",
            i);
        c["accname"] = "";
        c["accdesc"] = "";
        c["shadow"] = i % 3 == 0;
        controls.Append(std::move(c));
    }
    slide["cursor"]["visible"] = true;
    slide["cursor"]["stops"] = wxJSONValue(wxJSONTYPE_ARRAY);
    return slide;
}

struct Texts
{
    std::string unsignedText; // "+" on unsigned numbers, as the project stores slides
    std::string plainText;    // the same value without "+", which nlohmann-json can read
    wxString unsignedWx;
    wxJSONValue value;
    Texts()
    {
        value = MakeSlide();
        wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(value, unsignedText);
        wxJSONWriter(wxJSONWRITER_NONE).Write(value, plainText);
        wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(value, unsignedWx);
    }
};

const Texts& Input()
{
    static const Texts texts;
    return texts;
}

void KitParseUtf8(benchmark::State& state)
{
    const auto& in = Input();
    wxJSONReader reader;
    for (auto _ : state) {
        wxJSONValue v;
        benchmark::DoNotOptimize(reader.Parse(std::string_view(in.unsignedText), &v));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.unsignedText.size()));
    state.counters["bytes"] = static_cast<double>(in.unsignedText.size());
}

void KitParseWxString(benchmark::State& state)
{
    const auto& in = Input();
    wxJSONReader reader;
    for (auto _ : state) {
        wxJSONValue v;
        benchmark::DoNotOptimize(reader.Parse(in.unsignedWx, &v));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.unsignedText.size()));
}

void KitParsePlainUtf8(benchmark::State& state)
{
    const auto& in = Input();
    wxJSONReader reader;
    for (auto _ : state) {
        wxJSONValue v;
        benchmark::DoNotOptimize(reader.Parse(std::string_view(in.plainText), &v));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.plainText.size()));
}

void KitWriteCompactUtf8(benchmark::State& state)
{
    const auto& in = Input();
    const wxJSONWriter writer(wxJSONWRITER_RECOGNIZE_UNSIGNED);
    std::string out;
    for (auto _ : state) {
        writer.Write(in.value, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

void KitWriteCompactWxString(benchmark::State& state)
{
    const auto& in = Input();
    const wxJSONWriter writer(wxJSONWRITER_RECOGNIZE_UNSIGNED);
    wxString out;
    for (auto _ : state) {
        writer.Write(in.value, out);
        benchmark::DoNotOptimize(out.wx_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.unsignedText.size()));
}

void KitWriteStyledUtf8(benchmark::State& state)
{
    const auto& in = Input();
    const wxJSONWriter writer(wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3);
    std::string out;
    for (auto _ : state) {
        writer.Write(in.value, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

template <class Json>
void NlohmannParse(benchmark::State& state)
{
    const auto& in = Input();
    for (auto _ : state) {
        auto v = Json::parse(in.plainText);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.plainText.size()));
}

template <class Json>
void NlohmannDump(benchmark::State& state)
{
    const auto& in = Input();
    const auto v = Json::parse(in.plainText);
    const int indent = static_cast<int>(state.range(0));
    std::string out;
    for (auto _ : state) {
        out = v.dump(indent);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

} // namespace

BENCHMARK(KitParseUtf8);
BENCHMARK(KitParseWxString);
BENCHMARK(KitParsePlainUtf8);
BENCHMARK(NlohmannParse<nlohmann::json>)->Name("NlohmannParsePlain");
BENCHMARK(NlohmannParse<nlohmann::ordered_json>)->Name("NlohmannOrderedParsePlain");
BENCHMARK(KitWriteCompactUtf8);
BENCHMARK(KitWriteCompactWxString);
BENCHMARK(KitWriteStyledUtf8);
BENCHMARK(NlohmannDump<nlohmann::json>)->Name("NlohmannDumpCompact")->Arg(-1);
BENCHMARK(NlohmannDump<nlohmann::json>)->Name("NlohmannDumpStyled")->Arg(3);
BENCHMARK(NlohmannDump<nlohmann::ordered_json>)->Name("NlohmannOrderedDumpCompact")->Arg(-1);

BENCHMARK_MAIN();
