// A Windows CE DLL that imports two names cesim does not implement.
extern "C" unsigned long NoSuchCall();
extern "C" unsigned long NorThisOne();
extern "C" int DllMain(void*, unsigned long, void*) { return 1; }
extern "C" unsigned long Missing() { return NoSuchCall() + NorThisOne(); }
