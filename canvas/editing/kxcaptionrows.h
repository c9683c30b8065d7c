// The rows of the closed caption editor's table, without windows: one row per caption with
// its absolute start and end in ms, its HTML, voice, speed and volume, all kept as the cell
// texts the table shows. Times are parsed as base-10 64-bit integers; the node array they
// are exchanged in holds each caption's gap after the previous one and its length.
#pragma once

#include <vector>

#include <wx/string.h>

#include "platform/json/jsonvalue.h"

struct KXCaptionRow
{
    wxString start;
    wxString end;
    wxString text;
    wxString voice; // empty: the default voice
    wxString speed;
    wxString volume;
};

class KXCaptionRows
{
public:
    static constexpr long kDefaultSpeed = 45;
    static constexpr long kDefaultVolume = 90;
    static constexpr wxInt64 kNewCaptionLength = 1000;

    // A whole base-10 integer, else false.
    static bool ParseTime(const wxString& text, wxInt64& value);
    // The cell as a number, else fallback.
    static long ParseLevel(const wxString& text, long fallback);

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    KXCaptionRow& operator[](size_t i) { return m_rows[i]; }
    const KXCaptionRow& operator[](size_t i) const { return m_rows[i]; }

    // Each start after the previous end, each end after its start; the message names the first
    // row that fails.
    bool Validate(wxString& message) const;
    // The node array; false for an empty table or times out of order or not numbers.
    bool ToJSON(wxJSONValue& nodes) const;
    // Replaces every row by the node array's captions (nothing for a value that is no array).
    void FromJSON(const wxJSONValue& nodes);

    // A new caption of 1000 ms after row selected (pushing later rows back by as much), or at
    // the end when selected is negative; returns its index.
    size_t Add(int selected, const wxString& voice, long speed, long volume);
    // Removes the rows (any order, duplicates ignored); returns the row to select after, -1
    // for an empty table.
    int Remove(std::vector<int> selected);
    // Exchanges the captions of rows a and a + 1 (down) or a - 1 and a (up) but keeps each
    // one's length; returns the moved caption's new row (a when it cannot move).
    int Move(int a, bool down);
    // Rows u and u + 1 swap lengths inside the pair's bounds, keeping the gap between them.
    void ExchangeRowTimes(size_t u);

private:
    std::vector<KXCaptionRow> m_rows;
};

// The node arrays compared as the editor compares them: each node's "id" left out.
bool kxSameCaptionNodes(const wxJSONValue& a, const wxJSONValue& b);
