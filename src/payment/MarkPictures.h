#pragma once

#include <QPixmap>

// The 13 x 12 mark pictures of the payment grids, drawn from the rows' marks.
namespace MarkPictures {

const QPixmap &payOff();   // an empty blue box
const QPixmap &payOn();    // the box with a red tick
const QPixmap &printOff(); // all white
const QPixmap &printOn();  // a small printer

} // namespace MarkPictures
