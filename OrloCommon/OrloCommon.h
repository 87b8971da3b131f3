#pragma once

// The maker's shared helpers.
#include "DefaultDirectory.h"
#include "RunnerOnThread.h"
#include "Update/BackgroundUpdateCheck.h"
#include "Update/SemanticVersion.h"
#include "Update/UpdateCheck.h"
