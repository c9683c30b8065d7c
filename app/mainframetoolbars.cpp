// The main frame's eighteen toolbars: their descriptions, their panes and the toolbar
// modes that show and hide them.
#include <cstdint>
#include <map>
#include <span>
#include <utility>

#include <wx/menu.h>

#include "canvas/editing/kxbuiltinpictures.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "widgets/toolbarex.h"
#include "widgets/toolbarexdlg.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/keybinder/keybinder.h"

namespace {

constexpr const char kToolbarsKey[] = "ui.toolbars.v3_7";
constexpr int kToggleFirstId = 19254;
constexpr int kStatusBarToggleId = 16025; // View > Status Bar of the main frame
constexpr int kCustomizeDialogId = 10011;

CKXConfigsTableMan* ToolbarSettings()
{
    return KXConfig::Get()->GetConfigTable();
}

wxString PaneInfoKey(const wxString& toolbarName)
{
    return wxString::Format("%s.%s.paneinfo", kToolbarsKey, toolbarName);
}

// ---------------------------------------------------------------------------------------
// The catalogue

enum class Kind
{
    Separator,
    Tool,
    Check,
    Radio,
    Spin,
    FontFace,
    FontSize,
};

enum class Icon
{
    None,
    Command,        // the command's icon
    CommandBoth,    // the command's icon and its disabled variant
    Named,          // the named icon
    NamedBoth,      // the named icon and its disabled variant
    NamedCommandOff, // the named icon, disabled: the command's disabled icon
    BuiltIn          // the picture of that name compiled into the program
};

enum : unsigned
{
    kDropDown = 1,
    kHidden = 2,
    kDegrees = 4, // texts are formats that take the degree sign
};

// Texts that stand for another column of the row.
constexpr const char kAsLabel[] = "\x01";
constexpr const char kAsTooltip[] = "\x02";

struct ToolRow
{
    int id;
    Kind kind;
    const char* label;
    const char* name = kAsLabel;
    const char* tooltip = kAsLabel;
    const char* status = kAsTooltip;
    Icon icon = Icon::CommandBoth;
    const char* iconName = nullptr;
    unsigned flags = 0;
};

constexpr ToolRow kSep{-2, Kind::Separator, ""};

// The separate tool-kind helpers keep the tables readable.
constexpr ToolRow Tool(int id, const char* label, const char* name, const char* tooltip, const char* status,
                       Icon icon = Icon::CommandBoth, unsigned flags = 0)
{
    return {id, Kind::Tool, label, name, tooltip, status, icon, nullptr, flags};
}
constexpr ToolRow Named(int id, Kind kind, const char* label, const char* icon, bool withDisabled,
                        unsigned flags = 0)
{
    return {id, kind, label, kAsLabel, kAsLabel, kAsLabel, withDisabled ? Icon::NamedBoth : Icon::Named, icon, flags};
}
constexpr ToolRow BuiltIn(int id, Kind kind, const char* label, const char* picture)
{
    return {id, kind, label, kAsLabel, kAsLabel, kAsLabel, Icon::BuiltIn, picture, 0};
}
constexpr ToolRow Plain(int id, Kind kind, const char* label, Icon icon = Icon::CommandBoth, unsigned flags = 0)
{
    return {id, kind, label, kAsLabel, kAsLabel, kAsLabel, icon, nullptr, flags};
}
constexpr ToolRow Control(int id, Kind kind, const char* label, Icon icon = Icon::None)
{
    return {id, kind, label, kAsLabel, kAsLabel, kAsLabel, icon, nullptr, 0};
}

const ToolRow kMainTools[] = {
    Tool(16002, wxTRANSLATE("New Capture"), "Capture", wxTRANSLATE("Capture new project"),
         wxTRANSLATE("Select to capture new project.")),
    Tool(16004, wxTRANSLATE("Open"), kAsLabel, wxTRANSLATE("Open existing project"),
         wxTRANSLATE("Select to open existing project.")),
    Tool(5003, wxTRANSLATE("Save"), kAsLabel, wxTRANSLATE("Save changes made to active project"),
         wxTRANSLATE("Select to save changes you have made to active project")),
    kSep,
    Tool(16009, wxTRANSLATE("Cut"), kAsLabel, wxTRANSLATE("Cut selected object(s)"),
         wxTRANSLATE("Select to copy selected object(s) to clipboard and then delete")),
    Tool(16008, wxTRANSLATE("Copy"), kAsLabel, wxTRANSLATE("Copy selected object(s) to clipboard"),
         wxTRANSLATE("Select to copy selected object(s) to clipboard")),
    Tool(16010, wxTRANSLATE("Paste"), kAsLabel, wxTRANSLATE("Paste from clipboard"),
         wxTRANSLATE("Select to paste content from clipboard")),
    Tool(16011, wxTRANSLATE("Delete"), kAsLabel, wxTRANSLATE("Delete selected object(s)"),
         wxTRANSLATE("Select to delete selected object(s)")),
    kSep,
    Tool(16006, wxTRANSLATE("Undo"), kAsLabel, wxTRANSLATE("Undo last action"),
         wxTRANSLATE("Select to undo last action")),
    Tool(16007, wxTRANSLATE("Redo"), kAsLabel, wxTRANSLATE("Redo last action"),
         wxTRANSLATE("Select to redo last undone action")),
    kSep,
    Tool(16048, wxTRANSLATE("Zoom out"), kAsLabel, kAsLabel, wxTRANSLATE("Click to zoom out")),
    Tool(16046, wxTRANSLATE("Actual size"), kAsLabel, kAsLabel, wxTRANSLATE("Click to reset to actual size")),
    Tool(16047, wxTRANSLATE("Zoom in"), kAsLabel, kAsLabel, wxTRANSLATE("Click to zoom in")),
};

const ToolRow kInsertTools[] = {
    Tool(16053, wxTRANSLATE("Blank Slide"), "Insert Blank Slide", wxTRANSLATE("Insert Blank Slide"),
         wxTRANSLATE("Insert blank slide at current position")),
    Tool(16054, wxTRANSLATE("Capture"), "Insert Capture", wxTRANSLATE("Capture New Slides"), kAsTooltip),
    Tool(16055, wxTRANSLATE("Image Slide"), "Insert Image Slide", wxTRANSLATE("Insert Image As Slide"), kAsTooltip),
    Tool(16056, wxTRANSLATE("Project Slide"), "Insert Project Slide",
         wxTRANSLATE("Insert Slides From Another Project"), kAsTooltip, Icon::CommandBoth, kHidden),
    Tool(16057, wxTRANSLATE("PowerPoint Slide"), "Insert PowerPoint Slide",
         wxTRANSLATE("Insert Slides From PowerPoint Presentation"), kAsTooltip, Icon::CommandBoth, kHidden),
    kSep,
    Tool(16058, wxTRANSLATE("Mouse Click"), "Insert Mouse Click", wxTRANSLATE("Insert Mouse Click"),
         wxTRANSLATE("Insert mouse click into current slide")),
    Tool(16059, wxTRANSLATE("Text Box"), "Insert Text Box", wxTRANSLATE("Insert Text Box"),
         wxTRANSLATE("Insert text box into current slide")),
    Tool(16060, wxTRANSLATE("Key Stroke"), "Insert Key Stroke", wxTRANSLATE("Insert Key Stroke"),
         wxTRANSLATE("Insert key stroke into current slide")),
    Tool(16061, wxTRANSLATE("Mouse Hover"), "Insert Mouse Hover", wxTRANSLATE("Insert Mouse Hover"),
         wxTRANSLATE("Insert mouse hover into current slide")),
    Tool(17141, wxTRANSLATE("Question"), "Insert Question", wxTRANSLATE("Insert Question"),
         wxTRANSLATE("Insert question into current slide"), Icon::CommandBoth, kDropDown),
    kSep,
    Tool(16062, wxTRANSLATE("Cursor Path"), "Insert Cursor Path", wxTRANSLATE("Insert Cursor Path"),
         wxTRANSLATE("Insert cursor path into current slide")),
    Tool(16063, wxTRANSLATE("Zoom-n-Pan"), "Insert Zoom-n-Pan", wxTRANSLATE("Insert Zoom-n-Pan"),
         wxTRANSLATE("Insert Zoom-n-Pan into current slide")),
    Tool(16064, wxTRANSLATE("Closed Caption"), "Insert Closed Caption", wxTRANSLATE("Insert Closed Caption"),
         wxTRANSLATE("Insert closed caption into current slide")),
    kSep,
    Tool(16065, wxTRANSLATE("Shape"), "Insert Shape", wxTRANSLATE("Insert Shape"),
         wxTRANSLATE("Insert shape into current slide"), Icon::CommandBoth, kDropDown),
    Tool(17066, wxTRANSLATE("Text Caption"), "Insert Text", wxTRANSLATE("Insert Text Caption"),
         wxTRANSLATE("Insert text caption into current slide")),
    Tool(17067, wxTRANSLATE("Highlight Box"), "Insert Highlight", wxTRANSLATE("Insert Highlight Box"),
         wxTRANSLATE("Insert highlight box into current slide")),
    Tool(19366, wxTRANSLATE("Spotlight"), "Insert Spotlight", wxTRANSLATE("Insert Spotlight"),
         wxTRANSLATE("Insert spotlight into current slide")),
    Tool(19369, wxTRANSLATE("Feedback"), "Insert Feedback", wxTRANSLATE("Insert Feedback"),
         wxTRANSLATE("Insert feedback object into current slide"), Icon::CommandBoth, kHidden),
    Tool(17071, wxTRANSLATE("Screenshot"), "Insert Screenshot", wxTRANSLATE("Insert Screen Shot"),
         wxTRANSLATE("Insert screenshot as an image into current slide or as a new slide"), Icon::CommandBoth,
         kDropDown),
    Tool(17068, wxTRANSLATE("Image"), "Insert Image", wxTRANSLATE("Insert Image"),
         wxTRANSLATE("Insert image into current slide")),
    Tool(17069, wxTRANSLATE("Audio"), "Insert Audio", wxTRANSLATE("Insert Audio"),
         wxTRANSLATE("Insert audio into current slide"), Icon::CommandBoth, kDropDown),
    Tool(17070, wxTRANSLATE("Video"), "Insert Video", wxTRANSLATE("Insert Video"),
         wxTRANSLATE("Insert video into current slide")),
};

const ToolRow kNavigationTools[] = {
    Tool(16030, wxTRANSLATE("First Slide"), kAsLabel, wxTRANSLATE("Go to the first slide"),
         wxTRANSLATE("Click to go to the first slide")),
    Tool(16031, wxTRANSLATE("Prev Slide"), "Previous Slide", wxTRANSLATE("Go to previous slide"),
         wxTRANSLATE("Click to go to previous slide")),
    Tool(16032, wxTRANSLATE("Next Slide"), kAsLabel, wxTRANSLATE("Go to next slide"),
         wxTRANSLATE("Click to go to next slide")),
    Tool(16033, wxTRANSLATE("Last Slide"), kAsLabel, wxTRANSLATE("Go to the last slide"),
         wxTRANSLATE("Click to go to the last slide")),
    Tool(16034, wxTRANSLATE("Go To Slide"), kAsLabel, wxTRANSLATE("Go to specified slide"),
         wxTRANSLATE("Click to go to specified slide")),
};

const ToolRow kExportTools[] = {
    Tool(17083, wxTRANSLATE("Images"), "Export Images", wxTRANSLATE("Export to Images (PNG, JPEG)"), kAsTooltip,
         Icon::Command),
    Tool(17078, wxTRANSLATE("Video"), "Export Video", wxTRANSLATE("Export to Video (AVI, WMV, MPEG4, WebM)"),
         kAsTooltip, Icon::Command),
    Tool(17079, wxTRANSLATE("Flash Video"), "Export Flash Video", wxTRANSLATE("Export to Flash Video (FLV)"),
         kAsTooltip, Icon::Command),
    kSep,
    Tool(17073, wxTRANSLATE("HTML"), "Export HTML", wxTRANSLATE("Export to HTML SlideShow"), kAsTooltip,
         Icon::Command),
    Tool(17074, wxTRANSLATE("Adobe PDF"), "Export PDF", wxTRANSLATE("Export to Adobe PDF Document"), kAsTooltip,
         Icon::Command),
    Tool(17076, wxTRANSLATE("Word"), "Export MS Word", wxTRANSLATE("Export to Microsoft Word Document"),
         kAsTooltip, Icon::Command),
    Tool(17075, wxTRANSLATE("Excel"), "Export MS Excel", wxTRANSLATE("Export to Microsoft Excel Workbook"),
         kAsTooltip, Icon::Command),
    Tool(17077, wxTRANSLATE("PowerPoint"), "Export MS PowerPoint",
         wxTRANSLATE("Export to Microsoft PowerPoint Presentation"), kAsTooltip, Icon::Command),
    kSep,
    Tool(19467, wxTRANSLATE("Handbook"), "Export Handbook", wxTRANSLATE("Export To Handbook"), kAsTooltip,
         Icon::Command),
    Tool(17080, wxTRANSLATE("HTML5"), "Export HTML5", wxTRANSLATE("Export To HTML5 Simulation"), kAsTooltip,
         Icon::Command),
    Tool(17081, wxTRANSLATE("AJAX"), "Export AJAX", wxTRANSLATE("Export to AJAX Simulation"), kAsTooltip,
         Icon::Command),
    Tool(17082, wxTRANSLATE("Flash"), "Export Flash", wxTRANSLATE("Export to Flash Simulation"), kAsTooltip,
         Icon::Command),
};

const ToolRow kDrawingTools[] = {
    Plain(17181, Kind::Check, wxTRANSLATE("Select Rectangle")),
    Plain(17189, Kind::Check, wxTRANSLATE("Antialias")),
    kSep,
    {17178, Kind::Check, wxTRANSLATE("Line"), kAsLabel, wxTRANSLATE("Draw a line"), kAsTooltip},
    Plain(17180, Kind::Check, wxTRANSLATE("Polygon")),
    Plain(17179, Kind::Check, wxTRANSLATE("Spline")),
    Plain(17184, Kind::Check, wxTRANSLATE("Pencil")),
    Plain(17182, Kind::Check, wxTRANSLATE("Air Brush")),
    {17183, Kind::Check, wxTRANSLATE("Eraser"), kAsLabel, wxTRANSLATE("Erase"), kAsTooltip},
    {17186, Kind::Check, wxTRANSLATE("Flood Fill"), "Flood fill", kAsLabel, kAsLabel},
    Plain(17190, Kind::Check, wxTRANSLATE("Text")),
    Plain(17191, Kind::Tool, wxTRANSLATE("Auto Shape"), Icon::CommandBoth, kDropDown),
    kSep,
    Plain(19367, Kind::Check, wxTRANSLATE("Blur")),
    Control(19368, Kind::Spin, wxTRANSLATE("Blur Radius")),
    kSep,
    {17192, Kind::Tool, wxTRANSLATE("Pen Color"), kAsLabel, kAsLabel, kAsLabel, Icon::NamedCommandOff, "pen_color",
     kDropDown},
    Control(17193, Kind::Spin, wxTRANSLATE("Pen Opacity"), Icon::CommandBoth),
    Plain(17187, Kind::Check, wxTRANSLATE("Pick Pen Color")),
    kSep,
    {17194, Kind::Tool, wxTRANSLATE("Fill Color"), kAsLabel, kAsLabel, kAsLabel, Icon::NamedCommandOff, "fill_color",
     kDropDown},
    Control(17195, Kind::Spin, wxTRANSLATE("Fill Opacity"), Icon::CommandBoth),
    Plain(17188, Kind::Check, wxTRANSLATE("Pick Fill Color")),
    kSep,
    Plain(17196, Kind::Tool, wxTRANSLATE("Line Width"), Icon::CommandBoth, kDropDown),
    Plain(17198, Kind::Tool, wxTRANSLATE("Line Style"), Icon::CommandBoth, kDropDown),
    kSep,
    Plain(17199, Kind::Tool, wxTRANSLATE("Rotate Right 90%c"), Icon::CommandBoth, kDegrees),
    Plain(17200, Kind::Tool, wxTRANSLATE("Rotate Left 90%c"), Icon::CommandBoth, kDegrees),
    Plain(17202, Kind::Tool, wxTRANSLATE("Flip Horizontal")),
    Plain(17201, Kind::Tool, wxTRANSLATE("Flip Vertical")),
    Plain(17203, Kind::Check, wxTRANSLATE("Crop")),
    Plain(17204, Kind::Tool, wxTRANSLATE("Scale Image")),
    Plain(17205, Kind::Tool, wxTRANSLATE("Insert Image")),
};

const ToolRow kAlignmentTools[] = {
    Tool(17165, wxTRANSLATE("Align Left"), kAsLabel, kAsLabel, wxTRANSLATE("Align selected objects left")),
    Tool(17166, wxTRANSLATE("Align Center"), kAsLabel, kAsLabel,
         wxTRANSLATE("Align selected objects center horizontally")),
    Tool(17167, wxTRANSLATE("Align Right"), kAsLabel, kAsLabel, wxTRANSLATE("Align selected objects right")),
    kSep,
    Tool(17168, wxTRANSLATE("Align Top"), kAsLabel, kAsLabel, wxTRANSLATE("Align selected objects top")),
    Tool(17169, wxTRANSLATE("Align Middle"), kAsLabel, kAsLabel,
         wxTRANSLATE("Align selected objects center vertically")),
    Tool(17170, wxTRANSLATE("Align Bottom"), kAsLabel, kAsLabel, wxTRANSLATE("Align selected objects bottom")),
    kSep,
    Tool(17171, wxTRANSLATE("Center Horizontally"), "CenterGroupH", kAsLabel,
         wxTRANSLATE("Center selected objects horizontally")),
    Tool(17172, wxTRANSLATE("Center Vertically"), "CenterGroupV", kAsLabel,
         wxTRANSLATE("Center selected objects vertically")),
    kSep,
    Tool(17173, wxTRANSLATE("Distribute Horizontally"), "DistributeH", kAsLabel,
         wxTRANSLATE("Distribute selected objects horizontally")),
    Tool(17174, wxTRANSLATE("Distribute Vertically"), "DistributeV", kAsLabel,
         wxTRANSLATE("Distribute selected objects vertically")),
    kSep,
    Tool(17175, wxTRANSLATE("Make Same Width"), "Same Width", kAsLabel,
         wxTRANSLATE("Make selected objects the same width")),
    Tool(17176, wxTRANSLATE("Make Same Height"), "Same Height", kAsLabel,
         wxTRANSLATE("Make selected objects the same height")),
    Tool(17177, wxTRANSLATE("Make Same Size"), "Same Size", kAsLabel,
         wxTRANSLATE("Make selected objects the same size")),
};

const ToolRow kDisplayOrderTools[] = {
    Plain(17095, Kind::Tool, wxTRANSLATE("Bring to Front")),
    Plain(17098, Kind::Tool, wxTRANSLATE("Bring Forward")),
    Plain(17096, Kind::Tool, wxTRANSLATE("Send to Back")),
    Plain(17097, Kind::Tool, wxTRANSLATE("Send Backward")),
};

const ToolRow kSlideTools[] = {
    Named(16017, Kind::Tool, wxTRANSLATE("Change Slide Background"), "change_slide_background", false),
    kSep,
    Named(17207, Kind::Tool, wxTRANSLATE("Edit Slide Background"), "edit_image", false),
};

// The text tools' own pictures; only their roles are fixed. Theirs are compiled in.
const ToolRow kFormatTools[] = {
    Control(18236, Kind::FontFace, wxTRANSLATE("Font Name")),
    Control(18237, Kind::FontSize, wxTRANSLATE("Font Size")),
    kSep,
    Named(18249, Kind::Tool, wxTRANSLATE("Increase Font Size"), "increase_font_size", false),
    Named(18250, Kind::Tool, wxTRANSLATE("Decrease Font Size"), "decrease_font_size", false),
    kSep,
    Named(18238, Kind::Tool, wxTRANSLATE("Text Color"), "text_color", false, kDropDown),
    Named(18239, Kind::Tool, wxTRANSLATE("Highlight Color"), "highlight_color", false, kDropDown),
    kSep,
    BuiltIn(18221, Kind::Check, wxTRANSLATE("Bold"), "text_bold"),
    BuiltIn(18222, Kind::Check, wxTRANSLATE("Italic"), "text_italic"),
    BuiltIn(18223, Kind::Check, wxTRANSLATE("Underline"), "text_underline"),
    BuiltIn(18224, Kind::Check, wxTRANSLATE("Strikethrough"), "text_strikethrough"),
    kSep,
    BuiltIn(18225, Kind::Radio, wxTRANSLATE("Align Text Left"), "text_align_left"),
    BuiltIn(18227, Kind::Radio, wxTRANSLATE("Align Text Center"), "text_align_center"),
    BuiltIn(18226, Kind::Radio, wxTRANSLATE("Align Text Right"), "text_align_right"),
    BuiltIn(18228, Kind::Radio, wxTRANSLATE("Justify"), "text_justify"),
    kSep,
    BuiltIn(18234, Kind::Tool, wxTRANSLATE("Decrease Indent"), "text_indent_less"),
    BuiltIn(18235, Kind::Tool, wxTRANSLATE("Increase Indent"), "text_indent_more"),
    kSep,
    {18243, Kind::Tool, wxTRANSLATE("Insert Symbol"), kAsLabel, wxTRANSLATE("Insert Symbols"), "", Icon::BuiltIn,
     "text_symbol"},
    {18240, Kind::Tool, wxTRANSLATE("Insert Hyperlink"), kAsLabel, kAsLabel, "", Icon::Named, "link"},
    Named(18241, Kind::Tool, wxTRANSLATE("Remove Hyperlink"), "unlink", true),
    kSep,
    BuiltIn(18246, Kind::Check, wxTRANSLATE("Numbering"), "text_numbering"),
    BuiltIn(18247, Kind::Check, wxTRANSLATE("Bullets"), "text_bullets"),
    BuiltIn(18233, Kind::Check, wxTRANSLATE("Superscript"), "text_superscript"),
    BuiltIn(18232, Kind::Check, wxTRANSLATE("Subscript"), "text_subscript"),
    kSep,
    Named(18245, Kind::Tool, wxTRANSLATE("Remove Format"), "remove_format", true),
    Named(18251, Kind::Check, wxTRANSLATE("Floating Text Format Toolbar"), "quick_toolbar", false),
};

const ToolRow kTextStyleTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Properties"), "properties", false),
    kSep,
    Control(18236, Kind::FontFace, wxTRANSLATE("Font Name")),
    Control(18237, Kind::FontSize, wxTRANSLATE("Font Size")),
    kSep,
    Named(18238, Kind::Tool, wxTRANSLATE("Text Color"), "text_color", false, kDropDown),
    kSep,
    BuiltIn(18221, Kind::Check, wxTRANSLATE("Bold"), "text_bold"),
    BuiltIn(18222, Kind::Check, wxTRANSLATE("Italic"), "text_italic"),
    BuiltIn(18223, Kind::Check, wxTRANSLATE("Underline"), "text_underline"),
    kSep,
    BuiltIn(18225, Kind::Radio, wxTRANSLATE("Align Text Left"), "text_align_left"),
    BuiltIn(18227, Kind::Radio, wxTRANSLATE("Align Text Center"), "text_align_center"),
    BuiltIn(18226, Kind::Radio, wxTRANSLATE("Align Text Right"), "text_align_right"),
    BuiltIn(18228, Kind::Radio, wxTRANSLATE("Justify"), "text_justify"),
    kSep,
    BuiltIn(18229, Kind::Radio, wxTRANSLATE("Align Text Top"), "text_align_top"),
    BuiltIn(18230, Kind::Radio, wxTRANSLATE("Align Text Middle"), "text_align_middle"),
    BuiltIn(18231, Kind::Radio, wxTRANSLATE("Align Text Bottom"), "text_align_bottom"),
};

