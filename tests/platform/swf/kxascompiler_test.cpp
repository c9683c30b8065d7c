#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/swf/kxascompiler.h"
#include "tests/platform/swf/avm1machine.h"

namespace fs = std::filesystem;

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

std::vector<std::uint8_t> Compile(const std::string& source)
{
    std::string error;
    auto code = kxCompileActionScript(source, error);
    EXPECT_TRUE(code) << source << "\n" << error;
    return code ? *code : std::vector<std::uint8_t>{};
}

// Runs the script and gives the global r as the test machine prints it.
std::string RunScript(const std::string& source)
{
    avm1test::Machine machine;
    std::string error;
    if (!machine.Run(Compile(source), error))
        return "error: " + error;
    return machine.Global("r");
}

// Walks the record stream as a reader would: every record inside the code, within 65,535
// bytes, and the stream ending with the end action. Returns the largest record length.
std::size_t CheckRecords(const std::vector<std::uint8_t>& code)
{
    std::size_t pc = 0, largest = 0;
    while (pc < code.size()) {
        const std::uint8_t op = code[pc++];
        if (op == 0) {
            EXPECT_EQ(pc, code.size()) << "code after the end action";
            return largest;
        }
        if (op >= 0x80) {
            EXPECT_LE(pc + 2, code.size());
            const std::size_t length = code[pc] | (code[pc + 1] << 8);
            largest = std::max(largest, length);
            pc += 2 + length;
        }
    }
    ADD_FAILURE() << "no end action";
    return largest;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> PlayerScripts()
{
    std::vector<fs::path> scripts;
    for (const fs::path& dir : {fs::path(AS_FIXTURES_DIR), fs::path(PELLORA_SOURCE_DIR) / "templates" / "flash"})
        if (fs::exists(dir))
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (entry.path().extension() == ".as")
                    scripts.push_back(entry.path());
    return scripts;
}

} // namespace

