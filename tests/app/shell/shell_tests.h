#pragma once
// The test classes of the desktop shell register themselves with this.

#include "support/app_test_registry.h"

using CShellTestRegistration = CAppTestRegistration;