const ToolRow kImageTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Properties"), "properties", false),
    kSep,
    Named(17208, Kind::Tool, wxTRANSLATE("Edit Image"), "edit_image", true),
};
const ToolRow kPropertiesOnly[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Properties"), "properties", false),
};
const ToolRow kInteractionTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Event Properties"), "properties", false),
    kSep,
    Named(19355, Kind::Tool, wxTRANSLATE("Insert Message"), "insert_message", true, kDropDown),
};
const ToolRow kQuestionTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Question Event Properties"), "properties", false),
    kSep,
    Plain(17152, Kind::Tool, wxTRANSLATE("Insert Answer")),
    Named(19355, Kind::Tool, wxTRANSLATE("Insert Message"), "insert_message", true, kDropDown),
    Named(19356, Kind::Tool, wxTRANSLATE("Insert Button"), "insert_button", false, kDropDown),
};
const ToolRow kCursorPathTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Change Cursor"), "properties", false),
    kSep,
    Named(19359, Kind::Tool, wxTRANSLATE("Straight Cursor Path"), "cursor_path_straight", true),
    Named(19360, Kind::Tool, wxTRANSLATE("Curved Cursor Path"), "cursor_path_curve", true),
    kSep,
    Named(18217, Kind::Tool, wxTRANSLATE("Snap to Previous"), "snap_to_prev", true),
    Named(18218, Kind::Tool, wxTRANSLATE("Snap to Next"), "snap_to_next", true),
};
const ToolRow kClosedCaptionTools[] = {
    Named(16015, Kind::Tool, wxTRANSLATE("Edit Captions"), "properties", false),
};
const ToolRow kZoomPanTools[] = {
    Named(19357, Kind::Tool, wxTRANSLATE("Reset Zoom-n-Pan"), "zoom_area_reset", false),
};

