/*
 * Puts a script flag in front of the web engine's existing flags until the environment is
 * restored.
 */
#include "platform/scriptheap.h"

namespace quillora::platform {

namespace {

constexpr char ChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char YoungGeneration[] = "--js-flags=--max-semi-space-size=32";

} // namespace

// With the variable unset, trimmed() removes the separating space left at the end.
ScriptHeap::ScriptHeap()
    : m_chromiumFlags(ChromiumFlags, (YoungGeneration + (" " + qgetenv(ChromiumFlags))).trimmed())
{
}

void ScriptHeap::restoreEnvironment()
{
    m_chromiumFlags.restore();
}

} // namespace quillora::platform
