#pragma once

class QWidget;

namespace VoucherNumbering {

// Asked once before any claim is numbered; true when the user agrees. No numbers
// nothing and prints nothing.
bool askToNumber(QWidget *parent = nullptr);

} // namespace VoucherNumbering
