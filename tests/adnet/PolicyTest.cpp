/*
 * Checks how the ad network code reads and writes text: a delivery policy parsed from a
 * comma-separated string, the printed form of a load error, and the shapes of app and ad unit ids.
 * A policy that parses is compared field by field or through ToString, and a refused one by its
 * exact message. Tables of cases drive the broader checks, and each test builds its own input, so
 * no order between tests is needed.
 */
#include <gtest/gtest.h>

#include "adnet/Identifiers.h"
#include "adnet/Policy.h"
#include "adnet/Types.h"

using adnet::DeliveryPolicy;

TEST(DeliveryPolicy, ParsesSettingsAndModes) {
    auto p = DeliveryPolicy::Parse("fill=0.9,latency=0.4,seed=1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mode, DeliveryPolicy::Mode::Automatic);
    EXPECT_DOUBLE_EQ(p->fill, 0.9);
    EXPECT_DOUBLE_EQ(p->latency, 0.4);
    EXPECT_EQ(p->seed, 1u);
    // A text without close= leaves autoClose negative, which lies outside the 0 to 30 seconds that
    // the setting accepts.
    EXPECT_LT(p->autoClose, 0);

    // Spaces around a name, a value or the whole text don't count: " seed = 42 " still gives 42.
    p = DeliveryPolicy::Parse(" seed = 42 , watch=12.5,close=3 ");
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->fill, 0.95);  // defaults stay
    EXPECT_DOUBLE_EQ(p->latency, 0.5);
    EXPECT_EQ(p->seed, 42u);
    EXPECT_DOUBLE_EQ(p->watch, 12.5);
    EXPECT_DOUBLE_EQ(p->autoClose, 3);
    // ToString also writes fill and latency, which this text never set, so the result shows the
    // complete policy.
    EXPECT_EQ(p->ToString(), "fill=0.95,latency=0.5,seed=42,watch=12.5,close=3");

    auto offline = DeliveryPolicy::Parse("offline");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->mode, DeliveryPolicy::Mode::Offline);
    for (auto& [name, state] : offline->adapters) EXPECT_EQ(state, adnet::AdapterState::NotReady) << name;
    EXPECT_EQ(DeliveryPolicy::Parse("manual")->mode, DeliveryPolicy::Mode::Manual);
    // Comparing the printed forms covers several fields at once: empty text has to print just as a
    // default-built policy does.
    EXPECT_EQ(DeliveryPolicy::Parse("")->ToString(), DeliveryPolicy().ToString());
}

TEST(DeliveryPolicy, TheRunsSeedHoldsUnlessTheTextGivesOne) {
    struct Case {
        const char* text;
        uint64_t seed;
    };
    // The second argument of Parse is only a fallback: with 77 passed in, "fill=0.5" ends at 77
    // but "fill=0.5,seed=3" at 3. The bare modes take the fallback too.
    for (Case c : {Case{"", 77}, Case{"fill=0.5", 77}, Case{"fill=0.5,seed=3", 3}, Case{"offline", 77},
                   Case{"manual", 77}}) {
        auto p = DeliveryPolicy::Parse(c.text, 77);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->seed, c.seed) << c.text;
    }
}

TEST(DeliveryPolicy, RefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The whole value must be a number, so "0.4s" fails despite its numeric start, and "seed=-1"
    // is refused, not wrapped to a huge unsigned value. "online" is no mode, so it is read as a
    // setting lacking its value. A repeat is refused even when both values agree, as with seed=1.
    for (Case c : {Case{"fill=1.5", "ad policy fill must be between 0 and 1"},
                   Case{"fill=-0.1", "ad policy fill must be between 0 and 1"},
                   Case{"fill=abc", "ad policy fill is not a number: abc"},
                   Case{"latency=0.4s", "ad policy latency is not a number: 0.4s"},
                   Case{"seed=-1", "ad policy seed is not a whole number: -1"},
                   Case{"watch=31", "ad policy watch must be between 0 and 30 seconds"},
                   Case{"close=60", "ad policy close must be between 0 and 30 seconds"},
                   Case{"colour=red", "unknown ad policy setting: colour"},
                   Case{"fill", "ad policy setting without a value: fill"},
                   Case{"fill=0.5,,seed=2", "empty setting in the ad policy"},
                   Case{"online", "ad policy setting without a value: online"},
                   Case{"fill=0.5,fill=0.6", "ad policy setting given twice: fill"},
                   Case{"seed=1,latency=0,seed=1", "ad policy setting given twice: seed"}}) {
        const auto p = DeliveryPolicy::Parse(c.text);
        ASSERT_FALSE(p) << c.text;
        EXPECT_EQ(p.error(), c.why) << c.text;
    }
}

TEST(AdError, TextFormsNameTheCode) {
    struct Case {
        adnet::ErrorCode code;
        const char* text;
    };
    for (Case c :
         {Case{adnet::ErrorCode::NoFill, "Code: 3 (NO_FILL), Message: m, Domain: adnet"},
          Case{adnet::ErrorCode::NetworkError, "Code: 2 (NETWORK_ERROR), Message: m, Domain: adnet"},
          Case{adnet::ErrorCode::InvalidRequest, "Code: 1 (INVALID_REQUEST), Message: m, Domain: adnet"},
          Case{adnet::ErrorCode::NotReady, "Code: 4 (AD_NOT_READY), Message: m, Domain: adnet"}}) {
        // The domain is not passed in: LoadAdError supplies it.
        EXPECT_EQ(adnet::LoadAdError(c.code, "m").ToString(), c.text);
    }
}

TEST(Identifiers, AcceptOnlyTheNetworksForms) {
    struct Case {
        const char* id;
        bool app, unit;
    };
    // The character after the 16 publisher digits decides the kind: "~" makes an app id, "/" an ad
    // unit id.
    for (Case c : {Case{"adnetw-pub-1234567890123456~0123456789", true, false},
                   Case{"adnetw-pub-1234567890123456/0123456789", false, true},
                   Case{"adnetw-pub-123456789012345/0123456789", false, false},   // 15-digit publisher
                   Case{"adnetw-pub-1234567890123456/012345678", false, false},   // 9-digit unit
                   Case{"adnetw-pub-1234567890123456-0123456789", false, false},  // separator
                   Case{"xxxxxx-pub-1234567890123456/0123456789", false, false},  // prefix
                   Case{"adnetw-pub-12345678901234x6/0123456789", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(adnet::IsAppId(c.id), c.app) << c.id;
        EXPECT_EQ(adnet::IsAdUnitId(c.id), c.unit) << c.id;
    }
    EXPECT_EQ(adnet::PublisherOf("adnetw-pub-1234567890123456/0123456789"), "1234567890123456");
    // Text that is no id gives an empty publisher.
    EXPECT_EQ(adnet::PublisherOf("nonsense"), "");
}
