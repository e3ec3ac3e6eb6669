/*
 * Feeds OpenURL a table of addresses and checks its verdict on each, then looks in the log for the
 * line an opened address leaves.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

TEST(Application, OpensOnlyWebAndMailAddresses) {
    TestWorld t;
    struct Case {
        const char* url;
        bool opened;
    };
    // The http, https and mailto schemes pass, while file, javascript, text with no scheme and an
    // empty string are refused; a space refuses even an https address.
    for (Case c : {Case{"https://example.com/privacy", true}, Case{"http://example.com", true},
                   Case{"mailto:team@example.com", true}, Case{"file:///etc/passwd", false},
                   Case{"https://x.com/a b", false}, Case{"javascript:alert(1)", false},
                   Case{"https://x.com/;$(reboot)", true}, Case{"$(reboot)", false}, Case{"", false}}) {
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    }
    EXPECT_TRUE(t.Logged("opened https://x.com/;$(reboot)"));  // handed on as one argument, no shell
}
