#pragma once
// Printing draws the map again for the page: the view's extent fitted into
// the printable area at the printer's resolution, so lines and labels are
// as sharp as the printer makes them (not the screen image blown up).

#include <QString>

class KMapControl;
class QPrinter;

// Prints the control's map as the control shows it. On failure why says why.
bool PrintMap(QPrinter* printer, const KMapControl& view, QString* why);
