/*
 * Runs real transfers against a loopback server and checks what the download thread reports to an
 * event handler: one begin, growing progress and one end with the response code. A recorder
 * collects those events, and PumpUntilEnd has to run the pending event queue, since nothing else
 * dispatches them here. The second test checks which addresses are accepted at all.
 */
#include "update/kxcurldownload.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "tests/support/loopbackhttp.h"

namespace {

// Queued events need the application object.
const wxInitializer curlDlTestInit;

struct DownloadRecorder
{
    // The lambdas hold a pointer to this object, so it must stay where it is for as long as the
    // handler can still receive events.
    explicit DownloadRecorder(wxEvtHandler& handler)
    {
        handler.Bind(kxEVT_CURL_BEGIN_PERFORM, [this](KXCurlEvent&) { ++begins; });
        handler.Bind(kxEVT_CURL_DOWNLOAD, [this](KXCurlEvent& e) { progress.push_back(e.GetDownloadedBytes()); });
        handler.Bind(kxEVT_CURL_END_PERFORM, [this](KXCurlEvent& e) {
            ++ends;
            code = e.GetResponseCode();
        });
    }
    int begins = 0;
    int ends = 0;
    // Starts at -1 to tell "no end event came" from a reported 0, which a refused address gives.
    long code = -1;
    std::vector<double> progress;
};

void PumpUntilEnd(const DownloadRecorder& recorder)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline turns a lost end event into failed expectations instead of a test that hangs.
    while (recorder.ends == 0 && std::chrono::steady_clock::now() < deadline) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

TEST(CurlDownloadTest, DownloadsWithProgressAndReportsStatus)
{
    kxtest::LoopbackHttpServer server;
    const std::string body(300000, 'z');
    server.Set("/big.bin", body);

    wxEvtHandler handler;
    DownloadRecorder recorder(handler);
    wxMemoryOutputStream out;
    KXCurlDownloadThread thread(&handler);
    thread.SetURL(server.Base() + "/big.bin");
    thread.SetOutputStream(&out);
    ASSERT_TRUE(thread.Download());
    PumpUntilEnd(recorder);
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.code, 200);
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progress.back(), static_cast<double>(body.size()));
    EXPECT_EQ(out.GetLength(), static_cast<wxFileOffset>(body.size()));

    // The same thread serves the next transfer; a missing file answers 404.
    DownloadRecorder second(handler);
    thread.SetURL(server.Base() + "/missing");
    ASSERT_TRUE(thread.Download());
    // Handlers bound later are tried first, and these do not skip the event, so this transfer
    // reaches second and leaves the first recorder's counts alone.
    PumpUntilEnd(second);
    EXPECT_EQ(second.code, 404);
    EXPECT_FALSE(thread.GetDetailedErrorString().empty());
}

TEST(CurlDownloadTest, OnlyHttpsLeavesTheLoopbackHost)
{
    // The host has to match as a whole: 127.0.0.1.example.org merely begins like the loopback
    // address and is refused.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://updates.example.org/x", true},  {"http://127.0.0.1:8/x", true},
        {"http://localhost/x", true},             {"http://[::1]:80/x", true},
        {"http://updates.example.org/x", false},  {"ftp://updates.example.org/x", false},
        {"file:///etc/passwd", false},            {"http://127.0.0.1.example.org/x", false},
        {"not an address", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(KXCurlDownloadThread::IsAllowedURL(url), allowed) << url;

    wxEvtHandler handler;
    DownloadRecorder recorder(handler);
    wxMemoryOutputStream out;
    KXCurlDownloadThread thread(&handler);
    thread.SetURL("http://updates.example.org/x");
    thread.SetOutputStream(&out);
    EXPECT_FALSE(thread.Download());
    PumpUntilEnd(recorder);
    // A refused address still produces an end event, so a listener waiting for one is not left
    // hanging.
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.code, 0);
}

} // namespace
