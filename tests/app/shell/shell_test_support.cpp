/*
 * Builds the main window over known data and view that map-moving tests start from, and compares
 * doubles with a tolerance relative to b, absolute when b is below 1.
 */
#include <algorithm>
#include <cmath>

#include "map/map_control_qt.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

std::unique_ptr<CMainFrame> FrameOnNc() {
    auto frame = MakeMainFrame(900, 640);
    frame->addData(TestDataPath("vector/nc.shp"));
    KMapControl_qt* control = frame->view()->control();
    control->setMapCenter(KPoint(-79.0, 35.5));
    control->setMapScale(0.01);
    frame->view()->redraw();
    return frame;
}

bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}
