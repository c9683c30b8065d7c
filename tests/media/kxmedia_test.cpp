/*
 * Checks how KXMedia_Log filters and formats FFmpeg messages for the wx log, and how
 * CKXThreadEvent carries progress between threads. The log tests read their results from a
 * LogCapture, first by calling the log function directly and then through FFmpeg's own av_log once
 * KXMedia_Initialize has run. The event tests go from creation through wx class information and
 * cloning to delivery from a worker thread.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>

#include <wx/init.h>

#include "media/kxmedia.h"
#include "mediatestutil.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// KXMedia_Log takes a va_list, as FFmpeg's log callbacks do, so this wraps plain arguments into
// one and passes no context object.
void LogF(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    KXMedia_Log(nullptr, level, format, args);
    va_end(args);
}

} // namespace

TEST(MediaLog, LevelsAndText)
{
    mediatest::LogCapture log;
    LogF(AV_LOG_INFO, "info %d\n", 1);
    LogF(AV_LOG_VERBOSE, "verbose\n");
    LogF(AV_LOG_DEBUG, "debug\n");
    // FFmpeg's level numbers grow as messages matter less, so these three lie beyond
    // AV_LOG_WARNING and are dropped.
    EXPECT_TRUE(log.lines.empty());

    LogF(AV_LOG_WARNING, "at 50%% of %s\n", "input");
    LogF(AV_LOG_ERROR, "broken %%d frame\n");
    LogF(AV_LOG_FATAL, "fatal\n");
    LogF(AV_LOG_PANIC, "panic\n");
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0].second, "KXMedia: at 50% of input");
    EXPECT_EQ(log.lines[0].first, wxLOG_Message);
    // A percent sign in the text is kept and never expanded again.
    EXPECT_EQ(log.lines[1].second, "KXMedia: broken %d frame");
    EXPECT_EQ(log.lines[1].first, wxLOG_Message);
    EXPECT_EQ(log.lines[2].first, wxLOG_Warning);
    EXPECT_EQ(log.lines[3].first, wxLOG_Warning);
}

TEST(MediaLog, LongMessageIsCut)
{
    mediatest::LogCapture log;
    const std::string longText(3000, 'x');
    LogF(AV_LOG_ERROR, "%s", longText.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    // The limit counts the message alone: of 3000 characters 1023 remain, and the prefix comes on
    // top.
    EXPECT_EQ(log.lines[0].second, "KXMedia: " + wxString(std::string(1023, 'x')));
}

TEST(MediaLog, FFmpegMessagesArriveThroughTheCallback)
{
    mediatest::LogCapture log;
    KXMedia_Initialize(); // the result depends on the machine's sound set-up
    av_log(nullptr, AV_LOG_ERROR, "from ffmpeg %s\n", "itself");
    av_log(nullptr, AV_LOG_INFO, "not shown\n");
    KXMedia_UnInitialize();
    // Initialization may log lines of its own, so the message is searched for, not expected at a
    // fixed index, and must arrive exactly once.
    int found = 0;
    for (auto& [level, text] : log.lines) {
        if (text == "KXMedia: from ffmpeg itself")
            ++found;
        EXPECT_NE(text, "KXMedia: not shown");
    }
    EXPECT_EQ(found, 1);
}

TEST(ThreadEvent, FactoryMakesProgressEventWithAnyId)
{
    wxClassInfo* info = wxClassInfo::FindClass("CKXThreadEvent");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<wxObject> object(info->CreateObject());
    auto* event = wxDynamicCast(object.get(), CKXThreadEvent);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetEventType(), kxEVT_THREAD_PROGRESS);
    EXPECT_EQ(event->GetId(), wxID_ANY);
    EXPECT_EQ(event->GetEventCategory(), wxEVT_CATEGORY_THREAD);
}

TEST(ThreadEvent, CloneOwnsItsString)
{
    CKXThreadEvent event(kxEVT_THREAD_COMPLETED, 42);
    event.SetInt(77);
    event.SetString("first text");
    std::unique_ptr<wxEvent> clone(event.Clone());
    auto* copy = dynamic_cast<CKXThreadEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    event.SetString("changed");
    EXPECT_EQ(copy->GetString(), "first text");
    EXPECT_EQ(copy->GetInt(), 77);
    EXPECT_EQ(copy->GetId(), 42);
    EXPECT_EQ(copy->GetEventType(), kxEVT_THREAD_COMPLETED);
}

TEST(ThreadEvent, TypesAreDistinct)
{
    const wxEventType types[] = {kxEVT_COMMAND_REQUEST, kxEVT_THREAD_PROGRESS, kxEVT_THREAD_EXIT,
                                 kxEVT_THREAD_COMPLETED, kxEVT_THREAD_ERROR};
    // Stricter than distinctness: a type inserted between these five, or a changed order, breaks
    // the step of one.
    for (size_t i = 1; i < std::size(types); ++i)
        EXPECT_EQ(types[i], types[i - 1] + 1) << "declared in order, one after another";
}

TEST(ThreadEvent, QueuedFromWorkerReachesHandler)
{
    // A worker thread queues a clone; the handler receives it when events are processed.
    wxInitializer app; // queued events need an application object
    ASSERT_TRUE(app.IsOk());
    wxEvtHandler handler;
    wxString received;
    int percent = -1;
    handler.Bind(kxEVT_THREAD_PROGRESS, [&](CKXThreadEvent& e) {
        received = e.GetString();
        percent = e.GetInt();
    });
    std::thread worker([&] {
        CKXThreadEvent event(kxEVT_THREAD_PROGRESS, 7);
        event.SetInt(55);
        event.SetString("converting");
        // QueueEvent takes ownership of the heap clone; the original on the stack ends with this
        // lambda.
        handler.QueueEvent(event.Clone());
    });
    // After the join the event is surely queued, and the handler then runs on this thread, so its
    // two results need no lock.
    worker.join();
    handler.ProcessPendingEvents();
    EXPECT_EQ(received, "converting");
    EXPECT_EQ(percent, 55);
}
