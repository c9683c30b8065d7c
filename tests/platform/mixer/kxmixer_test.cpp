// What the mixer layer answers without a sound card, and how source names are read.
#include <gtest/gtest.h>

#include "platform/mixer/kxmixer.h"

TEST(MixerSourceKind, NamesCardsGiveTheirInputs)
{
    struct Case
    {
        const char* name;
        int kind;
    };
    // The telling word may stand anywhere, as in "Internal Mic Boost". Aux and CD inputs count as
    // line, and "Monitor of" a device as loopback. A name without a known word, or an empty one,
    // gives the unknown kind.
    const Case cases[] = {
        {"Mic", kxSourceMicrophone},         {"Front Mic", kxSourceMicrophone},
        {"Internal Mic Boost", kxSourceMicrophone}, {"Line", kxSourceLine},
        {"Line In", kxSourceLine},           {"Aux", kxSourceLine},
        {"CD", kxSourceLine},                {"Stereo Mix", kxSourceLoopback},
        {"Loopback Analog", kxSourceLoopback}, {"Monitor of Built-in Audio", kxSourceLoopback},
        {"Digital", kxSourceUnknown},        {"", kxSourceUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxClassifyAudioSource(c.name), c.kind) << c.name;
}

TEST(MixerOpen, NoStreamMeansNoMixer)
{
    // Callers get null instead of a mixer that does nothing.
    EXPECT_EQ(kxOpenStreamMixer(nullptr, 0), nullptr);
}
