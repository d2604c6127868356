#pragma once
// The program's pictures (icons, cursors) are compiled into the desktop
// library; a static library must register them before the first use.
void InitCorvaneResources();
