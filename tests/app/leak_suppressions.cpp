// SDL's audio and video start the session bus library, which keeps
// allocations until process exit; they are not ours, so the leak checker
// leaves them alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
