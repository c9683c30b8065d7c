/*
 * Checks how an automation object turns calls into dispatch calls, using a recording object that
 * notes flags and arguments and gives prepared answers or refusals. Reference counts are followed
 * throughout, because the automation object adopts the reference it is constructed with and each
 * object argument gives one up to the call. Failures are expected to come back as null or false,
 * with the log captured to see what was reported. The last test starts a registered program by its
 * name, for which the environment at the end is set up before the tests run.
 */
#include <gtest/gtest.h>

#include "platform/office/kxautomationobject.h"
#include "platform/office/kxprogidregistry.h"
#include "tests/support/kxrecordingdispatch.h"
#include "tests/support/wxtestenv.h"

namespace {

TEST(AutomationObject, SendsArgumentsInCallOrderAndDropsOnlyTheSixFormsNulls)
{
    KXRecordingDispatch* rec = KXRecordingDispatch::Create();
    // The automation object takes over the reference from Create. This second one keeps the
    // recorder alive after the inner block, so its count can still be read.
    rec->AddRef();
    {
        KXAutomationObject obj(rec);
        obj.CallMethod("Six", wxVariant(1L), wxNullVariant, wxVariant("x"));
        // The null stands in the middle on purpose: the counted form must pass it on, so 2.5 stays
        // at index 2, while the form with separate arguments closes the gap and moves "x" to index
        // 1.
        const wxVariant counted[] = {wxVariant(1L), wxNullVariant, wxVariant(2.5)};
        obj.CallMethod("Counted", 3, counted);
        obj.PutProperty("Item", wxVariant(3L), wxVariant(0.5));
        obj.GetProperty("Width");

        const auto& calls = rec->Calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0].flags, 1);
        ASSERT_EQ(calls[0].args.size(), 2u);
        EXPECT_EQ(calls[0].args[0].GetLong(), 1);
        EXPECT_EQ(calls[0].args[1].GetString(), "x");
        ASSERT_EQ(calls[1].args.size(), 3u);
        EXPECT_TRUE(calls[1].args[1].IsNull());
        EXPECT_DOUBLE_EQ(calls[1].args[2].GetDouble(), 2.5);
        EXPECT_EQ(calls[2].flags, 4);
        // An indexed put sends the index before the new value.
        EXPECT_EQ(calls[2].args[0].GetLong(), 3);
        EXPECT_EQ(calls[3].flags, 2);
    }
    // The automation object gave back the reference it adopted.
    EXPECT_EQ(rec->RefCount(), 1u);
    rec->Release();
}

TEST(AutomationObject, ObjectArgumentsAndResultsKeepReferencesBalanced)
{
    KXRecordingDispatch* rec = KXRecordingDispatch::Create();
    KXRecordingDispatch* other = KXRecordingDispatch::Create();
    rec->Answer("Child", kxDispatchVariant(other)); // the answer holds its own reference
    KXAutomationObject obj(rec);

    // An argument carries one reference for the call, which the call ends.
    other->AddRef();
    obj.CallMethod("Copy", kxDispatchVariant(other));
    // Create gave one reference, the answer a second and the AddRef above a third; the call used
    // up the third, leaving 2.
    EXPECT_EQ(other->RefCount(), 2u);

    KXAutomationObject child;
    ASSERT_TRUE(obj.GetObject(child, "Child"));
    EXPECT_EQ(child.GetDispatchPtr(), other);
    // The child object holds a reference of its own, next to the test's and the answer's.
    EXPECT_EQ(other->RefCount(), 3u);

    KXAutomationObject untouched(KXRecordingDispatch::Create());
    KXDispatch* before = untouched.GetDispatchPtr();
    EXPECT_FALSE(obj.GetObject(untouched, "Nothing"));
    // A failed lookup must leave the target as it was, still holding its earlier object.
    EXPECT_EQ(untouched.GetDispatchPtr(), before);
    other->Release(); // the test's own
}

TEST(AutomationObject, FailedCallsGiveNullAndNameTheMember)
{
    kxtest::ScopedCapture capture;
    KXRecordingDispatch* rec = KXRecordingDispatch::Create();
    rec->Refuse("Frobnicate");
    KXAutomationObject obj(rec);
    // The member was refused under another spelling, so this also shows that names match
    // regardless of case.
    EXPECT_TRUE(obj.CallMethod("frobnicate").IsNull());
    EXPECT_FALSE(obj.PutProperty("FROBNICATE", wxVariant(1L)));
    EXPECT_TRUE(capture.log.Contains("frobnicate"));

    KXAutomationObject empty;
    EXPECT_FALSE(empty.IsOk());
    EXPECT_TRUE(empty.GetProperty("Version").IsNull());
    // The cast gives the null pointer the type of an argument array, which goes with the count of
    // 0.
    EXPECT_EQ(empty.GetDispatchProperty("Workbooks", 0, static_cast<const wxVariant*>(nullptr)), nullptr);
}

TEST(AutomationObject, StartsRegisteredProgramsAndFindsNoneRunning)
{
    kxtest::ScopedCapture capture;
    KXAutomationObject excel;
    ASSERT_TRUE(excel.CreateInstance("excel.APPLICATION"));
    EXPECT_EQ(excel.GetProperty("vErSiOn").GetString(), "16.0");
    EXPECT_FALSE(excel.CreateInstance("Excel.Application")) << "an object that holds one starts no second";

    KXAutomationObject running;
    // No running program is found even though the object above has just started one and still
    // holds it.
    EXPECT_FALSE(running.GetInstance("Excel.Application"));
    EXPECT_FALSE(running.IsOk());
    EXPECT_FALSE(capture.log.Contains("running")) << "attaching silently finds none";

    KXAutomationObject unknown;
    EXPECT_FALSE(unknown.CreateInstance("Nothing.Application"));
    EXPECT_TRUE(KXProgIdRegistry::Get().IsRegistered("EXCEL.application"));
}

} // namespace

// The initializer registers the environment before main starts the tests. GoogleTest owns it and
// deletes it, so the pointer must not be freed here.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
