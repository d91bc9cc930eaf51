// The shared object's own translation unit; the module's code comes from the
// tapmux_module archive, linked in whole.
#include "tapmux.h"
