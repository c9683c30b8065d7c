/*
 * Translates between the numeric codes of the PowerPoint object model and the strings written in
 * PresentationML and DrawingML, for shapes, dashes, alignment, numbering, placeholders,
 * transitions, colours and media types. Most conversions come as a pair, an Of function giving the
 * string and a From function giving the number, and a pair usually shares one constant table
 * searched from the top. Input without a match gets a default instead of an error, so callers
 * can't tell a fallback from a real hit. Nothing but constant data is shared, so calls may come in
 * any order.
 */
#include "platform/office/presentation/kxpptxformat.h"

#include <algorithm>
#include <iterator>

namespace kxppt::format {

namespace {

// Rows are found by comparing values, not by position, so order doesn't matter while each number
// and each name occurs once.
struct PresetRow
{
    long type;
    const char* name;
};

// MsoAutoShapeType values and the preset geometries that draw them.
const PresetRow Presets[] = {
    {1, "rect"},           {2, "parallelogram"},    {3, "trapezoid"},        {4, "diamond"},
    {5, "roundRect"},      {6, "octagon"},          {7, "triangle"},         {8, "rtTriangle"},
    {9, "ellipse"},        {10, "hexagon"},         {11, "plus"},            {12, "pentagon"},
    {13, "can"},           {14, "cube"},            {15, "bevel"},           {16, "foldedCorner"},
    {17, "smileyFace"},    {18, "donut"},           {19, "noSmoking"},       {20, "blockArc"},
    {21, "heart"},         {22, "lightningBolt"},   {23, "sun"},             {24, "moon"},
    {25, "arc"},           {26, "bracketPair"},     {27, "bracePair"},       {28, "plaque"},
    {29, "leftBracket"},   {30, "rightBracket"},    {31, "leftBrace"},       {32, "rightBrace"},
    {33, "rightArrow"},    {34, "leftArrow"},       {35, "upArrow"},         {36, "downArrow"},
    {37, "leftRightArrow"}, {38, "upDownArrow"},    {39, "quadArrow"},       {40, "leftRightUpArrow"},
    {41, "bentArrow"},     {42, "uturnArrow"},      {43, "leftUpArrow"},     {44, "bentUpArrow"},
    {45, "curvedRightArrow"}, {46, "curvedLeftArrow"}, {47, "curvedUpArrow"}, {48, "curvedDownArrow"},
    {49, "stripedRightArrow"}, {50, "notchedRightArrow"}, {51, "homePlate"}, {52, "chevron"},
    {53, "rightArrowCallout"}, {54, "leftArrowCallout"}, {55, "upArrowCallout"}, {56, "downArrowCallout"},
    {57, "leftRightArrowCallout"}, {58, "upDownArrowCallout"}, {59, "quadArrowCallout"}, {60, "circularArrow"},
    {61, "flowChartProcess"}, {62, "flowChartAlternateProcess"}, {63, "flowChartDecision"},
    {64, "flowChartInputOutput"}, {65, "flowChartPredefinedProcess"}, {66, "flowChartInternalStorage"},
    {67, "flowChartDocument"}, {68, "flowChartMultidocument"}, {69, "flowChartTerminator"},
    {70, "flowChartPreparation"}, {71, "flowChartManualInput"}, {72, "flowChartManualOperation"},
    {73, "flowChartConnector"}, {74, "flowChartOffpageConnector"}, {75, "flowChartPunchedCard"},
    {76, "flowChartPunchedTape"}, {77, "flowChartSummingJunction"}, {78, "flowChartOr"},
    {79, "flowChartCollate"}, {80, "flowChartSort"}, {81, "flowChartExtract"}, {82, "flowChartMerge"},
    {83, "flowChartOfflineStorage"}, {84, "flowChartOnlineStorage"}, {85, "flowChartMagneticTape"},
    {86, "flowChartMagneticDisk"}, {87, "flowChartMagneticDrum"}, {88, "flowChartDisplay"},
    {89, "flowChartDelay"}, {90, "irregularSeal1"}, {91, "irregularSeal2"}, {92, "star4"},
    {93, "star5"}, {94, "star8"}, {95, "star16"}, {96, "star24"}, {97, "star32"},
    {98, "ribbon2"}, {99, "ribbon"}, {100, "ellipseRibbon2"}, {101, "ellipseRibbon"},
    {102, "verticalScroll"}, {103, "horizontalScroll"}, {104, "wave"}, {105, "wedgeRectCallout"},
    {106, "wedgeRoundRectCallout"}, {107, "wedgeEllipseCallout"}, {108, "cloudCallout"},
};

// Presets whose one adjust value is named "adj".
const long SingleAdjust[] = {5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24, 26, 27, 28, 29, 30, 51, 52, 92, 93, 94, 95, 96, 97};

// The code is the position plus one: "solid" is 1 and "sysDashDot" is 12. "sysDot" stands at both
// 2 and 11, so those two codes write the same string. Inserting an entry shifts the codes after
// it.
const char* const Dashes[] = {"solid", "sysDot", "dot", "dash", "dashDot", "sysDashDotDot", "lgDash", "lgDashDot",
                              "lgDashDotDot", "sysDash", "sysDot", "sysDashDot"};

// Here the code is the position itself, starting at 0, so "arabicPeriod" is 3. Entries must keep
// their places.
const char* const AutoNumbers[] = {
    "alphaLcPeriod",    "alphaUcPeriod",     "arabicParenR",      "arabicPeriod",     "romanLcParenBoth",
    "romanLcParenR",    "romanLcPeriod",     "romanUcPeriod",     "alphaLcParenBoth", "alphaLcParenR",
    "alphaUcParenBoth", "alphaUcParenR",     "arabicParenBoth",   "arabicPlain",      "romanUcParenBoth",
    "romanUcParenR"};

// The numbers have gaps (5, 6 and 17 have no row), which is why each row carries its own code
// instead of relying on its position.
struct PlaceholderRow
{
    long type;
    const char* name;
};

// PpPlaceholderType values; "obj" is also what a placeholder without a type is.
const PlaceholderRow Placeholders[] = {{1, "title"},  {2, "body"},   {3, "ctrTitle"}, {4, "subTitle"},
                                       {7, "obj"},    {8, "chart"},  {9, "clipArt"},  {10, "media"},
                                       {11, "dgm"},   {12, "tbl"},   {13, "sldNum"},  {14, "hdr"},
                                       {15, "ftr"},   {16, "dt"},    {18, "pic"}};

struct TransitionRow
{
    long effect;
    const char* element;
    // An empty string means the element has no direction. For "split" one token holds both
    // orientation and in or out, as in "horzOut", so whoever reads or writes the markup has to
    // join or separate the two.
    const char* dir;
};

// Row order matters to TransitionFrom, which takes the first match. The "strips" rows 2565 to 2568
// stand before 2561 to 2564 with the same directions, so "strips" with "lu" reads back as 2565,
// and 2561 turns into 2565 after a round trip.
const TransitionRow Transitions[] = {
    {257, "cut", ""},           {513, "random", ""},         {769, "blinds", "horz"},    {770, "blinds", "vert"},
    {1025, "checker", "horz"},  {1026, "checker", "vert"},   {1281, "cover", "l"},       {1282, "cover", "u"},
    {1283, "cover", "r"},       {1284, "cover", "d"},        {1285, "cover", "lu"},      {1286, "cover", "ru"},
    {1287, "cover", "ld"},      {1288, "cover", "rd"},       {1537, "dissolve", ""},     {1793, "fade", ""},
    {2049, "pull", "l"},        {2050, "pull", "u"},         {2051, "pull", "r"},        {2052, "pull", "d"},
    {2053, "pull", "lu"},       {2054, "pull", "ru"},        {2055, "pull", "ld"},       {2056, "pull", "rd"},
    {2305, "randomBar", "horz"}, {2306, "randomBar", "vert"}, {2565, "strips", "lu"},  {2566, "strips", "ru"},
    {2567, "strips", "ld"},     {2568, "strips", "rd"},      {2561, "strips", "lu"},     {2562, "strips", "ru"},
    {2563, "strips", "ld"},     {2564, "strips", "rd"},      {2817, "wipe", "l"},        {2818, "wipe", "u"},
    {2819, "wipe", "r"},        {2820, "wipe", "d"},         {3073, "zoom", "out"},      {3074, "zoom", "in"},
    {3585, "split", "horzOut"}, {3586, "split", "horzIn"},   {3587, "split", "vertOut"}, {3588, "split", "vertIn"},
    {3845, "circle", ""},       {3846, "diamond", ""},       {3847, "comb", "horz"},     {3848, "comb", "vert"},
    {3849, "fade", ""},         {3850, "newsflash", ""},     {3851, "plus", ""},         {3852, "push", "d"},
    {3853, "push", "l"},        {3854, "push", "r"},         {3855, "push", "u"},        {3857, "wedge", ""},
};

} // namespace

// An unlisted type such as 200 becomes "rect", which AutoShapeOf reads back as 1; the two
// fallbacks agree on the rectangle.
wxString PresetOf(long type)
{
    for (const PresetRow& p : Presets)
        if (p.type == type)
            return p.name;
    return "rect";
}

long AutoShapeOf(const wxString& preset)
{
    for (const PresetRow& p : Presets)
        if (preset == p.name)
            return p.type;
    return 1;
}

// The index counts from 0 and the names from 1. Type 5 with one value gives "adj"; type 106 with
// three gives "adj1", "adj2" and "adj3". The count is tested too, so a listed type that arrives
// with several values still gets numbered names.
wxString AdjustName(long type, size_t index, size_t count)
{
    if (count == 1 && std::find(std::begin(SingleAdjust), std::end(SingleAdjust), type) != std::end(SingleAdjust))
        return "adj";
    return wxString::Format("adj%zu", index + 1);
}

// Values are fractions in adjust order, so 0.16667 is about a sixth. An empty result means only
// that no defaults are recorded here, not that the shape has no adjust values.
std::vector<double> DefaultAdjustments(long type)
{
    switch (type) {
    case 5: return {0.16667};          // roundRect
    case 11: return {0.25};            // plus
    case 105:                          // wedgeRectCallout
    case 107: return {-0.20833, 0.625}; // wedgeEllipseCallout
    case 106: return {-0.20833, 0.625, 0.16667};
    default: return {};
    }
}

wxString DashOf(long dash)
{
    // The bound 12 is the length of Dashes, repeated in DashFrom; both must change with the table,
    // or the index could run past its end. Code 12 reads entry 11, while 0 and 13 give "solid".
    return dash >= 1 && dash <= 12 ? Dashes[dash - 1] : "solid";
}

long DashFrom(const wxString& preset)
{
    // The first hit wins, so "sysDot" returns 2 and code 11 comes back as 2 after a round trip.
    for (long i = 0; i < 12; ++i)
        if (preset == Dashes[i])
            return i + 1;
    return 1;
}

wxString AlignOf(long align)
{
    // 1 has no case of its own and shares the default with unsupported values. 6 therefore writes
    // "l" and is read back as 1.
    switch (align) {
    case 2: return "ctr";
    case 3: return "r";
    case 4: return "just";
    case 5: return "dist";
    case 7: return "justLow";
    default: return "l";
    }
}

long AlignFrom(const wxString& algn)
{
    if (algn == "ctr")
        return 2;
    if (algn == "r")
        return 3;
    if (algn == "just")
        return 4;
    if (algn == "dist")
        return 5;
    if (algn == "justLow")
        return 7;
    return 1;
}

wxString AutoNumberOf(long style)
{
    return style >= 0 && size_t(style) < std::size(AutoNumbers) ? AutoNumbers[style] : "arabicPeriod";
}

long AutoNumberFrom(const wxString& scheme)
{
    for (size_t i = 0; i < std::size(AutoNumbers); ++i)
        if (scheme == AutoNumbers[i])
            return long(i);
    // 3 is the position of "arabicPeriod", the same fallback AutoNumberOf uses.
    return 3;
}

wxString PlaceholderOf(long type)
{
    for (const PlaceholderRow& p : Placeholders)
        if (p.type == type)
            return p.name;
    return "body";
}

long PlaceholderFrom(const wxString& type)
{
    // A missing type and an unknown one differ: empty gives 7, the "obj" row, while an
    // unrecognised name falls through to 2, "body".
    if (type.empty())
        return 7;
    for (const PlaceholderRow& p : Placeholders)
        if (type == p.name)
            return p.type;
    return 2;
}

TransitionName TransitionOf(long effect)
{
    for (const TransitionRow& t : Transitions)
        if (t.effect == effect)
            return {t.element, t.dir, effect == 1793};
    return {};
}

// Matching goes from strict to loose: element with direction first, then element alone. No row has
// an empty element, so an empty name passes both loops and gives 0.
long TransitionFrom(const TransitionName& name)
{
    // Must come before the loops: the first "fade" row is 1793, so a plain fade would otherwise be
    // read as the one through black.
    if (name.element == "fade")
        return name.throughBlack ? 1793 : 3849;
    // The first of two effects drawn alike is the one read back.
    for (const TransitionRow& t : Transitions)
        if (name.element == t.element && name.dir == t.dir)
            return t.effect;
    // Catches a direction that is absent or not in the table by taking the element's first row:
    // "push" without a direction gives 3852, the "d" row.
    for (const TransitionRow& t : Transitions)
        if (name.element == t.element)
            return t.effect;
    return name.element.empty() ? 0 : 3849; // drawn by a newer program: shown as a fade
}

// The comparison is exact, so the extension has to be lower case and without its dot; "MP3" and
// ".mp3" both give false.
bool IsAudio(const wxString& extension)
{
    static const char* const audio[] = {"mp3", "wav", "wma", "m4a", "aac", "ogg", "oga", "flac", "mid", "midi", "aif", "aiff", "au"};
    return std::find(std::begin(audio), std::end(audio), extension) != std::end(audio);
}

wxString ContentTypeOf(const wxString& extension)
{
    static const std::pair<const char*, const char*> types[] = {
        {"png", "image/png"},        {"jpeg", "image/jpeg"},         {"jpg", "image/jpeg"},
        {"gif", "image/gif"},        {"bmp", "image/bmp"},           {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},        {"wma", "audio/x-ms-wma"},      {"m4a", "audio/mp4"},
        {"mid", "audio/midi"},       {"mp4", "video/mp4"},           {"m4v", "video/mp4"},
        {"avi", "video/x-msvideo"},  {"wmv", "video/x-ms-wmv"},      {"mov", "video/quicktime"},
        {"webm", "video/webm"},      {"mpg", "video/mpeg"},          {"mpeg", "video/mpeg"},
        {"swf", "application/x-shockwave-flash"}};
    for (const auto& [ext, type] : types)
        if (extension == ext)
            return type;
    // Extensions without a row build their type from their own name: "flac" gives "audio/flac" and
    // "mkv" gives "video/mkv". Whatever IsAudio doesn't know counts as video, so a new picture
    // format needs a row in the table.
    return IsAudio(extension) ? "audio/" + extension : "video/" + extension;
}

// Red sits in the lowest byte of the number but comes first in the string: 0x0080FF gives
// "FF8000". Bits above the lower 24 are dropped, and the casts to int match what %X expects.
wxString HexOf(long rgb)
{
    return wxString::Format("%02X%02X%02X", int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Reverses HexOf by swapping the outer bytes and leaving green in place: "FF8000" parses to
// 0xFF8000, red moves down to 0xFF, green stays 0x8000, blue is 0, and the result is 0x0080FF.
long RgbFrom(const wxString& hex)
{
    unsigned long v = 0;
    // "FFF" and "#FF8000" fail on length, and non-hex text fails in ToULong. All return 0, the
    // same value as black.
    if (hex.length() != 6 || !hex.ToULong(&v, 16))
        return 0;
    return long(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

} // namespace kxppt::format