// Registration order: keys 6 and 8 come before keys 4 and 7.
struct ToolbarRow
{
    int key;
    std::span<const ToolRow> tools;
};
const ToolbarRow kToolbars[] = {
    {0, kMainTools},          {1, kInsertTools},         {2, kNavigationTools},    {3, kExportTools},
    {6, kDrawingTools},       {4, kAlignmentTools},      {5, kDisplayOrderTools},  {8, kSlideTools},
    {7, kFormatTools},        {9, kTextStyleTools},      {10, kImageTools},        {11, kPropertiesOnly},
    {12, kPropertiesOnly},    {13, kInteractionTools},   {14, kQuestionTools},     {15, kCursorPathTools},
    {16, kClosedCaptionTools}, {17, kZoomPanTools},
};
constexpr int kNavigationKey = 2;

wxString Text(const char* text, bool degrees)
{
    const wxString translated = wxGetTranslation(text);
    return degrees ? wxString::Format(translated, wxUniChar(176)) : translated;
}

// The files of a row's pictures, normal and disabled (KXUI::GetIconPath); empty for one it has
// none of.
std::pair<wxString, wxString> RowIconPaths(const ToolRow& row)
{
    const auto command = [&row](int state) { return KXUI::GetCommandIconPath(row.id, state, KXICON_16); };
    const auto named = [&row](int state) { return KXUI::GetIconPath(row.iconName, state, KXICON_16); };
    switch (row.icon) {
    case Icon::None:
    case Icon::BuiltIn: // nothing to read from disk
        break;
    case Icon::Command:
        return {command(KXICON_NORMAL), wxString()};
    case Icon::CommandBoth:
        return {command(KXICON_NORMAL), command(KXICON_DISABLED)};
    case Icon::Named:
        return {named(KXICON_NORMAL), wxString()};
    case Icon::NamedBoth:
        return {named(KXICON_NORMAL), named(KXICON_DISABLED)};
    case Icon::NamedCommandOff:
        return {named(KXICON_NORMAL), command(KXICON_DISABLED)};
    }
    return {};
}

