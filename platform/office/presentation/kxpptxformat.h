// The numbers of the automation model against the names of the package format, shared by the
// package writer and reader so that what one writes the other reads back the same.
#pragma once

#include <vector>

#include <wx/string.h>

namespace kxppt::format {

inline constexpr const char* P = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char* A = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";
inline constexpr const char* MC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char* RelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char* RelMedia = "http://schemas.microsoft.com/office/2007/relationships/media";
inline constexpr const char* TablesUri = "http://schemas.openxmlformats.org/drawingml/2006/table";

inline constexpr double EmuPerPoint = 12700.0;

// MsoAutoShapeType <-> preset geometry; "rect" and 1 for what has no counterpart.
wxString PresetOf(long autoShapeType);
long AutoShapeOf(const wxString& preset);
// The names of a preset's adjust values ("adj" or "adj1", "adj2", ...).
wxString AdjustName(long autoShapeType, size_t index, size_t count);

// The adjust values a preset has when its shape sets none, as automation counts them.
std::vector<double> DefaultAdjustments(long autoShapeType);

// MsoLineDashStyle <-> preset dash.
wxString DashOf(long dash);
long DashFrom(const wxString& preset);

// PpParagraphAlignment <-> algn.
wxString AlignOf(long align);
long AlignFrom(const wxString& algn);

// PpNumberedBulletStyle <-> auto-number scheme.
wxString AutoNumberOf(long style);
long AutoNumberFrom(const wxString& scheme);

// PpPlaceholderType <-> ph type ("" for a body placeholder).
wxString PlaceholderOf(long type);
long PlaceholderFrom(const wxString& type);

// PpEntryEffect <-> a transition element and its direction; an empty name for none.
struct TransitionName
{
    wxString element; // "wipe", "cover", ...; empty: no transition
    wxString dir;
    bool throughBlack = false;
};
TransitionName TransitionOf(long entryEffect);
long TransitionFrom(const TransitionName& name);

// The content type of a picture or media part by its extension (lower case, no dot).
wxString ContentTypeOf(const wxString& extension);
bool IsAudio(const wxString& extension);

// Colour text "RRGGBB" <-> 0x00BBGGRR.
wxString HexOf(long rgb);
long RgbFrom(const wxString& hex);

} // namespace kxppt::format
