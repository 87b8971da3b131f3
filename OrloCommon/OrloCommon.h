#pragma once

// The maker's shared helpers.
#include "DefaultDirectory.h"
#include "RunnerOnThread.h"
