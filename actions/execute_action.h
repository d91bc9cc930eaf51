// Carrying out the action a rule holds for a gesture. Callers hold StateLock.
#pragma once

#include "config/model.h"

void ExecuteAction(const Configuration& config, WindowRule* rule, UINT gesture);