TEST(ActionScriptCompiler, GoldenRecords)
{
    const struct
    {
        const char* source;
        const char* hex;
    } cases[] = {
        // The call the movie's last frame makes: push 0 arguments and the object, get it, call.
        {"Prez.InitialStart();", "96 0B 00 07 00 00 00 00 00 50 72 65 7A 00 1C "
                                 "96 0E 00 00 49 6E 69 74 69 61 6C 53 74 61 72 74 00 52 17 00"},
        // Doubles are two little-endian words, the high one first.
        {"x = 1.5;", "96 0C 00 00 78 00 06 00 00 F8 3F 00 00 00 00 1D 00"},
        {"s = \"\\u00e9\";", "96 07 00 00 73 00 00 C3 A9 00 1D 00"},
        // DefineFunction2: name, 1 parameter, 1 register, no flags, a in register 0 (a
        // variable), 8 bytes of body.
        {"function f(a) { return a; }",
         "8E 0C 00 66 00 01 00 01 00 00 00 61 00 08 00 96 03 00 00 61 00 1C 3E 00"},
        {"if (a) b(); else c();", "96 03 00 00 61 00 1C 12 9D 02 00 12 00 96 08 00 07 00 00 00 00 00 62 00 3D 17 "
                                  "99 02 00 0D 00 96 08 00 07 00 00 00 00 00 63 00 3D 17 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Compile(c.source)), c.hex) << c.source;
}

TEST(ActionScriptCompiler, ClickEffectScriptCompilesToGoldenRecords)
{
    const std::string script =
        "this.stop();function goNextFrame() {\tif (this._currentframe < this._totalframes) this.nextFrame();\telse "
        "{\t\tthis._visible = false;\t\tif (this.timerId) { clearInterval(this.timerId); delete this.timerId; }\t}};if "
        "(this.timerId) clearInterval(this.timerId);this.startAnimateAt = function(x, y) {\tthis._x = x - 11;\tthis._y "
        "= y - 11;\tthis.gotoAndStop(2);\tthis._visible = true;\tthis.timerId = setInterval(this, 'goNextFrame', "
        "100);};";
    const std::vector<std::uint8_t> code = Compile(script);
    CheckRecords(code);
    // The fixture has one record a line, with its action after a "#".
    std::istringstream lines(ReadFile(fs::path(AS_FIXTURES_DIR) / "clickeffect.hex"));
    std::string golden, line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            golden += (golden.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(Hex(code), golden);
}

TEST(ActionScriptCompiler, CompiledCodeComputesWhatTheScriptSays)
{
    const struct
    {
        const char* source;
        const char* r;
    } cases[] = {
        {"r = 1 + 2 * 3 - 10 / 5;", "5"},
        {"r = 'a' + 1 + 2;", "a12"},
        {"r = 10 - 4 - 3 + 7 % 4 + (2 << 3) + (-16 >> 2) + (5 & 3 | 8 ^ 1) + (-1 >>> 28);", "42"},
        {"r = -(-3) + ~1 + +'4';", "5"},
        {"r = [1, 'two', [3], 1.25];", "[1,two,3,1.25]"},
        {"r = {a: 1, 'b c': 2, 3: 'x', n: null};", "{3:x,a:1,b c:2,n:null}"},
        {"r = '\\u0041\\x42\\'\\\"';", "AB'\""},
        {"var o = {n: 1}; o.n += 5; o['n'] *= 2; o.s = 'a'; o.s += 'b'; r = [o.n, o.s];", "[12,ab]"},
        {"var i = 5; var j = i++; r = [i, j, ++i, i--, i, i += 10];", "[6,5,7,7,6,16]"},
        {"var o = {n: 1}; var k = 'n'; r = [o.n++, o[k]++, ++o.n, --o[k], o.n];", "[1,2,4,3,3]"},
        {"var a = {b: {c: 1}}; var i = 0; a.b[['c'][i++]] += 1; r = [a.b.c, i];", "[2,1]"},
        {"a = b = 3; var x = 1, y = (x = 5, x + 1); r = [a + b, x, y];", "[6,5,6]"},
        {"r = 0; for (var i = 0; i < 5; i++) { if (i == 3) continue; r += i; }", "7"},
        {"r = 0; var i = 0; while (true) { if (++i > 4) break; r += i; }", "10"},
        {"r = 0; var i = 0; do { r += 2; } while (++i < 3);", "6"},
        {"var o = {a: 1, b: 2, c: 3}; r = 0; for (var k in o) r += o[k] * (k == 'c' ? 10 : 1);", "33"},
        {"var o = {a: 1, b: 2, c: 3}; for (k in o) { if (k == 'b') break; } r = k;", "b"},
        {"function f(a, b) { return a * b; } r = f(3, 4);", "12"},
        {"function f(o) { for (var k in o) for (var j in o) if (k + j == 'ba') return k + j; } r = f({a: 1, b: 2});",
         "ba"},
        {"r = g(2); function g(n) { return n > 0 ? n + g(n - 1) : 0; }", "3"},
        {"r = (function (x) { return x + 1; })(1);", "2"},
        {"var o = {v: 4, get: function () { return this.v; }}; r = o.get();", "4"},
        {"function P(v) { this.v = v; } var p = new P(9); r = [p.v, p instanceof P, new Array(1, 2)];",
         "[9,true,1,2]"},
        {"r = [true && 'x', 0 && 'x', 0 || 'y', 'z' || 'y', !0];", "[x,0,y,z,true]"},
        {"r = [1 ? 'a' : 'b', null ? 'a' : 'b'];", "[a,b]"},
        {"function f() {} r = [typeof 1, typeof 's', typeof {}, typeof undefined, typeof f, typeof null];",
         "[number,string,object,undefined,function,null]"},
        {"var o = {a: 1, b: 2}; x = 1; r = [delete o.a, o.a, o.b, delete x, typeof x];", "[true,undefined,2,true,undefined]"},
        {"r = [1 < 2, 2 <= 1, 'b' > 'a', 3 >= 3, 1 == '1', 1 === '1', 1 != 2, 1 !== 1];",
         "[true,false,true,true,true,false,true,false]"},
        {"var a = [], i; for (i = 0; i < 3; i++) a[i] = i * i; r = a;", "[0,1,4]"},
        {"try { r = 1; throw 'e'; r = 2; } catch (e) { r = r + e; }", "1e"},
        {"try { r = 'a'; } catch (e) { r = 'b'; } finally { r += 'f'; }", "af"},
        {"function g() { try { throw {m: 'x'}; } catch (e) { return e.m; } } r = g();", "x"},
        {"r = 0; switch (2) { case 1: r = 1; break; case 2: r = 2; case 3: r += 3; break; default: r = 9; }", "5"},
        {"switch ('q') { case 'a': r = 1; break; default: r = 'd'; }", "d"},
        {"var t = 5; if (t > 3) { function inner() { return 'in'; } r = inner(); }", "in"},
        {"r = 'x'\nr += 'y'\n", "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunScript(c.source), c.r) << c.source;
}

TEST(ActionScriptCompiler, StatementsLeaveTheStackAsTheyFoundIt)
{
    // Names a for-in did not visit, values of expression statements, a switch's value.
    for (const char* source : {"var o = {a: 1, b: 2, c: 3}; for (var k in o) { if (k == 'a') break; }",
                               "for (k in {a: 1}) { continue; }", "a = 1; a++; ++a; a += 2; f(); o = {}; o.x = o.y = 1;",
                               "o = {n: 1}; o.n++; o['n'] += 1; delete o.n; typeof o; 1 ? 2 : 3; a && b;",
                               "switch (1) { case 1: break; } try { throw 1; } catch (e) {} (function () {});"}) {
        avm1test::Machine machine;
        std::string error;
        ASSERT_TRUE(machine.Run(Compile(source), error)) << source << ": " << error;
        EXPECT_EQ(machine.stackDepth, 0u) << source;
    }
}

TEST(ActionScriptCompiler, LargeLiteralsStayWithinTheRecordLength)
{
    std::string array = "r = [", object = "o = {", text(200000, 'a');
    text[100000] = '\xC3'; // a two-byte character across the first part's end
    text[100001] = '\xA9';
    for (int i = 0; i < 3000; ++i) {
        array += (i ? "," : "") + std::to_string(i);
        object += (i ? ",k" : "k") + std::to_string(i) + ": 'v" + std::to_string(i) + "'";
    }
    const std::string source = array + "]; " + object + "}; s = '" + text + "'; r = [r.length, o.k2999, r[2999]];";
    const std::vector<std::uint8_t> code = Compile(source);
    EXPECT_LE(CheckRecords(code), 0xFFFFu);
    avm1test::Machine machine;
    std::string error;
    ASSERT_TRUE(machine.Run(code, error)) << error;
    EXPECT_EQ(machine.Global("r"), "[3000,v2999,2999]");
    EXPECT_EQ(machine.Global("s"), text);
}

TEST(ActionScriptCompiler, ObjectLiteralKeysThatAreNotNamesAreQuoted)
{
    // What the JSON writer produces for the player: bare names, quoted others.
    EXPECT_EQ(RunScript("r = {plain: 1, \"with space\": 2, \"a-b\": 3, \"\\u00e9t\\u00e9\": 4};"),
              "{a-b:3,plain:1,with space:2,\xC3\xA9t\xC3\xA9:4}");
}

TEST(ActionScriptCompiler, ErrorsNameTheLineAndGiveNoCode)
{
    const struct
    {
        std::string source;
        const char* error;
    } cases[] = {
        {"r = ;", "line 1: unexpected ';'"},
        {"var a;\nx = 'abc", "line 2: unterminated string"},
        {"if (a) {\n b();", "line 2: expected '}' but found end of script"},
        {"x = 1\n\nbreak;", "line 3: break outside a loop or switch"},
        {"return 1;", "line 1: return outside a function"},
        {"1 = 2;", "line 1: cannot assign to this expression"},
        {"f(\n/* open", "line 2: unterminated comment"},
        {"x = 0x;", "line 1: hexadecimal number without digits"},
        {"x = 'a\\u00zz';", "line 1: malformed escape sequence"},
        {"x = 'nul\\0';", "line 1: a string holds the character \\u0000, which a movie cannot carry"},
        {"x = a b;", "line 1: expected ';' but found 'b'"},
        {std::string(2000, '(') + "1" + std::string(2000, ')'), "line 1: nesting too deep"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(kxCompileActionScript(c.source, error), std::nullopt) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

TEST(ActionScriptCompiler, EveryPlayerScriptCompilesAndRuns)
{
    const std::vector<fs::path> scripts = PlayerScripts();
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& path : scripts) {
        std::string error;
        const auto code = kxCompileActionScript(ReadFile(path), error);
        ASSERT_TRUE(code) << path << ": " << error;
        CheckRecords(*code);
    }
}

// A reader of its own (python3-yaswfp) parses a movie of DoAction tags: every record
// consumes exactly the length it declares.
TEST(ActionScriptCompiler, AnIndependentReaderParsesTheRecords)
{
    std::vector<std::string> sources = {"Prez.InitialStart();",
                                        "function f(a) { for (var k in a) trace(k); return a ? 1 : 2.5; }",
                                        "try { x = new Object(); delete x.y; } catch (e) { trace(e); }"};
    for (const fs::path& path : PlayerScripts())
        sources.push_back(ReadFile(path));

    std::string tags;
    const auto u16 = [&](unsigned v) { tags += char(v & 0xFF), tags += char(v >> 8); };
    for (const std::string& source : sources) {
        const std::vector<std::uint8_t> code = Compile(source);
        u16(12 << 6 | 0x3F); // DoAction, long header
        for (int i = 0; i < 4; ++i)
            tags += char(code.size() >> (8 * i));
        tags.append(code.begin(), code.end());
    }
    u16(1 << 6); // ShowFrame
    u16(0);      // End
    std::string movie = "FWS";
    movie += char(9);
    const std::size_t length = 8 + 1 + 4 + tags.size();
    for (int i = 0; i < 4; ++i)
        movie += char(length >> (8 * i));
    movie += '\0';                         // an empty frame rectangle
    movie += std::string("\x00\x19\x01\x00", 4); // 25 frames a second, one frame
    movie += tags;
    const fs::path file = fs::temp_directory_path() / ("kxas_" + std::to_string(::getpid()) + ".swf");
    std::ofstream(file, std::ios::binary) << movie;

    const std::string command = "/usr/bin/python3 -B " + std::string(AS_FIXTURES_DIR) + "/parse_actions.py " +
                                file.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        output += buf;
    const int status = ::pclose(pipe);
    fs::remove(file);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "DoAction " + std::to_string(sources.size()) + "\n");
}