void AddRowIconPaths(const ToolRow& row, std::vector<wxString>& paths)
{
    const auto [normal, disabled] = RowIconPaths(row);
    for (const wxString& path : {normal, disabled})
        if (!path.empty())
            paths.push_back(path);
}

void LoadRowBitmaps(const ToolRow& row, wxBitmap& normal, wxBitmap& disabled)
{
    if (row.icon == Icon::BuiltIn) {
        normal = kxGetBuiltInBitmap(row.iconName);
        return;
    }
    KXUI* ui = KXUI::Get();
    const auto [normalPath, disabledPath] = RowIconPaths(row);
    if (!normalPath.empty())
        normal = ui->GetBitmapFile(normalPath);
    if (!disabledPath.empty())
        disabled = ui->GetBitmapFile(disabledPath);
}

void AddRow(wxToolBarExInfo& info, const ToolRow& row)
{
    if (row.kind == Kind::Separator) {
        info.AddSeparator();
        return;
    }
    const bool degrees = row.flags & kDegrees;
    const wxString label = Text(row.label, degrees);
    const wxString name =
        row.name == kAsLabel ? (degrees ? wxString::Format(row.label, wxUniChar(176)) : wxString(row.label))
                             : wxString(row.name);
    const wxString tooltip = row.tooltip == kAsLabel ? label : Text(row.tooltip, degrees);
    wxString status;
    if (row.status == kAsTooltip)
        status = tooltip;
    else if (row.status == kAsLabel)
        status = label;
    else if (*row.status)
        status = Text(row.status, degrees);

    const bool dropDown = row.flags & kDropDown;
    wxToolBarExInfoItem* item = nullptr;
    switch (row.kind) {
    case Kind::Tool:
        item = info.AddTool(row.id, name, label, wxNullBitmap, wxNullBitmap, tooltip, status, dropDown);
        break;
    case Kind::Check:
    case Kind::Radio:
        // The drawing tools' toggles keep a disabled picture, which the toggle form leaves out.
        if (row.icon == Icon::CommandBoth || row.icon == Icon::NamedBoth || row.icon == Icon::NamedCommandOff ||
            dropDown)
            item = info.AddItem(row.id, name, label, wxNullBitmap, wxNullBitmap,
                                row.kind == Kind::Check ? wxITEM_CHECK : wxITEM_RADIO, tooltip, status,
                                kxTOOLBARITEM_TOOL, dropDown, wxString());
        else if (row.kind == Kind::Check)
            item = info.AddCheckTool(row.id, name, label, wxNullBitmap, tooltip, status);
        else
            item = info.AddRadioTool(row.id, name, label, wxNullBitmap, tooltip, status);
        break;
    case Kind::Spin:
        item = info.AddItem(row.id, name, label, wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_SPIN, tooltip, status,
                            kxTOOLBARITEM_CONTROL, false, wxString());
        break;
    case Kind::FontFace:
        item = info.AddItem(row.id, name, label, wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_FONT_FACE, tooltip, status,
                            kxTOOLBARITEM_CONTROL, false, _("Font"));
        break;
    case Kind::FontSize:
        item = info.AddItem(row.id, name, label, wxNullBitmap, wxNullBitmap, kxTOOLBARCTRL_FONT_SIZE, tooltip, status,
                            kxTOOLBARITEM_CONTROL, false, " " + _("Size"));
        break;
    case Kind::Separator:
        break;
    }
    if (!item)
        return;
    if (row.flags & kHidden)
        item->visible = false;
    // The rows are static, so the item may keep one until it first shows.
    item->loadBitmaps = [&row](wxToolBarExInfoItem& tool) { LoadRowBitmaps(row, tool.bitmap, tool.disabledBitmap); };
}

