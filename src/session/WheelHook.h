#pragma once

class FlexGrid;

// Mouse-wheel scrolling of list grids: while a grid is hooked, each wheel
// notch moves WheelGrid's top row by one. One grid at a time is hooked; each
// window keeps its own hooked flag and follows hook-on-click, unhook-on-focus-out.

void HookWheel(FlexGrid *grid);
void UnhookWheel(FlexGrid *grid);

// The grid the wheel scrolls; set by the windows right after hooking.
inline FlexGrid *WheelGrid = nullptr;

// What one wheel message does to WheelGrid (delta as the mouse reports it:
// negative towards the user).
void WheelScroll(int delta);
