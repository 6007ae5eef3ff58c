// Compiled into every target that links the ui library (see its CMakeLists.txt). The library's
// start-ups run from objects no window calls, which a static link leaves out and a shared one,
// linking only the libraries a program calls, leaves unloaded: naming them here keeps them.

extern "C" void finoraWatchKeysFromTheStart();
extern "C" void finoraStartEveryListAboveItsFirstEntry();

namespace {

[[gnu::used]] void (*const keptStartUps[])() = {&finoraWatchKeysFromTheStart, &finoraStartEveryListAboveItsFirstEntry};

} // namespace
