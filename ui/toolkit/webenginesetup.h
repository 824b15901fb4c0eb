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
// the engine's library is loaded) and lets every later OpenGL context share it. Views that
// draw on the processor use no OpenGL, but the engine asks for the shared context when it
// starts: without ACreate it is only named (nothing of the driver is loaded), as on a
// platform without OpenGL.
void ShareOpenGLContext(bool ACreate = true);

// While the engine starts with the first view (on the GUI thread): for views that draw on
// the processor (ASoftware) the shared context is only named, and the platform's OpenGL is
// kept unloaded. The engine asks whether OpenGL runs on threads as it starts, which on X11
// loads the OpenGL driver (with Mesa's software driver LLVM: about 100 MB mapped and a few
// hundred ms on the main thread at a loaded start) that such views never use. The
// environment is as it was once the object goes, for the programs this one starts later.
// Otherwise it makes the shared context (ShareOpenGLContext).
class TWebEngineStart {
 public:
  explicit TWebEngineStart(bool ASoftware);
  ~TWebEngineStart();
  TWebEngineStart(const TWebEngineStart&) = delete;
  TWebEngineStart& operator=(const TWebEngineStart&) = delete;

 private:
  bool FPlatformOpenGLHeld = false;
};

inline constexpr char WebEngineSandboxOffMessage[] =
    "管理者権限で実行中のため、ウェブ表示のサンドボックスを無効にしました";

}  // namespace pelok
