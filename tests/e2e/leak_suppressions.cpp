// The session bus library under SDL keeps allocations until process exit;
// they are not ours, so the leak checker leaves them alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
