#pragma once
// What the web views need before the application object exists: one OpenGL context shared
// by every view, and, for a process whose effective user is root, the browser engine's
// sandbox turned off (the engine refuses its sandbox as root and ends the whole process).

namespace pelok {

// Call before the application object is made; true when the sandbox was turned off, so
// that the caller can say so in its log.
bool PrepareWebEngine();

inline constexpr char WebEngineSandboxOffMessage[] =
    "管理者権限で実行中のため、ウェブ表示のサンドボックスを無効にしました";

}  // namespace pelok
