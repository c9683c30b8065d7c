/*
 * Pins down the text forms of durations, bit rates, sample rates, channels, sizes, integers and
 * versions, mostly through tables of input and expected result. Formatting answers out-of-range
 * input with an empty string and parsing answers unreadable text with -1, while the JSON getters
 * return the caller's default. Bit rates and sample rates must ignore the C locale, whereas
 * displayed times follow the interface language; the two locale tests switch the process locale
 * and put it back before comparing results.
 */
#include "core/kxvaluetext.h"

#include <chrono>
#include <climits>
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"

namespace {

TEST(kxFormatDuration, Table)
{
    struct Case
    {
        int ms;
        bool clock;
        bool withMs;
        const char* text;
    };
    // The limit includes the whole last second: 86400999 ms still prints as 24:00:00.999, while
    // 86401000 gives an empty string. A negative time counts as zero. Without the clock form, a
    // time under one second shows its milliseconds even when they were not asked for, as 400 gives
    // "400ms".
    const Case cases[] = {
        {3723500, false, false, "1h 2m 3s"},
        {3723500, false, true, "1h 2m 3s 500ms"},
        {3723500, true, false, "01:02:03"},
        {3723500, true, true, "01:02:03.500"},
        {3720000, false, false, "1h 2m "},
        {3720000, false, true, "1h 2m  0ms"},
        {1500, false, true, "1s 500ms"},
        {400, false, false, "400ms"},
        {400, true, false, "00:00:00"},
        {400, true, true, "00:00:00.400"},
        {0, false, false, "0ms"},
        {-5, true, true, "00:00:00.000"},
        {86400000, true, false, "24:00:00"},
        {86400999, true, true, "24:00:00.999"},
        {86401000, true, false, ""},
        {90000000, false, false, ""},
        {90000000, true, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxFormatDuration(c.ms, c.clock, c.withMs), c.text)
            << c.ms << " clock " << c.clock << " ms " << c.withMs;
}

TEST(kxFormatTimeCode, Table)
{
    struct Case
    {
        int ms;
        bool full;
        const char* text;
    };
    // Unless full is set, trailing zeros of the fraction go, and the point with them when nothing
    // is left: 65050 gives .05 and 65000 gives no fraction. Here the limit is exactly 24 hours in
    // both directions. INT_MIN has no positive counterpart in int, so a plain negation would
    // overflow.
    const Case cases[] = {
        {65500, false, "1:05.5"},
        {65050, false, "1:05.05"},
        {65005, false, "1:05.005"},
        {65000, false, "1:05"},
        {65000, true, "1:05.000"},
        {3723000, false, "1:02:03"},
        {3723450, false, "1:02:03.45"},
        {-1000, false, "-0:01"},
        {0, false, "0:00"},
        {86400000, false, "24:00:00"},
        {86400001, false, ""},
        {-86400001, false, ""},
        {INT_MIN, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxFormatTimeCode(c.ms, c.full), c.text) << c.ms << " full " << c.full;
}

TEST(kxFormatBitrate, Table)
{
    // The unit changes at 1000 and 1000000, and up to three decimals remain, rounded: 1234567 is
    // 1.234567 Mbps and gives 1.235, and 2000500 is 2.0005 and gives 2.001.
    const std::pair<int, const char*> cases[] = {
        {-1, ""},          {0, "0 bps"},           {999, "999 bps"},
        {1000, "1 Kbps"},  {128000, "128 Kbps"},   {128500, "128.5 Kbps"},
        {128510, "128.51 Kbps"}, {128511, "128.511 Kbps"}, {999999, "999.999 Kbps"},
        {1000000, "1 Mbps"}, {1500000, "1.5 Mbps"}, {1250000, "1.25 Mbps"},
        {1234567, "1.235 Mbps"}, {2000500, "2.001 Mbps"},
    };
    for (const auto& [b, text] : cases)
        EXPECT_EQ(kxFormatBitrate(b), text) << b;
}

TEST(kxParseBitrateAndSampleRate, Table)
{
    // Case, outer blanks and a missing blank before the unit do not matter, but the unit must be
    // Kbps or Mbps. Results are rounded to whole bits per second: 0.0005 kbps is 0.5 and gives 1.
    // A number too large for int, such as 1e300, is refused, and so is nan.
    const std::pair<const char*, int> bitrates[] = {
        {"  128 Kbps  ", 128000}, {"128 kbps", 128000}, {"128.5 KBPS", 128500},
        {"1.5 Mbps", 1500000},    {"0.0005 kbps", 1},   {"1.235Mbps", 1235000},
        {"128", -1},              {"", -1},             {"Kbps", -1},
        {"abc Kbps", -1},         {"12,5 Kbps", -1},    {"1e300 Mbps", -1},
        {"nan kbps", -1},         {"128 bps", -1},
    };
    for (const auto& [text, value] : bitrates)
        EXPECT_EQ(kxParseBitrate(text), value) << text;

    const std::pair<const char*, int> rates[] = {
        {"44.1 kHz", 44100}, {"22050 Hz", 22050}, {" 11.025KHZ ", 11025},
        {"44100", -1},       {"kHz", -1},         {"", -1},
    };
    for (const auto& [text, value] : rates)
        EXPECT_EQ(kxParseSampleRate(text), value) << text;

    // Every bit rate the program offers reads back from its own text.
    for (int b : kxGetBitrates())
        EXPECT_EQ(kxParseBitrate(kxFormatBitrate(b)), b);
    // These need at most three decimals in their unit, so nothing is rounded away: 96010 becomes
    // 96.01 Kbps and returns. 1234567 would come back as 1235000.
    for (int b : {128500, 1234000, 1500000, 96010})
        EXPECT_EQ(kxParseBitrate(kxFormatBitrate(b)), b);
}

TEST(kxValueText, NumbersIgnoreTheLocale)
{
    // A decimal-comma locale must change nothing that is written or read.
    kxtest::DecimalCommaLocale comma;
    if (!comma.Built())
        GTEST_SKIP() << "cannot build a de_DE locale";
    ASSERT_TRUE(comma.Switch());
    // The probe shows that the switch reached the C library; otherwise the checks below would pass
    // without testing anything.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);

    const wxString bitrate = kxFormatBitrate(128500);
    const int parsed = kxParseBitrate("1.5 Mbps");
    const int rate = kxParseSampleRate("44.1 kHz");

    // The results are held in variables so that the comparisons and their messages run under the
    // restored locale.
    comma.Restore();
    ASSERT_STREQ(probe, "1,5");
    EXPECT_EQ(bitrate, "128.5 Kbps");
    EXPECT_EQ(parsed, 1500000);
    EXPECT_EQ(rate, 44100);
}

TEST(kxValueText, ShownTimesTakeTheInterfaceLanguagesDecimalSeparator)
{
    kxtest::DecimalCommaLocale comma;
    if (!comma.Built())
        GTEST_SKIP() << "cannot build a de_DE locale";
    ASSERT_TRUE(comma.Switch());
    wxString time;
    wxString duration;
    {
        // As the program sets up a German interface.
        wxLogNull quiet;
        // wxLocale's destructor puts the previous locale back, so this scope has to end before
        // comma.Restore().
        wxLocale german;
        ASSERT_TRUE(german.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
        time = kxFormatTimeCode(65500, false);
        duration = kxFormatDuration(3723500, true, true);
    }
    comma.Restore();
    EXPECT_EQ(time, "1:05,5");
    EXPECT_EQ(duration, "01:02:03,500");
    // Without that language, the full stop.
    EXPECT_EQ(kxFormatTimeCode(65500, false), "1:05.5");
    EXPECT_EQ(kxFormatDuration(3723500, true, true), "01:02:03.500");
}

TEST(kxValueText, FixedPointTextIsEmptyWhenTooLong)
{
    EXPECT_EQ(kxFormatFixed(2.25, 6), "2.250000");
    EXPECT_EQ(kxFormatFixed(1.0 / 3, 3), "0.333");
    EXPECT_EQ(kxFormatFixed(1e300, 6), "") << "301 digits do not fit";
}

TEST(kxValueText, SizesRatesAndChannels)
{
    EXPECT_EQ(kxFormatSize(wxSize(800, 600)), "800 x 600");
    EXPECT_EQ(kxFormatSampleRate(44100), "44100 Hz");
    EXPECT_EQ(kxFormatSampleRate(-1), "");
    EXPECT_EQ(kxFormatChannels(1), "Mono");
    EXPECT_EQ(kxFormatChannels(2), "Stereo");
    EXPECT_EQ(kxFormatChannels(3), "");
    // Channel text must match a whole word or number once blanks and case are set aside: "Mon" is
    // refused instead of being read as the start of Mono.
    for (const auto& [text, n] : std::initializer_list<std::pair<const char*, int>>{
             {"1", 1}, {" 2 ", 2}, {"mono", 1}, {"STEREO", 2}, {"3", -1}, {"", -1}, {"Mon", -1}})
        EXPECT_EQ(kxParseChannels(text), n) << text;

    auto list = [](const wxArrayInt& a) { return std::vector<int>(a.begin(), a.end()); };
    EXPECT_EQ(list(kxGetSampleRates()), (std::vector<int>{11025, 22050, 44100}));
    EXPECT_EQ(list(kxGetBitrates()), (std::vector<int>{64000, 96000, 128000}));
    EXPECT_EQ(list(kxGetChannelCounts()), (std::vector<int>{1, 2}));
}

TEST(kxValueText, IntegersAreWrittenWithoutGrouping)
{
    // INT64_MIN catches a formatter that prints a minus and then negates, as its magnitude does
    // not fit in int64_t.
    const std::pair<int64_t, const char*> cases[] = {
        {1234567, "1234567"}, {0, "0"}, {-1234, "-1234"}, {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(kxFormatInteger(value), text) << value;
}

TEST(kxValueText, VersionPairs)
{
    const std::pair<const char*, const char*> written[] = {
        {"3.2.0", "3.1.0"}, {"3.6.0", "3.5.0"}, {"3.8.1", "3.6.0"}, {"3.9.8", "4.1.0"}, {"2.5.0", "2.5.0"},
    };
    for (const auto& [program, stored] : written)
        EXPECT_EQ(kxGetPairedVersion(program), stored) << program;

    // A version outside the pairs returns unchanged, and the match is exact: the trailing blank in
    // "4.1.0 " is enough to miss 3.9.8.
    const std::pair<const char*, const char*> read[] = {
        {"4.1.0", "3.9.8"}, {"3.5.0", "3.6.0"}, {"3.6.0", "3.8.1"}, {"3.1.0", "3.2.0"},
        {"2.5.0", "2.5.0"}, {"4.1.0 ", "4.1.0 "}, {"", ""},
    };
    for (const auto& [stored, program] : read)
        EXPECT_EQ(kxGetReversePairedVersion(stored), program) << stored;

    for (const char* program : {"3.2.0", "3.6.0", "3.8.1", "3.9.8"})
        EXPECT_EQ(kxGetReversePairedVersion(kxGetPairedVersion(program)), program);
}

TEST(kxValueText, JsonGetters)
{
    const char* text = R"js({"b": true, "f": false, "i": -7, "u": +9, "big": 3000000000,
        "d": 2.5, "s": "5", "red": "red", "hex": "#FF8000", "rgb": "rgb(1, 2, 3)",
        "short": "#abc", "bad": "nocolour", "n": null})js";
    wxJSONValue object;
    ASSERT_EQ(wxJSONReader().Parse(text, &object), 0);

    // Each default is the opposite of the stored value, so a getter that ignored the value would
    // be caught.
    EXPECT_TRUE(kxJsonGetBool(object, "b", false));
    EXPECT_FALSE(kxJsonGetBool(object, "f", true));
    for (const char* key : {"i", "s", "n", "missing"})
        EXPECT_TRUE(kxJsonGetBool(object, key, true)) << key;

    EXPECT_EQ(kxJsonGetInt(object, "i", 1), -7);
    EXPECT_EQ(kxJsonGetInt(object, "u", 1), 9);
    // 3000000000 is beyond INT_MAX (2147483647) and 2.5 is not whole; both yield the default
    // instead of a wrapped or truncated number, and the string "5" is not converted.
    for (const char* key : {"big", "d", "s", "b", "n", "missing"})
        EXPECT_EQ(kxJsonGetInt(object, key, 42), 42) << key;

    const wxColour fallback(1, 1, 1);
    EXPECT_EQ(kxJsonGetColour(object, "red", fallback), wxColour(255, 0, 0));
    EXPECT_EQ(kxJsonGetColour(object, "hex", fallback), wxColour(255, 128, 0));
    EXPECT_EQ(kxJsonGetColour(object, "rgb", fallback), wxColour(1, 2, 3));
    for (const char* key : {"short", "bad", "i", "missing"})
        EXPECT_EQ(kxJsonGetColour(object, key, fallback), fallback) << key;

    wxJSONValue notObject(5);
    EXPECT_EQ(kxJsonGetInt(notObject, "i", 3), 3);
}

TEST(kxCompareInts, OrdersExtremes)
{
    wxArrayInt values;
    // Comparing by subtraction would overflow here: INT_MIN - INT_MAX lies outside int and could
    // turn the order round.
    for (int v : {5, INT_MIN, INT_MAX, -1, 0, INT_MAX - 1, INT_MIN + 1})
        values.Add(v);
    values.Sort(kxCompareInts);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()),
              (std::vector<int>{INT_MIN, INT_MIN + 1, -1, 0, 5, INT_MAX - 1, INT_MAX}));
}

} // namespace
