#pragma once

class QWidget;

// Lets the user move a pop-up panel by dragging its background.
void makeDraggable(QWidget *panel);
