#pragma once
// What the web views need from the program: one OpenGL context shared by every view and
// the engine, made when the first view is (ShareOpenGLContext), and, for a process whose
// effective user is root, the browser engine's sandbox turned off (the engine refuses its
// sandbox as root and ends the whole process).
//
// The shared context is not asked for with Qt::AA_ShareOpenGLContexts before the
// application object: that makes it with the application object, which on X11 loads the
// OpenGL driver (with Mesa's software driver also LLVM: about 60 MB and 60 ms) at every
// start, also of a program that never shows a page. Made before the
// engine's library loads, it is the context the engine itself makes when it is loaded
// before the application object, and the engine and the views share it.

namespace pelok {

// Call before the application object is made; true when the sandbox was turned off, so
// that the caller can say so in its log.
bool PrepareWebEngine();

// Makes the shared context once (on the GUI thread, after the application object, before
// the engine's library is loaded) and lets every later OpenGL context share it.
void ShareOpenGLContext();

inline constexpr char WebEngineSandboxOffMessage[] =
    "管理者権限で実行中のため、ウェブ表示のサンドボックスを無効にしました";

}  // namespace pelok
