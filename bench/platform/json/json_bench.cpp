// The JSON kit beside RapidJSON (Debian's rapidjson-dev) on the same texts: one slide and the
// slides of a 2 MB project, parsed into a tree and written back compactly. Both sides make a new
// tree for every parse and drop it afterwards, and write into a buffer they keep between runs.
// Samples of the two sides alternate; the figures are medians. ratio = ours / RapidJSON.
// Run from a Release build: build/release/bin/bench_platform_json
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A slide as the project stores it: objects with unsigned flags and colours, nested rectangles,
// gradient stops and point lists, and rich-text HTML with entities and non-ASCII text.
wxJSONValue MakeSlide(int seed)
{
    wxJSONValue slide;
    slide["description"] = wxString::Format("<p>Step %d: save the document under a new name.</p>", seed);
    slide["html"] = "";
    slide["grouptitle"] = "";
    slide["nextcontrolid"] = 10033 + seed;
    slide["bg_color"] = -1;
    slide["bg_image"]["id"] = 10000 + seed;
    slide["bg_image"]["rect"]["t"] = 0;
    slide["bg_image"]["rect"]["l"] = 0;
    slide["bg_image"]["rect"]["w"] = 1920;
    slide["bg_image"]["rect"]["h"] = 1080;
    slide["timestamp"] = 6500 * seed;
    slide["duration"] = 6500;
    slide["visible"] = true;
    slide["locked"] = false;
    wxJSONValue& controls = slide["controls"];
    for (int i = 0; i < 32; ++i) {
        wxJSONValue c;
        c["id"] = 10000 + i;
        c["kind"] = 5 + (i + seed) % 7;
        c["name"] = wxString::Format("Caption %d", i);
        c["rect"]["t"] = 40 + 13 * i + seed % 17;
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
            stop["argb"] = 0xFF000000u | static_cast<unsigned>(0x10305 * (i + seed + 1) * (s + 3));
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
            i + seed);
        c["accname"] = "";
        c["accdesc"] = "";
        c["shadow"] = i % 3 == 0;
        controls.Append(std::move(c));
    }
    return slide;
}

struct Text
{
    const char* name;
    wxJSONValue value;
    std::string stored; // "+" before unsigned numbers, as the project stores slides
    std::string plain;  // the same value without "+", which RapidJSON can read

    Text(const char* n, wxJSONValue v) : name(n), value(std::move(v))
    {
        wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(value, stored);
        wxJSONWriter(wxJSONWRITER_NONE).Write(value, plain);
    }
};

template <class T>
void Keep(const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double SecondsPerRun(F& f, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

struct Pair
{
    double ours;
    double peer;
};

// Alternating samples of about 10 ms each, so that a change of load hits both sides alike.
template <class A, class B>
Pair Compare(A ours, B peer)
{
    int runs = 1;
    while (SecondsPerRun(ours, runs) * runs < 0.01)
        runs *= 2;
    std::vector<double> a, b;
    for (int s = 0; s < 41; ++s) {
        a.push_back(SecondsPerRun(ours, runs));
        b.push_back(SecondsPerRun(peer, runs));
    }
    return {Median(a), Median(b)};
}

void Report(const char* what, const Text& text, Pair p, double goal)
{
    std::printf("  %-6s %-14s %9.1f us  RapidJSON %9.1f us  ratio %5.2f  (goal <= %.1f)\n", what, text.name,
                p.ours * 1e6, p.peer * 1e6, p.ours / p.peer, goal);
}

void Info(const char* what, const Text& text, double ours, double peer)
{
    std::printf("  %-22s %-14s %9.1f us  ratio %5.2f\n", what, text.name, ours * 1e6, ours / peer);
}

std::string LoadAverage()
{
    std::string line;
    std::getline(std::ifstream("/proc/loadavg"), line);
    return line;
}

} // namespace

int main()
{
    std::vector<Text> texts;
    texts.emplace_back("slide", MakeSlide(0));
    wxJSONValue project(wxJSONTYPE_ARRAY);
    std::size_t size = 0;
    for (int seed = 1; size < 2 * 1024 * 1024; ++seed) {
        project.Append(MakeSlide(seed));
        size += texts.front().plain.size();
    }
    texts.emplace_back("project", std::move(project));

    std::printf("JSON kit beside RapidJSON %s, load average %s\n", RAPIDJSON_VERSION_STRING, LoadAverage().c_str());
    for (const Text& text : texts)
        std::printf("  %-7s %8zu bytes (%zu with \"+\" on unsigned numbers)\n", text.name, text.plain.size(),
                    text.stored.size());

    for (const Text& text : texts) {
        const std::string_view plain(text.plain);
        wxJSONReader reader;
        const auto parseOurs = [&] {
            wxJSONValue v;
            reader.Parse(plain, &v);
            Keep(v);
        };
        const auto parsePeer = [&] {
            rapidjson::Document d;
            d.Parse(plain.data(), plain.size());
            Keep(d);
        };
        const Pair parse = Compare(parseOurs, parsePeer);
        Report("parse", text, parse, 1.5);

        // Both write a tree read from the plain text, which holds no unsigned numbers, so both
        // give back the plain text; the kit writes with the style slides are saved with.
        wxJSONValue ours;
        wxJSONReader().Parse(plain, &ours);
        rapidjson::Document theirs;
        theirs.Parse(plain.data(), plain.size());
        const wxJSONWriter writer(wxJSONWRITER_RECOGNIZE_UNSIGNED);
        std::string out;
        rapidjson::StringBuffer buffer;
        const auto writeOurs = [&] {
            writer.Write(ours, out);
            Keep(out);
        };
        const auto writePeer = [&] {
            buffer.Clear();
            rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
            theirs.Accept(w);
            Keep(buffer);
        };
        const Pair write = Compare(writeOurs, writePeer);
        Report("write", text, write, 1.2);
        writeOurs();
        writePeer();
        if (out != std::string_view(buffer.GetString(), buffer.GetSize()))
            std::printf("  (the two written texts differ: %zu and %zu bytes)\n", out.size(), buffer.GetSize());

        const std::string_view stored(text.stored);
        const Pair storedParse = Compare(
            [&] {
                wxJSONValue v;
                reader.Parse(stored, &v);
                Keep(v);
            },
            parsePeer);
        Info("parse stored form", text, storedParse.ours, storedParse.peer);
        wxString wide;
        const Pair wideWrite = Compare(
            [&] {
                writer.Write(ours, wide);
                Keep(wide);
            },
            writePeer);
        Info("write into a wxString", text, wideWrite.ours, wideWrite.peer);
    }
    return 0;
}
