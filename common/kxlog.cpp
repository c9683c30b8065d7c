#include "common/kxlog.h"

#include <cstdint>
#include <fstream>
#include <string>

#include <sys/sysinfo.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/platinfo.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "common/kxsystem.h"
#include "common/kxthousands.h"

KXFileLogger::KXFileLogger(const wxString& path)
{
    if (!m_file.Open(path, "a+"))
        return;
    if (m_file.Seek(0, 2) && m_file.Tell() == 0)
        m_file.WriteBOM(kxBOM_UTF8);
}

KXFileLogger::~KXFileLogger()
{
    m_file.Close();
}

void KXFileLogger::DoLogText(const wxString& msg)
{
    if (!m_file.IsOpened() || m_writing)
        return;
    m_writing = true;
    m_file.Write(msg + wxS('\n'), wxMBConvStrictUTF8());
    m_file.Flush();
    m_writing = false;
}

CMWLog::CMWLog(wxLog* fileLogger, unsigned long uiLevel)
    : wxLogChain(fileLogger)
    , m_uiLevel(uiLevel)
    , m_fileLogger(fileLogger)
{
}

void CMWLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (m_fileLogger)
        m_fileLogger->LogRecord(level, msg, info);
    if (level <= m_uiLevel) {
        if (wxLog* old = GetOldLog())
            old->LogRecord(level, msg, info);
    }
}

namespace {

// Bytes of physical memory that programs can still get, as the kernel estimates it.
std::uint64_t AvailableMemory(const struct sysinfo& si)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * 1024;
    }
    return static_cast<std::uint64_t>(si.freeram) * si.mem_unit;
}

// The nearest existing folder at or above path; the project folder may not exist yet.
wxString ExistingFolder(const wxString& path)
{
    wxFileName dir = wxFileName::DirName(path);
    while (!dir.DirExists() && dir.GetDirCount() > 0)
        dir.RemoveLastDir();
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

} // namespace

wxString kxGetStartupBanner(const wxString& diskFolder)
{
    wxString banner;
    banner << kxPRODUCT_NAME << " " << kxPRODUCT_VERSION << " (Release Build: " << kxPRODUCT_BUILD_DATE
           << ") started";

    const KXOSInfo& os = kxGetOSInfo();
    banner << "\nOS: " << os.description << ". Version: " << os.major << "." << os.minor << " - "
           << wxPlatformInfo::GetBitnessName(os.is64Bit ? wxBITNESS_64 : wxBITNESS_32);

    struct sysinfo si = {};
    sysinfo(&si);
    const std::uint64_t total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
    const std::uint64_t avail = AvailableMemory(si);
    const unsigned load = total ? static_cast<unsigned>((total - std::min(avail, total)) * 100 / total) : 0;
    const auto megabytes = [](std::uint64_t bytes) { return kxFormatThousands(static_cast<int64_t>(bytes >> 20)); };
    banner << "\nCPU Count: " << wxThread::GetCPUCount() << ". Memory: " << megabytes(total)
           << " MB. Available: " << megabytes(avail) << " MB. Memory Load: " << load << "%";

    wxDiskspaceSize_t diskTotal = 0;
    wxDiskspaceSize_t diskFree = 0;
    if (!wxGetDiskSpace(ExistingFolder(diskFolder), &diskTotal, &diskFree))
        diskTotal = diskFree = 0;
    banner << "\nDisk Space: " << megabytes(diskTotal.GetValue()) << " MB (Free: " << megabytes(diskFree.GetValue())
           << " MB)";
    return banner;
}

CMWLog* kxStartFileLog(const wxString& logFile, unsigned long uiLevel, long level, bool verbose,
                       const wxString& diskFolder)
{
    if (wxFileName::FileExists(logFile) && wxFileName::GetSize(logFile) > kxLOG_FILE_MAX_SIZE)
        wxRemoveFile(logFile);

    auto* chain = new CMWLog(new KXFileLogger(logFile), 2);
    chain->SetUILevel(uiLevel);
    wxLog::SetLogLevel(static_cast<wxLogLevel>(level));
    wxLog::SetVerbose(verbose);

    wxLog::SetTimestamp(wxString());
    if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
        wxLogMessage("\n================================");
    wxLog::SetTimestamp("%Y-%m-%d %H:%M:%S");
    // The banner holds outside texts (the system's description): never a format string.
    if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
        wxLogMessage("%s", kxGetStartupBanner(diskFolder));
    return chain;
}

wxString kxBoostAssertText(const char* expr, const char* msg, const char* function, const char* file, long line)
{
    const wxString message = msg ? wxString::Format(" Msg: %s.", wxString(msg)) : wxString();
    return wxString::Format("Boost Assert: Exp: %s.%s Function: %s. File: %s. Line: %d", wxString(expr), message,
                            wxString(function), wxString(file), static_cast<int>(line));
}
