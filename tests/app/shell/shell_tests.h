#pragma once
// The test classes of the desktop shell register themselves with this.

#include <memory>

#include "support/app_test_registry.h"

class CMainFrame;

using CShellTestRegistration = CAppTestRegistration;

// A main window showing nc.shp, centred on (-79, 35.5) at 0.01 degrees a
// pixel, for the tests of moving the map.
std::unique_ptr<CMainFrame> FrameOnNc();
// Equal to a billionth of the larger of 1 and b.
bool NearlyEqual(double a, double b);
