#pragma once
// The screenshot mode: the window laid out offscreen at a given size, the
// document opened and drawn, then a picture of the window saved.

#include <QString>

class CMainFrame;
struct CStartOptions;

// Saves the picture; on failure why says why. The map view's place in the
// picture is printed so a test can cut the map out of it.
bool TakeScreenshot(CMainFrame& frame, const CStartOptions& options, QString* why);