// Whether a shown pane other than except lies at place's dock place.
bool PlaceTaken(wxAuiManager& manager, const wxAuiPaneInfo& place, const wxAuiPaneInfo& except)
{
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.IsShown() && pane.name != except.name && pane.dock_direction == place.dock_direction &&
            pane.dock_layer == place.dock_layer && pane.dock_row == place.dock_row && pane.dock_pos == place.dock_pos)
            return true;
    }
    return false;
}

// The newly shown toolbar takes the dock place of the newly hidden one of the nearest group
// not below its own, so switching between the toolbars of one group keeps the place. A place
// goes to one toolbar only, and never to one while a shown toolbar lies there: the project's
// toolbars coming back from the image editor all found the Drawing toolbar's place, which
// the one it had taken over holds again, and the layout stacked them a row each.
void TakeOverPlaces(wxAuiManager& manager, const std::map<int, wxString>& shown, const std::map<int, wxString>& hidden)
{
    for (const auto& [group, name] : shown) {
        const auto old = hidden.lower_bound(group);
        if (old == hidden.end())
            continue;
        const wxAuiPaneInfo& from = manager.GetPane(old->second);
        wxAuiPaneInfo& to = manager.GetPane(name);
        if (PlaceTaken(manager, from, to))
            continue;
        to.Direction(from.dock_direction)
            .Layer(from.dock_layer)
            .Row(from.dock_row)
            .Position(from.dock_pos)
            .FloatingPosition(from.floating_pos);
    }
}

} // namespace

