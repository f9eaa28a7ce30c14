#pragma once

#include "platform/environmentchange.h"

namespace quillora::platform {

// Reading a long Markdown document makes millions of short-lived objects (the parser's
// tokens and events, the syntax tree built from them). With the web engine's default
// young generation many of them are still in use when it is collected, and are copied
// from collection to collection; with room for 32 MiB, opening a 1 MiB document took about
// 14 % less time (larger sizes measured no better).
class ScriptHeap
{
public:
    // Before the QApplication: the web engine's pages start with that young generation. A
    // user's own script flags, which come after it, stand.
    ScriptHeap();
    ScriptHeap(const ScriptHeap &) = delete;
    ScriptHeap &operator=(const ScriptHeap &) = delete;

    // Once the window and its web engine are made.
    void restoreEnvironment();

private:
    EnvironmentChange m_chromiumFlags;
};

} // namespace quillora::platform
