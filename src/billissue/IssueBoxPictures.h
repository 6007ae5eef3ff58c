#pragma once

#include <QPixmap>

// The tick boxes of the in-stock list's 选择 column.
namespace IssueBoxPictures {

const QPixmap &ticked();
const QPixmap &unticked();

} // namespace IssueBoxPictures
