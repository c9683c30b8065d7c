/*
 * Builds and reads the colon-separated text of a library drag, and keeps the text of the latest
 * drag in one process-wide string. That string has to be set before the drag runs, because the
 * ownership test is a plain comparison with it. The parser works on local values and fills its
 * outputs only at the very end, so a refusal leaves the caller's variables untouched.
 */
#include "canvas/scene/kxlibrarydrag.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

std::string& LastLibraryDrag()
{
    static std::string data;
    return data;
}

// A whole piece of decimal digits (with an optional minus sign) that fits an int.
bool LibraryDragNumber(const std::string& piece, int& value)
{
    if (piece.empty())
        return false;
    // strtol signals overflow through errno and does not clear it on success, so a stale ERANGE
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(piece.c_str(), &end, 10);
    if (errno == ERANGE || end != piece.c_str() + piece.size() || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = int(parsed);
    return true;
}

} // namespace

std::string kxMakeLibraryDragData(int projectNumber, const std::vector<int>& ids)
{
    std::string data = std::to_string(projectNumber);
    for (const int id : ids)
        data += ':' + std::to_string(id);
    return data;
}

bool kxParseLibraryDragData(const std::string& data, int& projectNumber, std::vector<int>& ids)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= data.size()) {
        const size_t colon = data.find(':', start);
        if (colon == std::string::npos) {
            // "7:" yields the single piece "7" and is refused below, while "7::5" keeps an empty
            // middle piece that is skipped later, giving id 5.
            if (start < data.size())
                pieces.push_back(data.substr(start));
            break;
        }
        pieces.push_back(data.substr(start, colon - start));
        start = colon + 1;
    }
    int number = 0;
    if (pieces.size() < 2 || !LibraryDragNumber(pieces[0], number) || number <= 0)
        return false;
    std::vector<int> parsed;
    for (size_t i = 1; i < pieces.size(); ++i) {
        int id = 0;
        // strtol takes leading blanks and a plus sign; the format has neither.
        if (!pieces[i].empty() && (pieces[i][0] == '-' || (pieces[i][0] >= '0' && pieces[i][0] <= '9')) &&
            LibraryDragNumber(pieces[i], id) && id >= 0)
            parsed.push_back(id);
    }
    projectNumber = number;
    ids = std::move(parsed);
    // "7:x" also gets here, with no ids at all, so a caller must cope with an empty list.
    return true;
}

void kxRememberLibraryDrag(const std::string& data)
{
    LastLibraryDrag() = data;
}

bool kxIsOwnLibraryDrag(const std::string& data)
{
    return !data.empty() && data == LastLibraryDrag();
}