bool CKXMainFrame::CreateToolbarInfos()
{
    for (const ToolbarRow& toolbar : kToolbars) {
        auto info = std::make_unique<wxToolBarExInfo>(KXUI::GetToolbarName(toolbar.key),
                                                      KXUI::GetToolbarCaption(toolbar.key));
        info->SetModeMask(KXUI::GetToolbarModeMask(toolbar.key));
        if (toolbar.key == kNavigationKey)
            info->SetShown(false);
        for (const ToolRow& row : toolbar.tools)
            AddRow(*info, row);
        m_toolbarManager->AddToolBar(info.release());
    }
    const wxString stored = ToolbarSettings()->GetString(kToolbarsKey, wxString());
    if (!stored.empty())
        m_toolbarManager->LoadState(stored);
    return true;
}

void CKXMainFrame::AddStartupToolbarIconPaths(std::vector<wxString>& paths)
{
    const auto none = static_cast<std::uint32_t>(KXTOOLBARMODE_NONE);
    for (const ToolbarRow& toolbar : kToolbars) {
        if ((KXUI::GetToolbarModeMask(toolbar.key) & none) != none || toolbar.key == kNavigationKey)
            continue;
        for (const ToolRow& row : toolbar.tools)
            if (row.kind != Kind::Separator && !(row.flags & kHidden))
                AddRowIconPaths(row, paths);
    }
}

