// A Windows CE DLL that imports from a DLL cesim does not provide.
extern "C" int SHFullScreen(void*, unsigned long);
extern "C" int DllMain(void*, unsigned long, void*) { return 1; }
extern "C" int Foreign() { return SHFullScreen(0, 0); }
