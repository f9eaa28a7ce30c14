#include "platform/scriptheap.h"
#include "platform/softwarerendering.h"

#include "keptvariable.h"

#include <gtest/gtest.h>

using quillora::platform::ScriptHeap;
using quillora::platform::SoftwareRendering;

namespace {

constexpr char Flags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

void setFlags(const char *value)
{
    if (value)
        qputenv(Flags, value);
    else
        qunsetenv(Flags);
}

void expectFlags(const char *value)
{
    EXPECT_EQ(qEnvironmentVariableIsSet(Flags), value != nullptr);
    EXPECT_EQ(qgetenv(Flags), value ? value : "");
}

} // namespace

TEST(ScriptHeap, PutsItsFlagBeforeTheUsersAndGivesTheEnvironmentBackAsItWas)
{
    KeptVariable kept(Flags);
    const struct {
        const char *flags;
        const char *during;
    } cases[] = {
        {nullptr, "--js-flags=--max-semi-space-size=32"},
        {"", "--js-flags=--max-semi-space-size=32"},
        {"--js-flags=--expose-gc --enable-logging", "--js-flags=--max-semi-space-size=32 --js-flags=--expose-gc --enable-logging"},
    };
    for (const auto &c : cases) {
        setFlags(c.flags);
        ScriptHeap heap;
        expectFlags(c.during);
        heap.restoreEnvironment();
        expectFlags(c.flags);
    }
}

TEST(ScriptHeap, AndSoftwareRenderingMadeAndRestoredInTurnLeaveTheUsersFlags)
{
    KeptVariable kept(Flags);
    KeptVariable integration("QT_XCB_GL_INTEGRATION");
    setFlags("--enable-logging");
    ScriptHeap heap;
    SoftwareRendering rendering;
    expectFlags("--js-flags=--max-semi-space-size=32 --enable-logging --disable-gpu");
    rendering.restoreEnvironment();
    heap.restoreEnvironment();
    expectFlags("--enable-logging");
}