std::vector<wxString> CKXMainFrame::UnbuiltToolbarIconPaths(int mode)
{
    std::vector<wxString> paths;
    for (const ToolbarRow& toolbar : kToolbars) {
        const wxToolBarExInfo* info = m_toolbarManager->FindInfo(KXUI::GetToolbarName(toolbar.key));
        if (!info || (mode != 0 && !BelongsToMode(*info, mode)) || m_auiManager.GetPane(info->GetName()).IsOk())
            continue;
        for (const ToolRow& row : toolbar.tools) {
            const wxToolBarExInfoItem* item = row.kind == Kind::Separator ? nullptr : info->FindItem(row.id);
            if (item && item->visible)
                AddRowIconPaths(row, paths);
        }
    }
    return paths;
}

bool CKXMainFrame::BelongsToMode(const wxToolBarExInfo& info, int mode)
{
    const auto bits = static_cast<std::uint32_t>(mode);
    return info.IsShown() && (bits & info.GetModeMask()) == bits;
}

void CKXMainFrame::BuildToolbarPanes(const wxString& name, int mode)
{
    BuildToolbarPanesWhere([&name](const wxToolBarExInfo& info) { return name.empty() || info.GetName() == name; },
                           [mode](const wxToolBarExInfo& info) { return BelongsToMode(info, mode); });
}

void CKXMainFrame::BuildMissingToolbarPanes(int mode, bool layout)
{
    BuildToolbarPanesWhere(
        [this, mode](const wxToolBarExInfo& info) {
            return !m_auiManager.GetPane(info.GetName()).IsOk() && (mode == 0 || BelongsToMode(info, mode));
        },
        [](const wxToolBarExInfo&) { return false; }, layout);
}

void CKXMainFrame::BuildToolbarPanesWhere(const std::function<bool(const wxToolBarExInfo&)>& which,
                                          const std::function<bool(const wxToolBarExInfo&)>& shown, bool layout)
{
    FinishToolbarPaneInProgress();
    bool built = false;
    for (int i = 0; i < m_toolbarManager->GetCount(); ++i) {
        wxToolBarExInfo* info = m_toolbarManager->GetInfo(i);
        if (!which(*info))
            continue;
        built = true;
        const bool show = shown(*info);
        wxAuiPaneInfo pane;
        wxToolBarEx* toolbar = BeginToolbarPane(*info, pane, show, layout);
        AddToolbarPaneTools(*info, nullptr);
        FinishToolbarPane(*info, toolbar, pane, show, layout);
    }
    if (built && layout)
        m_auiManager.UpdateLayout();
}

wxToolBarEx* CKXMainFrame::BeginToolbarPane(wxToolBarExInfo& info, wxAuiPaneInfo& pane, bool shown, bool layout)
{
    long style = wxAUI_TB_OVERFLOW;
    style |= wxBORDER_NONE;
    if (info.IsUsingLabels())
        style |= wxAUI_TB_TEXT;

    pane = m_auiManager.GetPane(info.GetName());
    auto* toolbar = pane.IsOk() ? wxDynamicCast(pane.window, wxToolBarEx) : nullptr;
    if (toolbar) {
        m_auiManager.DetachPane(toolbar);
        toolbar->ClearToolsAndControls();
        toolbar->SetWindowStyleFlag(style);
    } else {
        pane = wxAuiPaneInfo();
        const wxString stored = ToolbarSettings()->GetString(PaneInfoKey(info.GetName()), wxString());
        if (stored.empty()) {
            const int key = KXUI::FindToolbar(info.GetName());
            if (key <= 3)
                pane.Row(0);
            else
                pane.Row(1).Position(key <= 7 ? 0 : 100);
        } else {
            m_auiManager.LoadPaneInfo(stored, pane);
        }
        // Hidden from the start where the pass shows it only later, as the layout would.
        toolbar = new wxToolBarEx(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, layout || shown);
        toolbar->SetArtProvider(new CKXAuiToolBarArt);
    }
    toolbar->SetToolBarName(info.GetName());
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    info.Attach(toolbar);
    return toolbar;
}

bool CKXMainFrame::AddToolbarPaneTools(wxToolBarExInfo& info, const std::chrono::steady_clock::time_point* until)
{
    // Checked after each tool, so that every call adds one at least.
    while (info.NextTool(false)) {
        info.RealizeTool();
        if (until && std::chrono::steady_clock::now() >= *until)
            return false;
    }
    return true;
}

void CKXMainFrame::FinishToolbarPane(wxToolBarExInfo& info, wxToolBarEx* toolbar, wxAuiPaneInfo pane, bool shown,
                                     bool layout)
{
    wxAuiToolBarItemArray append;
    wxAuiToolBarItem separator;
    separator.SetKind(wxITEM_SEPARATOR);
    append.Add(separator);
    wxAuiToolBarItem customize;
    customize.SetKind(wxITEM_NORMAL);
    customize.SetId(kxID_CUSTOMIZE_TOOLBAR);
    customize.SetLabel(_("Customize..."));
    append.Add(customize);
    toolbar->SetCustomOverflowItems(wxAuiToolBarItemArray(), append);
    toolbar->Realize();

    pane.window = nullptr;
    pane.frame = nullptr;
    pane.BestSize(wxDefaultSize)
        .FloatingSize(wxDefaultSize)
        .Name(info.GetName())
        .ToolbarPane()
        .CaptionVisible(false)
        .Floatable()
        .Movable()
        .Caption(info.GetCaption())
        .TopDockable()
        .BottomDockable()
        .LeftDockable(false)
        .RightDockable(false)
        .Show(shown);
    if (pane.dock_direction != wxAUI_DOCK_TOP && pane.dock_direction != wxAUI_DOCK_BOTTOM)
        pane.Top();
    // What the layout pass would do to a hidden pane's window, before it ever shows.
    if (!layout && !pane.IsShown())
        toolbar->Hide();
    m_auiManager.AddPane(toolbar, pane);
}

