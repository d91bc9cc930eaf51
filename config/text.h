// Small text operations shared by the loader and the actions.
#pragma once

#include "config/model.h"

// Replaces the first occurrence of `find` in `text`; true when it replaced.
bool ReplaceFirst(WString& text, const WString& find, const WString& replacement);