void CKXMainFrame::FinishToolbarPaneInProgress()
{
    ToolbarPaneInProgress pane = std::exchange(m_paneInProgress, {});
    if (!pane.info)
        return;
    AddToolbarPaneTools(*pane.info, nullptr);
    FinishToolbarPane(*pane.info, pane.toolbar, pane.pane, false, false);
}

void CKXMainFrame::UpdateToolbarsForMode()
{
    const int mode = m_requestedToolbarMode;
    if (mode == m_currentToolbarMode)
        return;
    m_currentToolbarMode = mode;
    if (mode == KXTOOLBARMODE_NONE)
        Refresh();
    // Without a layout pass of their own: the one below, which shows them, lays them out.
    BuildMissingToolbarPanes(mode, false);

    std::map<int, wxString> shown;
    std::map<int, wxString> hidden;
    for (int i = 0; i < m_toolbarManager->GetCount(); ++i) {
        const wxToolBarExInfo* info = m_toolbarManager->GetInfo(i);
        wxAuiPaneInfo& pane = m_auiManager.GetPane(info->GetName());
        if (!pane.IsOk())
            continue;
        const int group = KXUI::GetToolbarGroup(KXUI::FindToolbar(info->GetName()));
        const bool belongs = BelongsToMode(*info, mode);
        if (pane.IsShown() && !belongs) {
            pane.Hide();
            hidden[group] = info->GetName();
        } else if (!pane.IsShown() && belongs) {
            pane.Show();
            shown[group] = info->GetName();
        }
    }
    if (shown.empty() && hidden.empty())
        return;
    TakeOverPlaces(m_auiManager, shown, hidden);
    m_auiManager.UpdateLayout();
}

void CKXMainFrame::ShowToolbar(int key, bool show, bool update)
{
    const wxString name = KXUI::GetToolbarName(key);
    if (show && !m_auiManager.GetPane(name).IsOk())
        BuildToolbarPanesWhere([&name](const wxToolBarExInfo& info) { return info.GetName() == name; },
                               [](const wxToolBarExInfo&) { return false; });
    wxAuiPaneInfo& pane = m_auiManager.GetPane(name);
    if (!pane.IsOk() || pane.IsShown() == show)
        return;
    if (wxToolBarExInfo* info = m_toolbarManager->FindInfo(name))
        info->SetShown(show);
    pane.Show(show);
    if (update)
        m_auiManager.UpdateLayout();
}

void CKXMainFrame::CustomizeToolbars(const wxString& name, wxWindow* parent)
{
    wxToolBarExDlg dialog;
    dialog.SetInitialToolBar(name);
    dialog.Create(m_toolbarManager.get(), parent ? parent : this, kCustomizeDialogId, _("Customize Toolbars"),
                  wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
    for (const wxString& changed : dialog.GetModifiedToolBars())
        BuildToolbarPanes(changed, m_currentToolbarMode);
}

void CKXMainFrame::SaveToolbars()
{
    ToolbarSettings()->SetString(kToolbarsKey, m_toolbarManager->SaveState());
    for (int i = 0; i < m_toolbarManager->GetCount(); ++i) {
        const wxString name = m_toolbarManager->GetInfo(i)->GetName();
        wxAuiPaneInfo& pane = m_auiManager.GetPane(name);
        if (pane.IsOk())
            ToolbarSettings()->SetString(PaneInfoKey(name), m_auiManager.SavePaneInfo(pane));
    }
}

void CKXMainFrame::OnToggleToolbar(wxCommandEvent& event)
{
    const int key = event.GetId() - kToggleFirstId;
    if (key < 0 || key >= KXUI::kToolbarCount)
        return;
    const wxAuiPaneInfo& pane = m_auiManager.GetPane(KXUI::GetToolbarName(key));
    ShowToolbar(key, !(pane.IsOk() && pane.IsShown()), true);
}

void CKXMainFrame::OnUpdateToggleToolbar(wxUpdateUIEvent& event)
{
    const int key = event.GetId() - kToggleFirstId;
    if (key < 0 || key >= KXUI::kToolbarCount)
        return;
    const wxAuiPaneInfo& pane = m_auiManager.GetPane(KXUI::GetToolbarName(key));
    event.Check(pane.IsOk() && pane.IsShown());
    event.Enable((KXUI::GetToolbarModeMask(key) & static_cast<std::uint32_t>(m_currentToolbarMode)) != 0);
}

void CKXMainFrame::OnContextMenu(wxContextMenuEvent& event)
{
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    wxMenu menu(_("Toolbars"));
    const auto addToolbar = [&menu](int key) {
        menu.AppendCheckItem(kToggleFirstId + key, KXUI::GetToolbarCaption(key));
    };
    addToolbar(0);
    if (m_currentToolbarMode == KXTOOLBARMODE_SLIDE || m_currentToolbarMode == KXTOOLBARMODE_TEXT) {
        for (const int key : {1, 2, 3, 4, 7})
            addToolbar(key);
    }
    if (m_currentToolbarMode == KXTOOLBARMODE_IMAGE)
        addToolbar(6);
    menu.AppendCheckItem(kStatusBarToggleId, _("Status Bar"));
    PopupMenu(&menu);
}

void CKXMainFrame::OnPaneClose(wxAuiManagerEvent& event)
{
    const wxAuiPaneInfo* pane = event.GetPane();
    if (!pane)
        return;
    if (wxToolBarExInfo* info = m_toolbarManager->FindInfo(pane->name))
        info->SetShown(false);
}

void CKXMainFrame::OnCustomizeToolbar(wxCommandEvent& event)
{
    wxString name = event.GetString();
    if (name.empty()) {
        if (const auto* toolbar = wxDynamicCast(event.GetEventObject(), wxToolBarEx))
            name = toolbar->GetToolBarName();
    }
    CustomizeToolbars(name, nullptr);
}
